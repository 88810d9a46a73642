#include "sweep/ScopeDisplay.h"

#include "platform/controls/PictureBox.h"
#include "platform/runtime/Numeric.h"
#include "platform/system/BitBlt.h"
#include "platform/system/EventPump.h"

namespace sweep {

namespace {

void drawTraceSegment(platform::PictureBox& signal, std::int16_t fromColumn, std::int16_t toColumn,
    TraceSegment segment, platform::Colour colour)
{
    signal.drawLine(platform::toSingle(fromColumn), platform::toSingle(segment.fromRow),
        platform::toSingle(toColumn), platform::toSingle(segment.toRow), colour);
}

} // namespace

void preparePlot(
    platform::PictureBox& signal, const std::int16_t* sharedPlotWidth, std::int16_t plotHeight)
{
    signal.clear();
    const double GridStep = platform::FloatingPointCheck::of(
        [](double height) { return height / GraticuleLines; }, static_cast<double>(plotHeight));
    // Each line lies one subtraction above the last, so the positions carry that rounding.
    double GridY = platform::subtract16(plotHeight, 1);
    for (int line = 0; line < GraticuleLines; ++line) {
        const float y = platform::toSingle(GridY);
        signal.drawLine(0, y, platform::toSingle(*sharedPlotWidth), y, GraticuleColour);
        GridY -= GridStep;
        platform::pumpEvents();
    }
}

void scrollPlot(platform::PictureBox& signal, std::int16_t plotWidth, std::int16_t plotHeight)
{
    platform::DeviceContext* destination = signal.deviceContext();
    platform::DeviceContext* source = signal.deviceContext();
    // A failed copy only leaves the picture where it was; the sweep goes on regardless.
    static_cast<void>(platform::BitBlt(
        destination, 0, 0, plotWidth, plotHeight, source, ScrollPixels, 0, platform::SourceCopy));
}

void drawSegments(platform::PictureBox& signal, std::int16_t prevColumn, std::int16_t newColumn,
    TraceSegment yTrace, TraceSegment xTrace)
{
    // Each trace sets the width it is drawn in, the X trace also when the Y trace drew nothing,
    // so that neither depends on what the other did.
    signal.setLineWidth(SegmentWidth);
    if (yTrace.fromRow != NoRow)
        drawTraceSegment(signal, prevColumn, newColumn, yTrace, YTraceColour);
    signal.setLineWidth(SegmentWidth);
    if (xTrace.fromRow != NoRow)
        drawTraceSegment(signal, prevColumn, newColumn, xTrace, XTraceColour);
}

} // namespace sweep
