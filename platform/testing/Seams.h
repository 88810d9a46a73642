#pragma once

#include "platform/Seams.h"

namespace platform::testing {

// Replace one part of the world for the program's code; null puts the system back.
void setTickSource(TickSource* source);
void setPointerSource(PointerSource* source);
void setPumpObserver(PumpObserver* observer);
void setErrorReporter(ErrorReporter* reporter);
void setStackGauge(StackGauge* gauge);
void holdTimers(bool held);

} // namespace platform::testing
