// Runs the installed program natively on Wayland under a headless GNOME compositor, Mutter 48, at
// the scales GNOME's settings offer (100, 125, 150, 175 and 200 %), and releases the left button
// on the plane between device pixels. Each release must pick the plane pixel shown under the
// pointer, and every plane pixel must be shown exactly, device pixel for device pixel.
//
// The desktop, as GNOME starts it but with nothing of the machine's: a session bus of its own
// (dbus-daemon), PipeWire and WirePlumber for screen casts, and `mutter --headless` with one
// virtual monitor. Fractional scales are Mutter's experimental `scale-monitor-framebuffer`, set
// through GSettings' key file back end, and each scale is set with `gdctl`. The monitor is 1680 ×
// 1050, where all five scales are exact in 120ths (Mutter offers only scales that give a whole
// logical size: on 1920 × 1080 its "175 %" is 1.7391, which wp_fractional_scale_v1 cannot say and
// Mutter resamples, the README's known limit).
//
// mutter_remote, built beside this test, is a client of Mutter's remote desktop and screen cast: it
// moves the pointer to any fraction of a device pixel of the monitor and gives the monitor's frames
// exactly as Mutter drew them. A position is judged against the frame: the pixel under the pointer
// is the device pixel that contains it, and what it shows comes from the test oracle once the whole
// plane has been found there, exactly. Positions keep 1/50 of a device pixel away from every pixel
// edge: Mutter holds the pointer as a float and gives it to the client in 256ths of a logical
// pixel, 1/146 of a device pixel at 175 %, so that a position on an edge belongs to either side.
//
// GNOME has no server-side decorations, so Qt draws its own inside the window's buffer; the
// program runs with them and without them (QT_WAYLAND_DISABLE_WINDOWDECORATION=1), in a fresh
// window at each scale and in a window shown before the scale changed under it. Beside it a bare Qt
// program (bare_picker.cpp) shows the same colours and maps the pointer as Qt gives it: its plane
// must be exact too, which is Mutter's part, and how many of its releases pick another pixel is
// printed, which tells Qt's part from Quor's.

#include "scale.h"

#include <QImage>
#include <QString>
#include <array>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <regex>

// Brings in Xlib, whose macros must come after every other header.
#include "plane_picks.h"
#include "screenshots.h"

namespace {

using namespace waylandtest;

// ---------------------------------------------------------------------------------------------
// Scales and places

constexpr int monitorWidth = 1680;
constexpr int monitorHeight = 1050;
constexpr const char *connector = "Meta-0";

// Where the form puts the plane in its window and the swatch's centre, in logical pixels.
constexpr int planeOrigin = 56;
constexpr QPoint swatchFromPlane{25, 320 + 25 - planeOrigin};

// Where the pointer rests between releases: the monitor's top left corner, which no window covers.
constexpr QPointF parked{4.5, 4.5};

// The plane's extent in device pixels, as Qt fills a control's place at the ratio.
int planeExtent(int per120)
{
    return oracle::deviceSpan(planeOrigin, oracle::planeSize, per120 / 120.0).extent;
}

// ---------------------------------------------------------------------------------------------
// The desktop

class Gnome : public DesktopSession
{
public:
    Gnome() : DesktopSession("quor-gnome-", "GNOME", {"PIPEWIRE_"})
    {
        m_env.set("GSETTINGS_BACKEND", "keyfile");
        startSessionBus();
        runTool({"gsettings", "set", "org.gnome.mutter", "experimental-features",
                 "['scale-monitor-framebuffer']"},
                m_env);
        start({"pipewire"});
        awaitSocket(path() / "runtime" / "pipewire-0", "pipewire");
        start({"wireplumber"});
        start({"mutter", "--headless", "--wayland", "--no-x11", "--wayland-display", "quor-wayland",
               "--virtual-monitor",
               std::to_string(monitorWidth) + "x" + std::to_string(monitorHeight)});
        awaitSocket(path() / "runtime" / "quor-wayland", "mutter");
        awaitDisplayConfig();
    }

    Environment clientEnvironment() const
    {
        Environment env = m_env;
        env.set("WAYLAND_DISPLAY", "quor-wayland");
        env.set("QT_QPA_PLATFORM", "wayland");
        return env;
    }

    // The monitor's scale, as GNOME's display settings set it.
    void setScale(const DisplayScale &scale)
    {
        runTool({"gdctl", "set", "--logical-monitor", "--primary", "--monitor", connector,
                 "--scale", scale.name},
                m_env);
        const std::string shown = runTool({"gdctl", "show"}, m_env);
        std::smatch match;
        if (!std::regex_search(shown, match, std::regex(R"(Scale: ([0-9.]+))")) ||
            std::abs(std::stod(match[1]) - scale.per120 / 120.0) > 1e-6)
            throw std::runtime_error(std::string("Mutter did not take the scale ") + scale.name +
                                     "; gdctl show:\n" + shown);
    }

private:
    // Mutter's display settings come on the bus a moment after its Wayland socket.
    void awaitDisplayConfig()
    {
        const Clock::time_point deadline = Clock::now() + 20s;
        for (;;) {
            try {
                runTool({"gdctl", "show"}, m_env);
                return;
            } catch (const std::runtime_error &notYet) {
                if (Clock::now() >= deadline)
                    throw std::runtime_error(
                        std::string("gdctl cannot reach Mutter within 20 s (") + notYet.what() +
                        "); the log:\n" + log());
            }
            std::this_thread::sleep_for(100ms);
        }
    }
};

// The pointer and the frames, through mutter_remote: one remote desktop session with a screen cast
// of the monitor. Mutter ends the screen cast when the monitor's scale changes, so a session
// lasts for one scale.
class Remote
{
public:
    explicit Remote(const Gnome &gnome)
        : m_file(gnome.path() / "frame.ppm"), m_log(gnome.path() / "remote.txt")
    {
        // A write to the helper after it has ended then fails with EPIPE instead of ending the
        // test by the signal.
        std::signal(SIGPIPE, SIG_IGN);
        const int log = openLog(m_log);
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{environmentValue("QUOR_MUTTER_REMOTE"), connector},
            gnome.environment(),
            Redirection{
                .output = m_answers.writeEnd(), .error = log, .input = m_actions.readEnd()});
        close(log);
        m_answers.closeWrite();
        m_actions.closeRead();
        const std::optional<std::string> ready = readLine(m_answers.readEnd(), Clock::now() + 20s);
        const std::string expected =
            "ready " + std::to_string(monitorWidth) + " " + std::to_string(monitorHeight);
        if (ready != expected)
            throw std::runtime_error("mutter_remote did not start (" + ready.value_or("no answer") +
                                     "): " + contentsOf(m_log) + "\nthe desktop's log:\n" +
                                     gnome.log());
        // The first press of a session is lost unless the pointer moved before it.
        moveTo(parked);
    }
    ~Remote()
    {
        m_actions.closeWrite();
        m_process->waitForExit(5s);
    }

    void moveTo(QPointF device) { act("move " + exactly(device.x()) + " " + exactly(device.y())); }
    void click(QPointF device)
    {
        moveTo(device);
        act("press");
        act("release");
    }

    QImage shoot()
    {
        act("shoot " + m_file.string());
        QImage shot(QString::fromStdString(m_file.string()));
        if (shot.isNull())
            throw std::runtime_error("cannot read the frame " + m_file.string());
        return shot;
    }

    // Shoots until two shots in a row agree and `done` holds; nothing if that takes over 10 s.
    template <typename Done> std::optional<QImage> shootUntil(Done done)
    {
        const Clock::time_point deadline = Clock::now() + 10s;
        QImage last = shoot();
        for (;;) {
            std::this_thread::sleep_for(40ms);
            QImage next = shoot();
            if (next == last && done(next))
                return next;
            if (Clock::now() >= deadline)
                return std::nullopt;
            last = std::move(next);
        }
    }

private:
    static std::string exactly(double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }

    void act(const std::string &action)
    {
        const std::string line = action + "\n";
        if (write(m_actions.writeEnd(), line.data(), line.size()) != ssize_t(line.size()))
            throw systemError("mutter_remote does not take '" + action + "'");
        const std::optional<std::string> answer = readLine(m_answers.readEnd(), Clock::now() + 10s);
        if (answer != "done")
            throw std::runtime_error("mutter_remote answered '" + answer.value_or("nothing") +
                                     "' to '" + action + "': " + contentsOf(m_log));
    }

    fs::path m_file;
    fs::path m_log;
    Pipe m_actions;
    Pipe m_answers;
    std::unique_ptr<ChildProcess> m_process;
};

enum class Decorations { qts, none };

// Quor or the bare program on the desktop, with Qt's own decorations or none.
Program startOn(const Gnome &gnome, const std::string &executable, Decorations decorations)
{
    Environment env = gnome.clientEnvironment();
    if (decorations == Decorations::none)
        env.set("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    return Program(gnome.path() / "program.txt", {executable}, env);
}

// ---------------------------------------------------------------------------------------------

constexpr std::array scales = {DisplayScale{"1", 120}, DisplayScale{"1.25", 150},
                               DisplayScale{"1.5", 180}, DisplayScale{"1.75", 210},
                               DisplayScale{"2", 240}};

class OnGnome : public testing::TestWithParam<DisplayScale>
{
protected:
    std::string keep(const QImage &shot, const std::string &step) const
    {
        std::string name = std::string("mutter_test_") + GetParam().name + "_" + step;
        std::replace(name.begin(), name.end(), ' ', '_');
        return keepScreenshot(shot, name);
    }

    // The program's plane on the monitor once it is shown, settled and exact.
    PlaneOnScreen awaitPlane(Remote &remote, Program &program, const DisplayScale &scale,
                             std::optional<QPoint> crosshair, const std::string &what)
    {
        const int extent = planeExtent(scale.per120);
        std::optional<PlaneOnScreen> plane;
        const std::optional<QImage> shot = remote.shootUntil([&](const QImage &shot) {
            if (program.ended())
                throw std::runtime_error("the program ended (" + program.log() + ")");
            plane = findPlane(shot, extent, crosshair);
            return plane.has_value();
        });
        if (!plane)
            throw std::runtime_error(what + ": no exact plane of " + std::to_string(extent) +
                                     " device pixels on the monitor within 10 s: " +
                                     keep(remote.shoot(), what + " start"));
        m_shot = *shot;
        return *plane;
    }

    // Releases on Quor's plane, each judged by the swatch and the plane after it.
    void releaseOnQuor(Remote &remote, const PlaneOnScreen &plane, const std::string &what)
    {
        const DisplayScale scale = GetParam();
        const QPoint swatch =
            plane.first + QPoint(int(std::lround(swatchFromPlane.x() * scale.per120 / 120.0)),
                                 int(std::lround(swatchFromPlane.y() * scale.per120 / 120.0)));
        const std::vector<Release> releases = chooseReleases(plane);
        int wrong = 0;
        for (std::size_t i = 0; i < releases.size(); ++i) {
            const Release &release = releases[i];
            SCOPED_TRACE(release.seed);
            remote.click(release.at);
            remote.moveTo(parked);
            const std::string step = what + " release" + std::to_string(i + 1);
            // The frames come a moment after the window is drawn, later on a loaded machine: the
            // window has picked once the swatch shows a new colour of the plane and the plane
            // shows the crosshair there, every device pixel as the oracle has it.
            const Colour before = shownAt(m_shot, swatch);
            std::optional<QPoint> shownPick;
            const std::optional<QImage> picked = remote.shootUntil([&](const QImage &shot) {
                const Colour now = shownAt(shot, swatch);
                shownPick = QPoint(now.red, now.green);
                return now != before && now.blue == 0 && planeShows(shot, plane, *shownPick);
            });
            if (!picked) {
                ++wrong;
                const QImage last = remote.shoot();
                const testing::AssertionResult shown = planeShows(last, plane, shownPick);
                ADD_FAILURE() << what << ": " << describe(release, scale.per120)
                              << ": the window showed no new pick within 10 s, the swatch "
                              << shownAt(last, swatch)
                              << (shownAt(last, swatch) == before ? ", the pick before; "
                                                                  : ", and the plane: ")
                              << (shown ? "" : shown.message()) << "; " << keep(last, step);
                continue;
            }
            m_shot = *picked;
            if (*shownPick != release.pixel) {
                ++wrong;
                ADD_FAILURE() << what << ": " << describe(release, scale.per120)
                              << ": picked plane pixel (" << shownPick->x() << ", "
                              << shownPick->y() << "), the swatch " << shownAt(m_shot, swatch)
                              << "; " << keep(m_shot, step);
            }
        }
        std::cout << "scale " << scale.name << ", " << what << ": " << wrong << " of "
                  << releases.size() << " releases picked another pixel than the one under the "
                  << "pointer\n";
        EXPECT_EQ(wrong, 0) << what << ": releases that picked another pixel than the one under "
                            << "the pointer at scale " << scale.name;
    }

    QImage m_shot;
};

TEST_P(OnGnome, ReleasesBetweenDevicePixelsPickThePixelUnderThePointer)
{
    const DisplayScale scale = GetParam();
    ASSERT_EQ(
        missingTool({"dbus-daemon", "gsettings", "pipewire", "wireplumber", "mutter", "gdctl"}),
        "");
    const std::string quor = environmentValue("QUOR_EXECUTABLE");
    std::cout << "scale " << scale.name << ": releases drawn from the named seeds and a fresh "
              << "one\n";
    Gnome gnome;
    {
        const DisplayScale before = scale.per120 == 120 ? scales.back() : scales.front();
        const std::string what = std::string("window shown at ") + before.name + ", then " +
                                 scale.name + ", Qt's decorations";
        SCOPED_TRACE(what);
        gnome.setScale(before);
        Program program = startOn(gnome, quor, Decorations::qts);
        {
            Remote remote(gnome);
            awaitPlane(remote, program, before, QPoint(0, 0), what);
        }
        gnome.setScale(scale);
        Remote remote(gnome);
        const PlaneOnScreen plane = awaitPlane(remote, program, scale, QPoint(0, 0), what);
        releaseOnQuor(remote, plane, what);
    }
    for (const Decorations decorations : {Decorations::qts, Decorations::none}) {
        const std::string what =
            std::string("fresh window, ") +
            (decorations == Decorations::qts ? "Qt's decorations" : "no decorations");
        SCOPED_TRACE(what);
        Program program = startOn(gnome, quor, decorations);
        Remote remote(gnome);
        const PlaneOnScreen plane = awaitPlane(remote, program, scale, QPoint(0, 0), what);
        releaseOnQuor(remote, plane, what);
    }
    {
        const std::string what = "bare Qt program, Qt's decorations";
        SCOPED_TRACE(what);
        Program program = startOn(gnome, environmentValue("QUOR_BARE_PICKER"), Decorations::qts);
        Remote remote(gnome);
        const PlaneOnScreen plane = awaitPlane(remote, program, scale, std::nullopt, what);
        const std::vector<Release> releases = chooseReleases(plane);
        int wrong = 0;
        for (const Release &release : releases) {
            SCOPED_TRACE(release.seed);
            remote.click(release.at);
            const std::optional<std::string> line = program.nextLine("picked ");
            ASSERT_TRUE(line) << describe(release, scale.per120) << ": the bare program reported "
                              << "no pick; its output:\n"
                              << program.log();
            std::istringstream fields(line->substr(7));
            QPoint picked;
            fields >> picked.rx() >> picked.ry();
            wrong += picked != release.pixel;
        }
        remote.moveTo(parked);
        const std::optional<QImage> shot = remote.shootUntil([](const QImage &) { return true; });
        ASSERT_TRUE(shot);
        EXPECT_TRUE(planeShows(*shot, plane, std::nullopt)) << what << "; " << keep(*shot, what);
        std::cout << "scale " << scale.name << ", " << what << ": " << wrong << " of "
                  << releases.size() << " releases picked another pixel than the one under the "
                  << "pointer (not a failure: the program maps the pointer as Qt gives it)\n";
    }
}

INSTANTIATE_TEST_SUITE_P(MonitorScales, OnGnome, testing::ValuesIn(scales),
                         [](const testing::TestParamInfo<DisplayScale> &info) {
                             std::string name = std::string("scale") + info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
