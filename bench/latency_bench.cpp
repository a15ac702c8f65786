// The latency a user feels: from a key press on the third slider to the first changed pixel of
// the plane on the screen, in a private Xvfb server, against a baseline window in the same run.
//
// Usage: latency_bench QUOR BASELINE [PRESSES [PEER]]
//
// Both programs run side by side, Quor at the screen's top-left corner (no window manager) and the
// baseline (bench/slider_window) moved beside it. The presses alternate between them: the window
// gets the keyboard focus and a moment to settle, then XTest sends the key press and the time runs
// until XGetImage of one plane pixel, polled, returns a colour other than the one before the
// press. Keys alternate Down and Up, so the slider moves one step each time, there and back.
// The plane pixel watched is (128, 128), away from Quor's crosshair at the start.
//
// PEER, when given, is KDE's kcolorchooser (Debian package kcolorchooser; it shows Qt 5's colour
// dialog), moved below the other two and timed in turn with them: its value slider, the grey
// strip at the right, takes no keys, so XTest presses the mouse button on the strip, at two
// heights in turn, and the time runs to the first changed pixel of the dialog's colour preview.
// Its window is found by its English title, so LANG must be unset, C or English.

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

// Brings in Xlib, whose macros must come after every other header.
#include "x11_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace x11session;

namespace {

using DisplayPtr = std::unique_ptr<Display, int (*)(Display *)>;

// Where both windows show their plane, in client coordinates, and the pixel of it watched.
constexpr int planeLeft = 56;
constexpr int planeTop = 56;
constexpr int watchedX = planeLeft + 128;
constexpr int watchedY = planeTop + 128;
// Where the baseline's window is moved, clear of Quor's 385 pixels.
constexpr int baselineLeft = 400;

// kcolorchooser's window at the place it is moved to; on it, the value strip and a pixel of the
// colour preview.
constexpr int peerLeft = 0;
constexpr int peerTop = 420;
constexpr int peerStripX = 492;
constexpr int peerStripHeights[2] = {70, 170};
constexpr int peerPreviewX = 276;
constexpr int peerPreviewY = 300;

struct Target
{
    std::string name;
    Window window;
    int rootX; // the watched pixel on the screen
    int rootY;
    std::vector<double> milliseconds;
    bool forth = true; // Down rather than Up next; the first height rather than the second
    // Where the mouse presses on the screen instead of a key, when the slider takes no keys.
    std::optional<std::array<XPoint, 2>> clicks;
};

unsigned long rootPixel(Display *display, int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("XGetImage failed");
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

Window windowNamed(const Environment &env, const std::string &pattern)
{
    const std::string found =
        runTool({"xdotool", "search", "--sync", "--onlyvisible", "--name", pattern}, env, 15s);
    std::istringstream ids(found);
    Window window = 0;
    if (!(ids >> window))
        throw std::runtime_error("no window called " + pattern);
    return window;
}

void pressAndRelease(Display *display, KeySym key)
{
    const unsigned int code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

short shortOf(int value)
{
    return static_cast<short>(value);
}

void focus(Display *display, Window window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    // The focus change repaints the focused control; that must be over before the clock starts.
    std::this_thread::sleep_for(60ms);
}

// Presses (or releases) the key or the mouse button that moves the target's slider.
void sendInput(Display *display, const Target &target, bool press)
{
    if (target.clicks) {
        XTestFakeButtonEvent(display, Button1, press, CurrentTime);
    } else {
        const KeySym key = target.forth ? XK_Down : XK_Up;
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), press, CurrentTime);
    }
}

// One step of the target's slider, timed from the press to the first changed pixel.
double timeOneStep(Display *display, Target &target)
{
    focus(display, target.window);
    if (target.clicks) {
        const XPoint at = (*target.clicks)[target.forth ? 0 : 1];
        XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(30ms);
    }
    const unsigned long before = rootPixel(display, target.rootX, target.rootY);
    const auto pressed = Clock::now();
    sendInput(display, target, true);
    XFlush(display);
    while (rootPixel(display, target.rootX, target.rootY) == before) {
        if (Clock::now() - pressed > 5s)
            throw std::runtime_error(target.name + ": nothing changed within 5 s");
        std::this_thread::sleep_for(50us);
    }
    const auto changed = Clock::now();
    sendInput(display, target, false);
    XSync(display, False);
    target.forth = !target.forth;
    return std::chrono::duration<double, std::milli>(changed - pressed).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

// Starts the programs, times `presses` steps of each in turn and prints the medians.
int measure(const std::string &quorPath, const std::string &baselinePath, int presses,
            const std::optional<std::string> &peerPath)
{
    const VirtualScreen screen;
    const DisplayPtr display(XOpenDisplay(screen.name().c_str()), XCloseDisplay);
    if (!display)
        throw std::runtime_error("cannot open " + screen.name());
    // Xlib's own handler ends the process at an X error, before the programs and the server are
    // stopped; a window that vanished is reported by the step that waits for it instead.
    XSetErrorHandler([](Display *, XErrorEvent *error) {
        std::fprintf(stderr, "latency_bench: X error %d\n", error->error_code);
        return 0;
    });
    int event, error, major, minor;
    if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest");

    const PrivateHome quorHome, baselineHome, peerHome;
    const ChildProcess quor({quorPath}, programEnvironment(screen, quorHome));
    std::vector<Target> targets;
    const auto addTarget = [&](const std::string &name, const std::string &title, int x, int y) {
        targets.push_back(
            {name, windowNamed(screen.clientEnvironment(), title), x, y, {}, true, std::nullopt});
    };
    addTarget("quor", "^Quor 0\\.03$", watchedX, watchedY);
    const ChildProcess baseline({baselinePath}, programEnvironment(screen, baselineHome));
    addTarget("baseline", "^Slider baseline$", baselineLeft + watchedX, watchedY);
    XMoveWindow(display.get(), targets.back().window, baselineLeft, 0);
    XSync(display.get(), False);
    std::optional<ChildProcess> peer;
    if (peerPath) {
        peer.emplace(std::vector<std::string>{*peerPath}, programEnvironment(screen, peerHome));
        addTarget("peer", "^Select Color", peerLeft + peerPreviewX, peerTop + peerPreviewY);
        const short stripX = shortOf(peerLeft + peerStripX);
        targets.back().clicks = {XPoint{stripX, shortOf(peerTop + peerStripHeights[0])},
                                 XPoint{stripX, shortOf(peerTop + peerStripHeights[1])}};
        XMoveWindow(display.get(), targets.back().window, peerLeft, peerTop);
        XSync(display.get(), False);
    }
    std::this_thread::sleep_for(1s);

    // Tab from the first slider, where Quor starts, to the third.
    focus(display.get(), targets.front().window);
    pressAndRelease(display.get(), XK_Tab);
    pressAndRelease(display.get(), XK_Tab);
    std::this_thread::sleep_for(100ms);

    for (int i = 0; i < presses; ++i)
        for (Target &target : targets)
            target.milliseconds.push_back(timeOneStep(display.get(), target));

    std::printf("%d steps each, in turn; milliseconds from the press to the first changed "
                "pixel:\n",
                presses);
    for (const Target &target : targets)
        std::printf("  %-10s median %6.2f   10th percentile %6.2f   90th percentile %6.2f   "
                    "%.2fx the baseline\n",
                    target.name.c_str(), median(target.milliseconds),
                    quantile(target.milliseconds, 0.1), quantile(target.milliseconds, 0.9),
                    median(target.milliseconds) / median(targets[1].milliseconds));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s QUOR BASELINE [PRESSES [PEER]]\n", argv[0]);
        return 2;
    }
    // A failure must unwind, so that the programs and the X server started are stopped.
    try {
        return measure(argv[1], argv[2], argc > 3 ? std::stoi(argv[3]) : 200,
                       argc > 4 ? std::optional<std::string>(argv[4]) : std::nullopt);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "latency_bench: %s\n", failure.what());
        return 1;
    }
}
