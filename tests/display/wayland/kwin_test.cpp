// Runs the installed program natively on Wayland under KDE Plasma's compositor, KWin 6.3, at the
// scales Plasma's display settings offer most (100, 125, 150, 175 and 200 %), and releases the
// left button on the plane between device pixels, beside a bare Qt program (bare_picker.cpp) of
// the same window size that shares no code with Quor.
//
// The desktop: a session bus of its own and `kwin_wayland --x11-display` in a private Xvfb of the
// output's size, which shows KWin's one output in an X window at the screen's origin, so that the
// X screen holds exactly the device pixels that KWin composed. Each scale is set with
// kscreen-doctor. The pointer is KWin's fake input (fake_input, built beside this test), which
// KWin takes without asking when KWIN_WAYLAND_NO_PERMISSION_CHECKS is set; it moves in 256ths of a
// logical pixel. Windows get Breeze's server-side decorations, as on Plasma, or, with KWin's
// decoration plugin switched off, Qt's own.
//
// What KWin makes possible, and so what is checked: KWin places a new window at a fractional
// logical position, draws it snapped to the device grid, and gives the pointer to the client
// relative to the unsnapped place, which no client is told (the README's known limit). A release
// within that distance of a device pixel's edge then reaches every client as over the
// neighbouring pixel. So:
// - every plane is shown exactly, device pixel for device pixel against the test oracle, and
//   after every pick of Quor's with the crosshair where the pick is;
// - wherever the bare program picks the pixel under the pointer, Quor does too, at the same
//   releases in a window of the same size at the same place (checked), in a fresh window and in
//   one whose scale changed under it, under both kinds of decorations; how many releases of each
//   pick another pixel is printed;
// - maximized, which puts the window on device pixels, Quor picks the pixel under the pointer at
//   every release.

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

#include <X11/Xutil.h>

namespace {

using namespace waylandtest;

// ---------------------------------------------------------------------------------------------
// Scales and places

// An output size whose logical size is whole at every scale tested, as Plasma offers scales.
constexpr int outputWidth = 1680;
constexpr int outputHeight = 1050;
constexpr const char *outputName = "X11-0";

// Where the form puts the plane in its window and the swatch's centre, in logical pixels, and the
// form's size, which the bare program takes too.
constexpr int planeOrigin = 56;
constexpr QPoint swatchFromPlane{25, 320 + 25 - planeOrigin};
constexpr QSize formSize{385, 400};

// Where the pointer rests between releases: the output's top left corner, which no window covers.
constexpr QPointF parked{4.5, 4.5};

int planeExtent(int per120)
{
    return oracle::deviceSpan(planeOrigin, oracle::planeSize, per120 / 120.0).extent;
}

enum class Decorations { breeze, qts };

const char *nameOf(Decorations decorations)
{
    return decorations == Decorations::breeze ? "Breeze's decorations" : "Qt's decorations";
}

// ---------------------------------------------------------------------------------------------
// The desktop

class Kwin : public DesktopSession
{
public:
    // Every window maximized when it first shows, as a window rule of Plasma's settings does.
    enum class Windows { placed, maximized };

    Kwin(const VirtualScreen &screen, Decorations decorations, Windows windows)
        : DesktopSession("quor-kwin-", "KDE", {"KWIN_", "KDE_"})
    {
        m_env.set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
        // kscreen-doctor talks to KWin itself rather than through a back end started on the bus;
        // the back end's name in libkscreen's own case, which it compares as is.
        m_env.set("KSCREEN_BACKEND", "kwayland");
        m_env.set("KSCREEN_BACKEND_INPROCESS", "1");
        if (decorations == Decorations::qts)
            std::ofstream(path() / "config" / "kwinrc")
                << "[org.kde.kdecoration2]\nNoPlugin=true\n";
        // A rule that matches every window; 3 applies it when the window first shows.
        if (windows == Windows::maximized)
            std::ofstream(path() / "config" / "kwinrulesrc")
                << "[General]\ncount=1\nrules=1\n\n[1]\nDescription=maximized\n"
                << "maximizehoriz=true\nmaximizehorizrule=3\nmaximizevert=true\n"
                << "maximizevertrule=3\n";
        startSessionBus();
        start({"kwin_wayland", "--x11-display", screen.name(), "--socket", "quor-kwin", "--width",
               std::to_string(outputWidth), "--height", std::to_string(outputHeight),
               "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"});
        awaitSocket(path() / "runtime" / "quor-kwin", "kwin_wayland");
        m_env.set("WAYLAND_DISPLAY", "quor-kwin");
    }

    Environment clientEnvironment() const
    {
        Environment env = m_env;
        env.set("QT_QPA_PLATFORM", "wayland");
        return env;
    }

    // The output's scale, as Plasma's display settings set it.
    void setScale(const DisplayScale &scale)
    {
        const Environment env = clientEnvironment();
        // kscreen-doctor may see KWin's output a moment late, or not at all while KWin starts,
        // and KWin applies the scale a moment after it returns: set until shown.
        const Clock::time_point deadline = Clock::now() + 10s;
        for (;;) {
            runTool(
                {"kscreen-doctor", std::string("output.") + outputName + ".scale." + scale.name},
                env);
            const std::string shown = runTool({"kscreen-doctor", "-j"}, env);
            std::smatch match;
            if (std::regex_search(shown, match, std::regex(R"("scale": *([0-9.]+))")) &&
                std::abs(std::stod(match[1]) - scale.per120 / 120.0) < 1e-6)
                return;
            if (Clock::now() >= deadline)
                throw std::runtime_error(std::string("KWin did not take the scale ") + scale.name +
                                         " within 10 s; kscreen-doctor -j:\n" + shown +
                                         "\nthe desktop's log:\n" + log());
            std::this_thread::sleep_for(50ms);
        }
    }
};

// KWin's fake pointer, through fake_input, at positions in device pixels of the output.
class Pointer
{
public:
    explicit Pointer(const Kwin &kwin) : m_log(kwin.path() / "pointer.txt")
    {
        // A write to the helper after it has ended then fails with EPIPE instead of ending the
        // test by the signal.
        std::signal(SIGPIPE, SIG_IGN);
        const int log = openLog(m_log);
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{environmentValue("QUOR_FAKE_INPUT")}, kwin.environment(),
            Redirection{
                .output = m_answers.writeEnd(), .error = log, .input = m_actions.readEnd()});
        close(log);
        m_answers.closeWrite();
        m_actions.closeRead();
        const std::optional<std::string> ready = readLine(m_answers.readEnd(), Clock::now() + 20s);
        if (ready != "done")
            throw std::runtime_error("fake_input did not start (" + ready.value_or("no answer") +
                                     "): " + contentsOf(m_log) + "\nthe desktop's log:\n" +
                                     kwin.log());
    }
    ~Pointer()
    {
        m_actions.closeWrite();
        m_process->waitForExit(5s);
    }

    void setScale(int per120) { m_per120 = per120; }

    // The position that the pointer reaches nearest to `device`: Wayland's 256ths of a logical
    // pixel.
    QPointF reachable(QPointF device) const
    {
        return {toDevice(toSubpixels(device.x())), toDevice(toSubpixels(device.y()))};
    }

    void moveTo(QPointF device)
    {
        act("move " + std::to_string(toSubpixels(device.x())) + " " +
            std::to_string(toSubpixels(device.y())));
    }
    void click(QPointF device)
    {
        moveTo(device);
        act("press");
        act("release");
    }

private:
    long toSubpixels(double device) const { return std::lround(device * 256 * 120 / m_per120); }
    double toDevice(long subpixels) const { return subpixels * m_per120 / (256.0 * 120); }

    void act(const std::string &action)
    {
        const std::string line = action + "\n";
        if (write(m_actions.writeEnd(), line.data(), line.size()) != ssize_t(line.size()))
            throw systemError("fake_input does not take '" + action + "'");
        const std::optional<std::string> answer = readLine(m_answers.readEnd(), Clock::now() + 10s);
        if (answer != "done")
            throw std::runtime_error("fake_input answered '" + answer.value_or("nothing") +
                                     "' to '" + action + "': " + contentsOf(m_log));
    }

    int m_per120 = 120;
    fs::path m_log;
    Pipe m_actions;
    Pipe m_answers;
    std::unique_ptr<ChildProcess> m_process;
};

// The X screen that KWin's output fills, read with Xlib: exactly the device pixels KWin drew.
class Frames
{
public:
    explicit Frames(const VirtualScreen &screen)
        : m_display(XOpenDisplay(screen.name().c_str()), XCloseDisplay)
    {
        if (!m_display)
            throw std::runtime_error("cannot open the X display " + screen.name());
    }

    QImage shoot()
    {
        Display *x = m_display.get();
        const std::unique_ptr<XImage, int (*)(XImage *)> image(
            XGetImage(x, DefaultRootWindow(x), 0, 0, outputWidth, outputHeight, AllPlanes, ZPixmap),
            [](XImage *image) { return XDestroyImage(image); });
        if (!image || image->bits_per_pixel != 32)
            throw std::runtime_error("cannot read the X screen's pixels");
        QImage shot(outputWidth, outputHeight, QImage::Format_RGB32);
        for (int y = 0; y < outputHeight; ++y)
            std::memcpy(shot.scanLine(y), image->data + y * image->bytes_per_line, outputWidth * 4);
        return shot;
    }

    // Shoots until two shots in a row agree and `done` holds; nothing if that takes longer than
    // `patience`.
    template <typename Done>
    std::optional<QImage> shootUntil(Done done, Clock::duration patience = 10s)
    {
        const Clock::time_point deadline = Clock::now() + patience;
        QImage last = shoot();
        for (;;) {
            std::this_thread::sleep_for(30ms);
            QImage next = shoot();
            if (next == last && done(next))
                return next;
            if (Clock::now() >= deadline)
                return std::nullopt;
            last = std::move(next);
        }
    }

private:
    std::unique_ptr<Display, int (*)(Display *)> m_display;
};

// ---------------------------------------------------------------------------------------------
// A window on the desktop and its releases

// What one window's releases picked: for each, whether it was the pixel under the pointer.
using Hits = std::vector<bool>;

int misses(const Hits &hits)
{
    return int(std::count(hits.begin(), hits.end(), false));
}

constexpr std::array scales = {DisplayScale{"1", 120}, DisplayScale{"1.25", 150},
                               DisplayScale{"1.5", 180}, DisplayScale{"1.75", 210},
                               DisplayScale{"2", 240}};

class OnKwin : public testing::TestWithParam<DisplayScale>
{
protected:
    struct Desktop
    {
        Kwin kwin;
        Frames frames;
        Pointer pointer;
    };

    std::string keep(const QImage &shot, const std::string &step) const
    {
        std::string name = std::string("kwin_test_") + GetParam().name + "_" + step;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), ',', '_');
        std::replace(name.begin(), name.end(), '\'', '_');
        return keepScreenshot(shot, name);
    }

    static Program startQuor(const Kwin &kwin)
    {
        return Program(kwin.path() / "quor.txt", {environmentValue("QUOR_EXECUTABLE")},
                       kwin.clientEnvironment());
    }
    static Program startBare(const Kwin &kwin)
    {
        return Program(kwin.path() / "bare.txt",
                       {environmentValue("QUOR_BARE_PICKER"), std::to_string(formSize.width()),
                        std::to_string(formSize.height())},
                       kwin.clientEnvironment());
    }

    // The program's plane on the screen once it is shown, settled and exact; nothing if it is
    // not within 10 s.
    std::optional<PlaneOnScreen> shownPlane(Desktop &desktop, Program &program, int per120,
                                            std::optional<QPoint> crosshair)
    {
        const int extent = planeExtent(per120);
        std::optional<PlaneOnScreen> plane;
        const std::optional<QImage> shot = desktop.frames.shootUntil([&](const QImage &shot) {
            if (program.ended())
                throw std::runtime_error("the program ended (" + program.log() + ")");
            plane = findPlane(shot, extent, crosshair);
            return plane.has_value();
        });
        if (shot)
            m_shot = *shot;
        return shot ? plane : std::nullopt;
    }

    PlaneOnScreen awaitPlane(Desktop &desktop, Program &program, int per120,
                             std::optional<QPoint> crosshair, const std::string &what)
    {
        const std::optional<PlaneOnScreen> plane = shownPlane(desktop, program, per120, crosshair);
        if (!plane)
            throw std::runtime_error(what + ": no exact plane of " +
                                     std::to_string(planeExtent(per120)) +
                                     " device pixels on the screen within 10 s: " +
                                     keep(desktop.frames.shoot(), what + " start") +
                                     "\nthe desktop's log:\n" + desktop.kwin.log());
        return *plane;
    }

    // The releases that the pointer can reach, over the pixel under each.
    std::vector<Release> releasesOn(const Desktop &desktop, const PlaneOnScreen &plane) const
    {
        std::vector<Release> releases = chooseReleases(plane);
        for (Release &release : releases) {
            release.at = desktop.pointer.reachable(release.at);
            release.pixel = plane.pixelAt(
                QPoint(int(std::floor(release.at.x())), int(std::floor(release.at.y()))));
        }
        return releases;
    }

    // Releases on Quor's plane, each judged by the swatch and the exact plane after it.
    Hits releaseOnQuor(Desktop &desktop, const PlaneOnScreen &plane, const std::string &what)
    {
        const DisplayScale scale = GetParam();
        const QPoint swatch =
            plane.first + QPoint(int(std::lround(swatchFromPlane.x() * scale.per120 / 120.0)),
                                 int(std::lround(swatchFromPlane.y() * scale.per120 / 120.0)));
        Hits hits;
        const std::vector<Release> releases = releasesOn(desktop, plane);
        for (std::size_t i = 0; i < releases.size(); ++i) {
            const Release &release = releases[i];
            SCOPED_TRACE(release.seed);
            desktop.pointer.click(release.at);
            desktop.pointer.moveTo(parked);
            const Colour before = shownAt(m_shot, swatch);
            std::optional<QPoint> shownPick;
            // A release that KWin gives the window as outside the plane picks nothing: the window
            // shows the pick before, exactly, and that counts as a miss.
            const std::optional<QImage> picked = desktop.frames.shootUntil(
                [&](const QImage &shot) {
                    const Colour now = shownAt(shot, swatch);
                    shownPick = QPoint(now.red, now.green);
                    return now != before && now.blue == 0 && planeShows(shot, plane, *shownPick);
                },
                3s);
            if (!picked) {
                const QImage last = desktop.frames.shoot();
                const bool unchanged =
                    shownAt(last, swatch) == before && planeShows(last, plane, m_lastPick);
                if (!unchanged) {
                    const testing::AssertionResult shown = planeShows(last, plane, shownPick);
                    ADD_FAILURE() << what << ": " << describe(release, scale.per120)
                                  << ": the window showed no exact pick within 3 s, the swatch "
                                  << shownAt(last, swatch)
                                  << ", and the plane: " << (shown ? "" : shown.message()) << "; "
                                  << keep(last, what + " release" + std::to_string(i + 1));
                }
                m_misses.push_back(what + ": " + describe(release, scale.per120) +
                                   ": picked nothing");
                hits.push_back(false);
                continue;
            }
            m_shot = *picked;
            m_lastPick = shownPick;
            hits.push_back(*shownPick == release.pixel);
            if (!hits.back())
                m_misses.push_back(what + ": " + describe(release, scale.per120) +
                                   ": picked plane pixel (" + std::to_string(shownPick->x()) +
                                   ", " + std::to_string(shownPick->y()) + ")");
        }
        report(what, hits);
        return hits;
    }

    // Releases on the bare program's plane, each judged by what it prints.
    Hits releaseOnBare(Desktop &desktop, Program &program, const PlaneOnScreen &plane,
                       const std::string &what)
    {
        const DisplayScale scale = GetParam();
        Hits hits;
        for (const Release &release : releasesOn(desktop, plane)) {
            SCOPED_TRACE(release.seed);
            desktop.pointer.click(release.at);
            std::optional<std::string> line;
            while ((line = program.nextLine("")) && line->starts_with("painted "))
                std::istringstream(line->substr(8)) >> m_bareShift.rx() >> m_bareShift.ry();
            if (!line || !line->starts_with("picked "))
                throw std::runtime_error(describe(release, scale.per120) +
                                         ": the bare program "
                                         "reported no pick; its output:\n" +
                                         program.log());
            std::istringstream fields(line->substr(7));
            QPoint picked;
            QPointF told;
            std::string at;
            fields >> picked.rx() >> picked.ry() >> at >> told.rx() >> told.ry();
            // The bare program takes a position that it was told lies outside its picture as over
            // the picture's edge; that is no pick of the pixel under the pointer.
            hits.push_back(picked == release.pixel && toldInPlane(told, plane.extent));
        }
        desktop.pointer.moveTo(parked);
        const std::optional<QImage> shot =
            desktop.frames.shootUntil([](const QImage &) { return true; });
        if (!shot)
            throw std::runtime_error(what + ": the screen did not settle within 10 s");
        EXPECT_TRUE(planeShows(*shot, plane, std::nullopt)) << what << "; " << keep(*shot, what);
        report(what, hits);
        return hits;
    }

    // Whether the bare program was told of a position in the device pixels of its picture: Qt's
    // position in the window taken to the device by the ratio and the painter's shift, as the
    // program maps it.
    bool toldInPlane(QPointF told, int extent) const
    {
        const double ratio = GetParam().per120 / 120.0;
        const auto inside = [&](double at, double shift) {
            const int device = int(std::floor(at * ratio + shift + 1.0 / (1 << 20)));
            const int first = int(std::floor(shift + planeOrigin * ratio + 0.5));
            return device >= first && device < first + extent;
        };
        return inside(told.x(), m_bareShift.x()) && inside(told.y(), m_bareShift.y());
    }

    void report(const std::string &what, const Hits &hits) const
    {
        std::cout << "scale " << GetParam().name << ", " << what << ": " << misses(hits) << " of "
                  << hits.size() << " releases picked another pixel than the one under the "
                  << "pointer\n";
    }

    // Quor picks the pixel under the pointer wherever the bare program, in a window of the same
    // size at the same place, does.
    void expectNoWorse(const std::string &what, const PlaneOnScreen &quorPlane, const Hits &quor,
                       const PlaneOnScreen &barePlane, const Hits &bare)
    {
        ASSERT_EQ(quorPlane.first, barePlane.first)
            << what << ": KWin placed the bare program's window elsewhere than Quor's, so that "
            << "their releases cannot be compared";
        ASSERT_EQ(quor.size(), bare.size());
        std::ostringstream worse;
        int count = 0;
        for (std::size_t i = 0; i < quor.size(); ++i)
            if (bare[i] && !quor[i])
                worse << (count++ == 0 ? "" : "; ") << "release " << i + 1;
        EXPECT_EQ(count, 0) << what << ": releases where the bare Qt program picked the pixel "
                            << "under the pointer and Quor did not: " << worse.str()
                            << "\nQuor's misses:\n"
                            << missesText();
    }

    std::string missesText() const
    {
        std::string text;
        for (const std::string &miss : m_misses)
            text += "  " + miss + "\n";
        return text;
    }

    // What one program's window picked, if KWin showed its plane exactly.
    struct Picks
    {
        PlaneOnScreen plane{};
        Hits hits;
    };

    // A window of each program shown at `before`, then the scale set under it; or fresh windows at
    // the scale when `before` is the scale itself.
    void compareAt(const DisplayScale &before, Decorations decorations, Kwin::Windows windows)
    {
        const DisplayScale scale = GetParam();
        const bool fresh = before.per120 == scale.per120;
        const std::string when =
            windows == Kwin::Windows::maximized ? std::string("maximized window")
            : fresh                             ? std::string("fresh window")
                    : std::string("window shown at ") + before.name + ", then " + scale.name;
        const std::string what = when + ", " + nameOf(decorations);
        SCOPED_TRACE(what);
        const VirtualScreen screen(std::to_string(outputWidth) + "x" +
                                   std::to_string(outputHeight));
        Desktop desktop{Kwin(screen, decorations, windows), Frames(screen), Pointer(desktop.kwin)};
        const auto setScale = [&](const DisplayScale &to) {
            desktop.kwin.setScale(to);
            desktop.pointer.setScale(to.per120);
        };
        // The window shown at `before`, then at the scale, and released on.
        const auto picks = [&](bool isQuor) {
            const std::string who = (isQuor ? "Quor, " : "bare Qt program, ") + what;
            const std::optional<QPoint> crosshair =
                isQuor ? std::optional<QPoint>(QPoint(0, 0)) : std::nullopt;
            setScale(before);
            Program program = isQuor ? startQuor(desktop.kwin) : startBare(desktop.kwin);
            Picks picks;
            // The bare program's plane tells whether KWin shows a window of that size there
            // exactly at all.
            const auto blended = [&](int per120) {
                if (isQuor || shownPlane(desktop, program, per120, crosshair))
                    return false;
                std::cout << "scale " << scale.name << ", " << who << ": KWin shows the plane "
                          << "blended at " << per120 / 120.0 << ", not device pixel for device "
                          << "pixel: " << keep(desktop.frames.shoot(), who) << "\n";
                return true;
            };
            if (blended(before.per120))
                return picks;
            awaitPlane(desktop, program, before.per120, crosshair, who);
            if (!fresh)
                setScale(scale);
            if (blended(scale.per120))
                return picks;
            picks.plane = awaitPlane(desktop, program, scale.per120, crosshair, who);
            m_lastPick = crosshair;
            picks.hits = isQuor ? releaseOnQuor(desktop, picks.plane, who)
                                : releaseOnBare(desktop, program, picks.plane, who);
            return picks;
        };
        const Picks bare = picks(false);
        // Where KWin blends a bare Qt program's window, the pixel under the pointer is no one
        // pixel, and Quor's window, of the same size at the same place, is not compared.
        if (bare.hits.empty())
            return;
        m_misses.clear();
        const Picks quor = picks(true);
        if (windows == Kwin::Windows::maximized)
            EXPECT_EQ(misses(quor.hits), 0)
                << what << ": releases that picked another pixel than the one under the pointer "
                << "(the bare Qt program: " << misses(bare.hits) << "):\n"
                << missesText();
        else
            expectNoWorse(what, quor.plane, quor.hits, bare.plane, bare.hits);
    }

    QImage m_shot;
    std::optional<QPoint> m_lastPick;
    QPointF m_bareShift;
    std::vector<std::string> m_misses;
};

TEST_P(OnKwin, QuorPicksThePixelUnderThePointerWhereverABareQtProgramCan)
{
    ASSERT_EQ(missingTool({"Xvfb", "dbus-daemon", "kwin_wayland", "kscreen-doctor"}), "");
    const DisplayScale scale = GetParam();
    std::cout << "scale " << scale.name << ": releases drawn from the named seeds and a fresh "
              << "one\n";
    for (const Decorations decorations : {Decorations::breeze, Decorations::qts})
        compareAt(scale, decorations, Kwin::Windows::placed);
    compareAt(scale.per120 == 120 ? scales.back() : scales.front(), Decorations::breeze,
              Kwin::Windows::placed);
    compareAt(scale, Decorations::breeze, Kwin::Windows::maximized);
}

INSTANTIATE_TEST_SUITE_P(OutputScales, OnKwin, testing::ValuesIn(scales),
                         [](const testing::TestParamInfo<DisplayScale> &info) {
                             std::string name = std::string("scale") + info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
