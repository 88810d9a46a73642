#pragma once

#include <cstdint>

namespace platform {

// A position on the screen in physical pixels, origin at the primary screen's top-left corner.
struct Point
{
    std::int32_t x { 0 };
    std::int32_t y { 0 };

    friend bool operator==(const Point&, const Point&) = default;
};

} // namespace platform
