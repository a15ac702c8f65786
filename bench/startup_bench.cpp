// Starts a program in a private Xvfb server again and again and measures the time from its start
// to its first painted frame, and its peak memory, against a baseline program measured in the
// same run, alternately.
//
// Usage: startup_bench PROGRAM BASELINE [RUNS]
// Both programs must show the colour red 255, green 1, blue 0 at client pixel (311, 57) in their
// first frame: Quor's plane pixel (255, 1) at start, and the baseline's flat square there.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

// Brings in Xlib, whose macros must come after every other header.
#include "x11_session.h"

#include <X11/Xutil.h>

using namespace x11session;

namespace {

struct Start
{
    double millisecondsToFirstFrame;
    long peakRssKiB;
};

// The colour of one pixel of the root window; with no window manager a new top-level window
// stands at the root's top-left corner.
unsigned long rootPixel(Display *display, int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

long peakRssKiB(pid_t pid)
{
    std::ifstream status(fs::path("/proc") / std::to_string(pid) / "status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

Start measureStart(const std::string &program, const VirtualScreen &screen, Display *display)
{
    constexpr unsigned long firstFrameColour = 0xFF0100; // red 255, green 1, blue 0
    const PrivateHome home;
    Start start{};
    {
        const auto started = Clock::now();
        const ChildProcess child({program}, programEnvironment(screen, home));
        while (rootPixel(display, 311, 57) != firstFrameColour) {
            if (Clock::now() - started > 20s)
                throw std::runtime_error(program + " showed no first frame within 20 s");
            std::this_thread::sleep_for(1ms);
        }
        start.millisecondsToFirstFrame =
            std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        std::this_thread::sleep_for(300ms);
        start.peakRssKiB = peakRssKiB(child.pid());
    }
    // The next program must not see this one's frame.
    while (rootPixel(display, 311, 57) == firstFrameColour)
        std::this_thread::sleep_for(1ms);
    return start;
}

template <class T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM BASELINE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const std::string baseline = argv[2];
    const int runs = argc > 3 ? std::stoi(argv[3]) : 15;

    const VirtualScreen screen;
    const std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(screen.name().c_str()),
                                                               XCloseDisplay);
    if (!display)
        throw std::runtime_error("cannot open " + screen.name());

    std::vector<double> programTimes, baselineTimes;
    std::vector<long> programRss, baselineRss;
    for (int i = 0; i < runs; ++i) {
        const Start p = measureStart(program, screen, display.get());
        const Start b = measureStart(baseline, screen, display.get());
        programTimes.push_back(p.millisecondsToFirstFrame);
        programRss.push_back(p.peakRssKiB);
        baselineTimes.push_back(b.millisecondsToFirstFrame);
        baselineRss.push_back(b.peakRssKiB);
    }
    const double time = median(programTimes), baseTime = median(baselineTimes);
    const long rss = median(programRss), baseRss = median(baselineRss);
    std::printf("%d starts each, medians:\n", runs);
    std::printf("  %-40s first frame %7.1f ms  peak RSS %7ld KiB\n", program.c_str(), time, rss);
    std::printf("  %-40s first frame %7.1f ms  peak RSS %7ld KiB\n", baseline.c_str(), baseTime,
                baseRss);
    std::printf("  against the baseline: time %.2fx, memory %.2fx\n", time / baseTime,
                double(rss) / double(baseRss));
    return 0;
}
