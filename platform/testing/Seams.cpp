#include "platform/testing/Seams.h"

namespace platform {

namespace {

// The only process-wide state of a test program: each member is null, or false, unless a test
// has replaced that part of the world.
Seams s_seams {};

} // namespace

const Seams& seams() { return s_seams; }

namespace testing {

void setTickSource(TickSource* source) { s_seams.tickSource = source; }
void setPointerSource(PointerSource* source) { s_seams.pointerSource = source; }
void setPumpObserver(PumpObserver* observer) { s_seams.pumpObserver = observer; }
void setErrorReporter(ErrorReporter* reporter) { s_seams.errorReporter = reporter; }
void setStackGauge(StackGauge* gauge) { s_seams.stackGauge = gauge; }
void holdTimers(bool held) { s_seams.timersHeld = held; }
void drawOffscreen(bool offscreen) { s_seams.offscreen = offscreen; }

} // namespace testing

} // namespace platform
