/*
 * Times the drawing steps in memory, without a window: plane fill, crosshair toggle, 32-bit
 * conversion and readout texts. Bitmaps are prepared before the timed loops, and main passes the
 * registered set to the ratio report, which needs the memcpy run among them.
 */
#include "baseline.h"
#include "ratio_report.h"
#include "render/bitmap.h"
#include "render/channelmode.h"
#include "render/crosshair.h"
#include "render/plane.h"
#include "render/readout.h"
#include "render/rgb32.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace render;

BENCHMARK(BM_Memcpy196608);

static void BM_FillPlane(benchmark::State &state)
{
    // The benchmark's argument, 1 to 3, is cast unchecked, so it must match the enumerators'
    // values.
    const auto mode = static_cast<ChannelMode>(state.range(0));
    Bitmap24 plane(planeSize, planeSize);
    int slider = 0;
    for (auto _ : state) {
        // The slider argument changes on every pass, so no fill repeats the previous call.
        fillPlane(plane, mode, ++slider);
        benchmark::DoNotOptimize(plane.scanLine(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 256 * 256 * 3));
}
BENCHMARK(BM_FillPlane)->ArgName("mode")->DenseRange(1, 3);

static void BM_ToggleCrosshair(benchmark::State &state)
{
    Bitmap24 plane(planeSize, planeSize);
    fillPlane(plane, ChannelMode::redGreen, 0);
    for (auto _ : state) {
        // Toggling the same point makes successive passes alternately draw and remove the
        // crosshair.
        toggleCrosshair(plane, 128, 128);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ToggleCrosshair);

static void BM_CopyToRgb32(benchmark::State &state)
{
    Bitmap24 plane(planeSize, planeSize);
    fillPlane(plane, ChannelMode::redGreen, 0);
    std::vector<std::uint8_t> screen(planeSize * planeSize * 4);
    for (auto _ : state) {
        // Rows are packed: the stride is four bytes a pixel, without padding.
        copyToRgb32(plane, {0, 0, planeSize, planeSize}, screen.data(), planeSize * 4);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyToRgb32);

static void BM_Readout(benchmark::State &state)
{
    Rgb color{10, 171, 205};
    for (auto _ : state) {
        // Makes the compiler treat the colour as unknown, so the texts cannot be computed once
        // beforehand.
        benchmark::DoNotOptimize(color);
        std::string texts[6] = {decimalText(color.red),  decimalText(color.green),
                                decimalText(color.blue), hexText(color.red),
                                hexText(color.green),    hexText(color.blue)};
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_Readout);

int main(int argc, char **argv)
{
    return runBenchmarksWithRatios(argc, argv);
}
