#pragma once

#include <cstdint>

namespace platform {

class DeviceContext;

// The raster operation that copies the source as it is (SRCCOPY). Named apart from the system's
// own macro, so that a backend's file can include both.
inline constexpr std::uint32_t SourceCopy = 0x00CC0020;

// Copies a block of pixels from one device context to another, or within one: an overlapping
// copy behaves as if the source were read whole before the destination is written. Both blocks
// are clipped to their surfaces. Only SourceCopy is supported; returns zero for any other raster
// operation, or when either context is null, and non-zero otherwise.
std::int32_t BitBlt(DeviceContext* destination, std::int32_t x, std::int32_t y, std::int32_t width,
    std::int32_t height, DeviceContext* source, std::int32_t sourceX, std::int32_t sourceY,
    std::uint32_t rasterOperation);

} // namespace platform
