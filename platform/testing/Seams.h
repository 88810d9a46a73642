#pragma once

#include "platform/SeamPoints.h"

namespace platform::testing {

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

} // namespace platform::testing
