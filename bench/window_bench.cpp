// The program's hot path: a drag of the third slider refills the whole plane at every change
// notification. Measured end to end on Qt's offscreen platform: the handler (two crosshair
// toggles, the fill, the readout) and the repaint of the plane into the window's backing store.

#include "Unit1.h"
#include "baseline.h"
#include "ratio_report.h"
#include "vcl/application.h"

#include <QApplication>
#include <QPaintEvent>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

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

namespace {

constexpr std::string_view dragStepsOption = "--drag-steps=";

// The N of --drag-steps=N, when given: run N drag steps alone, for scripts/callgrind.sh.
std::optional<int> dragStepsAsked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!argument.starts_with(dragStepsOption))
            continue;
        const std::string_view digits = argument.substr(dragStepsOption.size());
        int steps = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), steps);
        if (error != std::errc() || end != digits.data() + digits.size() || steps < 1)
            return 0;
        return steps;
    }
    return std::nullopt;
}

// Adds up the pixels of a control that its paint events ask for: the image control converts
// exactly those from its bitmap.
class PaintedPixels : public QObject
{
public:
    explicit PaintedPixels(QWidget &control) : m_control(control)
    {
        control.installEventFilter(this);
    }
    ~PaintedPixels() override { m_control.removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintedPixels)

    long long count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect &area : static_cast<QPaintEvent *>(event)->region() & m_control.rect())
                m_count += static_cast<long long>(area.width()) * area.height();
        }
        return false;
    }

private:
    QWidget &m_control;
    long long m_count = 0;
};

void dragStep(TForm1 &form)
{
    form.TrackBar3->setPosition(nextPosition(form.TrackBar3->Position()));
    QApplication::processEvents();
}

// The drag steps that scripts/callgrind.sh counts the instructions of (--toggle-collect names
// this function); kept out of line so that its name stays in the binary.
[[gnu::noinline]] void countedDragSteps(TForm1 &form, int steps)
{
    for (int i = 0; i < steps; ++i)
        dragStep(form);
}

// Runs drag steps outside Google Benchmark: a few to warm the caches of fonts and glyphs, the
// counted ones, then as many again with the plane's paint events watched for its pixel count.
int runDragSteps(TForm1 &form, int steps)
{
    constexpr int warmUpSteps = 20;
    for (int i = 0; i < warmUpSteps; ++i)
        dragStep(form);
    countedDragSteps(form, steps);
    PaintedPixels painted(*form.Image1);
    for (int i = 0; i < steps; ++i)
        dragStep(form);
    std::printf("drag steps: %d\nplane pixels converted per step: %.1f\n", steps,
                static_cast<double>(painted.count()) / steps);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.Initialize();
    // Created in the application object's two phases, and owned here.
    const auto form = std::make_unique<TForm1>();
    form->Load();
    form->show();
    QApplication::processEvents();
    shownWindow = form.get();
    if (const std::optional<int> steps = dragStepsAsked(argc, argv)) {
        if (*steps == 0) {
            std::fprintf(stderr, "--drag-steps takes a whole number of steps, at least 1\n");
            return 2;
        }
        return runDragSteps(*form, *steps);
    }
    return runBenchmarksWithRatios(argc, argv);
}
