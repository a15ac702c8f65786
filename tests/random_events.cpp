// Drives the real window with a long, seeded random mix of what a user and the window system can
// do, and after every event checks that the window still agrees with its controls.
//
// Usage: random_events [--events N] [--seed S]
// Without --seed a seed is drawn and printed; a failure prints the seed and the events that led
// to it, so that the same run can be repeated.

#include "Unit1.h"
#include "qt_warnings.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <utility>

namespace {

// The default seed comes from the system's random source, so two runs without --seed play
// different events. The generator uses only the low 32 bits of the value.
struct Options
{
    long events = 3000;
    unsigned long seed = std::random_device{}();
};

Options parseOptions(int argc, char **argv)
{
    Options options;
    // Arguments are read as name and value pairs. An unknown name is skipped with its value, and a
    // last name without a value is ignored: "--events 50 --seed" plays 50 events and keeps the
    // drawn seed.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--events")
            options.events = std::stol(argv[i + 1]);
        else if (name == "--seed")
            options.seed = std::stoul(argv[i + 1]);
    }
    return options;
}

// The kernel's high-water mark for this process, which Linux gives in KiB. It never falls, so a
// later reading shows growth but not memory given back.
long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Each random choice is drawn from the one generator, so a seed fixes the whole sequence. Adding,
// removing or reordering a draw changes all events after it, and seeds noted from earlier runs no
// longer replay the same way. The form is held by reference and must outlive the player.
class EventPlayer
{
public:
    EventPlayer(TForm1 &form, unsigned long seed) : m_form(form), m_random(seed) {}

    // What an event found wrong with its own outcome, beyond the window's agreement.
    QString takeFault() { return std::exchange(m_fault, {}); }

    // Plays one random event and says what it was.
    QString playOne()
    {
        // Ten equally likely numbers: presses on the plane and keys on a slider have two each, the
        // other events one each.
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
    // Both ends are included, so an array of three is indexed with pick(0, 2).
    int pick(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }

    // Reaches well past the plane's 0 to 255 on all sides, so a release can land outside the
    // image. Braces evaluate from left to right, so x is drawn before y.
    QPoint anywhere() { return {pick(-400, 700), pick(-400, 700)}; }
    QPoint onPlane() { return {pick(0, 255), pick(0, 255)}; }

    TTrackBar *anySlider()
    {
        TTrackBar *sliders[] = {m_form.TrackBar1, m_form.TrackBar2, m_form.TrackBar3};
        return sliders[pick(0, 2)];
    }

    QString mouseOnPlane()
    {
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = buttons[pick(0, 2)];
        const QPoint press = onPlane();
        // About half of the events are plain clicks, released where they were pressed; the others
        // are drags that may end off the plane.
        const QPoint release = pick(0, 1) ? press : anywhere();
        QTest::mousePress(m_form.Image1, button, {}, press);
        QTest::mouseRelease(m_form.Image1, button, {}, release);
        return QStringLiteral("button %1 pressed at (%2, %3), released at (%4, %5)")
            .arg(int(button))
            .arg(press.x())
            .arg(press.y())
            .arg(release.x())
            .arg(release.y());
    }

    QString dragSlider()
    {
        TTrackBar *slider = anySlider();
        // The press has to land on the handle, wherever earlier events have left it. The moves and
        // the release are offsets from this starting point, not from the previous move.
        const QPoint start = sliderHandleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        const int steps = pick(1, 6);
        for (int i = 0; i < steps; ++i)
            QTest::mouseMove(slider, start + QPoint(pick(-300, 300), pick(-300, 300)));
        QTest::mouseRelease(slider, Qt::LeftButton, {},
                            start + QPoint(pick(-50, 50), pick(-50, 50)));
        return QStringLiteral("drag of %1 in %2 steps").arg(slider->objectName()).arg(steps);
    }

    QString keyOnSlider()
    {
        const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                                Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        TTrackBar *slider = anySlider();
        const Qt::Key key = keys[pick(0, 7)];
        slider->setFocus();
        QTest::keyClick(slider, key);
        return QStringLiteral("key %1 on %2").arg(int(key)).arg(slider->objectName());
    }

    QString tab()
    {
        const bool back = pick(0, 1);
        // No widget may have the focus, and then the form itself gets the key.
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &m_form;
        QTest::keyClick(focus, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        return back ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    }

    QString clickModeButton()
    {
        TRadioButton *buttons[] = {m_form.RadioButton1, m_form.RadioButton2, m_form.RadioButton3};
        TRadioButton *button = buttons[pick(0, 2)];
        QTest::mouseClick(button, Qt::LeftButton);
        return "click on " + button->objectName();
    }

    QString assignPosition()
    {
        TTrackBar *slider = anySlider();
        // Goes below 0 and above 255, the plane's last coordinate, to try assignments that no
        // position on the plane matches.
        const int position = pick(-300, 600);
        slider->setPosition(position);
        return QStringLiteral("%1.Position := %2").arg(slider->objectName()).arg(position);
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
            // An earlier event may have left the window minimised or maximised, so it is restored
            // before it gets the new size.
            m_form.showNormal();
            m_form.resize(size);
            return QStringLiteral("resize to %1 x %2").arg(size.width()).arg(size.height());
        }
        }
    }

    // Deactivates the window between press and release and checks that the release then leaves the
    // pick, held as the positions of the first two sliders, where it was. sendEvent returns only
    // after the form has handled the event, so the cancellation comes before the release.
    QString cancelledPress()
    {
        const QPoint picked(m_form.TrackBar1->Position(), m_form.TrackBar2->Position());
        const QPoint at = onPlane();
        QTest::mousePress(m_form.Image1, Qt::LeftButton, {}, at);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&m_form, &deactivate);
        QTest::mouseRelease(m_form.Image1, Qt::LeftButton, {}, anywhere());
        m_form.activateWindow();
        if (QPoint(m_form.TrackBar1->Position(), m_form.TrackBar2->Position()) != picked)
            m_fault = QStringLiteral("a cancelled press moved the pick");
        return QStringLiteral("left press at (%1, %2) cancelled").arg(at.x()).arg(at.y());
    }

    TForm1 &m_form;
    std::mt19937 m_random;
    QString m_fault;
};

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application is constructed, which is when Qt chooses its platform. A
    // value already in the environment wins, so the run can also use a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtwarnings::exitOnUnexpected();
    const Options options = parseOptions(argc, argv);
    // Qt is told of the program name alone and doesn't see --events or --seed.
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    application.Initialize();
    const std::unique_ptr<TForm1> created = NewForm<TForm1>();
    TForm1 &form = *created;
    form.show();
    QApplication::processEvents();

    std::printf("random events: %ld events, seed %lu\n", options.events, options.seed);
    // Flushed so that the seed is already out if a later event crashes the program.
    std::fflush(stdout);
    EventPlayer player(form, options.seed);
    std::deque<QString> recent;
    constexpr long screenCheckEvery = 25;
    for (long i = 1; i <= options.events; ++i) {
        recent.push_back(player.playOne());
        if (recent.size() > 12)
            recent.pop_front();
        // Delivers what the event left queued, such as repaints, before the window is compared.
        QApplication::processEvents();
        QString fault = player.takeFault();
        if (fault.isEmpty())
            fault = disagreement(form);
        // The screen is compared on every 25th event and on the last: with 60 events, after 25, 50
        // and 60. It is skipped once a fault is known, so the first one found is reported.
        if (fault.isEmpty() && (i % screenCheckEvery == 0 || i == options.events))
            fault = screenDisagreement(form);
        if (!fault.isEmpty()) {
            std::printf("FAILED after event %ld of seed %lu: %s\nthe last events:\n", i,
                        options.seed, qPrintable(fault));
            for (const QString &event : recent)
                std::printf("  %s\n", qPrintable(event));
            return 1;
        }
        // The early reading is a baseline for the one at the end. With fewer than 10 events the
        // division gives 0, which i never equals, and this line isn't printed.
        if (i == options.events / 10)
            std::printf("peak RSS after %ld events (10 %%): %ld KiB\n", i, peakRssKiB());
    }
    std::printf("peak RSS after %ld events (100 %%): %ld KiB\n", options.events, peakRssKiB());
    std::printf("%ld events, seed %lu, violations 0\n", options.events, options.seed);
    return 0;
}
