#include "sweep/Sampler.h"

#include "platform/controls/PictureBox.h"
#include "platform/runtime/Numeric.h"
#include "platform/system/EventPump.h"
#include "platform/system/Stack.h"
#include "platform/system/SystemCalls.h"
#include "sweep/ScopeDisplay.h"
#include "sweep/SignalModel.h"

namespace sweep {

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
        || (activeSweeps < SweepState::MaxNestedSweeps
            && platform::stackBytesLeft() >= SweepState::StackForANestedSweep);
}

// The set-up and the steps, until SweepRunning is found false or a restart is asked for.
void sweepFromTheStart(SweepState& s, const SweepWindow& window, const std::int16_t& period)
{
    s.PlotWidth = platform::toInt16(window.Signal.innerWidth());
    s.PlotHeight = platform::toInt16(window.Signal.innerHeight());
    s.RowScale = platform::toSingle(
        platform::FloatingPointCheck::of([](double height) { return height / SignalUnitsPerPlot; },
            static_cast<double>(s.PlotHeight)));
    s.LastRowY = NoRow;
    s.LastRowX = NoRow;
    preparePlot(window.Signal, &s.PlotWidth, s.PlotHeight);
    s.PlotWidth = platform::subtract16(s.PlotWidth, ScrollPixels);
    const std::int16_t PrevColumn = platform::subtract16(s.PlotWidth, 5);
    const std::int16_t NewColumn = platform::subtract16(s.PlotWidth, 1);

    // Left for a restart also when End came after it: a nested sweep would still have cleared
    // the plot and drawn its graticule.
    while (window.SweepRunning != platform::False && !s.SweepRestart) {
        const std::int32_t t0 = platform::GetTickCount();
        const std::int64_t StepDeadline = std::int64_t { t0 } + period;
        const float SampleY = sampleAt(window.CursorY, platform::GetTickCount());
        const float SampleX = sampleAt(window.CursorX, platform::GetTickCount());
        scrollPlot(window.Signal, s.PlotWidth, s.PlotHeight);
        platform::pumpEvents();
        s.RowY = rowOf(SampleY, s.RowScale);
        s.RowX = rowOf(SampleX, s.RowScale);
        drawSegments(window.Signal, PrevColumn, NewColumn,
            { .fromRow = s.LastRowY, .toRow = s.RowY }, { .fromRow = s.LastRowX, .toRow = s.RowX });
        s.LastRowY = s.RowY;
        s.LastRowX = s.RowX;
        // Spins through the pump rather than sleeping, so clicks and ticks are handled as
        // they come; the flag is not looked at until the step is over.
        do
            platform::pumpEvents();
        while (!deadlineReached(t0, platform::GetTickCount(), StepDeadline));
    }
}

} // namespace

void sample(SweepState& state, const SweepWindow& window, const std::int16_t& period)
{
    if (!roomForAnotherSweep(state.ActiveSweeps)) {
        state.SweepRestart = true;
        return;
    }
    const NestingScope nesting { state.ActiveSweeps };
    do {
        state.SweepRestart = false;
        sweepFromTheStart(state, window, period);
    } while (state.SweepRestart);
}

void restartOnNewPicture(SweepState& state)
{
    // With no sweep to take it up, the next Start would only find it.
    if (state.ActiveSweeps > 0)
        state.SweepRestart = true;
}

} // namespace sweep
