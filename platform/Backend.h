#pragma once

#include "platform/Point.h"

#include <cstddef>
#include <cstdint>

namespace platform {

class RuntimeError;

// What each backend gives the neutral layer, besides the controls it implements. The neutral
// layer puts the test seams in front of these.
namespace backend {

// The system's own count of milliseconds since it started, wrapping after 2^32.
std::uint32_t millisecondsSinceStart();

// The pointer's position in physical pixels from the primary screen's top-left corner; false
// when the system could not tell, the point then left as it was.
bool readPointer(Point& point);

// Bytes between the caller's frame and the lowest address that the calling thread's stack may
// reach without a fault, as the system sets that limit now; 0 when the system cannot tell.
std::size_t stackBytesLeft();

// Runs every pending event, paints included, and returns without waiting.
void runPendingEvents();

// The system's report of an error that ended a handler: a line on standard error where there is
// one, and a message box naming it.
void showRuntimeError(const RuntimeError& error) noexcept;

} // namespace backend

} // namespace platform
