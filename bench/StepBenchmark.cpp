// What one step of the sweep costs in drawing, against redrawing the whole picture from its data
// at every step: the sweep keeps its picture and scrolls it, and this is the figure that choice
// rests on. Nothing here waits or fails on speed; it prints what it measured.

#include "bench/Figures.h"
#include "platform/controls/Colour.h"
#include "platform/controls/Layout.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/Window.h"
#include "platform/runtime/Numeric.h"
#include "platform/system/Application.h"
#include "platform/system/EventPump.h"
#include "platform/testing/TestSeams.h"
#include "sweep/ScopeDisplay.h"
#include "sweep/SignalModel.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// At 96 dpi, which the offscreen screen reports, 15 twips make a pixel.
constexpr std::int32_t TwipsPerPixel { 15 };
// The sunken border takes 2 px on each side.
constexpr std::int32_t BorderPixels { 4 };
constexpr platform::Colour PlotBackground { platform::rgb(64, 64, 64) };
// The sweep spreads 256 signal units over the plot's height.
constexpr double SignalUnitsPerPlot { 256 };
// Pointer coordinates that swing the traces over about 70 % and 95 % of the plot's height.
constexpr std::int32_t PointerY { 900 };
constexpr std::int32_t PointerX { 1200 };
constexpr std::int32_t StepMilliseconds { 50 };

struct PlotCase
{
    std::int16_t width { 0 };
    std::int16_t height { 0 };
    double stepTargetMicroseconds { 0 };
    int steps { 0 };
    int redraws { 0 };
};

// The first is the program's own plot; the second a plot as large as a 4K screen.
constexpr PlotCase Cases[] {
    { 529, 454, 300, 5000, 400 },
    { 3840, 2160, 5000, 2000, 200 },
};
constexpr int WarmUpSteps { 200 };
constexpr int WarmUpRedraws { 3 };

std::int32_t outerTwips(std::int16_t innerPixels)
{
    return (std::int32_t { innerPixels } + BorderPixels) * TwipsPerPixel;
}

// A window holding nothing but the picture box, so that the plot has exactly the size asked for.
class Plot final
{
public:
    Plot(std::int16_t width, std::int16_t height)
        : m_window { "Korvane step bench", outerTwips(width), outerTwips(height) }
        , m_signal { m_window, { { 0, 0, outerTwips(width), outerTwips(height) }, 0 },
            PlotBackground }
    {
        m_window.show();
        platform::pumpEvents();
    }

    platform::PictureBox& signal() { return m_signal; }

private:
    platform::Window m_window;
    platform::PictureBox m_signal;
};

struct TraceRows
{
    std::vector<std::int16_t> y;
    std::vector<std::int16_t> x;
};

// Rows as the sweep computes them, one per 50 ms step, for a pointer that stands still.
TraceRows sineRows(std::size_t count, std::int16_t plotHeight)
{
    const float rowScale = platform::toSingle(static_cast<double>(plotHeight) / SignalUnitsPerPlot);
    TraceRows rows;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t tick = static_cast<std::int32_t>(i) * StepMilliseconds;
        rows.y.push_back(sweep::rowOf(sweep::sampleAt(PointerY, tick), rowScale));
        rows.x.push_back(sweep::rowOf(sweep::sampleAt(PointerX, tick), rowScale));
    }
    return rows;
}

// The columns the sweep draws its newest segment between, for a plot of this width.
struct Columns
{
    std::int16_t scrollWidth { 0 };
    std::int16_t previous { 0 };
    std::int16_t newest { 0 };
};

Columns columnsFor(std::int16_t plotWidth)
{
    const std::int16_t scrollWidth = platform::subtract16(plotWidth, sweep::ScrollPixels);
    return { scrollWidth, platform::subtract16(scrollWidth, 5),
        platform::subtract16(scrollWidth, 1) };
}

// Segments of one trace that show at least in part across the plot.
std::size_t segmentsAcross(std::int16_t plotWidth)
{
    return static_cast<std::size_t>(columnsFor(plotWidth).newest / sweep::ScrollPixels) + 1;
}

// The least a scroll can cost in this process: a memmove of each of the plot's rows, as many
// bytes as the scroll moves, in a buffer of the plot's size. Timed after each step, so that it
// meets the machine as the step did.
class RowMoveFloor final
{
public:
    RowMoveFloor(std::int16_t width, std::int16_t height)
        : m_width { static_cast<std::size_t>(width) }
        , m_height { static_cast<std::size_t>(height) }
        , m_pixels(m_width * m_height, 0x404040)
    { }

    double microsecondsForOne()
    {
        const std::size_t moved = m_width - static_cast<std::size_t>(sweep::ScrollPixels);
        const auto start = Clock::now();
        for (std::size_t row = 0; row < m_height; ++row) {
            std::uint32_t* first = m_pixels.data() + row * m_width;
            std::memmove(first, first + sweep::ScrollPixels, moved * sizeof(std::uint32_t));
        }
        const auto end = Clock::now();
        // Read back, so that the moves cannot be left out as unused.
        m_sink = m_pixels[m_pixels.size() / 2];
        return bench::microseconds(end - start);
    }

private:
    std::size_t m_width;
    std::size_t m_height;
    std::vector<std::uint32_t> m_pixels;
    volatile std::uint32_t m_sink { 0 };
};

struct StepTimes
{
    std::vector<double> scroll;
    std::vector<double> segments;
    std::vector<double> step;
    // The two passes of the pump that put the scroll and then the segments on the screen, and
    // the step with them.
    std::vector<double> repaints;
    std::vector<double> shownStep;
    std::vector<double> floor;
};

StepTimes measureSteps(platform::PictureBox& signal, const PlotCase& plot, const TraceRows& rows)
{
    const Columns columns = columnsFor(plot.width);
    RowMoveFloor floor { plot.width, plot.height };
    StepTimes times;
    for (int i = 0; i < WarmUpSteps + plot.steps; ++i) {
        const auto k = static_cast<std::size_t>(i) + 1;
        const auto scrollStart = Clock::now();
        sweep::scrollPlot(signal, columns.scrollWidth, plot.height);
        const auto scrolled = Clock::now();
        // The sweep pumps here, and the pass shows the scroll.
        platform::pumpEvents();
        const auto drawStart = Clock::now();
        sweep::drawSegments(signal, columns.previous, columns.newest, { rows.y[k - 1], rows.y[k] },
            { rows.x[k - 1], rows.x[k] });
        const auto drawn = Clock::now();
        // The first pass of the step's wait shows the segments.
        platform::pumpEvents();
        const auto shown = Clock::now();
        const double floorTime = floor.microsecondsForOne();
        if (i < WarmUpSteps)
            continue;
        times.floor.push_back(floorTime);
        times.scroll.push_back(bench::microseconds(scrolled - scrollStart));
        times.segments.push_back(bench::microseconds(drawn - drawStart));
        times.step.push_back(bench::microseconds((scrolled - scrollStart) + (drawn - drawStart)));
        times.repaints.push_back(bench::microseconds((drawStart - scrolled) + (shown - drawn)));
        times.shownStep.push_back(bench::microseconds(shown - scrollStart));
    }
    return times;
}

// preparePlot pumps the events after each line, which would paint the window ten times over;
// the redraw from data is meant as drawing alone, so the lines go straight to drawLine at the
// positions preparePlot gives them, in the width a first sweep finds.
void drawGraticule(platform::PictureBox& signal, std::int16_t width, std::int16_t height)
{
    signal.setLineWidth(1);
    const double gridStep = static_cast<double>(height) / sweep::GraticuleLines;
    double gridY = platform::subtract16(height, 1);
    for (int line = 0; line < sweep::GraticuleLines; ++line) {
        const float y = platform::toSingle(gridY);
        signal.drawLine(0, y, platform::toSingle(width), y, sweep::GraticuleColour);
        gridY -= gridStep;
    }
}

// The picture the sweep shows after as many steps as fit across, drawn anew: the oldest segment
// at the left edge, the newest where the sweep draws it.
void redrawFromData(platform::PictureBox& signal, const PlotCase& plot, const TraceRows& rows)
{
    signal.clear();
    drawGraticule(signal, plot.width, plot.height);
    const Columns columns = columnsFor(plot.width);
    const std::size_t count = segmentsAcross(plot.width);
    for (std::size_t age = 0; age < count; ++age) {
        const auto shift = static_cast<int>(age) * sweep::ScrollPixels;
        const auto newest = static_cast<std::int16_t>(columns.newest - shift);
        const auto previous = static_cast<std::int16_t>(columns.previous - shift);
        const std::size_t k = count - age;
        sweep::drawSegments(
            signal, previous, newest, { rows.y[k - 1], rows.y[k] }, { rows.x[k - 1], rows.x[k] });
    }
}

std::vector<double> measureRedraws(
    platform::PictureBox& signal, const PlotCase& plot, const TraceRows& rows)
{
    std::vector<double> times;
    for (int i = 0; i < WarmUpRedraws + plot.redraws; ++i) {
        const auto start = Clock::now();
        redrawFromData(signal, plot, rows);
        const auto end = Clock::now();
        platform::pumpEvents();
        if (i >= WarmUpRedraws)
            times.push_back(bench::microseconds(end - start));
    }
    return times;
}

void printFigures(const char* operation, const std::vector<double>& times)
{
    std::printf("  %-44s median %9.1f µs   p99 %9.1f µs\n", operation, bench::median(times),
        bench::percentile(times, 0.99));
}

// With its ratio to the floor's median, measured in the same run.
void printFigures(const char* operation, const std::vector<double>& times, double floor)
{
    std::printf("  %-44s median %9.1f µs   p99 %9.1f µs   %6.2fx floor\n", operation,
        bench::median(times), bench::percentile(times, 0.99), bench::median(times) / floor);
}

void runCase(const PlotCase& plot)
{
    Plot scene { plot.width, plot.height };
    platform::PictureBox& signal = scene.signal();
    const auto width = platform::toInt16(signal.innerWidth());
    const auto height = platform::toInt16(signal.innerHeight());
    std::printf("\nplot %d x %d px (picture box %d x %d twips): %d steps, %d redraws\n", width,
        height, outerTwips(plot.width), outerTwips(plot.height), plot.steps, plot.redraws);
    if (width != plot.width || height != plot.height)
        std::printf(
            "  note: asked for %d x %d px; the screen is not at 96 dpi\n", plot.width, plot.height);
    const PlotCase actual { width, height, plot.stepTargetMicroseconds, plot.steps, plot.redraws };
    const std::size_t rowCount
        = static_cast<std::size_t>(WarmUpSteps + plot.steps) + segmentsAcross(width) + 1;
    const TraceRows rows = sineRows(rowCount, height);

    const StepTimes steps = measureSteps(signal, actual, rows);
    const std::vector<double> redraws = measureRedraws(signal, actual, rows);

    const double step = bench::median(steps.step);
    const double floor = bench::median(steps.floor);
    printFigures("floor: memmove of the plot's rows", steps.floor);
    printFigures("one step: scroll + two segments", steps.step, floor);
    std::printf("  %-44s target <= %.0f µs: median %s, p99 %s\n", "", plot.stepTargetMicroseconds,
        bench::verdict(step <= plot.stepTargetMicroseconds),
        bench::verdict(bench::percentile(steps.step, 0.99) <= plot.stepTargetMicroseconds));
    printFigures("  of which scroll (one BitBlt of the plot)", steps.scroll, floor);
    printFigures("  of which the two 2-px segments", steps.segments);
    printFigures("one step shown: with the two pump passes", steps.shownStep, floor);
    printFigures("  of which the passes, repainting", steps.repaints);
    std::printf("  %-44s %9.2fx\n", "shown step / step's drawing (medians)",
        bench::median(steps.shownStep) / step);
    char redrawName[64] {};
    std::snprintf(redrawName, sizeof redrawName, "redraw: clear, 10 lines, 2 x %zu segments",
        segmentsAcross(width));
    printFigures(redrawName, redraws);
    std::printf("  %-44s %9.1f\n", "redraw / step (medians)", bench::median(redraws) / step);
}

} // namespace

int main()
{
    // Drawing is measured without a display; an X server would only add its own noise. Whoever
    // sets QT_QPA_PLATFORM=xcb chooses otherwise.
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    platform::testing::drawOffscreen(!chosen || std::string_view { chosen } != "xcb");
    platform::Application application;
    // Unbuffered, so that a run cut short still shows what it measured.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("korvane_step_bench: one sweep step against a full redraw from data\n");
    const char* qtPlatform = std::getenv("QT_QPA_PLATFORM");
    std::printf("(%s backend%s%s; no waiting; the passes of the event pump that show the scroll "
                "and the segments are timed apart)\n",
        KORVANE_BACKEND_NAME, qtPlatform ? ", QT_QPA_PLATFORM=" : "", qtPlatform ? qtPlatform : "");
    for (const PlotCase& plot : Cases)
        runCase(plot);
    return 0;
}
