#pragma once

#include "platform/seams/Seams.h"

#include <optional>

namespace platform::testing {

// Replace one part of the world for the program's code; null puts the system back.
void setTickSource(TickSource* source);
void setPointerSource(PointerSource* source);
void setPumpObserver(PumpObserver* observer);
void setErrorReporter(ErrorReporter* reporter);
void setStackGauge(StackGauge* gauge);
void holdTimers(bool held);
// Before the Application is made: the program that the shipped seams link refuses to start
// without a desktop to show its window on.
void drawOffscreen(bool offscreen);
// What the Windows backend takes the system to be: a screen of so many bits a pixel (0: the
// screen's own), and Wine or Windows (unset: whichever runs the test).
void takeScreenBitsPerPixel(int bits);
void takeUnderWine(std::optional<bool> underWine);

} // namespace platform::testing
