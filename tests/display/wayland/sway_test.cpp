// Runs the installed program natively on Wayland under a headless sway at output scales 1, 1.1,
// 1.25, 1.5, 1.75 and 2, and releases the left button on the plane at positions between device
// pixels, as a real pointer delivers them: Wayland gives the pointer in 256ths of a logical
// pixel, where XTest, and so xdotool, only ever moves by whole device pixels. Each release must
// pick the plane pixel shown under the pointer, the one whose device pixel contains it.
//
// ScaleChanges moves the window between two outputs of different scales, and sets the scale of
// the output it is on, ten times each way, and after each change compares the plane and releases
// on it in the same way.
//
// Two small Wayland clients built beside this test do what no Debian tool does: virtual_pointer
// moves a wlroots virtual pointer to any 256th of a pixel and clicks, and screencopy copies the
// output's device pixels as they are (grim rescales whenever the output's logical size is not
// whole).
//
// What the screen can show exactly, and so what is checked where:
// - sway tiles the window alone and without a border, so its surface starts at the output's
//   origin and the window's own coordinates are the compositor's. (A floating window at a
//   fractional logical position can be drawn blended.)
// - Qt 6.8 (Debian 13, sway 1.10) draws at the output's own scale through wp_fractional_scale_v1
//   and wp_viewporter, and sway copies its buffer to the screen pixel for pixel: at every scale
//   the plane is compared with the test oracle device pixel by device pixel, after every release
//   with the crosshair where the pick must be, and the pick is the pixel under the pointer on the
//   screen.
// - Qt 6.4 (Debian 12, sway 1.7) has no fractional scale: at 1.1 to 1.75 it draws at scale 2 and
//   sway shrinks the picture, each screen pixel a copy of some buffer pixel near it (measured:
//   unblended, but not always the one under the screen pixel's centre), so a screen pixel can show
//   another plane pixel than the window's buffer has under the pointer (the README's "Known
//   limit"). There the pick must be the plane pixel that the window's buffer
//   shows under the position the program was given, which is what the program can know, and the
//   screen is compared with the oracle at the whole scales only. Which of the two holds is read
//   from the program's own Wayland traffic: whether it bound wp_fractional_scale_manager_v1.

#include "oracle.h"
#include "scale.h"
#include "test_seed.h"

#include <QImage>
#include <QString>
#include <array>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <random>
#include <regex>

// Brings in Xlib, whose macros must come after every other header.
#include "screenshots.h"

namespace {

using namespace x11session;
using oracle::Colour;
using waylandtest::DisplayScale;

// ---------------------------------------------------------------------------------------------
// Scales and positions

// The compositor's space in logical pixels: a whole number of device pixels at every scale
// tested, so that sway's logical size of the output is exactly this, and room for the window's
// controls without scroll bars.
constexpr int logicalWidth = 400;
constexpr int logicalHeight = 420;

// Wayland gives the pointer in 256ths of a logical pixel. A device pixel at a ratio of per120 /
// 120 is `tick` units of 1 / (256 × per120) logical pixel wide, so that positions and device pixel
// edges are both whole numbers of units at every ratio.
constexpr int subpixels = 256;
constexpr long tick = subpixels * 120L;

// Where the form puts the plane in the window, in logical pixels, and the swatch's centre.
constexpr int planeOrigin = 56;
constexpr int swatchCentreX = 56 + 25;
constexpr int swatchCentreY = 320 + 25;

// The device pixel, at a ratio of per120 / 120, that contains a position given in 256ths of a
// logical pixel, and how far into it the position lies, in units of 1 / tick.
long devicePixel(long subpixel, int per120)
{
    return subpixel * per120 / tick;
}
long intoDevicePixel(long subpixel, int per120)
{
    return subpixel * per120 % tick;
}

// A whole logical position in the compositor's space, on a screen of the given scale, in device
// pixels (at every scale tested this is exact).
int toDevice(int logical, int per120)
{
    return logical * per120 / 120;
}

// The device pixel that holds the centre of a logical pixel.
int deviceAtCentreOf(int logical, int per120)
{
    return (2 * logical + 1) * per120 / 240;
}

// ---------------------------------------------------------------------------------------------
// Releases

// Where along one axis a release lands: in which device pixel of the plane, and how far into it.
enum class Where { anywhere, firstPixel, lastPixel };
enum class Into { whole, half, pastHalf, beforeHalf };

struct Axis
{
    Where where;
    Into into;
};

// Each kind is released `count` times, in this order. A whole device position is the first edge
// of its pixel, which belongs to that pixel, not to the one before; at half way and past it
// rounding to the nearest device pixel takes the next one; on the plane's last device column or
// row Qt's own rounding of the pointer to whole logical pixels gives the press to the window
// instead of the plane.
struct ReleaseKind
{
    const char *what;
    Axis x;
    Axis y;
    int count;
};
constexpr std::array releaseKinds = {
    ReleaseKind{"on whole device positions",
                {Where::anywhere, Into::whole},
                {Where::anywhere, Into::whole},
                2},
    ReleaseKind{"exactly half way into device pixels",
                {Where::anywhere, Into::half},
                {Where::anywhere, Into::half},
                2},
    ReleaseKind{"past half way into device pixels",
                {Where::anywhere, Into::pastHalf},
                {Where::anywhere, Into::pastHalf},
                3},
    ReleaseKind{"before half way into device pixels",
                {Where::anywhere, Into::beforeHalf},
                {Where::anywhere, Into::beforeHalf},
                2},
    ReleaseKind{"in the plane's first device column",
                {Where::firstPixel, Into::pastHalf},
                {Where::anywhere, Into::half},
                1},
    ReleaseKind{"in the plane's last device column",
                {Where::lastPixel, Into::pastHalf},
                {Where::anywhere, Into::pastHalf},
                1},
    ReleaseKind{"in the plane's first device row",
                {Where::anywhere, Into::pastHalf},
                {Where::firstPixel, Into::pastHalf},
                1},
    ReleaseKind{"in the plane's last device row",
                {Where::anywhere, Into::half},
                {Where::lastPixel, Into::pastHalf},
                1},
};

struct Release
{
    const char *kind;
    QPoint at;    // in 256ths of a logical pixel of the window and of the compositor's space
    QPoint pixel; // the plane pixel that the window's buffer shows there, from the oracle
};

// A position along one axis, in 256ths of a logical pixel, `into` one of the device pixels
// first … first + count − 1 at a ratio of per120 / 120; none when no such pixel allows it (a
// whole or half device position needs one whose edge falls on a 256th of a logical pixel).
std::optional<long> positionInto(Into into, long first, long count, int per120,
                                 std::mt19937 &random)
{
    const long start = std::uniform_int_distribution<long>(0, count - 1)(random);
    const auto upTo = [per120](long units) { return (units + per120 - 1) / per120; };
    for (long i = 0; i < count; ++i) {
        const long edge = (first + (start + i) % count) * tick;
        switch (into) {
        case Into::whole:
            if (edge % per120 == 0)
                return edge / per120;
            break;
        case Into::half:
            if ((edge + tick / 2) % per120 == 0)
                return (edge + tick / 2) / per120;
            break;
        case Into::pastHalf:
            return upTo(edge +
                        std::uniform_int_distribution<long>(tick / 2 + 1, tick - per120)(random));
        case Into::beforeHalf:
            return upTo(edge + std::uniform_int_distribution<long>(1, tick / 2 - per120)(random));
        }
    }
    return std::nullopt;
}

long positionAlong(Axis axis, const oracle::DeviceSpan &plane, int per120, std::mt19937 &random)
{
    const long last = plane.first + plane.extent - 1;
    const long first = axis.where == Where::lastPixel ? last : plane.first;
    const long count = axis.where == Where::anywhere ? plane.extent : 1;
    const std::optional<long> position = positionInto(axis.into, first, count, per120, random);
    if (!position)
        throw std::logic_error("no device pixel of the plane lies at the fraction asked for");
    return *position;
}

int planePixelAt(long subpixel, const oracle::DeviceSpan &plane, int per120)
{
    return oracle::shownPixel(int(devicePixel(subpixel, per120)) - plane.first, oracle::planeSize,
                              plane.extent);
}

// A release of one kind, drawn at random where the kind allows, at least three plane pixels away
// from the pick before it along one axis, so that even a pick one pixel off changes what the
// window shows.
Release chooseRelease(const ReleaseKind &kind, const oracle::DeviceSpan &plane, int per120,
                      std::mt19937 &random, QPoint previous)
{
    Release release{kind.what, {}, {}};
    int tries = 0;
    do {
        if (++tries > 1000)
            throw std::logic_error("no release far enough from the pick before it");
        release.at = QPoint(int(positionAlong(kind.x, plane, per120, random)),
                            int(positionAlong(kind.y, plane, per120, random)));
        release.pixel = QPoint(planePixelAt(release.at.x(), plane, per120),
                               planePixelAt(release.at.y(), plane, per120));
    } while (std::max(std::abs(release.pixel.x() - previous.x()),
                      std::abs(release.pixel.y() - previous.y())) < 3);
    return release;
}

// The releases of every kind, each far enough from the one before.
std::vector<Release> chooseReleases(const oracle::DeviceSpan &plane, int per120,
                                    std::mt19937 &random, QPoint previous)
{
    std::vector<Release> releases;
    for (const ReleaseKind &kind : releaseKinds)
        for (int n = 0; n < kind.count; ++n) {
            releases.push_back(chooseRelease(kind, plane, per120, random, previous));
            previous = releases.back().pixel;
        }
    return releases;
}

std::string describe(const Release &release, int per120)
{
    const auto axis = [per120](int at) {
        std::ostringstream text;
        text << at / double(subpixels) << " (device pixel " << devicePixel(at, per120) << " and "
             << double(intoDevicePixel(at, per120)) / tick << ")";
        return text.str();
    };
    std::ostringstream text;
    text << "release " << release.kind << " at x " << axis(release.at.x()) << ", y "
         << axis(release.at.y()) << " at a ratio of " << per120 / 120.0 << ", over plane pixel ("
         << release.pixel.x() << ", " << release.pixel.y() << ")";
    return text.str();
}

// ---------------------------------------------------------------------------------------------
// Files and accounts

std::string contentsOf(const fs::path &file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

int openLog(const fs::path &file)
{
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw systemError("open " + file.string());
    return fd;
}

// Who runs sway and the program. sway 1.7 refuses to run as root ("Unable to drop root"), so a
// test run as root runs both as nobody, through setpriv, adding no user to the system; any other
// user runs them as itself.
struct Account
{
    uid_t uid;
    gid_t gid;
    std::vector<std::string> runAs; // what the commands are started through

    static Account forSwayAndProgram()
    {
        if (geteuid() != 0)
            return {geteuid(), getegid(), {}};
        if (!isInstalled("setpriv"))
            throw std::runtime_error("setpriv is not installed (Debian package util-linux), which "
                                     "runs sway as another user than root");
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            throw std::runtime_error("the system has no user nobody to run sway as");
        return {nobody->pw_uid,
                nobody->pw_gid,
                {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--"}};
    }

    std::vector<std::string> command(std::vector<std::string> args) const
    {
        args.insert(args.begin(), runAs.begin(), runAs.end());
        return args;
    }

    void own(const fs::path &path) const
    {
        if (geteuid() == 0 && chown(path.c_str(), uid, gid) != 0)
            throw systemError("chown " + path.string());
    }
};

// A scratch folder that sway and the program can reach as their account: their runtime folder,
// home and XDG folders, and a copy of the installed program (the build tree may lie where that
// account cannot read).
class Scratch
{
public:
    explicit Scratch(const Account &account) : m_dir("quor-sway-")
    {
        if (chmod(m_dir.path().c_str(), 0711) != 0)
            throw systemError("chmod " + m_dir.path().string());
        for (const char *dir : {"runtime", "home", "config", "cache", "data", "state"}) {
            if (mkdir((m_dir.path() / dir).c_str(), 0700) != 0)
                throw systemError("mkdir");
            account.own(m_dir.path() / dir);
        }
        fs::copy_file(environmentValue("QUOR_EXECUTABLE"), program());
        fs::permissions(program(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    }

    const fs::path &path() const { return m_dir.path(); }
    fs::path runtime() const { return path() / "runtime"; }
    fs::path program() const { return path() / "quor"; }

    // An environment with nothing of the desktop the test was started from.
    Environment environment() const
    {
        Environment env = Environment::inherited();
        env.unsetAllStartingWith("QT_");
        env.unsetAllStartingWith("XDG_");
        env.unsetAllStartingWith("WAYLAND_");
        for (const char *name : {"DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                                 "DBUS_SESSION_BUS_ADDRESS", "DESKTOP_SESSION"})
            env.unset(name);
        env.set("HOME", (path() / "home").string());
        env.set("XDG_CONFIG_HOME", (path() / "config").string());
        env.set("XDG_CACHE_HOME", (path() / "cache").string());
        env.set("XDG_DATA_HOME", (path() / "data").string());
        env.set("XDG_STATE_HOME", (path() / "state").string());
        env.set("XDG_RUNTIME_DIR", runtime().string());
        return env;
    }

private:
    TempDir m_dir;
};

// ---------------------------------------------------------------------------------------------
// sway

// The name of sway's headless output `index`, from 0.
std::string outputName(std::size_t index)
{
    return "HEADLESS-" + std::to_string(index + 1);
}

// A headless output: its scale and its size in device pixels, a whole number of logical pixels.
struct HeadlessOutput
{
    DisplayScale scale;
    QSize device;

    QSize logical() const
    {
        if (device.width() * 120 % scale.per120 != 0 || device.height() * 120 % scale.per120 != 0)
            throw std::logic_error("an output's logical size is not whole");
        return device * 120 / scale.per120;
    }
};

// An output of the compositor's space (logicalWidth × logicalHeight) at a scale.
HeadlessOutput spaceAt(const DisplayScale &scale)
{
    return {scale, {toDevice(logicalWidth, scale.per120), toDevice(logicalHeight, scale.per120)}};
}

// Where each output lies in the compositor's space, in logical pixels: side by side from the left,
// in the order given.
std::vector<QRect> layout(const std::vector<HeadlessOutput> &outputs)
{
    std::vector<QRect> places;
    int left = 0;
    for (const HeadlessOutput &output : outputs) {
        places.emplace_back(QPoint(left, 0), output.logical());
        left += output.logical().width();
    }
    return places;
}

// A headless sway with the outputs given, side by side (HEADLESS-1, HEADLESS-2 …).
class Sway
{
public:
    Sway(const Scratch &scratch, const Account &account, const std::vector<HeadlessOutput> &outputs)
        : m_scratch(scratch), m_log(scratch.path() / "sway.txt"),
          m_ipc(scratch.runtime() / "sway-ipc.sock")
    {
        const fs::path config = scratch.path() / "sway.config";
        std::ofstream written(config);
        written << "xwayland disable\n"
                << "default_border none\n";
        const std::vector<QRect> places = layout(outputs);
        for (std::size_t i = 0; i < outputs.size(); ++i)
            written << "output " << outputName(i) << " mode --custom " << outputs[i].device.width()
                    << "x" << outputs[i].device.height() << " scale " << outputs[i].scale.name
                    << " position " << places[i].left() << " 0\n";
        written.close();
        fs::permissions(config, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
        Environment env = scratch.environment();
        env.set("SWAYSOCK", m_ipc.string());
        env.set("WLR_HEADLESS_OUTPUTS", std::to_string(outputs.size()));
        env.set("WLR_BACKENDS", "headless");
        env.set("WLR_RENDERER", "pixman");
        env.set("WLR_LIBINPUT_NO_DEVICES", "1");
        const int log = openLog(m_log);
        m_process = std::make_unique<ChildProcess>(
            account.command({"sway", "--config", config.string()}), env, Redirection{log, log});
        close(log);
        m_socket = awaitSocket();
    }

    // A client of this sway, with nothing else to connect to.
    Environment clientEnvironment() const
    {
        Environment env = m_scratch.environment();
        env.set("WAYLAND_DISPLAY", m_socket);
        env.set("SWAYSOCK", m_ipc.string());
        return env;
    }

    std::string log() const { return contentsOf(m_log); }

    // A command of sway's own, through its IPC socket.
    void command(const std::string &command) const
    {
        runTool({"swaymsg", "--", command}, clientEnvironment());
    }

private:
    // sway names its socket itself, the first free wayland-N in its runtime folder, which is this
    // test's own.
    std::string awaitSocket()
    {
        const Clock::time_point deadline = Clock::now() + 20s;
        for (;;) {
            for (const fs::directory_entry &entry : fs::directory_iterator(m_scratch.runtime()))
                if (entry.path().filename().string().starts_with("wayland-") && entry.is_socket())
                    return entry.path().filename().string();
            if (m_process->waitForExit(0s))
                throw std::runtime_error("sway could not start (" +
                                         describeWaitStatus(m_process->waitStatus()) +
                                         "); its output:\n" + log());
            if (Clock::now() >= deadline)
                throw std::runtime_error("sway made no socket within 20 s; its output:\n" + log());
            std::this_thread::sleep_for(20ms);
        }
    }

    const Scratch &m_scratch;
    fs::path m_log;
    fs::path m_ipc;
    std::unique_ptr<ChildProcess> m_process;
    std::string m_socket;
};

// An output's device pixels, through screencopy: the one named, or the only one. (sway 1.7 does
// not tell its outputs' names.)
class Screen
{
public:
    Screen(Environment env, const fs::path &dir, std::optional<std::string> output = {})
        : m_env(std::move(env)),
          m_file(dir / (output.value_or("screen") + ".ppm")), m_command{environmentValue(
                                                                            "QUOR_SCREENCOPY"),
                                                                        m_file.string()}
    {
        if (output)
            m_command.push_back(*output);
    }

    QImage shoot()
    {
        runTool(m_command, m_env);
        QImage shot(QString::fromStdString(m_file.string()));
        if (shot.isNull())
            throw std::runtime_error("cannot read the screenshot " + m_file.string());
        return shot;
    }

    // Shoots until two shots in a row agree, so that a repaint caught half way is never compared.
    // `apart` is how long the two shots lie apart at least.
    QImage shootSettled(Clock::duration apart = 30ms)
    {
        return shootUntil([](const QImage &) { return true; }, "settle", apart);
    }

    // The same, once the picture no longer looks like `previous`; nothing if it still does after
    // 10 s.
    std::optional<QImage> shootChanged(const QImage &previous)
    {
        try {
            return shootUntil([&](const QImage &shot) { return shot != previous; }, "change");
        } catch (const std::runtime_error &) {
            return std::nullopt;
        }
    }

    // sway takes a moment after its socket to set up its output with its mode and scale.
    void awaitOutput(QSize size, const Sway &sway)
    {
        const Clock::time_point deadline = Clock::now() + 20s;
        std::string last;
        for (;;) {
            try {
                const QImage shot = shoot();
                if (shot.size() == size)
                    return;
                last = "a screen of " + std::to_string(shot.width()) + " × " +
                       std::to_string(shot.height());
            } catch (const std::runtime_error &notYet) {
                last = notYet.what();
            }
            if (Clock::now() >= deadline)
                throw std::runtime_error("sway's output is not " + std::to_string(size.width()) +
                                         " × " + std::to_string(size.height()) +
                                         " device pixels within 20 s (" + last +
                                         "); its output:\n" + sway.log());
            std::this_thread::sleep_for(50ms);
        }
    }

private:
    template <typename Done>
    QImage shootUntil(Done done, const std::string &what, Clock::duration apart = 30ms)
    {
        const Clock::time_point deadline = Clock::now() + 10s;
        QImage last = shoot();
        for (;;) {
            std::this_thread::sleep_for(apart);
            QImage next = shoot();
            if (next == last && done(next))
                return next;
            if (Clock::now() >= deadline)
                throw std::runtime_error("the picture did not " + what + " within 10 s");
            last = std::move(next);
        }
    }

    Environment m_env;
    fs::path m_file;
    std::vector<std::string> m_command;
};

// The pointer, through virtual_pointer, which keeps one pointer device for the whole run, over
// the compositor's space of `space` logical pixels.
class VirtualPointer
{
public:
    explicit VirtualPointer(const Environment &env, QSize space = {logicalWidth, logicalHeight})
    {
        // A write to the helper after it has ended then fails with EPIPE instead of ending the
        // test by the signal.
        std::signal(SIGPIPE, SIG_IGN);
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{environmentValue("QUOR_VIRTUAL_POINTER"),
                                     std::to_string(space.width()), std::to_string(space.height())},
            env, Redirection{.output = m_answers.writeEnd(), .input = m_actions.readEnd()});
        m_answers.closeWrite();
        m_actions.closeRead();
        awaitDone("making a virtual pointer");
    }
    // The end of its input ends the helper, which then frees what it holds.
    ~VirtualPointer()
    {
        m_actions.closeWrite();
        m_process->waitForExit(5s);
    }

    // The compositor's space changed size, as an output's scale changed.
    void setSpace(QSize space)
    {
        act("space " + std::to_string(space.width()) + " " + std::to_string(space.height()));
    }
    void moveTo(QPoint subpixel)
    {
        act("move " + std::to_string(subpixel.x()) + " " + std::to_string(subpixel.y()));
    }
    void click(QPoint subpixel)
    {
        moveTo(subpixel);
        act("press");
        act("release");
    }

private:
    void act(const std::string &action)
    {
        const std::string line = action + "\n";
        if (write(m_actions.writeEnd(), line.data(), line.size()) != ssize_t(line.size()))
            throw systemError("virtual_pointer does not take '" + action + "'");
        awaitDone(action);
    }

    void awaitDone(const std::string &action)
    {
        const Clock::time_point deadline = Clock::now() + 10s;
        std::string answer;
        while (!answer.ends_with('\n')) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{m_answers.readEnd(), POLLIN, 0};
            char c = 0;
            if (left <= 0ms || poll(&ready, 1, int(left.count())) <= 0 ||
                read(m_answers.readEnd(), &c, 1) != 1)
                throw std::runtime_error("virtual_pointer did not answer '" + action + "'");
            answer += c;
        }
        if (answer != "done\n")
            throw std::runtime_error("virtual_pointer answered '" + answer + "' to '" + action +
                                     "'");
    }

    Pipe m_actions;
    Pipe m_answers;
    std::unique_ptr<ChildProcess> m_process;
};

// The program on sway, with its Wayland traffic (WAYLAND_DEBUG) and its output in `trafficFile`.
ChildProcess startQuorLoggingTraffic(const Account &account, const Scratch &scratch,
                                     const Sway &sway, const fs::path &trafficFile)
{
    Environment env = sway.clientEnvironment();
    env.set("QT_QPA_PLATFORM", "wayland");
    env.set("WAYLAND_DEBUG", "1");
    // The log's descriptor is the child's own once it started.
    const struct Log
    {
        int fd;
        ~Log() { close(fd); }
    } log{openLog(trafficFile)};
    return ChildProcess(account.command({scratch.program().string()}), env, {log.fd, log.fd});
}

// ---------------------------------------------------------------------------------------------
// The program's Wayland traffic (WAYLAND_DEBUG): libwayland 1.21 writes objects as
// interface@id, 1.23 as interface#id.

bool boundFractionalScale(const std::string &traffic)
{
    return std::regex_search(traffic, std::regex(R"(bind\(\d+, "wp_fractional_scale_manager_v1")"));
}

// Where the program was told the pointer was at each press of the left button, in 256ths of a
// logical pixel of its window.
std::vector<std::pair<int, int>> pressesIn(const std::string &traffic)
{
    const std::regex position(R"(wl_pointer[@#]\d+\.(?:motion\(\d+|enter\(\d+, wl_surface[@#]\d+))"
                              R"(, ([-\d.]+), ([-\d.]+)\))");
    const std::regex press(R"(wl_pointer[@#]\d+\.button\(\d+, \d+, 272, 1\))");
    std::istringstream lines(traffic);
    std::vector<std::pair<int, int>> presses;
    std::pair<int, int> at;
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, position))
            at = {int(std::lround(std::stod(match[1]) * subpixels)),
                  int(std::lround(std::stod(match[2]) * subpixels))};
        else if (std::regex_search(line, press))
            presses.push_back(at);
    }
    return presses;
}

// ---------------------------------------------------------------------------------------------
// What the screen shows

Colour shownAt(const QImage &shot, QPoint p)
{
    const QRgb rgb = shot.pixel(p);
    return {qRed(rgb), qGreen(rgb), qBlue(rgb)};
}

// Every device pixel of the plane against the oracle: plane pixels in order, the crosshair
// inverted once. The window's device pixels are the screen's.
testing::AssertionResult planeShows(const QImage &shot, const oracle::DeviceSpan &plane,
                                    QPoint crosshair)
{
    for (int dy = 0; dy < plane.extent; ++dy)
        for (int dx = 0; dx < plane.extent; ++dx) {
            const QPoint pixel(oracle::shownPixel(dx, oracle::planeSize, plane.extent),
                               oracle::shownPixel(dy, oracle::planeSize, plane.extent));
            const Colour want =
                oracle::shownPlaneColour(1, 0, crosshair.x(), crosshair.y(), pixel.x(), pixel.y());
            const QPoint device(plane.first + dx, plane.first + dy);
            const Colour got = shownAt(shot, device);
            if (want != got)
                return testing::AssertionFailure()
                       << "device pixel (" << device.x() << ", " << device.y() << ") shows " << got
                       << ", expected " << want << " (plane pixel (" << pixel.x() << ", "
                       << pixel.y() << "), crosshair at (" << crosshair.x() << ", " << crosshair.y()
                       << "))";
        }
    return testing::AssertionSuccess();
}

// The window is up at a scale once the plane shows its pixel (200, 100) at that pixel's centre.
bool showsPlaneMarker(const QImage &shot, int per120)
{
    const QPoint marker(deviceAtCentreOf(planeOrigin + 200, per120),
                        deviceAtCentreOf(planeOrigin + 100, per120));
    return shot.rect().contains(marker) &&
           shownAt(shot, marker) == oracle::planeColour(1, 0, 200, 100);
}

// ---------------------------------------------------------------------------------------------

class OnSway : public testing::TestWithParam<DisplayScale>
{
protected:
    // Where the pointer rests between releases: in the window's empty bottom right corner, where
    // the cursor that sway draws covers nothing that is compared.
    static constexpr QPoint parked{(logicalWidth - 8) * subpixels, (logicalHeight - 8) * subpixels};

    QPoint swatchCentre() const
    {
        const int per120 = GetParam().per120;
        return {toDevice(swatchCentreX, per120), toDevice(swatchCentreY, per120)};
    }

    std::string keep(const QImage &shot, const std::string &step) const
    {
        return keepScreenshot(shot, std::string("sway_test_") + GetParam().name + "_" + step);
    }
};

TEST_P(OnSway, ReleasesBetweenDevicePixelsPickThePixelUnderThePointer)
{
    const DisplayScale scale = GetParam();
    ASSERT_EQ(missingTool({"sway"}), "");
    const Account account = Account::forSwayAndProgram();
    const Scratch scratch(account);
    const Sway sway(scratch, account, {spaceAt(scale)});
    Screen screen(sway.clientEnvironment(), scratch.path());
    screen.awaitOutput(
        {toDevice(logicalWidth, scale.per120), toDevice(logicalHeight, scale.per120)}, sway);
    VirtualPointer pointer(sway.clientEnvironment());
    pointer.moveTo(parked);

    const fs::path trafficFile = scratch.path() / "quor.txt";
    ChildProcess quor = startQuorLoggingTraffic(account, scratch, sway, trafficFile);

    const Clock::time_point deadline = Clock::now() + 30s;
    QImage shot = screen.shootSettled();
    while (!showsPlaneMarker(shot, scale.per120)) {
        ASSERT_FALSE(quor.waitForExit(0s))
            << "quor ended (" << describeWaitStatus(quor.waitStatus()) << "); its output:\n"
            << contentsOf(trafficFile);
        ASSERT_LT(Clock::now(), deadline)
            << "no plane on the screen within 30 s: " << keep(shot, "start") << "\nsway's output:\n"
            << sway.log();
        shot = screen.shootSettled();
    }

    const bool fractional = boundFractionalScale(contentsOf(trafficFile));
    const int bufferPer120 = fractional ? scale.per120 : (scale.per120 + 119) / 120 * 120;
    const bool exact = bufferPer120 == scale.per120;
    std::cout << "output scale " << scale.name << ": the window is drawn at "
              << bufferPer120 / 120.0 << (exact ? ", the screen is exact" : ", sway rescales it")
              << "; releases drawn from the named seeds and a fresh one\n";
    const oracle::DeviceSpan plane =
        oracle::deviceSpan(planeOrigin, oracle::planeSize, bufferPer120 / 120.0);
    if (exact) {
        EXPECT_TRUE(planeShows(shot, plane, {0, 0})) << "at start: " << keep(shot, "start");
    }

    // The releases of each of the suite's named seeds and of a fresh one, one after the other,
    // each seed's first far enough from the last pick of the one before.
    std::vector<Release> releases;
    std::vector<std::string> drawnWith;
    for (const testseed::Seed &seed : testseed::seeds()) {
        std::mt19937 random(seed.value);
        const QPoint previous = releases.empty() ? QPoint(0, 0) : releases.back().pixel;
        for (const Release &release : chooseReleases(plane, bufferPer120, random, previous)) {
            releases.push_back(release);
            drawnWith.push_back(seed.name + " (" + testseed::replay(seed.value) + ")");
        }
    }
    std::vector<std::pair<int, int>> positions;
    int wrong = 0;
    for (std::size_t i = 0; i < releases.size(); ++i) {
        const Release &release = releases[i];
        SCOPED_TRACE(drawnWith[i]);
        positions.emplace_back(release.at.x(), release.at.y());
        pointer.click(release.at);
        pointer.moveTo(parked);
        const std::string step = "release" + std::to_string(i + 1);
        // A release that picks nothing, or the pixel picked before, leaves the window as it was.
        const std::optional<QImage> changed = screen.shootChanged(shot);
        if (!changed) {
            ++wrong;
            ADD_FAILURE() << describe(release, bufferPer120)
                          << ": the window did not change within 10 s; " << keep(shot, step);
            continue;
        }
        shot = *changed;
        const Colour picked = shownAt(shot, swatchCentre());
        const Colour want = oracle::planeColour(1, 0, release.pixel.x(), release.pixel.y());
        if (picked != want) {
            ++wrong;
            ADD_FAILURE() << describe(release, bufferPer120) << ": the swatch shows " << picked
                          << ", expected " << want << "; " << keep(shot, step);
        }
        if (exact) {
            EXPECT_TRUE(planeShows(shot, plane, release.pixel))
                << describe(release, bufferPer120) << "; " << keep(shot, step);
        }
    }
    EXPECT_EQ(wrong, 0) << "releases of " << releases.size() << " that picked another pixel "
                        << "than the one under the pointer at output scale " << scale.name;
    EXPECT_EQ(pressesIn(contentsOf(trafficFile)), positions)
        << "the program was not told of the pointer where the virtual pointer went";
}

INSTANTIATE_TEST_SUITE_P(OutputScales, OnSway,
                         testing::Values(DisplayScale{"1", 120}, DisplayScale{"1.1", 132},
                                         DisplayScale{"1.25", 150}, DisplayScale{"1.5", 180},
                                         DisplayScale{"1.75", 210}, DisplayScale{"2", 240}),
                         [](const testing::TestParamInfo<DisplayScale> &info) {
                             std::string name = std::string("scale") + info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// ---------------------------------------------------------------------------------------------
// A window that comes to another scale: moved between outputs, or its output's scale set

// The window opens on the first output (HEADLESS-1) at the first scale. Every output has the same
// device pixels, as two monitors of one model do, and an output whose scale is set keeps its
// mode: the window's size in device pixels stays, and its logical size changes, so that sway
// configures it to its new size before it tells it of the new scale. (Between outputs of the same
// logical size sway sends no configure, and Qt repaints at the new scale every time.) At scale 2
// the window has room for its controls without scroll bars, and every scale tested divides it.
constexpr QSize monitor{810, 840};

struct ScalePair
{
    DisplayScale first;
    DisplayScale second;
};

void PrintTo(const ScalePair &pair, std::ostream *out)
{
    *out << pair.first.name << " and " << pair.second.name;
}

// Each way many times: what the window shows after a change depends on which of Qt's buffers
// it paints into.
constexpr int changesEachWay = 10;
constexpr int releasesPerChange = 2;

// How the window comes to another scale: moved to the other output, or its output's scale set.
enum class Change { moveToOtherOutput, rescaleOutput };

class ScaleChanges : public testing::TestWithParam<ScalePair>
{
protected:
    // Where the pointer rests on an output: in the window's empty bottom right corner.
    static QPoint parkedOn(const QRect &output)
    {
        return (output.bottomRight() - QPoint(7, 7)) * subpixels;
    }

    static std::string keep(const QImage &shot, const std::string &step)
    {
        const ScalePair pair = GetParam();
        return keepScreenshot(shot, std::string("sway_scale_changes_") + pair.first.name + "_" +
                                        pair.second.name + "_" + step);
    }

    void changeScalesAndRelease(Change how);
};

// The window opens at the pair's first scale and comes to the second and back, `changesEachWay`
// times each way. After each change every device pixel of the plane must show the oracle's,
// with the crosshair at the last pick, and releases between device pixels, of each kind in turn
// and drawn from each seed in turn, must pick the plane pixel under the pointer.
void ScaleChanges::changeScalesAndRelease(Change how)
{
    const std::vector<DisplayScale> scales = {GetParam().first, GetParam().second};
    const bool moving = how == Change::moveToOtherOutput;
    std::vector<HeadlessOutput> monitors = {{scales[0], monitor}};
    if (moving)
        monitors.push_back({scales[1], monitor});
    ASSERT_EQ(missingTool({"sway", "swaymsg"}), "");
    const Account account = Account::forSwayAndProgram();
    const Scratch scratch(account);
    const Sway sway(scratch, account, monitors);
    std::vector<Screen> screens;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        screens.emplace_back(sway.clientEnvironment(), scratch.path(), outputName(i));
        screens.back().awaitOutput(monitor, sway);
    }
    std::vector<QRect> places = layout(monitors);
    const auto space = [&places] {
        QRect all;
        for (const QRect &place : places)
            all |= place;
        return all.size();
    };
    VirtualPointer pointer(sway.clientEnvironment(), space());
    pointer.moveTo(parkedOn(places[0]));
    sway.command("focus output " + outputName(0));

    const fs::path trafficFile = scratch.path() / "quor.txt";
    ChildProcess quor = startQuorLoggingTraffic(account, scratch, sway, trafficFile);

    const Clock::time_point deadline = Clock::now() + 30s;
    QImage shot = screens[0].shootSettled();
    while (!showsPlaneMarker(shot, scales[0].per120)) {
        ASSERT_FALSE(quor.waitForExit(0s))
            << "quor ended (" << describeWaitStatus(quor.waitStatus()) << "); its output:\n"
            << contentsOf(trafficFile);
        ASSERT_LT(Clock::now(), deadline)
            << "no plane on " << outputName(0) << " within 30 s: " << keep(shot, "start")
            << "\nsway's output:\n"
            << sway.log();
        shot = screens[0].shootSettled();
    }
    ASSERT_TRUE(boundFractionalScale(contentsOf(trafficFile)))
        << "Qt bound no wp_fractional_scale_manager_v1, so it cannot draw at the outputs' scales";

    const std::vector<testseed::Seed> seeds = testseed::seeds();
    std::vector<std::mt19937> randoms;
    for (const testseed::Seed &seed : seeds)
        randoms.emplace_back(seed.value);
    std::cout << (moving ? "the window moved between outputs at scales "
                         : "the window's output set to scales ")
              << scales[0].name << " and " << scales[1].name << ", " << changesEachWay
              << " times each way, " << releasesPerChange << " releases after each change, "
              << "drawn in turn from the named seeds and a fresh one\n";

    QPoint pick(0, 0);
    std::size_t at = 0; // the scale the window is at
    std::size_t on = 0; // the output it is on
    int released = 0;
    int wrong = 0;
    for (int change = 1; change <= 2 * changesEachWay; ++change) {
        const std::size_t to = 1 - at;
        const DisplayScale &scale = scales[to];
        const std::size_t seedIndex = std::size_t(change) % seeds.size();
        SCOPED_TRACE(seeds[seedIndex].name + " (" + testseed::replay(seeds[seedIndex].value) + ")");
        const std::string changed = (moving ? "move " : "output scale change ") +
                                    std::to_string(change) + " from scale " + scales[at].name +
                                    " to scale " + scale.name;
        if (moving) {
            sway.command("[app_id=\"org.quor.Quor\"] move container to output " + outputName(to));
            on = to;
        } else {
            sway.command("output " + outputName(0) + " scale " + scale.name);
            places = layout({{scale, monitor}});
            pointer.setSpace(space());
        }
        pointer.moveTo(parkedOn(places[on]));
        at = to;

        // A change is done once the window shows at the new scale and then nothing changes for a
        // while: on a loaded machine Qt's repaints after a change can lie more than the usual
        // 30 ms apart.
        Screen &screen = screens[on];
        const Clock::time_point drawnBy = Clock::now() + 10s;
        shot = screen.shootSettled();
        while (!showsPlaneMarker(shot, scale.per120) && Clock::now() < drawnBy)
            shot = screen.shootSettled();
        shot = screen.shootSettled(300ms);
        const std::string step = "change" + std::to_string(change);
        const oracle::DeviceSpan plane =
            oracle::deviceSpan(planeOrigin, oracle::planeSize, scale.per120 / 120.0);
        EXPECT_TRUE(planeShows(shot, plane, pick)) << changed << ": " << keep(shot, step);

        const QPoint swatch(toDevice(swatchCentreX, scale.per120),
                            toDevice(swatchCentreY, scale.per120));
        for (int n = 0; n < releasesPerChange; ++n, ++released) {
            const ReleaseKind &kind = releaseKinds[std::size_t(released) % releaseKinds.size()];
            const Release release =
                chooseRelease(kind, plane, scale.per120, randoms[seedIndex], pick);
            pick = release.pixel;
            const std::string what = changed + ", " + describe(release, scale.per120);
            const std::string after = step + "_release" + std::to_string(n + 1);
            pointer.click(release.at + places[on].topLeft() * subpixels);
            pointer.moveTo(parkedOn(places[on]));
            const std::optional<QImage> next = screen.shootChanged(shot);
            if (!next) {
                ++wrong;
                ADD_FAILURE() << what << ": the window did not change within 10 s; "
                              << keep(shot, after);
                continue;
            }
            shot = *next;
            const Colour picked = shownAt(shot, swatch);
            const Colour want = oracle::planeColour(1, 0, release.pixel.x(), release.pixel.y());
            if (picked != want) {
                ++wrong;
                ADD_FAILURE() << what << ": the swatch shows " << picked << ", expected " << want
                              << "; " << keep(shot, after);
            }
            EXPECT_TRUE(planeShows(shot, plane, release.pixel))
                << what << "; " << keep(shot, after);
        }
    }
    EXPECT_EQ(wrong, 0) << "releases of " << released << " after scale changes that picked "
                        << "another pixel than the one under the pointer";
}

TEST_P(ScaleChanges, AWindowMovedToAnOutputOfAnotherScaleIsDrawnAndPicksAtIt)
{
    changeScalesAndRelease(Change::moveToOtherOutput);
}

TEST_P(ScaleChanges, AWindowWhoseOutputChangesScaleIsDrawnAndPicksAtTheNewScale)
{
    changeScalesAndRelease(Change::rescaleOutput);
}

INSTANTIATE_TEST_SUITE_P(ScalePairs, ScaleChanges,
                         testing::Values(ScalePair{{"1", 120}, {"1.5", 180}},
                                         ScalePair{{"1.25", 150}, {"2", 240}},
                                         ScalePair{{"1", 120}, {"2", 240}}),
                         [](const testing::TestParamInfo<ScalePair> &info) {
                             std::string name = std::string("scales") + info.param.first.name +
                                                "_and_" + info.param.second.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
