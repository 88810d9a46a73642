#pragma once

#include "tests/testing/Picture.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace e2e {

using harness::DarkGrey;
using harness::Green;
using harness::Olive;
using harness::Picture;
using harness::Red;
using harness::Rgb;

// A vertical stretch of one colour in a column: rows first .. first + length - 1.
struct Run
{
    int first { 0 };
    int length { 0 };

    friend bool operator==(const Run&, const Run&) = default;
};

std::vector<int> rowsOf(const Picture& picture, int column, Rgb colour);
std::vector<Run> runsOf(const std::vector<int>& sortedRows);

bool isTrace(Rgb colour);
// The leftmost column holding a pixel of either trace, if any does.
std::optional<int> leftmostTraceColumn(const Picture& picture);
// The graticule is drawn as wide as the last step's segments, and thin until a first step: a
// program that falls behind the clicks handles each queued Start or End inside the graticule of
// the sweep before, ahead of its first step, so only a step of the first sweep makes the
// later graticules wide. A trace shows that it has made two.
bool traced(const Picture& picture);
std::size_t countOf(const Picture& picture, Rgb colour, int fromColumn, int toColumn);

// The mean row of a colour in each column of [fromColumn, toColumn]; none where it is absent.
std::vector<std::optional<double>> centreRows(
    const Picture& picture, Rgb colour, int fromColumn, int toColumn);

struct Extent
{
    double least { 0 };
    double greatest { 0 };

    double middle() const { return (least + greatest) / 2; }
    double halfSpan() const { return (greatest - least) / 2; }
};

std::optional<Extent> extentOf(const std::vector<std::optional<double>>& values);

// Offsets of the highest points on the screen (least rows) of a swinging trace: the first
// column of each stretch that is the least within `reach` columns on both sides and lies in
// the upper quarter of the swing.
std::vector<int> crestOffsets(const std::vector<std::optional<double>>& centres, int reach);

} // namespace e2e
