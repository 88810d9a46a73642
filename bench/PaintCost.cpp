// What showing one sweep step costs on a real X server, in this process and in the server: the
// step's scroll and segments through the platform layer, each followed by the pass of the event
// pump that puts it on the screen; between steps it idles instead of pumping in a wait. The run
// bench starts this once per screen scale and sets the figures beside the floor's.
//
//   korvane_paint_cost STEPS
//
// Prints one "per-step ..." line; exits 1 when it cannot show its window.

#include "bench/CpuTime.h"
#include "platform/controls/Layout.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/Window.h"
#include "platform/runtime/Numeric.h"
#include "platform/system/Application.h"
#include "platform/system/EventPump.h"
#include "sweep/ScopeDisplay.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The program's plot at 96 dpi: 529 x 454 px inside a 2-px border, 15 twips a pixel.
constexpr std::int32_t OuterWidthTwips { (529 + 4) * 15 };
constexpr std::int32_t OuterHeightTwips { (454 + 4) * 15 };
constexpr platform::Colour PlotBackground { platform::rgb(64, 64, 64) };
constexpr int WarmUpSteps { 100 };
// Long enough for the window manager to map the window and the toolkit to paint it.
constexpr auto ShowTime { 500ms };

void pumpFor(Clock::duration span)
{
    const auto until = Clock::now() + span;
    while (Clock::now() < until) {
        platform::pumpEvents();
        std::this_thread::sleep_for(1ms);
    }
}

// Rows that swing over most of the plot, so that the segments have a height as in a sweep.
sweep::TraceSegment rowsAt(int step, std::int16_t height, int phase)
{
    const auto rowOf = [height, phase](int k) {
        return static_cast<std::int16_t>((k * 37 + phase) % (height - 8) + 4);
    };
    return { rowOf(step), rowOf(step + 1) };
}

class SweepSteps final
{
public:
    explicit SweepSteps(platform::PictureBox& signal)
        : m_signal { signal }
        , m_width { platform::toInt16(signal.innerWidth()) }
        , m_height { platform::toInt16(signal.innerHeight()) }
    {
        sweep::preparePlot(m_signal, &m_width, m_height);
    }

    std::int16_t width() const { return m_width; }
    std::int16_t height() const { return m_height; }

    void step(int index)
    {
        const std::int16_t scrollWidth = platform::subtract16(m_width, sweep::ScrollPixels);
        sweep::scrollPlot(m_signal, scrollWidth, m_height);
        platform::pumpEvents();
        sweep::drawSegments(m_signal, platform::subtract16(scrollWidth, 5),
            platform::subtract16(scrollWidth, 1), rowsAt(index, m_height, 0),
            rowsAt(index, m_height, 101));
        platform::pumpEvents();
    }

private:
    platform::PictureBox& m_signal;
    std::int16_t m_width { 0 };
    std::int16_t m_height { 0 };
};

} // namespace

int main(int argc, char** argv)
{
    const int steps = argc == 2 ? std::atoi(argv[1]) : 0;
    if (steps <= 0) {
        std::fprintf(stderr, "usage: korvane_paint_cost STEPS\n");
        return 2;
    }
    // The figures are about the program on X; an inherited choice of another platform would
    // void them.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    platform::Application application;
    platform::Window window { "Korvane paint cost", OuterWidthTwips, OuterHeightTwips };
    platform::PictureBox signal { window, { { 0, 0, OuterWidthTwips, OuterHeightTwips }, 0 },
        PlotBackground };
    window.show();
    pumpFor(ShowTime);
    SweepSteps sweep { signal };
    for (int i = 0; i < WarmUpSteps; ++i)
        sweep.step(i);
    const bench::CostSnapshot before = bench::costSnapshot();
    Clock::duration busy {};
    for (int i = 0; i < steps; ++i) {
        const auto start = Clock::now();
        sweep.step(i);
        busy += bench::idleUntilNextStep(start);
    }
    bench::printCostPerStep(
        sweep.width(), sweep.height(), steps, before, bench::costSnapshot(), busy);
    return 0;
}
