// Starts the real program in a private Xvfb server, looks at its window through screenshots and
// drives it with xdotool, so that everything between the rendering library and the screen (the
// form, the widgets, the backing store, the X connection) is exercised as a user would meet it.

#include "render/bitmap.h"
#include "render/color.h"
#include "render/crosshair.h"
#include "render/plane.h"
#include "render/rampbars.h"
#include "render/rgb32.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <random>

// Brings in Xlib, whose macros must come after every other header.
#include "x11_session.h"

namespace {

using namespace x11session;

std::string quorExecutable()
{
    const char *path = std::getenv("QUOR_EXECUTABLE");
    if (!path || !*path)
        throw std::runtime_error("QUOR_EXECUTABLE is not set; run the test through ctest");
    return path;
}

// ---------------------------------------------------------------------------------------------
// Screenshots

class Camera
{
public:
    Camera(Environment env, Window window) : m_env(std::move(env)), m_window(window) {}

    QImage shoot()
    {
        const fs::path file = m_dir.path() / "shot.png";
        runTool({"import", "-window", std::to_string(m_window), "png:" + file.string()}, m_env);
        QImage shot(QString::fromStdString(file.string()));
        if (shot.isNull())
            throw std::runtime_error("cannot read the screenshot " + file.string());
        return shot.convertToFormat(QImage::Format_RGB32);
    }

    // Shoots until two shots in a row agree, so that a repaint caught half way is never compared,
    // and, when `previous` is given, until the window no longer looks like that.
    QImage shootSettled(const QImage *previous = nullptr)
    {
        const Clock::time_point deadline = Clock::now() + 10s;
        QImage last = shoot();
        for (;;) {
            std::this_thread::sleep_for(50ms);
            QImage next = shoot();
            if (next == last && (!previous || next != *previous))
                return next;
            if (Clock::now() >= deadline)
                throw std::runtime_error(previous && next == *previous
                                             ? "the window did not change within 10 s"
                                             : "the window did not settle within 10 s");
            last = std::move(next);
        }
    }

private:
    Environment m_env;
    Window m_window;
    TempDir m_dir{"quor-shots-"};
};

// Leaves a screenshot next to the test's other output for a look after a failure.
std::string keepScreenshot(const QImage &shot, const std::string &name)
{
    const fs::path file = fs::current_path() / ("x11_test_" + name + ".png");
    return shot.save(QString::fromStdString(file.string())) ? file.string() : "(not saved)";
}

// ---------------------------------------------------------------------------------------------
// What the window should show

std::ostream &operator<<(std::ostream &out, render::Rgb c)
{
    return out << "rgb(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}

render::Rgb shownAt(const QImage &shot, int x, int y)
{
    const QRgb p = shot.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
            static_cast<std::uint8_t>(qBlue(p))};
}

struct Control
{
    const char *name;
    int left;
    int top;
    render::Bitmap24 expected;
};

// The controls at their client-area places, painted as the window should paint them in the
// start mode with the sliders at 0 and the crosshair at `pick`. At start the crosshair stands at
// (0, 0) and the swatch is black, which is the plane's colour there, so one rule covers both.
std::vector<Control> expectedWindow(int pickX, int pickY)
{
    render::Bitmap24 plane(render::planeSize, render::planeSize);
    render::fillPlane(plane, render::ChannelMode::redGreen, 0);
    // Taken before the crosshair is drawn: the swatch shows the plane's own colour, and the
    // crosshair leaves its centre alone anyway.
    const render::Rgb picked = render::pixelAt(plane, pickX, pickY);
    render::toggleCrosshair(plane, pickX, pickY);

    render::Bitmap24 swatch(50, 50);
    render::fillRect(swatch, {0, 0, 50, 50}, render::toColorValue(picked));

    render::Bitmap24 b3(10, 256), b4(256, 10), b5(10, 256), b6(10, 256), b7(256, 10), b8(10, 256);
    render::paintRampBars({b3, b4, b5, b6, b7, b8}, render::ChannelMode::redGreen);

    std::vector<Control> controls;
    controls.push_back({"plane Image1", 56, 56, std::move(plane)});
    controls.push_back({"swatch Image2", 56, 320, std::move(swatch)});
    controls.push_back({"bar Image3", 328, 56, std::move(b3)});
    controls.push_back({"bar Image4", 56, 38, std::move(b4)});
    controls.push_back({"bar Image5", 38, 56, std::move(b5)});
    controls.push_back({"bar Image6", 360, 56, std::move(b6)});
    controls.push_back({"bar Image7", 56, 6, std::move(b7)});
    controls.push_back({"bar Image8", 6, 56, std::move(b8)});
    return controls;
}

testing::AssertionResult showsExactly(const QImage &shot, const Control &control)
{
    const render::Bitmap24 &expected = control.expected;
    if (control.left + expected.width() > shot.width() ||
        control.top + expected.height() > shot.height())
        return testing::AssertionFailure() << control.name << " lies outside the screenshot";
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const render::Rgb want = render::pixelAt(expected, x, y);
            const render::Rgb got = shownAt(shot, control.left + x, control.top + y);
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
        std::cout << "screenshot after " << step << ": " << keepScreenshot(shot, step) << "\n";
}

// ---------------------------------------------------------------------------------------------

TEST(QuorWindow, ShowsStartStatePicksClickedColourAndClosesCleanly)
{
    for (const char *tool : {"Xvfb", "xdotool", "import"})
        if (!isInstalled(tool))
            GTEST_SKIP() << tool << " is not installed";

    const VirtualScreen screen;
    const PrivateHome home;
    const TempDir logs("quor-log-");
    const fs::path logFile = logs.path() / "output.txt";
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0) << std::strerror(errno);
    ChildProcess quor({quorExecutable()}, programEnvironment(screen, home), {log, log});
    close(log);

    const Environment clients = screen.clientEnvironment();
    const Window window = findWindow(clients);
    Camera camera(clients, window);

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
    ASSERT_TRUE(ended) << "quor still runs 10 s after WM_DELETE_WINDOW";
    EXPECT_EQ(describeWaitStatus(quor.waitStatus()), "exit status 0");
    EXPECT_EQ(home.contents(), "  (nothing)\n") << "what quor left in its home and XDG folders";
}

} // namespace

namespace {

// The plane in the start mode, with the crosshair at `pick`.
render::Bitmap24 planeWithCrosshair(QPoint pick)
{
    render::Bitmap24 plane(render::planeSize, render::planeSize);
    render::fillPlane(plane, render::ChannelMode::redGreen, 0);
    render::toggleCrosshair(plane, pick.x(), pick.y());
    return plane;
}

// Every device pixel of the enlarged plane, against the bitmap pixel it must show.
testing::AssertionResult showsPlaneEnlarged(const QImage &shot, double factor, QPoint pick)
{
    const render::Bitmap24 plane = planeWithCrosshair(pick);
    const int origin = int(std::lround(56 * factor));
    const int extent = int(std::lround(256 * factor));
    for (int dy = 0; dy < extent; ++dy) {
        for (int dx = 0; dx < extent; ++dx) {
            const render::Rgb want = render::pixelAt(plane, render::shownPixel(dx, 256, extent),
                                                     render::shownPixel(dy, 256, extent));
            const render::Rgb got = shownAt(shot, origin + dx, origin + dy);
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

class ScaledWindow : public testing::TestWithParam<double>
{
};

// On a scaled display every plane pixel stays visible, undistorted by smoothing, and a click picks
// the pixel shown under the pointer, the last device row and column included.
TEST_P(ScaledWindow, ShowsEveryPlanePixelAndPicksThePixelUnderThePointer)
{
    for (const char *tool : {"Xvfb", "xdotool", "import"})
        if (!isInstalled(tool))
            GTEST_SKIP() << tool << " is not installed";
    const double factor = GetParam();
    const VirtualScreen screen;
    const PrivateHome home;
    Environment env = programEnvironment(screen, home);
    env.set("QT_SCALE_FACTOR", std::to_string(factor));
    ChildProcess quor({quorExecutable()}, env);
    const Environment clients = screen.clientEnvironment();
    const Window window = findWindow(clients);
    Camera camera(clients, window);

    QImage shot = camera.shootSettled();
    ASSERT_EQ(shot.size(), QSize(int(std::lround(385 * factor)), int(std::lround(400 * factor))));
    EXPECT_TRUE(showsPlaneEnlarged(shot, factor, QPoint(0, 0)));

    const int origin = int(std::lround(56 * factor));
    const int extent = int(std::lround(256 * factor));
    const QPoint swatchCentre(int(std::lround(81 * factor)), int(std::lround(345 * factor)));
    // Device offset d of the plane shows plane pixel d * 256 / extent, rounded down.
    const auto pixelShownAt = [extent](int offset) { return offset * 256 / extent; };
    QPoint picked(0, 0);
    const auto clickAt = [&](QPoint offset) {
        const QPoint pixel(pixelShownAt(offset.x()), pixelShownAt(offset.y()));
        if (pixel == picked)
            return; // the window would not change
        runTool({"xdotool", "mousemove", "--window", std::to_string(window),
                 std::to_string(origin + offset.x()), std::to_string(origin + offset.y()), "click",
                 "3"},
                clients);
        const QImage before = shot;
        shot = camera.shootSettled(&before);
        picked = pixel;
        EXPECT_EQ(shownAt(shot, swatchCentre.x(), swatchCentre.y()),
                  (render::Rgb{std::uint8_t(pixel.x()), std::uint8_t(pixel.y()), 0}))
            << "a click at device offset (" << offset.x() << ", " << offset.y()
            << ") picks plane pixel (" << pixel.x() << ", " << pixel.y() << ")";
        EXPECT_TRUE(showsPlaneEnlarged(shot, factor, pixel))
            << "with the crosshair moved to (" << pixel.x() << ", " << pixel.y() << ")";
    };
    for (const int offset : {extent - 1, 4, 1, extent / 2 + 1})
        clickAt(QPoint(offset, extent - 1 - offset));

    // Where rounding is least kind, anywhere on the plane, a fresh place each run.
    if (factor == 1.5 || factor == 1.75) {
        const unsigned seed = std::random_device{}();
        SCOPED_TRACE("random offsets from seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> anyOffset(0, extent - 1);
        for (int i = 0; i < 12; ++i)
            clickAt(QPoint(anyOffset(random), anyOffset(random)));
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledWindow, testing::Values(1.25, 1.5, 1.75, 2.0));

} // namespace
