#pragma once

#include "platform/seams/Seams.h"

#include <optional>

namespace platform::testing {

// The testing library (platform/testing/ and each backend's testing/ part) is the tests' one
// way into the platform layer, and the shipped program does not link it; no product header
// names it. What it may touch:
//   - the seams, which it alone defines in a test program (below);
//   - a control's public members, and its backend side through impl(): read through a const
//     control, changed only as the system changes it, by posting the system's own messages and
//     events (UserActions.h), and read back with the system's and the toolkit's own calls
//     (ControlState.h);
//   - the picture's pixels, written only by setPixel, as a drawing of the program would.
// It adds no member to a product class for its own use.

// Replace one part of the world for the program's code; null puts the system back.
void setTickSource(TickSource* source);
void setPointerSource(PointerSource* source);
void setPumpObserver(PumpObserver* observer);
void setErrorReporter(ErrorReporter* reporter);
void setStackGauge(StackGauge* gauge);
void holdTimers(bool held);
// Creation::Nothing makes everything again.
void refuseCreation(Creation creation);
// Before the Application is made: the program that the shipped seams link refuses to start
// without a desktop to show its window on.
void drawOffscreen(bool offscreen);
// What the Windows backend takes the system to be: a screen of so many bits a pixel (0: the
// screen's own), and Wine or Windows (unset: whichever runs the test).
void takeScreenBitsPerPixel(int bits);
void takeUnderWine(std::optional<bool> underWine);

} // namespace platform::testing
