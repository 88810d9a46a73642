#include "app/OscilloscopeForm.h"
#include "platform/EventPump.h"
#include "platform/Numeric.h"
#include "platform/Stack.h"
#include "platform/SystemCalls.h"
#include "sweep/ScopeDisplay.h"
#include "sweep/SignalModel.h"

namespace {

constexpr double SignalUnitsPerPlot { 256 };

// Counts the sweeps on the stack, also when one ends by an error.
class NestingScope final
{
public:
    explicit NestingScope(std::int32_t& depth)
        : m_depth { ++depth }
    { }
    ~NestingScope() { --m_depth; }

    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;

private:
    std::int32_t& m_depth;
};

// The first sweep always runs: nothing else could take up its Start.
bool roomForAnotherSweep(std::int32_t activeSweeps)
{
    return activeSweeps == 0
        || (activeSweeps < OscilloscopeForm::MaxNestedSweeps
            && platform::stackBytesLeft() >= OscilloscopeForm::StackForANestedSweep);
}

} // namespace

void OscilloscopeForm::SAMPLER(const std::int16_t& period)
{
    if (!roomForAnotherSweep(ActiveSweeps)) {
        SweepRestart = true;
        return;
    }
    const NestingScope nesting { ActiveSweeps };
    do {
        SweepRestart = false;
        sweepFromTheStart(period);
    } while (SweepRestart);
}

void OscilloscopeForm::sweepFromTheStart(const std::int16_t& period)
{
    PlotWidth = platform::toInt16(Signal.innerWidth());
    PlotHeight = platform::toInt16(Signal.innerHeight());
    RowScale = platform::toSingle(platform::FloatingPointCheck {}.check(
        static_cast<double>(PlotHeight) / SignalUnitsPerPlot));
    LastRowY = sweep::NoRow;
    LastRowX = sweep::NoRow;
    sweep::preparePlot(Signal, &PlotWidth, PlotHeight);
    PlotWidth = platform::subtract16(PlotWidth, sweep::ScrollPixels);
    const std::int16_t PrevColumn = platform::subtract16(PlotWidth, 5);
    const std::int16_t NewColumn = platform::subtract16(PlotWidth, 1);

    // Left for a restart also when End came after it: a nested sweep would still have cleared
    // the plot and drawn its graticule.
    while (SweepRunning != platform::False && !SweepRestart) {
        const std::int32_t t0 = platform::GetTickCount();
        const std::int64_t StepDeadline = std::int64_t { t0 } + period;
        const float SampleY = sweep::sampleAt(CursorY, platform::GetTickCount());
        const float SampleX = sweep::sampleAt(CursorX, platform::GetTickCount());
        sweep::scrollPlot(Signal, PlotWidth, PlotHeight);
        platform::pumpEvents();
        RowY = sweep::rowOf(SampleY, RowScale);
        RowX = sweep::rowOf(SampleX, RowScale);
        sweep::drawSegments(Signal, PrevColumn, NewColumn, { .fromRow = LastRowY, .toRow = RowY },
            { .fromRow = LastRowX, .toRow = RowX });
        LastRowY = RowY;
        LastRowX = RowX;
        // Spins through the pump rather than sleeping, so clicks and ticks are handled as
        // they come; the flag is not looked at until the step is over.
        do
            platform::pumpEvents();
        while (!sweep::deadlineReached(t0, platform::GetTickCount(), StepDeadline));
    }
}
