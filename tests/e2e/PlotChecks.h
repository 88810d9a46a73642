#pragma once

#include "KorvaneTest.h"
#include "PlotReading.h"

#include <gtest/gtest.h>
#include <string>

namespace e2e {

std::string hex(Rgb colour);

// Passes when the column holds nothing but the background and the ten graticule lines, each
// `width` rows thick about its row as the toolkit places a line of that width on pixels.
::testing::AssertionResult hasGraticule(const Picture& plot, int column, int width);

std::size_t tracePixels(const Picture& plot, int fromColumn, int toColumn);
std::size_t differingPixels(const Picture& a, const Picture& b);

} // namespace e2e
