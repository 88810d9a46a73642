#pragma once

#include <cstddef>
#include <cstdint>

namespace sweep {

// What the sweep keeps between its steps, and between its runs: written and read by the sweep
// alone, left as the last run left it. A window that runs the sweep is built on it.
struct SweepState
{
    // Sweeps started through the event pump nest on the one thread's stack. A Start past either
    // bound nests nothing: the sweep running then starts over in its place, at its next test of
    // SweepRunning, with a clean picture. Deeper nesting would show nothing more, since only the
    // innermost sweep is seen, while each level holds its stack and ends a step at the next End.
    static constexpr std::int32_t MaxNestedSweeps { 64 };
    // A sweep nests only while this much stack is left: its own frames to the next level, about
    // 4 KB, and the deepest handler its pumps run, under 48 KB on X11 (an error's message box, a
    // button's text), with room for heavier styles and fonts.
    static constexpr std::size_t StackForANestedSweep { std::size_t { 128 } * 1024 };

    std::int16_t LastRowY { -1 };
    std::int16_t RowY { 0 };
    std::int16_t LastRowX { -1 };
    std::int16_t RowX { 0 };
    float RowScale { 0 };
    std::int16_t PlotWidth { 0 };
    std::int16_t PlotHeight { 0 };
    std::int32_t ActiveSweeps { 0 };
    // A Start turned away at the nesting bound, which the innermost sweep takes up by starting
    // over.
    bool SweepRestart { false };
};

} // namespace sweep
