// The program's hot path: a drag of the third slider refills the whole plane at every change
// notification. Measured end to end on Qt's offscreen platform: the handler (two crosshair
// toggles, the fill, the readout) and the repaint of the plane into the window's backing store.

#include "Unit1.h"
#include "baseline.h"
#include "ratio_report.h"
#include "vcl/application.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

BENCHMARK(BM_Memcpy196608);

namespace {

// The window every benchmark works on, shown; main owns it.
TForm1 *shownWindow = nullptr;

// Every step moves the slider, so that every notification carries a new position.
int nextPosition(int position)
{
    return (position + 1) % 256;
}

} // namespace

// The handler of one notification, as the slider's move sends it: two crosshair toggles, the
// fill with its immediate repaint of the plane into the backing store, and the readout. The
// slider's own repaint for its new position is done outside the measured time.
static void BM_ThirdSliderHandler(benchmark::State &state)
{
    TForm1 *form = shownWindow;
    TTrackBar *slider = form->TrackBar3;
    int position = slider->Position();
    for (auto _ : state) {
        state.PauseTiming();
        position = nextPosition(position);
        slider->QSlider::setValue(position);
        QApplication::processEvents();
        state.ResumeTiming();
        emit slider->Change(slider);
    }
}
BENCHMARK(BM_ThirdSliderHandler);

// A whole drag step as the user waits for it: the position set, the handler, and every paint it
// leaves for the event loop (the slider itself, the crosshair, the swatch, the readout).
static void BM_ThirdSliderDragStep(benchmark::State &state)
{
    TForm1 *form = shownWindow;
    int position = form->TrackBar3->Position();
    for (auto _ : state) {
        position = nextPosition(position);
        form->TrackBar3->setPosition(position);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ThirdSliderDragStep);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.Initialize();
    const std::unique_ptr<TForm1> form = NewForm<TForm1>();
    form->show();
    QApplication::processEvents();
    shownWindow = form.get();
    return runBenchmarksWithRatios(argc, argv);
}
