// Starts the real program in a private Xvfb server, looks at its window through screenshots and
// drives it with xdotool, so that everything between the rendering library and the screen (the
// form, the widgets, the backing store, the X connection) is exercised as a user would meet it.

#include "oracle.h"
#include "test_seed.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <random>

// Brings in Xlib, whose macros must come after every other header.
#include "screenshots.h"

namespace {

using namespace x11session;

// ---------------------------------------------------------------------------------------------
// What the window should show

oracle::Colour colourAt(const QImage &shot, int x, int y)
{
    const QRgb p = shot.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

struct Control
{
    const char *name;
    int left;
    int top;
    int width;
    int height;
    std::function<oracle::Colour(int x, int y)> expected;
};

// The controls at their client-area places, as the window should show them in the start mode
// with the sliders at 0 and the crosshair at `pick`. At start the crosshair stands at (0, 0) and
// the swatch is black, which is the plane's colour there, so one rule covers both.
std::vector<Control> expectedWindow(int pickX, int pickY)
{
    constexpr int mode = 1;
    const oracle::Colour picked = oracle::planeColour(mode, 0, pickX, pickY);
    const auto plane = [=](int x, int y) {
        return oracle::shownPlaneColour(mode, 0, pickX, pickY, x, y);
    };
    const auto upright = [](int bar) {
        return [bar](int, int y) { return oracle::barColour(mode, bar, y); };
    };
    const auto lying = [](int bar) {
        return [bar](int x, int) { return oracle::barColour(mode, bar, x); };
    };
    return {
        {"plane Image1", 56, 56, 256, 256, plane},
        {"swatch Image2", 56, 320, 50, 50, [=](int, int) { return picked; }},
        {"bar Image3", 328, 56, 10, 256, upright(3)},
        {"bar Image4", 56, 38, 256, 10, lying(4)},
        {"bar Image5", 38, 56, 10, 256, upright(5)},
        {"bar Image6", 360, 56, 10, 256, upright(6)},
        {"bar Image7", 56, 6, 256, 10, lying(7)},
        {"bar Image8", 6, 56, 10, 256, upright(8)},
    };
}

testing::AssertionResult showsExactly(const QImage &shot, const Control &control)
{
    if (control.left + control.width > shot.width() || control.top + control.height > shot.height())
        return testing::AssertionFailure() << control.name << " lies outside the screenshot";
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < control.height; ++y)
        for (int x = 0; x < control.width; ++x) {
            const oracle::Colour want = control.expected(x, y);
            const oracle::Colour got = colourAt(shot, control.left + x, control.top + y);
            if (want == got)
                continue;
            if (differing++ == 0)
                first << "(" << x << ", " << y << ") [window (" << control.left + x << ", "
                      << control.top + y << ")]: expected " << want << ", shown " << got;
        }
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << control.name << ": " << differing << " pixels differ; the first at " << first.str();
}

void expectWindowShows(const QImage &shot, const std::vector<Control> &controls,
                       const std::string &step)
{
    for (const Control &control : controls)
        EXPECT_TRUE(showsExactly(shot, control)) << "after " << step;
    if (testing::Test::HasFailure())
        std::cout << "screenshot after " << step << ": " << keepScreenshot(shot, "x11_test_" + step)
                  << "\n";
}

// ---------------------------------------------------------------------------------------------

TEST(QuorWindow, ShowsStartStatePicksClickedColourAndClosesCleanly)
{
    ASSERT_EQ(missingTool({"Xvfb", "xdotool", "import"}), "");

    const VirtualScreen screen;
    const PrivateHome home;
    const TempDir logs("quor-log-");
    const fs::path logFile = logs.path() / "output.txt";
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0) << std::strerror(errno);
    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, programEnvironment(screen, home),
                      {log, log});
    close(log);

    const Environment clients = screen.clientEnvironment();
    const Window window = findWindow(clients);
    Camera camera(clients, std::to_string(window));

    const QImage atStart = camera.shootSettled();
    ASSERT_EQ(atStart.size(), QSize(385, 400)) << "client area size";
    expectWindowShows(atStart, expectedWindow(0, 0), "start");

    // Plane pixel (40, 200), in window coordinates, which with no window manager are the client
    // area's.
    runTool({"xdotool", "mousemove", "--window", std::to_string(window), "96", "256", "click", "1"},
            clients);
    const QImage afterClick = camera.shootSettled(&atStart);
    expectWindowShows(afterClick, expectedWindow(40, 200), "click");

    requestClose(screen.name(), window);
    const bool ended = quor.waitForExit(10s);
    std::ifstream output(logFile);
    const std::string printed{std::istreambuf_iterator<char>(output), {}};
    std::cout << "quor's output:\n" << (printed.empty() ? "  (nothing)\n" : printed);
    EXPECT_EQ(printed, "") << "quor printed warnings or errors";
    ASSERT_TRUE(ended) << "quor still runs 10 s after WM_DELETE_WINDOW";
    EXPECT_EQ(describeWaitStatus(quor.waitStatus()), "exit status 0");
    EXPECT_EQ(home.contents(), "  (nothing)\n") << "what quor left in its home and XDG folders";
}

// What a user does beyond a click, through the X server: a drag released outside the plane,
// right and middle releases, arrow keys on the focused slider, and Copy from the colour text's
// context menu, read back from the X11 clipboard as another program reads it.
TEST(QuorWindow, TakesDragsOtherButtonsKeysAndCopiesFromTheFieldsMenu)
{
    ASSERT_EQ(missingTool({"Xvfb", "xdotool", "import", "xclip"}), "");
    const VirtualScreen screen;
    const PrivateHome home;
    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, programEnvironment(screen, home));
    const Environment clients = screen.clientEnvironment();
    const Window window = findWindow(clients);
    const std::string id = std::to_string(window);
    Camera camera(clients, id);
    // Window coordinates, which with no window manager are the client area's.
    const auto xdotool = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        runTool(args, clients);
    };
    const auto pointerTo = [&](int x, int y) {
        xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y)});
    };
    QImage shot = camera.shootSettled();
    const auto expectAfter = [&](int pickX, int pickY, const std::string &step) {
        const QImage before = shot;
        shot = camera.shootSettled(&before);
        expectWindowShows(shot, expectedWindow(pickX, pickY), step);
    };

    // Pressed on plane pixel (100, 60), released right of the plane and below it: (255, 255).
    pointerTo(56 + 100, 56 + 60);
    xdotool({"mousedown", "1"});
    pointerTo(56 + 180, 56 + 200);
    pointerTo(56 + 300, 56 + 290);
    xdotool({"mouseup", "1"});
    expectAfter(255, 255, "drag_out");

    pointerTo(56 + 10, 56 + 20);
    xdotool({"click", "3"});
    expectAfter(10, 20, "right_release");

    pointerTo(56 + 128, 56 + 7);
    xdotool({"click", "2"});
    expectAfter(128, 7, "middle_release");

    // The column slider has the focus from the start: Right and Down each add one.
    xdotool({"key", "--window", id, "Right"});
    expectAfter(129, 7, "right_key");
    xdotool({"key", "--window", id, "Down"});
    expectAfter(130, 7, "down_key");

    // The field's menu for a read-only text: Copy, then Select All, last. Select All first, then
    // Copy by its mnemonic.
    // Each menu's keys wait for the menu to show on the screen, and the next menu for the last one
    // to close.
    Camera wholeScreen(clients, "root");
    QImage onScreen = wholeScreen.shootSettled();
    const auto fromFieldsMenu = [&](std::vector<std::string> keys) {
        pointerTo(176 + 20, 368 + 7);
        xdotool({"click", "3"});
        const QImage withoutMenu = onScreen;
        onScreen = wholeScreen.shootSettled(&withoutMenu);
        keys.insert(keys.begin(), "key");
        xdotool(keys);
        const QImage withMenu = onScreen;
        onScreen = wholeScreen.shootSettled(&withMenu);
    };
    fromFieldsMenu({"Up", "Return"});
    fromFieldsMenu({"c"});
    EXPECT_EQ(clipboardWhenOffered({"xclip", "-selection", "clipboard", "-o"}, clients, "#820700"),
              "#820700");
}

} // namespace

namespace {

// Every device pixel of the enlarged plane, against the plane pixel it must show: device offset d
// of the extent shows pixel d * 256 / extent, rounded down.
testing::AssertionResult showsPlaneEnlarged(const QImage &shot, double factor, QPoint pick)
{
    const int origin = int(std::lround(56 * factor));
    const int extent = int(std::lround(256 * factor));
    for (int dy = 0; dy < extent; ++dy) {
        for (int dx = 0; dx < extent; ++dx) {
            const oracle::Colour want = oracle::shownPlaneColour(
                1, 0, pick.x(), pick.y(), oracle::shownPixel(dx, 256, extent),
                oracle::shownPixel(dy, 256, extent));
            const oracle::Colour got = colourAt(shot, origin + dx, origin + dy);
            if (want != got) {
                std::ostringstream fault;
                fault << "device pixel (" << dx << ", " << dy << ") of the plane shows " << got
                      << ", expected " << want;
                return testing::AssertionFailure() << fault.str();
            }
        }
    }
    return testing::AssertionSuccess();
}

// When the X server dies, Qt ends the program with one line and status 1; in the sanitizer build
// nothing it leaves allocated is reported but what the suppressions name, each with its reason
// (tests/common/lsan.supp: fontconfig's patterns of the font the program adds). The program's
// allocations are recorded with their whole stacks, since the frame-pointer unwinder stops inside
// fontconfig, which keeps no frame pointers, and the suppression names Qt's caller.
TEST(QuorWindow, EndsInOneLineWhenTheXServerDies)
{
    VirtualScreen screen;
    const PrivateHome home;
    const TempDir logs("quor-log-");
    const fs::path logFile = logs.path() / "output.txt";
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0) << std::strerror(errno);
    Environment env = programEnvironment(screen, home);
    env.set("ASAN_OPTIONS", "fast_unwind_on_malloc=0");
    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, env, {log, log});
    close(log);
    findWindow(screen.clientEnvironment());

    screen.kill();
    const bool ended = quor.waitForExit(30s);
    std::ifstream output(logFile);
    const std::string printed{std::istreambuf_iterator<char>(output), {}};
    ASSERT_TRUE(ended) << "quor still runs 30 s after its X server ended";
    const std::string qtsLine = "The X11 connection broke (error 1). Did the X11 server die?\n";
    EXPECT_EQ(describeWaitStatus(quor.waitStatus()), "exit status 1");
    EXPECT_TRUE(printed == qtsLine) << "quor printed, beyond Qt's line:\n"
                                    << printed.substr(0, 3000);
}

class ScaledWindow : public testing::TestWithParam<double>
{
};

// On a scaled display every plane pixel stays visible, undistorted by smoothing, and a click picks
// the pixel shown under the pointer, the last device row and column included.
TEST_P(ScaledWindow, ShowsEveryPlanePixelAndPicksThePixelUnderThePointer)
{
    ASSERT_EQ(missingTool({"Xvfb", "xdotool", "import"}), "");
    const double factor = GetParam();
    const VirtualScreen screen;
    const PrivateHome home;
    Environment env = programEnvironment(screen, home);
    env.set("QT_SCALE_FACTOR", std::to_string(factor));
    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, env);
    const Environment clients = screen.clientEnvironment();
    const Window window = findWindow(clients);
    Camera camera(clients, std::to_string(window));

    QImage shot = camera.shootSettled();
    ASSERT_EQ(shot.size(), QSize(int(std::lround(385 * factor)), int(std::lround(400 * factor))));
    EXPECT_TRUE(showsPlaneEnlarged(shot, factor, QPoint(0, 0)));
    EXPECT_EQ(edgeFault(shot, fusionButtonFace), "") << "at start";

    const int origin = int(std::lround(56 * factor));
    const int extent = int(std::lround(256 * factor));
    const QPoint swatchCentre(int(std::lround(81 * factor)), int(std::lround(345 * factor)));
    QPoint picked(0, 0);
    const auto clickAt = [&](QPoint offset) {
        const QPoint pixel(oracle::shownPixel(offset.x(), oracle::planeSize, extent),
                           oracle::shownPixel(offset.y(), oracle::planeSize, extent));
        if (pixel == picked)
            return; // the window would not change
        runTool({"xdotool", "mousemove", "--window", std::to_string(window),
                 std::to_string(origin + offset.x()), std::to_string(origin + offset.y()), "click",
                 "3"},
                clients);
        const QImage before = shot;
        shot = camera.shootSettled(&before);
        picked = pixel;
        EXPECT_EQ(colourAt(shot, swatchCentre.x(), swatchCentre.y()),
                  (oracle::Colour{pixel.x(), pixel.y(), 0}))
            << "a click at device offset (" << offset.x() << ", " << offset.y()
            << ") picks plane pixel (" << pixel.x() << ", " << pixel.y() << ")";
        EXPECT_TRUE(showsPlaneEnlarged(shot, factor, pixel))
            << "with the crosshair moved to (" << pixel.x() << ", " << pixel.y() << ")";
    };
    for (const int offset : {extent - 1, 4, 1, extent / 2 + 1})
        clickAt(QPoint(offset, extent - 1 - offset));

    // Where rounding is least kind, anywhere on the plane: places from the suite's named seeds,
    // the same every run, and from a fresh seed.
    if (factor == 1.5 || factor == 1.75) {
        for (const testseed::Seed &seed : testseed::seeds()) {
            SCOPED_TRACE("random offsets of " + seed.name + "; replay with " +
                         testseed::replay(seed.value));
            std::mt19937 random(seed.value);
            std::uniform_int_distribution<int> anyOffset(0, extent - 1);
            for (int i = 0; i < 4; ++i)
                clickAt(QPoint(anyOffset(random), anyOffset(random)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledWindow, testing::Values(1.25, 1.5, 1.75, 2.0));

// Resized by the window system to a size in device pixels that no logical size gives at the
// scale (440 rows at 1.45 lie between 303 and 304 logical ones) and scrolled by the wheel: every
// device row shows what a repaint of the whole window (unmapped and mapped again) shows, the last
// one too, past the device rows of Qt's backing store, where the X server would keep what the
// screen showed before the scroll.
TEST(QuorWindow, ResizedBetweenLogicalPixelsAndScrolledByTheWheelKeepsNoStaleRow)
{
    ASSERT_EQ(missingTool({"Xvfb", "xdotool", "import"}), "");
    const VirtualScreen screen;
    const PrivateHome home;
    Environment env = programEnvironment(screen, home);
    env.set("QT_SCALE_FACTOR", "1.45");
    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, env);
    const Environment clients = screen.clientEnvironment();
    const Window window = findWindow(clients);
    const std::string id = std::to_string(window);
    Camera camera(clients, id);
    QImage shot = camera.shootSettled();
    runTool({"xdotool", "windowsize", "--sync", id, "600", "440"}, clients);
    shot = camera.shootSettled(&shot);
    runTool({"xdotool", "mousemove", "--window", id, "200", "200"}, clients);
    for (const char *step : {"5", "5", "4", "5"}) {
        const QImage before = shot;
        runTool({"xdotool", "click", step}, clients);
        shot = camera.shootSettled(&before);
        runTool({"xdotool", "windowunmap", "--sync", id}, clients);
        runTool({"xdotool", "windowmap", "--sync", id}, clients);
        const QImage repainted = camera.shootSettled();
        ASSERT_EQ(shot.size(), repainted.size());
        int stale = 0;
        int firstRow = -1;
        int lastRow = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != repainted.pixel(x, y)) {
                    ++stale;
                    firstRow = firstRow < 0 ? y : firstRow;
                    lastRow = y;
                }
        EXPECT_EQ(stale, 0) << "after the wheel's button " << step << " the " << shot.width()
                            << " x " << shot.height() << " window shows " << stale
                            << " device pixels that a repaint changes, from row " << firstRow
                            << " to row " << lastRow << "; "
                            << keepScreenshot(shot, "x11_test_scrolled") << ", "
                            << keepScreenshot(repainted, "x11_test_repainted");
        shot = repainted;
    }
}

} // namespace
