// The sliders: keys, a drag on the third, the wheel, and in every style their thumbs whole and
// over the plane's lines, and clicks on every row of their tracks.

#include "oracle.h"
#include "window_fixture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

void sendWheel(QWidget *widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// A slider's style option as the slider paints with it: QSlider's own, which it keeps protected.
struct OptionOf : QSlider
{
    using QSlider::initStyleOption;
};

QStyleOptionSlider paintedOption(const QSlider &slider)
{
    QStyleOptionSlider option;
    (slider.*&OptionOf::initStyleOption)(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return option;
}

// The slider as its style draws it with nothing cut off.
QImage drawnUncut(const QSlider &slider, qreal ratio)
{
    return drawnUncut(slider, ratio, [&](QPainter &painter) {
        const QStyleOptionSlider option = paintedOption(slider);
        slider.style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, &slider);
    });
}

// What is wrong with the slider as the window shows it: it must show what its style draws for it
// with nothing cut off, so the style must draw nothing outside the device pixels the slider fills.
QString cutFault(const QImage &screen, const QSlider &slider, qreal ratio)
{
    const QImage uncut = drawnUncut(slider, ratio);
    const QRect area = shownDeviceRect(slider, slider.size(), ratio);
    const QRgb background = backgroundOf(slider).rgb();
    for (int y = 0; y < uncut.height(); ++y)
        for (int x = 0; x < uncut.width(); ++x) {
            const QRgb drawn = uncut.pixel(x, y);
            if (!area.contains(x, y) && drawn != background)
                return QStringLiteral("its style draws it beyond its device pixels, at %1, %2")
                    .arg(x)
                    .arg(y);
            if (area.contains(x, y) && screen.pixel(x, y) != drawn)
                return QStringLiteral("device pixel %1, %2 shows %3 where its style draws %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(screen.pixel(x, y)).name(), QColor(drawn).name());
        }
    return {};
}

// A slider's device pixels in a picture of the window, read along its track: `along` from its
// minimum's end, `across` from its left or top side.
class DeviceTrack
{
public:
    DeviceTrack(const QImage &picture, const QSlider &slider, qreal ratio)
        : m_picture(picture), m_area(shownDeviceRect(slider, slider.size(), ratio)),
          m_upright(slider.orientation() == Qt::Vertical), m_background(backgroundOf(slider).rgb())
    {
    }

    int length() const { return m_upright ? m_area.height() : m_area.width(); }
    int thickness() const { return m_upright ? m_area.width() : m_area.height(); }
    // The window's device pixel at a place on the track.
    QPoint devicePixel(int along, int across) const
    {
        return m_area.topLeft() + (m_upright ? QPoint(across, along) : QPoint(along, across));
    }
    bool ink(int along, int across) const
    {
        return m_picture.pixel(devicePixel(along, across)) != m_background;
    }
    // The window's device coordinate of a place along the track.
    double windowAlong(double along) const
    {
        return along + (m_upright ? m_area.top() : m_area.left());
    }

private:
    const QImage &m_picture;
    QRect m_area;
    bool m_upright;
    QRgb m_background;
};

// First and last of a run of device pixels, and the coordinate of its centre.
struct Run
{
    int first = 0;
    int last = -1;

    double centre() const { return (first + last + 1) / 2.0; }
};

// The groove: the rows (across) that carry ink along three quarters of the track or more.
std::optional<Run> grooveRows(const DeviceTrack &track)
{
    std::optional<Run> groove;
    for (int across = 0; across < track.thickness(); ++across) {
        int inked = 0;
        for (int along = 0; along < track.length(); ++along)
            inked += track.ink(along, across);
        if (4 * inked >= 3 * track.length()) {
            if (!groove)
                groove = Run{across, across};
            groove->last = across;
        }
    }
    return groove;
}

// The thumb: the places along the track with ink on any row outside the groove.
std::optional<Run> thumbPlaces(const DeviceTrack &track, Run groove)
{
    std::optional<Run> thumb;
    for (int along = 0; along < track.length(); ++along)
        for (int across = 0; across < track.thickness(); ++across)
            if ((across < groove.first || across > groove.last) && track.ink(along, across)) {
                if (!thumb)
                    thumb = Run{along, along};
                thumb->last = along;
                break;
            }
    return thumb;
}

// The window's device pixels that show the plane's column (or row) `line`, by the oracle.
Run planeLine(int line, qreal ratio)
{
    const oracle::DeviceSpan plane = oracle::deviceSpan(56, oracle::planeSize, ratio);
    Run run{plane.first + plane.extent, plane.first - 1};
    for (int offset = 0; offset < plane.extent; ++offset)
        if (oracle::shownPixel(offset, oracle::planeSize, plane.extent) == line) {
            run.first = std::min(run.first, plane.first + offset);
            run.last = std::max(run.last, plane.first + offset);
        }
    return run;
}

// Every style Qt finds, with each slider in it.
void addStyleAndSliderColumns()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("slider");
}

} // namespace

class SliderTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void keysStepTheSliders_data();
    void keysStepTheSliders();
    void draggingTheThirdSliderRefillsThePlaneAtEveryStep();
    void wheelMovesTheThumbTheWayItTurns_data();
    void wheelMovesTheThumbTheWayItTurns();
    void everyStyleIsTested();
    void thumbShowsWholeOverItsPlaneLine_data();
    void thumbShowsWholeOverItsPlaneLine();
    void clickOnEveryRowBesideTheThumbPages_data();
    void clickOnEveryRowBesideTheThumbPages();
};

void SliderTest::keysStepTheSliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    for (const char *slider : {"TrackBar1", "TrackBar2", "TrackBar3"}) {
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
    connect(slider, &TTrackBar::Change, this, [&] {
        positions << slider->Position();
        if (fault.isEmpty())
            fault = disagreement(*form);
    });
    const TBitmap barsBefore[2] = {form->Image3->Bitmap(), form->Image6->Bitmap()};

    const QPoint start = sliderHandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    for (int y = start.y(); y <= slider->height() + 20; y += 9)
        QTest::mouseMove(slider, QPoint(start.x(), y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(start.x(), slider->height() + 20));

    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(positions.size() > 10, "the drag came in steps");
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QCOMPARE(positions.back(), 255);
    QCOMPARE(bitmapPixel(form->Image1->Bitmap(), 128, 128).blue, 255);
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
    const QPoint before = sliderHandleCentre(trackBar);
    QSignalSpy changes(trackBar, &TTrackBar::Change);

    sendWheel(trackBar, notches);

    QCOMPARE(trackBar->Position(), to);
    QCOMPARE(changes.count(), 1);
    const QPoint moved = sliderHandleCentre(trackBar) - before;
    QCOMPARE(QPoint((moved.x() > 0) - (moved.x() < 0), (moved.y() > 0) - (moved.y() < 0)),
             thumbMoves);
    CHECK_AGREEMENT(*form);

    sendWheel(trackBar, -notches);
    QCOMPARE(trackBar->Position(), 100);
    QCOMPARE(changes.count(), 2);
}

void SliderTest::everyStyleIsTested()
{
    QVERIFY2(missingStyleFault().isEmpty(), qPrintable(missingStyleFault()));
}

void SliderTest::thumbShowsWholeOverItsPlaneLine_data()
{
    addStyleAndSliderColumns();
    QTest::addColumn<int>("position");
    for (const QString &style : everyStyle())
        for (const char *slider : {"TrackBar1", "TrackBar2", "TrackBar3"})
            for (const int position : {0, 128, 255})
                QTest::addRow("%s %s at %d", qPrintable(style), slider, position)
                    << style << QString(slider) << position;
}

// Each slider shows its thumb whole and its groove centred across it, and the thumb's centre
// stands over the plane's column (the third slider's, over the bars' row) that its position
// names, within a device pixel: where the crosshair stands at that position.
void SliderTest::thumbShowsWholeOverItsPlaneLine()
{
    QFETCH(QString, style);
    QFETCH(QString, slider);
    QFETCH(int, position);
    const StyleInUse inUse(style);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    trackBar->setPosition(position);
    form->Edit1->setFocus(); // some styles draw the focus along the whole track
    CHECK_AGREEMENT(*form);  // lets the window paint
    const QImage &screen = *backingStoreImage(*form);
    const qreal ratio = form->devicePixelRatioF();

    const QString cut = cutFault(screen, *trackBar, ratio);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));

    const DeviceTrack track(screen, *trackBar, ratio);
    const std::optional<Run> groove = grooveRows(track);
    QVERIFY2(groove, "no groove along the track");
    QVERIFY2(std::abs(groove->centre() - track.thickness() / 2.0) <= 1,
             qPrintable(QStringLiteral("the groove lies on device rows %1..%2 of %3 across")
                            .arg(groove->first)
                            .arg(groove->last)
                            .arg(track.thickness())));
    const std::optional<Run> thumb = thumbPlaces(track, *groove);
    QVERIFY2(thumb, "no thumb beside the groove");
    const double thumbCentre = track.windowAlong(thumb->centre());
    const Run line = planeLine(position, ratio);
    QVERIFY2(std::abs(thumbCentre - line.centre()) <= 1,
             qPrintable(QStringLiteral("the thumb covers device pixels %1..%2, centre %3; the "
                                       "plane's line %4 covers %5..%6, centre %7")
                            .arg(track.windowAlong(thumb->first))
                            .arg(track.windowAlong(thumb->last))
                            .arg(thumbCentre)
                            .arg(position)
                            .arg(line.first)
                            .arg(line.last)
                            .arg(line.centre())));
}

void SliderTest::clickOnEveryRowBesideTheThumbPages_data()
{
    addStyleAndSliderColumns();
    QTest::addColumn<bool>("towardsMaximum");
    for (const QString &style : everyStyle())
        for (const char *slider : {"TrackBar1", "TrackBar2", "TrackBar3"})
            for (const bool towardsMaximum : {true, false})
                QTest::addRow("%s %s %s", qPrintable(style), slider,
                              towardsMaximum ? "towards 255" : "towards 0")
                    << style << QString(slider) << towardsMaximum;
}

// A left click on the track a little way past the thumb, on any device row across the slider,
// moves the thumb a page of 10 towards the click, as the window system delivers it.
void SliderTest::clickOnEveryRowBesideTheThumbPages()
{
    QFETCH(QString, style);
    QFETCH(QString, slider);
    QFETCH(bool, towardsMaximum);
    const StyleInUse inUse(style);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    const qreal ratio = form->devicePixelRatioF();
    const QImage &screen = *backingStoreImage(*form);
    const DeviceTrack track(screen, *trackBar, ratio);
    // 40 pixels from the thumb at 128: along the track from the minimum's end, 7 + 128 ± 40.
    const int along = int(std::lround((7 + 128 + (towardsMaximum ? 40 : -40)) * ratio));
    const int expected = towardsMaximum ? 138 : 118;

    QStringList idle;
    int timestamp = 0;
    for (int across = 0; across < track.thickness(); ++across) {
        trackBar->setPosition(128);
        QSignalSpy changes(trackBar, &TTrackBar::Change);
        const QPoint device = track.devicePixel(along, across);
        deliverMouseAtDevicePoint(form->windowHandle(), device, QEvent::MouseButtonPress,
                                  Qt::LeftButton, Qt::LeftButton, timestamp += 500);
        deliverMouseAtDevicePoint(form->windowHandle(), device, QEvent::MouseButtonRelease,
                                  Qt::NoButton, Qt::LeftButton, timestamp += 10);
        if (trackBar->Position() != expected || changes.count() != 1)
            idle << QStringLiteral("%1 (to %2, %3 changes)")
                        .arg(across)
                        .arg(trackBar->Position())
                        .arg(changes.count());
    }
    QVERIFY2(idle.isEmpty(),
             qPrintable(QStringLiteral("of %1 device rows across, these do not page to %2: %3")
                            .arg(track.thickness())
                            .arg(expected)
                            .arg(idle.join(", "))));
    CHECK_AGREEMENT(*form);
}

QUOR_WINDOW_TEST_MAIN(SliderTest)

#include "window_slider_test.moc"
