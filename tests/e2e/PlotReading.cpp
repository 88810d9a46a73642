/*
 * Reduces a picture to measurements, one column at a time. rowsOf() finds a colour's rows in a
 * column, and runsOf(), countOf() and centreRows() work from such rows. For a swinging trace,
 * centreRows() gives one value per column and crestOffsets() finds the peaks in them; its offsets
 * count from the fromColumn given to centreRows(), not from the picture's edge.
 */
#include "PlotReading.h"

#include <algorithm>

namespace e2e {

std::vector<int> rowsOf(const Picture& picture, int column, Rgb colour)
{
    std::vector<int> rows;
    for (int y = 0; y < picture.height(); ++y)
        if (picture.at(column, y) == colour)
            rows.push_back(y);
    return rows;
}

// The rows must ascend without repeats: 3, 4, 5, 9 give a run of 3 from row 3 and a run of 1 from
// row 9.
std::vector<Run> runsOf(const std::vector<int>& sortedRows)
{
    std::vector<Run> runs;
    for (const int row : sortedRows) {
        if (!runs.empty() && runs.back().first + runs.back().length == row)
            ++runs.back().length;
        else
            runs.push_back({ row, 1 });
    }
    return runs;
}

bool isTrace(Rgb colour) { return colour == Red || colour == Green; }

std::optional<int> leftmostTraceColumn(const Picture& picture)
{
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (isTrace(picture.at(x, y)))
                return x;
    return std::nullopt;
}

bool traced(const Picture& picture) { return leftmostTraceColumn(picture).has_value(); }

std::size_t countOf(const Picture& picture, Rgb colour, int fromColumn, int toColumn)
{
    std::size_t count { 0 };
    // Both ends are included and clipped to the picture, so a range wholly outside it counts 0.
    for (int x = std::max(fromColumn, 0); x <= std::min(toColumn, picture.width() - 1); ++x)
        count += rowsOf(picture, x, colour).size();
    return count;
}

std::vector<std::optional<double>> centreRows(
    const Picture& picture, Rgb colour, int fromColumn, int toColumn)
{
    std::vector<std::optional<double>> centres;
    for (int x = fromColumn; x <= toColumn; ++x) {
        const auto rows = rowsOf(picture, x, colour);
        if (rows.empty()) {
            // An empty entry keeps index i standing for column fromColumn + i.
            centres.emplace_back();
            continue;
        }
        double sum { 0 };
        for (const int row : rows)
            sum += row;
        centres.emplace_back(sum / static_cast<double>(rows.size()));
    }
    return centres;
}

std::optional<Extent> extentOf(const std::vector<std::optional<double>>& values)
{
    std::optional<Extent> extent;
    for (const auto& value : values) {
        if (!value)
            continue;
        // Starting from the first value present, not from 0, keeps 0 from posing as the least.
        if (!extent)
            extent = Extent { *value, *value };
        extent->least = std::min(extent->least, *value);
        extent->greatest = std::max(extent->greatest, *value);
    }
    return extent;
}

namespace {

bool leastAround(const std::vector<std::optional<double>>& centres, std::size_t at, int reach)
{
    const auto span = static_cast<std::size_t>(reach);
    // Columns closer than `reach` to either end cannot be judged on both sides and never count.
    if (at < span || at + span >= centres.size() || !centres[at])
        return false;
    for (std::size_t i = at - span; i <= at + span; ++i)
        if (!centres[i] || *centres[i] < *centres[at])
            return false;
    return true;
}

} // namespace

std::vector<int> crestOffsets(const std::vector<std::optional<double>>& centres, int reach)
{
    const auto extent = extentOf(centres);
    std::vector<int> crests;
    if (!extent)
        return crests;
    // Rows grow downwards, so the upper quarter has the small values: for rows 100 to 300 the
    // limit is 100 + 100 / 2 = 150.
    const double upperQuarter { extent->least + extent->halfSpan() / 2 };
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int offset { static_cast<int>(i) };
        // leastAround() has to come first, as it makes sure that centres[i] holds a value.
        if (!leastAround(centres, i, reach) || *centres[i] > upperQuarter)
            continue;
        // Keeps the first column of a flat top: with a reach of 5, columns 40, 41 and 42 give only
        // 40.
        if (crests.empty() || offset - crests.back() > reach)
            crests.push_back(offset);
    }
    return crests;
}

} // namespace e2e
