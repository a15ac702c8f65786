// Drives the real window with a long, seeded random mix of what a user and the window system can
// do, keeps its own account of what each event must do to the picked point, the mode and the
// third slider, and after every event checks the window against that account and against the
// pictures and texts of tests/common/oracle.h.
//
// Usage: random_events [--events N] [--seed S]
// Without --seed the seed is QUOR_TEST_SEED's, or a fresh one; it is printed, and a failure prints
// it with the events that led to it, so that the same run can be repeated. Anything else on the
// command line is refused with a message and status 2. Run with QT_SCALE_FACTOR set to play the
// same events on a scaled display: mouse positions are chosen in device pixels, at a random point
// inside each as a real pointer lands between pixels, and handed to Qt as the window system hands
// them over, divided by the scale in floating point.

#include "Unit1.h"
#include "oracle.h"
#include "loaded_form.h"
#include "qt_warnings.h"
#include "test_seed.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

struct Options
{
    long events = 3000;
    std::uint32_t seed = testseed::seed();
};

[[noreturn]] void refuse(const std::string &why)
{
    std::fprintf(stderr, "random_events: %s\nusage: random_events [--events N] [--seed S]\n",
                 why.c_str());
    std::exit(2);
}

long eventCount(const std::string &text)
{
    long count = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || stop != text.data() + text.size() || count < 1)
        refuse("--events takes a whole number of events from 1 up, not '" + text + "'");
    return count;
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name != "--events" && name != "--seed")
            refuse("unknown option '" + name + "'");
        if (i + 1 == argc)
            refuse(name + " needs a value");
        const std::string value = argv[i + 1];
        if (name == "--events") {
            options.events = eventCount(value);
        } else if (const std::optional<std::uint32_t> seed = testseed::parse(value)) {
            options.seed = *seed;
        } else {
            refuse("--seed takes a whole number from 0 to 4294967295, not '" + value + "'");
        }
    }
    return options;
}

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The one place that makes the window, as the program does, and shows it.
std::unique_ptr<TForm1> shownWindow()
{
    std::unique_ptr<TForm1> form = loadedForm<TForm1>();
    form->show();
    QApplication::processEvents();
    return form;
}

// The picked column or row for a left release at device offset `offset` from the plane's first
// device pixel, where the plane spans `extent` device pixels: the pixel shown there, or the
// nearest edge of the plane when the release lies outside it.
int clampedPick(int offset, int extent)
{
    if (offset < 0)
        return 0;
    if (offset >= extent)
        return oracle::planeSize - 1;
    return oracle::shownPixel(offset, oracle::planeSize, extent);
}

bool overPlane(QPoint offset, QSize extent)
{
    return QRect(QPoint(0, 0), extent).contains(offset);
}

// What a key on a slider makes of its position: Right and Down one more, Left and Up one less,
// PageDown ten more, PageUp ten less, End the maximum, Home the minimum, kept within 0 to 255.
int positionAfterKey(int position, Qt::Key key)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        position += 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        position -= 1;
        break;
    case Qt::Key_PageDown:
        position += 10;
        break;
    case Qt::Key_PageUp:
        position -= 10;
        break;
    case Qt::Key_End:
        position = 255;
        break;
    case Qt::Key_Home:
        position = 0;
        break;
    default:
        break;
    }
    return std::clamp(position, 0, 255);
}

class EventPlayer
{
public:
    EventPlayer(TForm1 &form, unsigned long seed)
        : m_form(form), m_random(seed), m_ratio(form.devicePixelRatioF()),
          m_designedSize(form.size())
    {
    }

    // What the window must hold after the events played so far.
    const WindowState &expected() const { return m_expected; }

    // Plays one random event, updates the expected state by what that event must do, and says
    // what it was.
    QString playOne()
    {
        switch (pick(0, 9)) {
        case 0:
        case 1:
            return mouseOnPlane();
        case 2:
            return dragSlider();
        case 3:
        case 4:
            return keyOnSlider();
        case 5:
            return tab();
        case 6:
            return clickModeButton();
        case 7:
            return assignPosition();
        case 8:
            return resizeWindow();
        default:
            return cancelledPress();
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }

    // The device pixels of the window that show the plane.
    QRect planeShown() const
    {
        return shownDeviceRect(*m_form.Image1, QSize(oracle::planeSize, oracle::planeSize),
                               m_ratio);
    }
    // Across and down: where the plane's edges fall between device pixels, its two sides can
    // cover different numbers of them.
    QSize planeExtent() const { return planeShown().size(); }

    // Device pixels of the plane, as offsets from its first one, where a press surely lands on
    // the plane: the logical pixel under them and the next are both visible, whichever way the
    // position is rounded.
    QRegion pressablePlane() const
    {
        const QPoint place = m_form.Image1->mapTo(&m_form, QPoint(0, 0));
        const QRegion device =
            wholeDevicePixels(m_form.Image1->visibleRegion().translated(place), m_ratio)
                .translated(-planeShown().topLeft());
        return device & device.translated(-2, -2) & QRect(QPoint(0, 0), planeExtent());
    }

    // A device pixel of the plane where a press lands on it, bringing the window back to its
    // designed size first when the plane is out of reach.
    QPoint pressPoint()
    {
        if (!m_form.isMinimized()) {
            const QRegion pressable = pressablePlane();
            for (int attempt = 0; attempt < 20; ++attempt) {
                const QPoint offset(pick(0, planeExtent().width() - 1),
                                    pick(0, planeExtent().height() - 1));
                if (pressable.contains(offset))
                    return offset;
            }
        }
        restoreDesignedSize();
        return {pick(0, planeExtent().width() - 1), pick(0, planeExtent().height() - 1)};
    }

    // A device offset from the plane's first pixel anywhere on, near or far from the plane,
    // with its edges and the pixels just beyond them often.
    int releaseOffset(int extent)
    {
        switch (pick(0, 3)) {
        case 0: {
            const int edges[] = {-1, 0, 1, extent - 2, extent - 1, extent};
            return edges[pick(0, 5)];
        }
        case 1:
            return pick(0, extent - 1);
        default:
            return pick(-2 * extent, 3 * extent);
        }
    }

public:
    // Brings the window back to its designed size, where it shows every control unscrolled.
    void restoreDesignedSize()
    {
        m_form.showNormal();
        m_form.resize(m_designedSize);
        QApplication::processEvents();
    }

private:
    // Hands a mouse event to Qt as the window system does: somewhere inside the device pixel at
    // `planeOffset` from the plane's first one, as a real pointer lands between pixels, and Qt
    // divides it by the display's scale.
    void deliverMouse(QEvent::Type type, Qt::MouseButton button, QPoint planeOffset)
    {
        m_buttons.setFlag(button, type == QEvent::MouseButtonPress);
        m_timestamp += 1000;
        const QPointF inPixel(reportedFraction(m_random), reportedFraction(m_random));
        deliverMouseAtDevicePoint(m_form.windowHandle(),
                                  planeShown().topLeft() + planeOffset + inPixel, type, m_buttons,
                                  button, m_timestamp);
    }

    QString mouseOnPlane()
    {
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = buttons[pick(0, 2)];
        const QPoint press = pressPoint();
        const QSize extent = planeExtent();
        const QPoint release =
            pick(0, 1) ? press
                       : QPoint(releaseOffset(extent.width()), releaseOffset(extent.height()));
        deliverMouse(QEvent::MouseButtonPress, button, press);
        deliverMouse(QEvent::MouseButtonRelease, button, release);
        if (button == Qt::LeftButton || overPlane(release, extent)) {
            m_expected.x = clampedPick(release.x(), extent.width());
            m_expected.y = clampedPick(release.y(), extent.height());
        }
        return QStringLiteral(
                   "button %1 pressed at device offset (%2, %3), released at (%4, %5) of the plane")
            .arg(int(button))
            .arg(press.x())
            .arg(press.y())
            .arg(release.x())
            .arg(release.y());
    }

    QString cancelledPress()
    {
        const QPoint press = pressPoint();
        const QSize extent = planeExtent();
        const QPoint release(releaseOffset(extent.width()), releaseOffset(extent.height()));
        deliverMouse(QEvent::MouseButtonPress, Qt::LeftButton, press);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&m_form, &deactivate);
        deliverMouse(QEvent::MouseButtonRelease, Qt::LeftButton, release);
        m_form.activateWindow();
        return QStringLiteral(
                   "left press at device offset (%1, %2) cancelled, released at (%3, %4)")
            .arg(press.x())
            .arg(press.y())
            .arg(release.x())
            .arg(release.y());
    }

    int sliderIndex() { return pick(0, 2); }
    TTrackBar *slider(int index) const
    {
        TTrackBar *sliders[] = {m_form.TrackBar1, m_form.TrackBar2, m_form.TrackBar3};
        return sliders[index];
    }
    int &expectedPosition(int index)
    {
        int *positions[] = {&m_expected.x, &m_expected.y, &m_expected.slider};
        return *positions[index];
    }

    // The thumb is as long as the track is longer than the range, so it moves one pixel a step:
    // dragged from its centre, it leaves the slider at its position when pressed plus the last
    // move's distance along the track (rightwards across, downwards down), within 0 to 255. The
    // release point does not move it.
    QString dragSlider()
    {
        const int index = sliderIndex();
        TTrackBar *dragged = slider(index);
        const QPoint start = sliderHandleCentre(dragged);
        QTest::mousePress(dragged, Qt::LeftButton, {}, start);
        const int steps = pick(1, 6);
        QPoint last;
        for (int i = 0; i < steps; ++i) {
            last = QPoint(pick(-300, 300), pick(-300, 300));
            QTest::mouseMove(dragged, start + last);
        }
        QTest::mouseRelease(dragged, Qt::LeftButton, {},
                            start + QPoint(pick(-50, 50), pick(-50, 50)));
        // TrackBar1 lies across, the other two stand.
        const int along = index == 0 ? last.x() : last.y();
        expectedPosition(index) = std::clamp(expectedPosition(index) + along, 0, 255);
        return QStringLiteral("drag of %1 in %2 steps, the last %3 pixels along the track")
            .arg(dragged->objectName())
            .arg(steps)
            .arg(along);
    }

    QString keyOnSlider()
    {
        const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        const int index = sliderIndex();
        const Qt::Key key = keys[pick(0, 7)];
        slider(index)->setFocus();
        QTest::keyClick(slider(index), key);
        expectedPosition(index) = positionAfterKey(expectedPosition(index), key);
        return QStringLiteral("key %1 on %2").arg(int(key)).arg(slider(index)->objectName());
    }

    QString tab()
    {
        const bool back = pick(0, 1);
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &m_form;
        QTest::keyClick(focus, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        return back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    }

    QString clickModeButton()
    {
        TRadioButton *buttons[] = {m_form.RadioButton1, m_form.RadioButton2, m_form.RadioButton3};
        const int mode = pick(1, 3);
        TRadioButton *button = buttons[mode - 1];
        const QPoint centre = button->rect().center();
        if (m_form.isMinimized() || !button->visibleRegion().contains(centre))
            restoreDesignedSize();
        QTest::mouseClick(button, Qt::LeftButton, {}, centre);
        m_expected.mode = mode;
        return "click on " + button->objectName();
    }

    QString assignPosition()
    {
        const int index = sliderIndex();
        const int position = pick(-300, 600);
        slider(index)->setPosition(position);
        expectedPosition(index) = std::clamp(position, 0, 255);
        return QStringLiteral("%1.Position := %2").arg(slider(index)->objectName()).arg(position);
    }

    QString resizeWindow()
    {
        switch (pick(0, 4)) {
        case 0:
            m_form.showMinimized();
            return QStringLiteral("minimise");
        case 1:
            m_form.showMaximized();
            return QStringLiteral("maximise");
        case 2:
            m_form.showNormal();
            return QStringLiteral("restore");
        default: {
            const QSize size(pick(1, 800), pick(1, 600));
            m_form.showNormal();
            m_form.resize(size);
            return QStringLiteral("resize to %1 x %2").arg(size.width()).arg(size.height());
        }
        }
    }

    TForm1 &m_form;
    std::mt19937 m_random;
    const qreal m_ratio;
    const QSize m_designedSize;
    WindowState m_expected;
    Qt::MouseButtons m_buttons;
    // Far from the clock that QTest's own mouse events keep, and a second apart, so that no two
    // presses make a double click.
    int m_timestamp = 1 << 30;
};

// The screen comparisons of a run and how much of the pictures each saw.
class ScreenCoverage
{
public:
    // Compares the screen when the window shows some of its pictures; otherwise says why not and
    // leaves the comparison `due`. A repaint of everything must change no device pixel.
    QString check(TForm1 &form, const WindowState &expected, bool &due)
    {
        const ScreenComparison screen = compareScreen(form, expected);
        if (screen.nothingShown) {
            ++(form.isMinimized() ? m_minimised : m_noPicture);
            return {};
        }
        if (!screen.fault.isEmpty())
            return screen.fault;
        due = false;
        ++m_checks;
        m_compared += screen.compared;
        m_pictured += screen.pictured;
        m_fewest = std::min(m_fewest, double(screen.compared) / double(screen.pictured));
        m_lastWhole = screen.compared == screen.pictured;
        m_whole += m_lastWhole;
        return repaintChanges(form);
    }

    // Whether the last comparison saw every device pixel of every picture.
    bool lastWasWhole() const { return m_lastWhole; }

    QString summary() const
    {
        return QStringLiteral("screen comparisons: %1, %2 of them of every picture's every device "
                              "pixel; %3 of %4 device pixels of the pictures compared (%5 %, the "
                              "fewest %6 % in one); put off while minimised %7 times, while "
                              "showing no picture %8 times; the whole backing store equal to a "
                              "repaint of everything at each")
            .arg(m_checks)
            .arg(m_whole)
            .arg(m_compared)
            .arg(m_pictured)
            .arg(m_pictured ? 100.0 * double(m_compared) / double(m_pictured) : 0.0, 0, 'f', 1)
            .arg(m_checks ? 100.0 * m_fewest : 0.0, 0, 'f', 1)
            .arg(m_minimised)
            .arg(m_noPicture);
    }

private:
    long m_checks = 0;
    long m_whole = 0;
    long m_compared = 0;
    long m_pictured = 0;
    double m_fewest = 1;
    long m_minimised = 0;
    long m_noPicture = 0;
    bool m_lastWhole = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtwarnings::exitOnUnexpected();
    const Options options = parseOptions(argc, argv);
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    application.Initialize();
    const std::unique_ptr<TForm1> form = shownWindow();

    std::printf("random events: %ld events, seed %u, device pixel ratio %g\n", options.events,
                options.seed, form->devicePixelRatioF());
    std::fflush(stdout);
    EventPlayer player(*form, options.seed);
    std::deque<QString> recent;
    // The screen is compared every 25 events, or as soon after as the window is shown again and
    // shows some of its pictures, and after the last event, for which the window is brought back
    // to its designed size, unscrolled, so that every device pixel of every picture is compared at
    // least once. Each comparison also compares the whole backing store with a repaint of
    // everything. The counts say how much each comparison saw.
    constexpr long screenCheckEvery = 25;
    bool screenCheckDue = false;
    ScreenCoverage coverage;
    for (long i = 1; i <= options.events; ++i) {
        recent.push_back(player.playOne());
        if (recent.size() > 12)
            recent.pop_front();
        if (i == options.events)
            player.restoreDesignedSize();
        QApplication::processEvents();
        QString fault = disagreement(*form, player.expected());
        screenCheckDue = screenCheckDue || i % screenCheckEvery == 0 || i == options.events;
        if (fault.isEmpty() && screenCheckDue)
            fault = coverage.check(*form, player.expected(), screenCheckDue);
        if (fault.isEmpty() && i == options.events && !coverage.lastWasWhole())
            fault = QStringLiteral("at the designed size the screen comparison saw only some of "
                                   "the pictures: ") +
                    coverage.summary();
        if (!fault.isEmpty()) {
            std::printf("FAILED after event %ld of seed %u (--seed %u or %s=%u): %s\nexpected "
                        "%s\nthe last events:\n",
                        i, options.seed, options.seed, testseed::variable, options.seed,
                        qPrintable(fault), qPrintable(describe(player.expected())));
            for (const QString &event : recent)
                std::printf("  %s\n", qPrintable(event));
            return 1;
        }
        if (i == options.events / 10)
            std::printf("peak RSS after %ld events (10 %%): %ld KiB\n", i, peakRssKiB());
    }
    std::printf("%s\n", qPrintable(coverage.summary()));
    std::printf("peak RSS after %ld events (100 %%): %ld KiB\n", options.events, peakRssKiB());
    std::printf("%ld events, seed %u, violations 0\n", options.events, options.seed);
    return 0;
}
