// Runs the installed program natively on Wayland: weston with its X11 back end inside a private
// Xvfb, the program connected to weston only. xdotool moves the X pointer and presses keys in
// weston's X window, which weston hands on as Wayland input; screenshots of the X screen show what
// weston composed. At output scale 1 and 2 every pixel of the plane is compared with the test
// oracle's (tests/common/oracle.h), through a click, a drag that leaves the plane, a mode change and a
// copy of the colour text, read back with wl-paste.

#include "oracle.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <optional>

// Brings in Xlib, whose macros must come after every other header.
#include "screenshots.h"

namespace {

using namespace x11session;

// The lines of the program's output that are not WAYLAND_DEBUG's record of the protocol, each of
// which starts with its time in brackets: whatever Qt or the program said.
std::string linesBesidesProtocol(const std::string &output)
{
    std::istringstream lines(output);
    std::string others;
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with('['))
            others += line + '\n';
    return others;
}

std::string contentsOf(const fs::path &file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---------------------------------------------------------------------------------------------
// What the window must show, from the test oracle; the third slider stays at 0 throughout.

using oracle::Colour;

constexpr int redGreen = 1;  // "RG(B)"
constexpr int greenBlue = 2; // "GB(R)"

Colour shownAt(const QImage &shot, QPoint p)
{
    const QRgb rgb = shot.pixel(p);
    return {qRed(rgb), qGreen(rgb), qBlue(rgb)};
}

// ---------------------------------------------------------------------------------------------
// Weston

// The panel goes, so that a stray click cannot open a terminal from its launcher; animations go,
// so that a window shows at once as it is; and the screen never blanks or locks mid-test.
constexpr const char *westonIni = R"([core]
idle-time=0

[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
background-color=0xff202020
)";

// Weston's output, in logical pixels: room for the window and for the pointer to rest beside it
// wherever weston places it, and smaller than the X screen at scale 2, so that the pointer can
// leave weston's X window and come back in.
constexpr int outputWidth = 700;
constexpr int outputHeight = 560;

class Weston
{
public:
    Weston(const VirtualScreen &screen, const PrivateHome &home, const fs::path &dir, int scale)
        : m_runtime(runtimeDirOf(home)), m_socket("quor-test-" + std::to_string(getpid()))
    {
        if (!isInstalled("weston"))
            throw std::runtime_error(
                "weston is not installed (Debian package weston; scripts/deps.sh installs it)");
        const fs::path ini = dir / "weston.ini";
        std::ofstream(ini) << westonIni;
        m_log = dir / "weston.txt";
        const int log = open(m_log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (log < 0)
            throw systemError("open " + m_log.string());
        Environment env = screen.clientEnvironment();
        env.unset("WAYLAND_DISPLAY");
        home.applyTo(env);
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{
                "weston", "--config=" + ini.string(), "--backend=x11-backend.so", "--use-pixman",
                "--socket=" + m_socket, "--width=" + std::to_string(outputWidth),
                "--height=" + std::to_string(outputHeight), "--scale=" + std::to_string(scale)},
            env, Redirection{log, log});
        close(log);
        waitUntilListening();
    }

    const std::string &socket() const { return m_socket; }
    const fs::path &runtimeDir() const { return m_runtime; }

    // A Wayland client's environment: this weston only, no X server to fall back on.
    Environment clientEnvironment(Environment env) const
    {
        env.unset("DISPLAY");
        env.set("WAYLAND_DISPLAY", m_socket);
        env.set("XDG_RUNTIME_DIR", m_runtime.string());
        return env;
    }

private:
    static fs::path runtimeDirOf(const PrivateHome &home)
    {
        Environment env;
        home.applyTo(env);
        for (const std::string &entry : env.entries())
            if (entry.starts_with("XDG_RUNTIME_DIR="))
                return entry.substr(std::string("XDG_RUNTIME_DIR=").size());
        throw std::logic_error("the private home has no runtime directory");
    }

    // Weston creates its socket once it accepts clients; its X window is up by then.
    void waitUntilListening()
    {
        const Clock::time_point deadline = Clock::now() + 20s;
        while (!fs::exists(m_runtime / m_socket)) {
            if (m_process->waitForExit(0s))
                throw std::runtime_error("weston could not start (" +
                                         describeWaitStatus(m_process->waitStatus()) +
                                         "); its output:\n" + contentsOf(m_log));
            if (Clock::now() >= deadline)
                throw std::runtime_error("weston made no socket within 20 s; its output:\n" +
                                         contentsOf(m_log));
            std::this_thread::sleep_for(20ms);
        }
    }

    fs::path m_runtime;
    std::string m_socket;
    fs::path m_log;
    std::unique_ptr<ChildProcess> m_process;
};

// ---------------------------------------------------------------------------------------------
// The screen and the pointer

class Screen
{
public:
    explicit Screen(Environment env) : m_env(std::move(env)) {}

    QImage shoot() { return m_camera.shoot(); }
    QImage shootSettled(const QImage *previous = nullptr)
    {
        return m_camera.shootSettled(previous);
    }

    void pointerTo(QPoint p)
    {
        xdotool({"mousemove", std::to_string(p.x()), std::to_string(p.y())});
    }
    void xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        runTool(args, m_env);
    }

private:
    Environment m_env;
    Camera m_camera{m_env, "root"};
};

// Weston places the window itself and tells nobody where: the plane is found by a colour that only
// it shows at start, that of its pixel (200, 100), whose first device pixel in reading order is
// the top-left one of that plane pixel.
std::optional<QPoint> findPlane(const QImage &shot, int scale)
{
    const QRgb marker = qRgb(200, 100, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == marker)
                return QPoint(x - 200 * scale, y - 100 * scale);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

class OnWeston : public testing::TestWithParam<int>
{
protected:
    // Device pixel of the screen where plane pixel `p` starts; with `last`, its last device pixel.
    QPoint device(QPoint p, bool last = false) const
    {
        const int s = GetParam();
        return m_origin + p * s + (last ? QPoint(s - 1, s - 1) : QPoint());
    }

    // Rests the pointer in a corner of weston's output away from the window, since weston draws
    // the pointer into its output, where a screenshot would see it.
    void parkPointer()
    {
        const int s = GetParam();
        const QPoint planeCentre = device(QPoint(128, 128));
        const int x = planeCentre.x() < outputWidth * s / 2 ? outputWidth * s - 2 : 1;
        const int y = planeCentre.y() < outputHeight * s / 2 ? outputHeight * s - 2 : 1;
        m_screen->pointerTo(QPoint(x, y));
    }

    testing::AssertionResult planeShows(const QImage &shot, int mode, QPoint crosshair) const
    {
        const int s = GetParam();
        for (int y = 0; y < 256 * s; ++y)
            for (int x = 0; x < 256 * s; ++x) {
                const Colour want =
                    oracle::shownPlaneColour(mode, 0, crosshair.x(), crosshair.y(), x / s, y / s);
                const Colour got = shownAt(shot, m_origin + QPoint(x, y));
                if (want != got)
                    return testing::AssertionFailure()
                           << "device pixel (" << x << ", " << y << ") of the plane shows " << got
                           << ", expected " << want << " (plane pixel (" << x / s << ", " << y / s
                           << "), crosshair at (" << crosshair.x() << ", " << crosshair.y() << "))";
            }
        return testing::AssertionSuccess();
    }

    // The swatch's centre: 25 pixels into the 50-pixel swatch 264 pixels below the plane's top.
    Colour swatch(const QImage &shot) const
    {
        return shownAt(shot, m_origin + QPoint(25, 264 + 25) * GetParam());
    }

    void expectShows(const QImage &shot, int mode, QPoint crosshair, const std::string &step)
    {
        EXPECT_TRUE(planeShows(shot, mode, crosshair)) << "after " << step;
        EXPECT_EQ(swatch(shot), oracle::planeColour(mode, 0, crosshair.x(), crosshair.y()))
            << "the swatch after " << step;
        if (testing::Test::HasFailure())
            std::cout << "screenshot after " << step << ": "
                      << keepScreenshot(shot, "wayland_test_" + step + "_scale" +
                                                  std::to_string(GetParam()))
                      << "\n";
    }

    std::optional<Screen> m_screen;
    QPoint m_origin;
};

TEST_P(OnWeston, ShowsThePlaneExactlyAndTakesClicksDragsModesAndCopies)
{
    const int scale = GetParam();
    ASSERT_EQ(missingTool({"xdotool", "import", "wl-paste"}), "");

    const VirtualScreen xserver;
    const PrivateHome home;
    const TempDir work("quor-wayland-");
    const Weston weston(xserver, home, work.path(), scale);

    Environment env = programEnvironment(xserver, home);
    env.set("QT_QPA_PLATFORM", "wayland");
    env.set("WAYLAND_DEBUG", "1");
    env = weston.clientEnvironment(env);
    const fs::path quorLog = work.path() / "quor.txt";
    const int log = open(quorLog.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0) << std::strerror(errno);
    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, env, {log, log});
    close(log);

    m_screen.emplace(xserver.clientEnvironment());
    // Weston takes pointer motion only after the pointer has entered its X window.
    m_screen->pointerTo(QPoint(1599, 1199));

    const Clock::time_point deadline = Clock::now() + 20s;
    QImage shot;
    for (std::optional<QPoint> found; !found;) {
        ASSERT_FALSE(quor.waitForExit(0s))
            << "quor ended (" << describeWaitStatus(quor.waitStatus()) << "); its output:\n"
            << contentsOf(quorLog);
        ASSERT_LT(Clock::now(), deadline)
            << "no plane on the screen within 20 s: "
            << keepScreenshot(m_screen->shoot(), "wayland_test_start");
        shot = m_screen->shootSettled();
        found = findPlane(shot, scale);
        if (found)
            m_origin = *found;
    }
    parkPointer();
    shot = m_screen->shootSettled();
    expectShows(shot, redGreen, QPoint(0, 0), "start");

    // The last device pixel of plane pixel (40, 200).
    m_screen->pointerTo(device(QPoint(40, 200), true));
    m_screen->xdotool({"click", "1"});
    parkPointer();
    QImage before = shot;
    shot = m_screen->shootSettled(&before);
    expectShows(shot, redGreen, QPoint(40, 200), "click");

    // Pressed on the plane and released right of it and below it: both positions clamp to 255.
    m_screen->pointerTo(device(QPoint(100, 60)));
    m_screen->xdotool({"mousedown", "1"});
    m_screen->pointerTo(device(QPoint(180, 200)));
    m_screen->pointerTo(device(QPoint(300, 290)));
    m_screen->xdotool({"mouseup", "1"});
    parkPointer();
    before = shot;
    shot = m_screen->shootSettled(&before);
    expectShows(shot, redGreen, QPoint(255, 255), "drag");

    // "GB(R)", 8 pixels into the button that stands 184 pixels right of the plane and 280 below.
    m_screen->pointerTo(device(QPoint(184 + 8, 280 + 8)));
    m_screen->xdotool({"click", "1"});
    parkPointer();
    before = shot;
    shot = m_screen->shootSettled(&before);
    expectShows(shot, greenBlue, QPoint(255, 255), "mode");

    // The colour text's field, 120 pixels right of the plane and 312 below, selected and copied
    // with its own keys, then read from the Wayland clipboard as another client sees it.
    m_screen->pointerTo(device(QPoint(120 + 20, 312 + 7)));
    m_screen->xdotool({"click", "1"});
    m_screen->xdotool({"key", "ctrl+a", "ctrl+c"});
    parkPointer();
    const std::string expected =
        oracle::colourText(oracle::planeColour(greenBlue, 0, 255, 255)).toStdString();
    EXPECT_EQ(clipboardWhenOffered({"wl-paste", "--no-newline"},
                                   weston.clientEnvironment(Environment::inherited()), expected),
              expected);

    const std::string output = contentsOf(quorLog);
    EXPECT_NE(output.find("set_app_id(\"org.quor.Quor\")"), std::string::npos)
        << "the window's Wayland app id is not the desktop file's name";
    EXPECT_EQ(output.find("wl_display@1.error"), std::string::npos) << output;
    EXPECT_EQ(linesBesidesProtocol(output), "") << "quor printed warnings or errors";
}

INSTANTIATE_TEST_SUITE_P(OutputScales, OnWeston, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int> &info) {
                             return "scale" + std::to_string(info.param);
                         });

} // namespace
