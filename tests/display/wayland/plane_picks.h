// What mutter_tests and kwin_tests share: the plane found exactly on a screen's frame, device
// pixel for device pixel against the test oracle, releases drawn between device pixels from the
// suite's seeds, and the programs started with their output kept.
#pragma once

#include "oracle.h"
#include "test_seed.h"

#include <QImage>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>

// Brings in Xlib, whose macros must come after every other header: include this header last.
#include "x11_session.h"

namespace waylandtest {

using namespace x11session;
using oracle::Colour;

// ---------------------------------------------------------------------------------------------
// Files and lines

inline std::string contentsOf(const fs::path &file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline int openLog(const fs::path &file)
{
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw systemError("open " + file.string());
    return fd;
}

// One line from `fd`, without its end; nothing when none comes by `deadline` or the input ends.
inline std::optional<std::string> readLine(int fd, Clock::time_point deadline)
{
    std::string line;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        char c = 0;
        if (left <= 0ms || poll(&ready, 1, int(left.count())) <= 0 || read(fd, &c, 1) != 1)
            return std::nullopt;
        if (c == '\n')
            return line;
        line += c;
    }
}

// ---------------------------------------------------------------------------------------------
// What the screen shows

inline Colour shownAt(const QImage &shot, QPoint p)
{
    const QRgb rgb = shot.pixel(p);
    return {qRed(rgb), qGreen(rgb), qBlue(rgb)};
}

// Where the plane's first device pixel lies on the monitor, and which plane pixel each device
// pixel shows: every device pixel against the oracle, with the crosshair where it is, if any.
struct PlaneOnScreen
{
    QPoint first;
    int extent;

    QPoint pixelAt(QPoint device) const
    {
        return {oracle::shownPixel(device.x() - first.x(), oracle::planeSize, extent),
                oracle::shownPixel(device.y() - first.y(), oracle::planeSize, extent)};
    }
    bool contains(QPoint device) const
    {
        return QRect(first, QSize(extent, extent)).contains(device);
    }
};

inline Colour wanted(QPoint pixel, std::optional<QPoint> crosshair)
{
    return crosshair ? oracle::shownPlaneColour(1, 0, crosshair->x(), crosshair->y(), pixel.x(),
                                                pixel.y())
                     : oracle::planeColour(1, 0, pixel.x(), pixel.y());
}

inline testing::AssertionResult planeShows(const QImage &shot, const PlaneOnScreen &plane,
                                           std::optional<QPoint> crosshair)
{
    int wrong = 0;
    std::ostringstream first;
    for (int dy = 0; dy < plane.extent; ++dy)
        for (int dx = 0; dx < plane.extent; ++dx) {
            const QPoint device = plane.first + QPoint(dx, dy);
            const QPoint pixel = plane.pixelAt(device);
            const Colour want = wanted(pixel, crosshair);
            const Colour got = shownAt(shot, device);
            if (want != got && wrong++ == 0)
                first << "device pixel (" << device.x() << ", " << device.y() << ") shows " << got
                      << ", expected " << want << " (plane pixel (" << pixel.x() << ", "
                      << pixel.y() << "))";
        }
    if (wrong == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << " device pixels of the plane show another "
                                       << "colour than the oracle's; the first: " << first.str();
}

// The plane on the monitor: the device pixel whose bottom right corner shows the plane's pixel
// (255, 255), far from the crosshair's first place, and from which the whole plane is exact.
inline std::optional<PlaneOnScreen> findPlane(const QImage &shot, int extent,
                                              std::optional<QPoint> crosshair)
{
    const Colour corner = wanted({255, 255}, crosshair);
    for (int y = extent - 1; y < shot.height(); ++y)
        for (int x = extent - 1; x < shot.width(); ++x) {
            const QPoint last(x, y);
            if (shownAt(shot, last) != corner ||
                (x + 1 < shot.width() && shownAt(shot, last + QPoint(1, 0)) == corner) ||
                (y + 1 < shot.height() && shownAt(shot, last + QPoint(0, 1)) == corner))
                continue;
            const PlaneOnScreen plane{last - QPoint(extent - 1, extent - 1), extent};
            if (planeShows(shot, plane, crosshair))
                return plane;
        }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Releases

// Where along one axis a release lands: in which device pixel of the plane, and how far into it.
enum class Where { anywhere, firstPixel, lastPixel };
struct Axis
{
    Where where;
    double from; // the fraction of a device pixel, drawn from [from, to)
    double to;
};
struct ReleaseKind
{
    const char *what;
    Axis x;
    Axis y;
};
constexpr double nearEdge = 0.02;
constexpr std::array releaseKinds = {
    ReleaseKind{"just past a device pixel's first edge",
                {Where::anywhere, nearEdge, 0.1},
                {Where::anywhere, nearEdge, 0.1}},
    ReleaseKind{"before half way into device pixels",
                {Where::anywhere, 0.1, 0.5},
                {Where::anywhere, 0.1, 0.5}},
    ReleaseKind{"past half way into device pixels",
                {Where::anywhere, 0.5, 0.9},
                {Where::anywhere, 0.5, 0.9}},
    ReleaseKind{"just before a device pixel's last edge",
                {Where::anywhere, 0.9, 1 - nearEdge},
                {Where::anywhere, 0.9, 1 - nearEdge}},
    ReleaseKind{"in the plane's first device column",
                {Where::firstPixel, nearEdge, 1 - nearEdge},
                {Where::anywhere, nearEdge, 1 - nearEdge}},
    ReleaseKind{"in the plane's last device column",
                {Where::lastPixel, nearEdge, 1 - nearEdge},
                {Where::anywhere, nearEdge, 1 - nearEdge}},
    ReleaseKind{"in the plane's first device row",
                {Where::anywhere, nearEdge, 1 - nearEdge},
                {Where::firstPixel, nearEdge, 1 - nearEdge}},
    ReleaseKind{"in the plane's last device row",
                {Where::anywhere, nearEdge, 1 - nearEdge},
                {Where::lastPixel, nearEdge, 1 - nearEdge}},
};

struct Release
{
    const char *kind;
    QPointF at;   // on the monitor, in device pixels
    QPoint pixel; // the plane pixel shown there
    std::string seed;
};

// A position along one axis on the monitor, in 1024ths of a device pixel.
inline double positionAlong(const Axis &axis, int first, int extent, std::mt19937 &random)
{
    const int pixel = axis.where == Where::firstPixel ? first
                      : axis.where == Where::lastPixel
                          ? first + extent - 1
                          : std::uniform_int_distribution<int>(first, first + extent - 1)(random);
    const int into = std::uniform_int_distribution<int>(int(std::ceil(axis.from * 1024)),
                                                        int(std::ceil(axis.to * 1024)) - 1)(random);
    return pixel + into / 1024.0;
}

// The releases of every kind for each of the suite's named seeds and a fresh one, each at least
// three plane pixels from the pick before it along one axis, so that even a pick one pixel off
// changes what the window shows.
inline std::vector<Release> chooseReleases(const PlaneOnScreen &plane)
{
    std::vector<Release> releases;
    QPoint previous(0, 0);
    for (const testseed::Seed &seed : testseed::seeds()) {
        std::mt19937 random(seed.value);
        for (const ReleaseKind &kind : releaseKinds) {
            Release release{
                kind.what, {}, {}, seed.name + " (" + testseed::replay(seed.value) + ")"};
            do {
                release.at = {positionAlong(kind.x, plane.first.x(), plane.extent, random),
                              positionAlong(kind.y, plane.first.y(), plane.extent, random)};
                release.pixel = plane.pixelAt(
                    QPoint(int(std::floor(release.at.x())), int(std::floor(release.at.y()))));
            } while (std::max(std::abs(release.pixel.x() - previous.x()),
                              std::abs(release.pixel.y() - previous.y())) < 3);
            previous = release.pixel;
            releases.push_back(release);
        }
    }
    return releases;
}

inline std::string describe(const Release &release, int per120)
{
    std::ostringstream text;
    text << "release " << release.kind << " at (" << release.at.x() << ", " << release.at.y()
         << ") device pixels of the monitor at a ratio of " << per120 / 120.0
         << ", over plane pixel (" << release.pixel.x() << ", " << release.pixel.y() << ")";
    return text.str();
}

// ---------------------------------------------------------------------------------------------
// The programs

// Quor or the bare program, started on a desktop with its output kept in `log`.
class Program
{
public:
    Program(fs::path log, const std::vector<std::string> &command, const Environment &env)
        : m_log(std::move(log))
    {
        const int fd = openLog(m_log);
        m_process =
            std::make_unique<ChildProcess>(command, env, Redirection{m_output.writeEnd(), fd});
        close(fd);
        m_output.closeWrite();
    }

    bool ended() { return m_process->waitForExit(0s); }
    std::string log() const { return contentsOf(m_log); }
    // The bare program's next line that starts with `start`; nothing after 10 s.
    std::optional<std::string> nextLine(const std::string &start)
    {
        const Clock::time_point deadline = Clock::now() + 10s;
        for (;;) {
            std::optional<std::string> line = readLine(m_output.readEnd(), deadline);
            if (!line || line->starts_with(start))
                return line;
        }
    }

private:
    fs::path m_log;
    Pipe m_output;
    std::unique_ptr<ChildProcess> m_process;
};

// ---------------------------------------------------------------------------------------------
// A desktop session of its own

// What a compositor under test runs in, as a desktop's session would start it: a folder with its
// runtime, home and configuration, the caller's desktop cleared from the environment (the Qt,
// XDG and Wayland settings, the display, the session bus, and the compositor's own `cleared`
// prefixes), the session's desktop named in XDG_CURRENT_DESKTOP, as the session names it to the
// programs it starts, and a session bus. The processes it starts write to one log and go with it.
class DesktopSession
{
public:
    DesktopSession(const std::string &folderPrefix, const std::string &desktop,
                   std::initializer_list<const char *> cleared)
        : m_dir(folderPrefix)
    {
        for (const char *dir : {"runtime", "home", "config"})
            if (mkdir((m_dir.path() / dir).c_str(), 0700) != 0)
                throw systemError("mkdir");
        m_env = Environment::inherited();
        for (const char *prefix : {"QT_", "XDG_", "WAYLAND_"})
            m_env.unsetAllStartingWith(prefix);
        for (const char *prefix : cleared)
            m_env.unsetAllStartingWith(prefix);
        for (const char *name : {"DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                                 "DBUS_SESSION_BUS_ADDRESS", "DESKTOP_SESSION"})
            m_env.unset(name);
        m_env.set("HOME", (path() / "home").string());
        m_env.set("XDG_RUNTIME_DIR", (path() / "runtime").string());
        m_env.set("XDG_CONFIG_HOME", (path() / "config").string());
        m_env.set("XDG_CURRENT_DESKTOP", desktop);
    }

    const fs::path &path() const { return m_dir.path(); }
    const Environment &environment() const { return m_env; }
    std::string log() const { return contentsOf(m_log); }

protected:
    void startSessionBus()
    {
        const fs::path bus = path() / "runtime" / "bus";
        m_env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.string());
        start({"dbus-daemon", "--session", "--nofork", "--nopidfile",
               "--address=unix:path=" + bus.string()});
        awaitSocket(bus, "dbus-daemon");
    }

    void start(const std::vector<std::string> &command)
    {
        const int log = openLog(m_log);
        m_processes.push_back(
            std::make_unique<ChildProcess>(command, m_env, Redirection{log, log}));
        close(log);
    }

    void awaitSocket(const fs::path &socket, const std::string &who)
    {
        const Clock::time_point deadline = Clock::now() + 20s;
        while (!fs::is_socket(socket)) {
            if (Clock::now() >= deadline)
                throw std::runtime_error(who + " made no socket within 20 s; the log:\n" + log());
            std::this_thread::sleep_for(20ms);
        }
    }

    Environment m_env;

private:
    TempDir m_dir;
    fs::path m_log = m_dir.path() / "desktop.txt";
    std::vector<std::unique_ptr<ChildProcess>> m_processes;
};

} // namespace waylandtest
