// The scale a desktop sets without any Qt variable: its font resolution, Xft.dpi, which Qt 6 turns
// into a factor of dpi / 96. At 100 and 110 dots per inch the plane's edge falls between two
// device pixels. The real program in a private Xvfb server, clicked with real pointer events at
// random device pixels of the plane, must pick the pixel that the test oracle shows under the
// pointer, show every plane pixel where and as the oracle says, and keep no stale pixel: a full
// repaint changes nothing. The clicks come from the suite's named seeds and one fresh seed.

#include "oracle.h"
#include "test_seed.h"

#include <QImage>
#include <QLibraryInfo>
#include <QRect>
#include <QVersionNumber>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

// Brings in Xlib, whose macros must come after every other header.
#include "screenshots.h"

namespace {

using namespace x11session;

constexpr int planeSize = 256;

oracle::Colour colourOf(QRgb pixel)
{
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// In the start mode with the third slider at 0 a plane pixel shows red = its column, green = its
// row and blue 0; the crosshair shows the inverse, blue 255.
bool showsPlanePixel(QRgb pixel)
{
    return qBlue(pixel) == 0 || qBlue(pixel) == 255;
}

// The device pixels that show the plane, found on the screenshot: from a point well inside it,
// outwards along a row and a column until the form's background, which rings the plane.
QRect findPlane(const QImage &shot, QPoint inside)
{
    const auto reach = [&](QPoint step) {
        QPoint at = inside;
        while (shot.rect().contains(at + step) && showsPlanePixel(shot.pixel(at + step)))
            at += step;
        return at;
    };
    return QRect(QPoint(reach({-1, 0}).x(), reach({0, -1}).y()),
                 QPoint(reach({1, 0}).x(), reach({0, 1}).y()));
}

// The ratio Qt paints with at a font resolution: dpi / 96, which Qt before 6.8 keeps as a whole
// number of 65536ths, rounded down (1.1458282 for 110). The Qt that runs the program counts, as a
// program built with one Qt may run with another.
double paintedRatio(int dpi)
{
    const double exact = dpi / 96.0;
    if (QLibraryInfo::version() >= QVersionNumber(6, 8))
        return exact;
    return std::floor(exact * 65536) / 65536;
}

// Where the form puts the plane, 256 x 256 pixels at 56, 56, in device pixels.
QRect oraclePlane(double ratio)
{
    const oracle::DeviceSpan span = oracle::deviceSpan(56, planeSize, ratio);
    return {span.first, span.first, span.extent, span.extent};
}

// Every device pixel of the plane against the plane pixel it must show, crosshair at `pick`.
testing::AssertionResult showsThePlane(const QImage &shot, const QRect &plane, QPoint pick)
{
    for (int dy = 0; dy < plane.height(); ++dy)
        for (int dx = 0; dx < plane.width(); ++dx) {
            const int x = oracle::shownPixel(dx, planeSize, plane.width());
            const int y = oracle::shownPixel(dy, planeSize, plane.height());
            const oracle::Colour want = oracle::shownPlaneColour(1, 0, pick.x(), pick.y(), x, y);
            const oracle::Colour got = colourOf(shot.pixel(plane.topLeft() + QPoint(dx, dy)));
            if (want != got)
                return testing::AssertionFailure()
                       << "device pixel (" << dx << ", " << dy << ") of the plane shows "
                       << oracle::describe(got).toStdString() << ", expected plane pixel (" << x
                       << ", " << y << "): " << oracle::describe(want).toStdString();
        }
    return testing::AssertionSuccess();
}

class DesktopDpi : public testing::TestWithParam<int>
{
};

TEST_P(DesktopDpi, ClicksPickThePixelShownAndNothingStaysStale)
{
    ASSERT_EQ(missingTool({"Xvfb", "xdotool", "import", "xrdb"}), "");
    const int dpi = GetParam();
    SCOPED_TRACE("Xft.dpi " + std::to_string(dpi));
    const VirtualScreen screen;
    const PrivateHome home;
    const Environment clients = screen.clientEnvironment();
    const TempDir resources("quor-xrdb-");
    const fs::path file = resources.path() / "Xresources";
    std::ofstream(file) << "Xft.dpi: " << dpi << "\n";
    runTool({"xrdb", "-nocpp", "-merge", file.string()}, clients);

    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, programEnvironment(screen, home));
    const Window window = findWindow(clients);
    Camera camera(clients, std::to_string(window));
    QImage shot = camera.shootSettled();

    const double factor = paintedRatio(dpi);
    const QRect plane = oraclePlane(factor);
    ASSERT_EQ(findPlane(shot, plane.center()), plane)
        << "the plane does not cover the device pixels the oracle gives at " << factor;
    EXPECT_TRUE(showsThePlane(shot, plane, {0, 0})) << "at start";
    EXPECT_EQ(edgeFault(shot, fusionButtonFace), "") << "at start";
    const QPoint swatch(int(81 * factor), int(345 * factor));

    QPoint picked(0, 0);
    for (const testseed::Seed &seed : testseed::seeds()) {
        SCOPED_TRACE(seed.name + ", " + testseed::replay(seed.value));
        std::mt19937 random(seed.value);
        for (int click = 0; click < 6 && !testing::Test::HasFailure(); ++click) {
            const QPoint offset(std::uniform_int_distribution(0, plane.width() - 1)(random),
                                std::uniform_int_distribution(0, plane.height() - 1)(random));
            const QPoint device = plane.topLeft() + offset;
            const QPoint shown(oracle::shownPixel(offset.x(), planeSize, plane.width()),
                               oracle::shownPixel(offset.y(), planeSize, plane.height()));
            if (shown == picked)
                continue; // the window would not change
            const std::string button = click % 2 ? "3" : "1";
            runTool({"xdotool", "mousemove", "--window", std::to_string(window),
                     std::to_string(device.x()), std::to_string(device.y()), "click", button},
                    clients);
            const QImage before = shot;
            shot = camera.shootSettled(&before);
            picked = shown;
            std::ostringstream where;
            where << "a click of button " << button << " at device pixel (" << device.x() << ", "
                  << device.y() << "), which shows plane pixel (" << shown.x() << ", " << shown.y()
                  << ")";
            EXPECT_EQ(colourOf(shot.pixel(swatch)), oracle::planeColour(1, 0, shown.x(), shown.y()))
                << where.str();
            EXPECT_TRUE(showsThePlane(shot, plane, picked)) << "after " << where.str();
        }
    }

    // A size change repaints every control; what it shows must be what was on the screen.
    const std::string width = std::to_string(shot.width());
    const std::string height = std::to_string(shot.height());
    const std::string id = std::to_string(window);
    runTool({"xdotool", "windowsize", "--sync", id, std::to_string(shot.width() + 7), height},
            clients);
    const QImage wider = camera.shootSettled(&shot);
    runTool({"xdotool", "windowsize", "--sync", id, width, height}, clients);
    const QImage repainted = camera.shootSettled(&wider);
    ASSERT_EQ(repainted.size(), shot.size());
    int stale = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            stale += shot.pixel(x, y) != repainted.pixel(x, y);
    EXPECT_EQ(stale, 0) << "device pixels that a full repaint changed";
    if (testing::Test::HasFailure())
        std::cout << "screenshots: " << keepScreenshot(shot, "desktop_dpi_shown") << ", "
                  << keepScreenshot(repainted, "desktop_dpi_repainted") << "\n";
}

INSTANTIATE_TEST_SUITE_P(FontResolutions, DesktopDpi, testing::Values(100, 110, 150, 168));

} // namespace
