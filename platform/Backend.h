#pragma once

#include "platform/runtime/Point.h"

#include <cstddef>
#include <cstdint>

namespace platform {

class RuntimeError;

// The backend contract: everything that a backend supplies, in a folder of its own
// (platform/<backend>/) and one build target (korvane_platform_<backend>), resting on the base
// (platform/runtime/ and platform/seams/Seams.h) and on nothing above it.
//   - The members of the neutral headers' classes, with an Impl of each: Application and
//     endProgram (Application.h), Window, CommandButton, Label, PictureBox, TextBox and Timer.
//     It runs every handler through callHandler and reads seams().offscreen and
//     seams().timersHeld.
//   - BitBlt (BitBlt.h), on the DeviceContext that its PictureBox hands out.
//   - The functions below, which the wrappers above it (EventPump.h, Stack.h, SystemCalls.h,
//     SystemErrorReport.h) put the test seams in front of.
//   - In its CMakeLists.txt: korvane_embed_icon(<target>), KORVANE_BACKEND_TOOLKIT and
//     KORVANE_TEST_ENVIRONMENT; in platform/<backend>/testing/ its part of the testing library,
//     what platform/testing/UserActions.h declares.
// tests/contract/ checks what every backend must do; each backend's CMakeLists.txt says at its
// top what it implements and where it differs.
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

// The report of an error raised while the window was built, before any handler ran: as the
// system's other refusals of a start are reported.
void showStartError(const RuntimeError& error) noexcept;

} // namespace backend

} // namespace platform
