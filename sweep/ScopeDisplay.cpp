#include "sweep/ScopeDisplay.h"

#include "platform/Numeric.h"
#include "platform/PictureBox.h"
#include "platform/Program.h"
#include "platform/SystemCalls.h"

namespace sweep {

namespace {

void drawTraceSegment(platform::PictureBox& signal, std::int16_t fromColumn, std::int16_t fromRow,
    std::int16_t toColumn, std::int16_t toRow, platform::Colour colour)
{
    signal.drawLine(platform::toSingle(fromColumn), platform::toSingle(fromRow),
        platform::toSingle(toColumn), platform::toSingle(toRow), colour);
}

} // namespace

void preparePlot(
    platform::PictureBox& signal, const std::int16_t& plotWidth, std::int16_t plotHeight)
{
    signal.clear();
    const double GridStep
        = platform::FloatingPointCheck {}.check(static_cast<double>(plotHeight) / GraticuleLines);
    // Each line lies one subtraction above the last, so the positions carry that rounding.
    double GridY = platform::subtract16(plotHeight, 1);
    for (int line = 0; line < GraticuleLines; ++line) {
        const float y = platform::toSingle(GridY);
        signal.drawLine(0, y, platform::toSingle(plotWidth), y, GraticuleColour);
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
        destination, 0, 0, plotWidth, plotHeight, source, ScrollPixels, 0, platform::SRCCOPY));
}

void drawSegments(platform::PictureBox& signal, std::int16_t prevColumn, std::int16_t newColumn,
    std::int16_t lastRowY, std::int16_t rowY, std::int16_t lastRowX, std::int16_t rowX)
{
    signal.setLineWidth(SegmentWidth);
    if (lastRowY != NoRow)
        drawTraceSegment(signal, prevColumn, lastRowY, newColumn, rowY, YTraceColour);
    signal.setLineWidth(SegmentWidth);
    if (lastRowX != NoRow)
        drawTraceSegment(signal, prevColumn, lastRowX, newColumn, rowX, XTraceColour);
}

} // namespace sweep
