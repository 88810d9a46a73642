#pragma once

#include "platform/runtime/Point.h"

#include <cstdint>

namespace platform {

// Fills x, then y, with the pointer's screen position in physical pixels. Returns non-zero on
// success; on failure the point is left as it was.
std::int32_t GetCursorPos(Point& point);

// Milliseconds since the system started, kept to 32 bits and read as signed: after 2^31 - 1 ms
// the reading jumps to -2^31.
std::int32_t GetTickCount();

} // namespace platform
