#include "platform/Seams.h"

namespace platform {

namespace {

// The only process-wide state: each is null, or false, unless a test has replaced that part of
// the world.
TickSource* s_tickSource { nullptr };
PointerSource* s_pointerSource { nullptr };
PumpObserver* s_pumpObserver { nullptr };
ErrorReporter* s_errorReporter { nullptr };
bool s_timersHeld { false };

} // namespace

void setTickSource(TickSource* source) { s_tickSource = source; }
void setPointerSource(PointerSource* source) { s_pointerSource = source; }
void setPumpObserver(PumpObserver* observer) { s_pumpObserver = observer; }
void setErrorReporter(ErrorReporter* reporter) { s_errorReporter = reporter; }
void holdTimers(bool held) { s_timersHeld = held; }

TickSource* tickSource() { return s_tickSource; }
PointerSource* pointerSource() { return s_pointerSource; }
PumpObserver* pumpObserver() { return s_pumpObserver; }
ErrorReporter* errorReporter() { return s_errorReporter; }
bool timersHeld() { return s_timersHeld; }

} // namespace platform
