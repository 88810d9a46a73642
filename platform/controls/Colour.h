#pragma once

#include <cstdint>

namespace platform {

// One number per colour: red + 256 * green + 65536 * blue, each component 0..255.
using Colour = std::int32_t;

constexpr Colour rgb(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
constexpr int redOf(Colour colour) { return colour & 0xFF; }
constexpr int greenOf(Colour colour) { return (colour >> 8) & 0xFF; }
constexpr int blueOf(Colour colour) { return (colour >> 16) & 0xFF; }

} // namespace platform
