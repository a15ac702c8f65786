#pragma once

// What the programs that drive the window in-process share: a shown form, the check that the
// window agrees with its controls, a form whose rendering steps can be made to fail, and the
// application started as the program starts it.

#include "Unit1.h"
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
#include <stdexcept>
#include <string>
#include <string_view>

// Fails the running test with the first thing in which the window disagrees with its controls.
#define CHECK_AGREEMENT(form)                                                                      \
    do {                                                                                           \
        QString fault = disagreement(form);                                                        \
        if (fault.isEmpty())                                                                       \
            fault = screenDisagreement(form);                                                      \
        QVERIFY2(fault.isEmpty(), qPrintable(fault));                                              \
    } while (false)

// The window with a way to fail its rendering steps, as a failing platform call inside one would.
class FailingForm : public TForm1
{
public:
    // Makes the given call of one step throw, counted from now; every other call goes through.
    void failOnCall(const QString &step, int call)
    {
        m_step = step;
        m_failingCall = call;
        m_calls = 0;
    }
    void failEveryCall(const QString &step) { failOnCall(step, 0); }
    void failNothing() { m_step.clear(); }

protected:
    void stepStarting(std::string_view name) override
    {
        if (QLatin1StringView(name.data(), qsizetype(name.size())) != m_step)
            return;
        if (++m_calls == m_failingCall || m_failingCall == 0)
            throw std::runtime_error("Injected failure in " + std::string(name));
    }

private:
    QString m_step;
    int m_failingCall = 0;
    int m_calls = 0;
};

template <class Form = TForm1> std::unique_ptr<Form> shownForm()
{
    auto form = NewForm<Form>();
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
