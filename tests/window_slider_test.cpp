// The sliders: keys, a drag on the third, the wheel, and clicks on their tracks in every style.

#include "window_fixture.h"

#include <QSignalSpy>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Sends one wheel event to the middle of the widget. Qt counts 120 units of angle to a notch, so 2
// notches give 240 and a negative count turns the wheel down. sendEvent delivers at once, so the
// caller can check the result straight after.
void sendWheel(QWidget *widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

// Every check here goes through the Change signal as well as the position: one user action must
// give one Change, while a drag gives one at each step.
class SliderTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void keysStepTheSliders_data();
    void keysStepTheSliders();
    void draggingTheThirdSliderRefillsThePlaneAtEveryStep();
    void wheelMovesTheThumbTheWayItTurns_data();
    void wheelMovesTheThumbTheWayItTurns();
    void clickOnTheTrackBesideTheThumbMovesItThatWay_data();
    void clickOnTheTrackBesideTheThumbMovesItThatWay();
};

void SliderTest::keysStepTheSliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    for (const char *slider : {"TrackBar1", "TrackBar2", "TrackBar3"}) {
        // Adds one row for the current slider, named for example "TrackBar1 End". The same twelve
        // rows serve all three sliders, so the keys act alike on the lying one and the upright
        // ones.
        const auto row = [&](const char *what, int from, Qt::Key key, int to) {
            QTest::addRow("%s %s", slider, what) << QString(slider) << from << int(key) << to;
        };
        row("Right adds 1", 0, Qt::Key_Right, 1);
        row("Down adds 1", 9, Qt::Key_Down, 10);
        row("Left takes 1", 11, Qt::Key_Left, 10);
        row("Up takes 1", 246, Qt::Key_Up, 245);
        row("Up at 0 stays", 0, Qt::Key_Up, 0);
        row("Down at 255 stays", 255, Qt::Key_Down, 255);
        row("PageDown adds 10", 1, Qt::Key_PageDown, 11);
        // A page that would overshoot is cut at the end of the range: 250 + 10 gives 255, and
        // below 5 - 10 gives 0.
        row("PageDown stops at 255", 250, Qt::Key_PageDown, 255);
        row("PageUp takes 10", 255, Qt::Key_PageUp, 245);
        row("PageUp stops at 0", 5, Qt::Key_PageUp, 0);
        row("End", 10, Qt::Key_End, 255);
        row("Home", 10, Qt::Key_Home, 0);
    }
}

void SliderTest::keysStepTheSliders()
{
    QFETCH(QString, slider);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    trackBar->setPosition(from);
    trackBar->setFocus();
    // Created after setPosition, so the Change from setting the start value is not counted.
    QSignalSpy changes(trackBar, &TTrackBar::Change);

    QTest::keyClick(trackBar, Qt::Key(key));

    QCOMPARE(trackBar->Position(), to);
    QCOMPARE(changes.count(), 1); // also when the key could not move it
    CHECK_AGREEMENT(*form);
}

void SliderTest::draggingTheThirdSliderRefillsThePlaneAtEveryStep()
{
    const auto form = shownForm();
    TTrackBar *slider = form->TrackBar3;
    QList<int> positions;
    QString fault;
    // Checks the window inside the handler, at each position the drag passes, and keeps only the
    // first fault. disagreement suits this place because, unlike screenDisagreement, it does not
    // run the event loop.
    connect(slider, &TTrackBar::Change, this, [&] {
        positions << slider->Position();
        if (fault.isEmpty())
            fault = disagreement(*form);
    });
    // In the start mode these two bars do not depend on the third slider, so the drag must leave
    // them as they are.
    const TBitmap barsBefore[2] = {form->Image3->Bitmap(), form->Image6->Bitmap()};

    const QPoint start = sliderHandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    // Moves down 9 pixels at a time and on past the lower end of the slider, so the thumb meets
    // its stop while the button is still held.
    for (int y = start.y(); y <= slider->height() + 20; y += 9)
        QTest::mouseMove(slider, QPoint(start.x(), y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(start.x(), slider->height() + 20));

    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(positions.size() > 10, "the drag came in steps");
    // Equal neighbours are allowed, but a step back towards 0 would fail.
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QCOMPARE(positions.back(), 255);
    // Blue is the third slider's channel in the start mode, so the plane has followed it to the
    // end.
    QCOMPARE(render::pixelAt(form->Image1->Bitmap(), 128, 128).blue, 255);
    QVERIFY(form->Image3->Bitmap() == barsBefore[0]);
    QVERIFY(form->Image6->Bitmap() == barsBefore[1]);
    CHECK_AGREEMENT(*form);
}

void SliderTest::wheelMovesTheThumbTheWayItTurns_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("to");
    QTest::addColumn<QPoint>("thumbMoves");
    // One notch is three lines (Qt's default), one position each.
    QTest::newRow("TrackBar1 up") << "TrackBar1" << 1 << 103 << QPoint(1, 0);
    QTest::newRow("TrackBar1 down") << "TrackBar1" << -1 << 97 << QPoint(-1, 0);
    // The upright sliders have 0 at the top, so turning the wheel up lowers the value, 100 - 3 =
    // 97, whereas the lying one goes up to 103. In both cases the thumb follows the wheel.
    QTest::newRow("TrackBar2 up") << "TrackBar2" << 1 << 97 << QPoint(0, -1);
    QTest::newRow("TrackBar2 down") << "TrackBar2" << -1 << 103 << QPoint(0, 1);
    QTest::newRow("TrackBar3 up") << "TrackBar3" << 1 << 97 << QPoint(0, -1);
    QTest::newRow("TrackBar3 down") << "TrackBar3" << -1 << 103 << QPoint(0, 1);
}

void SliderTest::wheelMovesTheThumbTheWayItTurns()
{
    QFETCH(QString, slider);
    QFETCH(int, notches);
    QFETCH(int, to);
    QFETCH(QPoint, thumbMoves);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    trackBar->setPosition(100);
    // Taken once the slider stands at 100, as the place from which the move is measured.
    const QPoint before = sliderHandleCentre(trackBar);
    QSignalSpy changes(trackBar, &TTrackBar::Change);

    sendWheel(trackBar, notches);

    QCOMPARE(trackBar->Position(), to);
    QCOMPARE(changes.count(), 1);
    const QPoint moved = sliderHandleCentre(trackBar) - before;
    // Keeps only the sign of each coordinate, since the distance in pixels depends on the slider's
    // length: a move of (0, -4) becomes (0, -1).
    QCOMPARE(QPoint((moved.x() > 0) - (moved.x() < 0), (moved.y() > 0) - (moved.y() < 0)),
             thumbMoves);
    CHECK_AGREEMENT(*form);

    // The opposite turn must bring back exactly 100, with one more Change, which makes two in all.
    sendWheel(trackBar, -notches);
    QCOMPARE(trackBar->Position(), 100);
    QCOMPARE(changes.count(), 2);
}

void SliderTest::clickOnTheTrackBesideTheThumbMovesItThatWay_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<bool>("towardsMaximum");
    // Takes the styles from the Qt installation at run time, so the number of rows varies with the
    // machine: six for each style, three sliders in two directions.
    for (const QString &style : everyStyle())
        for (const char *slider : {"TrackBar1", "TrackBar2", "TrackBar3"})
            for (const bool towardsMaximum : {true, false})
                QTest::addRow("%s %s %s", qPrintable(style), slider,
                              towardsMaximum ? "towards 255" : "towards 0")
                    << style << QString(slider) << towardsMaximum;
}

// A left click on the track a little way past the thumb moves the thumb towards the click: a page
// of 10 in the styles that page, to the place clicked in those that jump
// (SH_Slider_AbsoluteSetButtons), never past it.
void SliderTest::clickOnTheTrackBesideTheThumbMovesItThatWay()
{
    QFETCH(QString, style);
    QFETCH(QString, slider);
    QFETCH(bool, towardsMaximum);
    // Declared before the form so that the style is chosen before the window is built, and so that
    // the form is destroyed first.
    const StyleInUse inUse(style);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    // The middle of the range leaves room for a click on either side of the thumb.
    trackBar->setPosition(128);
    const QPoint thumb = sliderHandleCentre(trackBar);
    QSignalSpy changes(trackBar, &TTrackBar::Change);

    // Which way on the screen is towards 255: right on the lying slider, down on the upright ones.
    const QPoint step = trackBar->orientation() == Qt::Horizontal ? QPoint(1, 0) : QPoint(0, 1);
    const int distance = 40;
    // Goes 40 pixels from the middle of the thumb, along the slider: with the thumb at (60, 8) on
    // the lying one, a click towards 0 lands at (20, 8).
    const QPoint click = thumb + step * (towardsMaximum ? distance : -distance);
    QTest::mouseClick(trackBar, Qt::LeftButton, {}, click);

    const int moved = trackBar->Position() - 128;
    // The hint is a set of mouse buttons, so the left one is tested as a bit; other buttons in the
    // set do not matter.
    const bool jumps =
        trackBar->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons) & Qt::LeftButton;
    // Holds for both kinds of style; the size of the move is checked separately below.
    QVERIFY2(towardsMaximum ? moved > 0 : moved < 0, qPrintable(QString("moved %1").arg(moved)));
    // A jump may miss by 2 pixels, x and y together, because positions and pixels do not match one
    // to one. A paging style must instead land exactly on 138 or 118.
    if (jumps)
        QVERIFY2(std::abs(sliderHandleCentre(trackBar).x() - click.x()) +
                         std::abs(sliderHandleCentre(trackBar).y() - click.y()) <=
                     2,
                 "the thumb stands under the click");
    else
        QCOMPARE(std::abs(moved), 10);
    // Either way a single click gives a single Change, so the thumb does not get there in several
    // announced steps.
    QCOMPARE(changes.count(), 1);
    CHECK_AGREEMENT(*form);
}

int main(int argc, char **argv)
{
    return runWindowTests<SliderTest>(argc, argv);
}

#include "window_slider_test.moc"
