#include "platform/testing/TestSeams.h"

#include "platform/system/SystemErrorReport.h"

namespace platform {

namespace {

// The only process-wide state of a test program: each member is null, or false, or the system's
// own report, unless a test has replaced that part of the world. Made at its first use, so that
// no other file's start-up can find it unmade.
Seams& state()
{
    static Seams seams { .errorReporter = &systemErrorReport() };
    return seams;
}

} // namespace

const Seams& seams() { return state(); }

namespace testing {

void setTickSource(TickSource* source) { state().tickSource = source; }
void setPointerSource(PointerSource* source) { state().pointerSource = source; }
void setPumpObserver(PumpObserver* observer) { state().pumpObserver = observer; }
void setErrorReporter(ErrorReporter* reporter)
{
    state().errorReporter = reporter ? reporter : &systemErrorReport();
}
void setStackGauge(StackGauge* gauge) { state().stackGauge = gauge; }
void holdTimers(bool held) { state().timersHeld = held; }
void refuseCreation(Creation creation) { state().refusedCreation = creation; }
void drawOffscreen(bool offscreen) { state().offscreen = offscreen; }
void takeScreenBitsPerPixel(int bits) { state().screenBitsPerPixel = bits; }
void takeUnderWine(std::optional<bool> underWine) { state().underWine = underWine; }

} // namespace testing

} // namespace platform
