#pragma once

#include "platform/controls/Window.h"

#include <cstdint>

namespace korvane::testing {

// The window's plot as the layout and its screen's resolution make it, worked out here rather
// than read from the code that measures and draws it: the picture's size, the columns a step
// joins and the row that a signal value lands on.
class ExpectedPlot final
{
public:
    explicit ExpectedPlot(const platform::Window& window);
    // The same on a screen of that many dots per inch.
    explicit ExpectedPlot(std::int32_t dotsPerInch);

    // The picture's inner area in the screen's pixels.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // What a sweep narrows the plot to: the scroll never writes the last four columns.
    int sweptWidth() const { return m_width - 4; }
    // The columns that each step's segments join, the last of them just inside the swept width.
    int previousColumn() const { return sweptWidth() - 5; }
    int newestColumn() const { return sweptWidth() - 1; }
    int middleColumn() const { return (previousColumn() + newestColumn()) / 2; }

    // Pixels per signal unit: 256 units span the height.
    float rowScale() const;
    // The row of a signal value, 254 being the row just above the plot.
    int rowOf(double signal) const;
    // The row of the centre line, where a trace lies for a pointer at 0.
    int centreRow() const { return rowOf(128); }
    // The row of a pointer coordinate's sample at a tick count: a tenth of the coordinate
    // swings about the centre at 6.2906 radians a second.
    int rowOfPointer(std::int32_t coordinate, std::int32_t tick) const;

private:
    int m_width { 0 };
    int m_height { 0 };
};

} // namespace korvane::testing
