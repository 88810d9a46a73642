#include "tests/ExpectedPlot.h"

#include "app/FormLayout.h"
#include "platform/testing/UserActions.h"

#include <cmath>
#include <gtest/gtest.h>

namespace korvane::testing {

namespace {

// At 96 dpi 15 twips make a pixel and the sunken border takes 2 of them on each side; a screen
// of another resolution has that many pixels times its dots per inch over 96.
int innerPixels(std::int32_t twips, double scale)
{
    return static_cast<int>(std::lround((twips / 15.0 - 2 * 2) * scale));
}

} // namespace

ExpectedPlot::ExpectedPlot(const platform::Window& window)
    : ExpectedPlot { platform::testing::dotsPerInch(window) }
{ }

ExpectedPlot::ExpectedPlot(std::int32_t dotsPerInch)
{
    const double scale = dotsPerInch / 96.0;
    m_width = innerPixels(layout::SignalPlace.rect.width, scale);
    m_height = innerPixels(layout::SignalPlace.rect.height, scale);
}

float ExpectedPlot::rowScale() const { return static_cast<float>(m_height) / 256.0F; }

int ExpectedPlot::rowOf(double signal) const
{
    const double row = (254 - signal) * rowScale();
    // The program rounds a single-precision sample; this works in double, so a row within a
    // hair of a half could go either way, and a case that lands there proves nothing.
    if (std::abs(row - std::floor(row) - 0.5) < 1e-3)
        ADD_FAILURE() << "row " << row << " lies on a half; choose another case";
    return static_cast<int>(std::lround(row)) - 1;
}

int ExpectedPlot::rowOfPointer(std::int32_t coordinate, std::int32_t tick) const
{
    const double phase = static_cast<float>(tick) / 1000.0 * 6.2906;
    return rowOf(coordinate / 10.0 * std::sin(phase) + 128);
}

} // namespace korvane::testing
