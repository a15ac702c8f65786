#pragma once

// What the programs that drive the window in-process share: a shown form, the check that the
// window agrees with its controls, a bitmap given to an image control to make a rendering step
// fail, and the application started as the program starts it.

#include "Unit1.h"
#include "loaded_form.h"
#include "qt_warnings.h"
#include "test_main.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

// Fails the running test with the first thing in which the window disagrees with its controls.
#define CHECK_AGREEMENT(form)                                                                      \
    do {                                                                                           \
        QString fault = disagreement(form);                                                        \
        if (fault.isEmpty())                                                                       \
            fault = screenDisagreement(form);                                                      \
        QVERIFY2(fault.isEmpty(), qPrintable(fault));                                              \
    } while (false)

// Gives an image control of the window another bitmap, as a wrong picture in the form's
// description would, and puts the one before back when it goes: a bitmap of the wrong size makes
// the rendering steps that draw into it or read from it fail with their own messages.
class GivenBitmap
{
public:
    GivenBitmap(TImage &image, TBitmap bitmap) : m_image(image), m_before(image.Bitmap())
    {
        m_image.Bitmap() = std::move(bitmap);
        m_image.Invalidate();
    }
    ~GivenBitmap()
    {
        m_image.Bitmap() = std::move(m_before);
        m_image.Invalidate();
    }
    Q_DISABLE_COPY_MOVE(GivenBitmap)

private:
    TImage &m_image;
    TBitmap m_before;
};

template <class Form = TForm1> std::unique_ptr<Form> shownForm()
{
    auto form = loadedForm<Form>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

QStringList readoutTexts(const TForm1 &form);

// The error boxes that are open, and the first of them, if any.
QList<QMessageBox *> openErrorBoxes();
QMessageBox *openErrorBox();

// Sets the application's style for as long as it lives, then puts the one before back.
class StyleInUse
{
public:
    explicit StyleInUse(const QString &name) : m_before(QApplication::style()->name())
    {
        QApplication::setStyle(name);
    }
    ~StyleInUse() { QApplication::setStyle(m_before); }
    Q_DISABLE_COPY_MOVE(StyleInUse)

private:
    QString m_before;
};

// Every style Qt finds; Debian's adwaita-qt6 adds Adwaita and Adwaita-Dark, which the test
// packages install.
QStringList everyStyle();

// What is wrong with the styles Qt finds: each style that the test command installs on this Debian
// release must be among them. Empty when all are.
QString missingStyleFault();

// Picks the colour that the text names: in mode 1 the plane shows red across, green down and the
// third slider's blue.
void pickColour(TForm1 &form, const QString &text);

// A text drawn alone, whole, in black on white, with room around it, at a device pixel ratio: the
// ink a control showing the text whole in that font shows.
QImage drawnAlone(const QString &text, const QFont &font, qreal ratio = 1);

// The colour a control stands on: its parent's background.
QColor backgroundOf(const QWidget &control);

// What `draw` paints for a control, with nothing cut off: in a picture of the whole window at the
// device pixel ratio, on the window's background, with the painter at the control's place and set
// up as Qt sets it up for the control's own painting.
QImage drawnUncut(const QWidget &control, qreal ratio,
                  const std::function<void(QPainter &painter)> &draw);

// The smallest rectangle of device pixels that holds every pixel of `picture` other than
// `background` within `area`; empty when there is none.
QRect inkBounds(const QImage &picture, QRgb background, const QRect &area);

// The base of every window test class: a Qt warning fails the running test, and an error box
// that a test left open is closed before the next one starts.
class WindowTestCase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
};
