// A window larger than its screen, and one smaller than its controls: the window opens fitted to
// the screen's available area, the scroll bars' ranges reach exactly over the controls' area, every
// control can be scrolled into view, and a scroll by the wheel leaves no device pixel stale. Run on
// Qt's offscreen platform with one small screen whose size in device pixels QUOR_SCREEN gives
// ("640x480"), at the scale the run sets.

#include "window_fixture.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

namespace {

// The area the visible controls cover in the form's description, from its top-left corner: the
// outer slider bar Image6 ends at 360 + 10 across, the field Edit1 at 368 + 15 down.
constexpr QSize controlsArea(370, 383);

QSize screenInDevicePixels()
{
    const QList<QByteArray> sides = qgetenv("QUOR_SCREEN").split('x');
    return sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
}

QScrollArea *scrollArea(TForm1 &form)
{
    return form.findChild<QScrollArea *>();
}

QList<QWidget *> visibleControls(TForm1 &form)
{
    QList<QWidget *> controls;
    for (QWidget *control : form.ClientArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(form.ClientArea))
            controls.append(control);
    return controls;
}

// What is wrong with the scroll bars' ranges: each must reach the controls' area past the viewport.
QString rangeFault(TForm1 &form)
{
    QScrollArea *scroll = scrollArea(form);
    const QSize viewport = scroll->viewport()->size();
    const int across = std::max(0, controlsArea.width() - viewport.width());
    const int down = std::max(0, controlsArea.height() - viewport.height());
    const QScrollBar *horizontal = scroll->horizontalScrollBar();
    const QScrollBar *vertical = scroll->verticalScrollBar();
    if (horizontal->minimum() != 0 || horizontal->maximum() != across || vertical->minimum() != 0 ||
        vertical->maximum() != down)
        return QStringLiteral("a %1 x %2 viewport scrolls over %3..%4 across and %5..%6 down, not "
                              "0..%7 and 0..%8")
            .arg(viewport.width())
            .arg(viewport.height())
            .arg(horizontal->minimum())
            .arg(horizontal->maximum())
            .arg(vertical->minimum())
            .arg(vertical->maximum())
            .arg(across)
            .arg(down);
    return {};
}

// The first control pixel that no place of the scroll bars brings into the viewport: each
// control's four corner pixels, scrolled to as near the viewport's middle as the bars go.
QString unreachableControl(TForm1 &form)
{
    QScrollArea *scroll = scrollArea(form);
    QWidget *viewport = scroll->viewport();
    for (QWidget *control : visibleControls(form)) {
        const QRect own = control->rect();
        for (const QPoint corner :
             {own.topLeft(), own.topRight(), own.bottomLeft(), own.bottomRight()}) {
            const QPoint inArea = control->mapTo(form.ClientArea, corner);
            for (const auto &[bar, at, side] :
                 {std::tuple{scroll->horizontalScrollBar(), inArea.x(), viewport->width()},
                  std::tuple{scroll->verticalScrollBar(), inArea.y(), viewport->height()}})
                bar->setValue(std::clamp(at - side / 2, bar->minimum(), bar->maximum()));
            QApplication::processEvents();
            const QPoint seen = control->mapTo(viewport, corner);
            if (!viewport->rect().contains(seen))
                return QStringLiteral("%1's pixel (%2, %3) stays at (%4, %5) of a %6 x %7 viewport")
                    .arg(control->objectName())
                    .arg(corner.x())
                    .arg(corner.y())
                    .arg(seen.x())
                    .arg(seen.y())
                    .arg(viewport->width())
                    .arg(viewport->height());
        }
    }
    return {};
}

} // namespace

class FitTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void opensFittedToItsScreen();
    void smallerWindowScrollsOverEveryControl_data();
    void smallerWindowScrollsOverEveryControl();
    void wheelScrollLeavesNoPixelStale();
};

// The designed size where the screen holds it, the screen's available area where it does not,
// down to the device pixel.
void FitTest::opensFittedToItsScreen()
{
    const QSize screen = screenInDevicePixels();
    QVERIFY2(screen.isValid(), "QUOR_SCREEN names no screen size");
    const auto form = shownForm();
    const qreal ratio = form->windowHandle()->devicePixelRatio();
    const QSize designed(385, 400);
    // The window with its frame, as the platform draws it around the client area.
    const QSize framed = form->frameGeometry().size();
    const QSize frame = framed - form->size();
    const QSize device(qRound(framed.width() * ratio), qRound(framed.height() * ratio));
    QVERIFY2(
        device.width() <= screen.width() && device.height() <= screen.height(),
        qPrintable(QStringLiteral("at %1 the window is %2 x %3 device pixels on a %4 x %5 screen")
                       .arg(ratio)
                       .arg(device.width())
                       .arg(device.height())
                       .arg(screen.width())
                       .arg(screen.height())));
    // Short of the screen by less than two logical pixels where it is fitted.
    for (const auto &[shown, wanted, side, margins] :
         {std::tuple{form->width(), designed.width(), screen.width(), frame.width()},
          std::tuple{form->height(), designed.height(), screen.height(), frame.height()}}) {
        const int fitted = std::min(wanted, int(std::floor(side / ratio)) - margins);
        QVERIFY2(shown >= fitted - 1 && shown <= fitted,
                 qPrintable(QStringLiteral("at %1 the window's side is %2, not %3")
                                .arg(ratio)
                                .arg(shown)
                                .arg(fitted)));
    }
    QString fault = rangeFault(*form);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = unreachableControl(*form);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    CHECK_AGREEMENT(*form);
}

void FitTest::smallerWindowScrollsOverEveryControl_data()
{
    QTest::addColumn<QSize>("size");
    // Narrower, shorter or both, down to a window with room for little but its scroll bars.
    for (const QSize size : {QSize(369, 400), QSize(385, 382), QSize(300, 383), QSize(370, 200),
                             QSize(200, 150), QSize(120, 90), QSize(80, 80)})
        QTest::addRow("%d x %d", size.width(), size.height()) << size;
}

void FitTest::smallerWindowScrollsOverEveryControl()
{
    QFETCH(QSize, size);
    const auto form = shownForm();
    form->resize(size);
    QApplication::processEvents();
    QString fault = rangeFault(*form);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    fault = unreachableControl(*form);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Back at the top-left corner, where the plane shows in every row's window.
    scrollArea(*form)->horizontalScrollBar()->setValue(0);
    scrollArea(*form)->verticalScrollBar()->setValue(0);
    CHECK_AGREEMENT(*form);
}

// Shrunk to 600 x 440 device pixels and scrolled down and back by the wheel, as a user does: after
// each step the backing store is what a repaint of everything draws, the scroll view's last device
// row too.
void FitTest::wheelScrollLeavesNoPixelStale()
{
    const auto form = shownForm();
    const qreal ratio = form->windowHandle()->devicePixelRatio();
    form->resize(int(600 / ratio), int(440 / ratio));
    QApplication::processEvents();
    QWidget *viewport = scrollArea(*form)->viewport();
    const QPointF at = QPointF(viewport->rect().center());
    for (const int turn : {-120, -120, -120, -120, 120, 120, -120, 120, 120}) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, turn}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        const QString fault = repaintChanges(*form);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("at %1, scrolled to %2 by the wheel: %3")
                                .arg(ratio)
                                .arg(scrollArea(*form)->verticalScrollBar()->value())
                                .arg(fault)));
    }
}

QUOR_WINDOW_TEST_MAIN(FitTest)

#include "window_fit_test.moc"
