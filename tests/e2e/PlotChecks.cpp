/*
 * Turns pixels of a captured plot into test verdicts and counts, using the column scans of
 * PlotReading. hasGraticule() first rules out foreign colours, then counts the lines, then checks
 * the place and thickness of each, and reports the first mismatch.
 */
#include "PlotChecks.h"

#include <cmath>
#include <cstdio>

namespace e2e {

namespace {

constexpr int GraticuleLines { 10 };

double graticuleRow(int line)
{
    return (PlotHeight - 1) - line * static_cast<double>(PlotHeight) / GraticuleLines;
}

} // namespace

std::string hex(Rgb colour)
{
    char text[8] {};
    std::snprintf(text, sizeof text, "#%06X", colour);
    return text;
}

::testing::AssertionResult hasGraticule(const Picture& plot, int column, int width)
{
    for (int y = 0; y < plot.height(); ++y)
        if (const Rgb colour = plot.at(column, y); colour != DarkGrey && colour != Olive)
            return ::testing::AssertionFailure()
                << "column " << column << " row " << y << " is " << hex(colour);
    const auto runs = runsOf(rowsOf(plot, column, Olive));
    if (runs.size() != GraticuleLines)
        return ::testing::AssertionFailure()
            << "column " << column << " has " << runs.size() << " graticule lines";
    for (int line = 0; line < GraticuleLines; ++line) {
        const Run run { runs[static_cast<std::size_t>(GraticuleLines - 1 - line)] };
        const double row { graticuleRow(line) };
        // Compares the centres of the run's first and last pixels with the row. For width 1 and
        // row 39 the tolerance is 1, so pixel row 38 or 39 passes and 40, centred on 40.5, fails.
        const bool placed { std::abs(run.first + 0.5 - row) <= width / 2.0 + 0.5
            && std::abs(run.first + run.length - 0.5 - row) <= width / 2.0 + 0.5 };
        if (run.length != width || !placed)
            return ::testing::AssertionFailure()
                << "column " << column << ": line " << line << " for row " << row << " covers rows "
                << run.first << ".." << run.first + run.length - 1;
    }
    return ::testing::AssertionSuccess();
}

std::size_t tracePixels(const Picture& plot, int fromColumn, int toColumn)
{
    return countOf(plot, Red, fromColumn, toColumn) + countOf(plot, Green, fromColumn, toColumn);
}

std::size_t differingPixels(const Picture& a, const Picture& b)
{
    // The bounds are those of a, so b must be at least as large.
    std::size_t count { 0 };
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            count += a.at(x, y) != b.at(x, y) ? 1U : 0U;
    return count;
}

} // namespace e2e
