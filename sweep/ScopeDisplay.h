#pragma once

#include "platform/controls/Colour.h"

#include <cstdint>

namespace platform {
class PictureBox;
}

namespace sweep {

inline constexpr platform::Colour GraticuleColour { platform::rgb(128, 128, 0) };
inline constexpr platform::Colour YTraceColour { platform::rgb(0, 255, 0) };
inline constexpr platform::Colour XTraceColour { platform::rgb(255, 0, 0) };
inline constexpr std::int16_t GraticuleLines { 10 };
inline constexpr std::int16_t ScrollPixels { 4 };
inline constexpr std::int16_t SegmentWidth { 2 };
// A last row with this value marks that the trace has no previous point.
inline constexpr std::int16_t NoRow { -1 };

// One trace's segment of a step: from the row of its previous point to the row of its new one.
struct TraceSegment
{
    std::int16_t fromRow { NoRow };
    std::int16_t toRow { NoRow };
};

// Clears the plot and draws the graticule across it in the picture box's current line width,
// passing through the event pump after each line. The width is the sweeps' shared field, read
// through the pointer at every line: a sweep started from the pump narrows it, and the lines
// still to come reach only that far.
void preparePlot(
    platform::PictureBox& signal, const std::int16_t* sharedPlotWidth, std::int16_t plotHeight);

// Moves the band of the plot `ScrollPixels` to the left by one block copy of itself; the
// rightmost columns keep what they held. A failed copy leaves the picture where it was.
void scrollPlot(platform::PictureBox& signal, std::int16_t plotWidth, std::int16_t plotHeight);

// Joins each trace's previous point to its new one, the Y trace in green, then the X trace in
// red over it; a trace whose segment starts at NoRow gets none.
void drawSegments(platform::PictureBox& signal, std::int16_t prevColumn, std::int16_t newColumn,
    TraceSegment yTrace, TraceSegment xTrace);

} // namespace sweep
