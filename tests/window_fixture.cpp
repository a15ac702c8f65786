/*
 * Helpers the window tests share: they read the readout as text, set a colour through the sliders,
 * find open message boxes and draw text by itself. WindowTestCase puts init and cleanup around
 * each test, so that unexpected Qt warnings fail it and an error box left open does not reach the
 * next one.
 */
#include "window_fixture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleFactory>

QStringList readoutTexts(const TForm1 &form)
{
    return {form.Label4->Caption(), form.Label5->Caption(), form.Label6->Caption(),
            form.Label7->Caption(), form.Label8->Caption(), form.Label9->Caption(),
            form.Edit1->Text()};
}

QList<QMessageBox *> openErrorBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

QMessageBox *openErrorBox()
{
    const QList<QMessageBox *> boxes = openErrorBoxes();
    return boxes.isEmpty() ? nullptr : boxes.front();
}

QStringList everyStyle()
{
    return QStyleFactory::keys();
}

void pickColour(TForm1 &form, const QString &text)
{
    // "#14C80A" puts TrackBar3 at 10, TrackBar1 at 20 and TrackBar2 at 200, which gives that
    // colour only while the first mode is checked.
    form.TrackBar3->setPosition(text.mid(5, 2).toInt(nullptr, 16));
    form.TrackBar1->setPosition(text.mid(1, 2).toInt(nullptr, 16));
    form.TrackBar2->setPosition(text.mid(3, 2).toInt(nullptr, 16));
}

void WindowTestCase::init()
{
    qtwarnings::failTestOnUnexpected();
}

void WindowTestCase::cleanup()
{
    // Looks again after each close, so a box that appears meanwhile is closed too.
    while (QMessageBox *box = openErrorBox())
        box->close();
}

QImage drawnAlone(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    // Leaves a margin of 20 pixels left and right and 10 above and below; drawText below takes the
    // baseline, hence the ascent.
    QImage image(metrics.horizontalAdvance(text) + 40, metrics.height() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 10 + metrics.ascent(), text);
    return image;
}
