#pragma once

#include "platform/controls/Colour.h"
#include "platform/controls/Layout.h"

#include <cstdint>

// The window as it is first shown: its title, its client area and the place of every control,
// in twips. The form builds itself from these, and the test harness finds and drives the real
// window by them, so that the two cannot drift apart.
namespace layout {

inline constexpr char Title[] { "Korvane" };

inline constexpr std::int32_t ClientWidth { 9375 };
inline constexpr std::int32_t ClientHeight { 7050 };

inline constexpr platform::ControlPlace ExitPlace { { 8400, 5280, 855, 1575 }, 5 };
inline constexpr platform::ControlPlace YReadoutPlace { { 8280, 3840, 855, 615 }, 4 };
inline constexpr platform::ControlPlace XReadoutPlace { { 8280, 2880, 855, 615 }, 3 };
inline constexpr platform::ControlPlace EndPlace { { 8220, 420, 975, 375 }, 2 };
// The top 60 twips lie above the client area: the visible part is as high as End.
inline constexpr platform::ControlPlace StartPlace { { 8220, -60, 975, 435 }, 1 };
inline constexpr platform::ControlPlace SignalPlace { { 180, 60, 7995, 6870 }, 0 };
inline constexpr platform::ControlPlace CaptionPlace { { 8400, 1680, 735, 975 }, 6 };

inline constexpr platform::Colour PlotBackground { platform::rgb(64, 64, 64) };

} // namespace layout
