#pragma once

#include "platform/Point.h"

#include <cstdint>

namespace platform {

class DeviceContext;

// Fills x, then y, with the pointer's screen position in physical pixels. Returns non-zero on
// success; on failure the point is left as it was.
std::int32_t GetCursorPos(Point& point);

// Milliseconds since the system started, kept to 32 bits and read as signed: after 2^31 - 1 ms
// the reading jumps to -2^31.
std::int32_t GetTickCount();

inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Copies a block of pixels from one device context to another, or within one: an overlapping
// copy behaves as if the source were read whole before the destination is written. Both blocks
// are clipped to their surfaces. Only SRCCOPY is supported; returns zero for any other raster
// operation, or when either context is null, and non-zero otherwise.
std::int32_t BitBlt(DeviceContext* destination, std::int32_t x, std::int32_t y, std::int32_t width,
    std::int32_t height, DeviceContext* source, std::int32_t sourceX, std::int32_t sourceY,
    std::uint32_t rasterOperation);

} // namespace platform
