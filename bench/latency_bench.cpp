// The latency a user feels: from a key press on the third slider to the first changed pixel of
// the plane on the screen, in a private Xvfb server, against a baseline window in the same run.
//
// Usage: latency_bench QUOR BASELINE [PRESSES]
//
// Both programs run side by side, Quor at the screen's top-left corner (no window manager) and the
// baseline (bench/slider_window) moved beside it. The presses alternate between them: the window
// gets the keyboard focus and a moment to settle, then XTest sends the key press and the time runs
// until XGetImage of one plane pixel, polled, returns a colour other than the one before the
// press. Keys alternate Down and Up, so the slider moves one step each time, there and back.
// The plane pixel watched is (128, 128), away from Quor's crosshair at the start.

#include <algorithm>
#include <cstdio>
#include <vector>

// Brings in Xlib, whose macros must come after every other header.
#include "../tests/x11/x11_session.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace x11session;

namespace {

// Where both windows show their plane, in client coordinates, and the pixel of it watched.
constexpr int planeLeft = 56;
constexpr int planeTop = 56;
constexpr int watchedX = planeLeft + 128;
constexpr int watchedY = planeTop + 128;
// Where the baseline's window is moved, clear of Quor's 385 pixels.
constexpr int baselineLeft = 400;

using DisplayPtr = std::unique_ptr<Display, int (*)(Display *)>;

struct Target
{
    std::string name;
    Window window;
    int rootX; // the watched pixel on the screen
    int rootY;
    std::vector<double> milliseconds;
    bool down = true; // the next key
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

void focus(Display *display, Window window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    // The focus change repaints the focused control; that must be over before the clock starts.
    std::this_thread::sleep_for(60ms);
}

// One key press on the target's slider, timed to the first changed pixel of its plane.
double timeOnePress(Display *display, Target &target)
{
    focus(display, target.window);
    const unsigned long before = rootPixel(display, target.rootX, target.rootY);
    const unsigned int code = XKeysymToKeycode(display, target.down ? XK_Down : XK_Up);
    target.down = !target.down;
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    while (rootPixel(display, target.rootX, target.rootY) == before) {
        if (Clock::now() - pressed > 5s)
            throw std::runtime_error(target.name + ": the plane did not change within 5 s");
        std::this_thread::sleep_for(50us);
    }
    const auto changed = Clock::now();
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s QUOR BASELINE [PRESSES]\n", argv[0]);
        return 2;
    }
    const int presses = argc > 3 ? std::stoi(argv[3]) : 200;

    const VirtualScreen screen;
    const DisplayPtr display(XOpenDisplay(screen.name().c_str()), XCloseDisplay);
    if (!display)
        throw std::runtime_error("cannot open " + screen.name());
    int event, error, major, minor;
    if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest");

    const PrivateHome quorHome, baselineHome;
    const ChildProcess quor({argv[1]}, programEnvironment(screen, quorHome));
    Target quorTarget{
        "quor", windowNamed(screen.clientEnvironment(), "^Quor 0\\.03$"), watchedX, watchedY, {}};
    const ChildProcess baseline({argv[2]}, programEnvironment(screen, baselineHome));
    Target baselineTarget{"baseline",
                          windowNamed(screen.clientEnvironment(), "^Slider baseline$"),
                          baselineLeft + watchedX,
                          watchedY,
                          {}};
    XMoveWindow(display.get(), baselineTarget.window, baselineLeft, 0);
    XSync(display.get(), False);
    std::this_thread::sleep_for(500ms);

    // Tab from the first slider, where Quor starts, to the third.
    focus(display.get(), quorTarget.window);
    pressAndRelease(display.get(), XK_Tab);
    pressAndRelease(display.get(), XK_Tab);
    std::this_thread::sleep_for(100ms);

    for (int i = 0; i < presses; ++i) {
        quorTarget.milliseconds.push_back(timeOnePress(display.get(), quorTarget));
        baselineTarget.milliseconds.push_back(timeOnePress(display.get(), baselineTarget));
    }

    std::printf("%d key presses each, alternating; milliseconds from the press to the first "
                "changed plane pixel:\n",
                presses);
    for (const Target *target : {&quorTarget, &baselineTarget})
        std::printf("  %-10s median %6.2f   10th percentile %6.2f   90th percentile %6.2f\n",
                    target->name.c_str(), median(target->milliseconds),
                    quantile(target->milliseconds, 0.1), quantile(target->milliseconds, 0.9));
    std::printf("  against the baseline: %.2fx (medians)\n",
                median(quorTarget.milliseconds) / median(baselineTarget.milliseconds));
    return 0;
}
