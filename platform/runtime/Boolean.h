#pragma once

#include <cstdint>

namespace platform {

// A Boolean held in 16 bits: true has all bits set. Readers take any non-zero value for true.
using Boolean = std::int16_t;
inline constexpr Boolean True = -1;
inline constexpr Boolean False = 0;

} // namespace platform
