#pragma once

#include "platform/Point.h"

#include <cstdint>

namespace platform {

class RuntimeError;

// The outside world, replaceable in tests so that every timing rule can be checked without
// sleeping. Each seam is null in the real program, which then asks the system.

class TickSource
{
public:
    virtual ~TickSource() = default;
    virtual std::uint32_t millisecondsSinceStart() = 0;
};

class PointerSource
{
public:
    virtual ~PointerSource() = default;
    virtual Point position() = 0;
};

// Runs at the start of every pass of the event pump, before the pending events are handled:
// what it posts is handled in that same pass.
class PumpObserver
{
public:
    virtual ~PumpObserver() = default;
    virtual void beforePass() = 0;
};

class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    virtual void report(const RuntimeError& error) = 0;
};

// A replaced tick source has no real time to follow, so while one is installed timers do not
// tick by themselves: the test posts each tick.
void setTickSource(TickSource* source);
void setPointerSource(PointerSource* source);
void setPumpObserver(PumpObserver* observer);
void setErrorReporter(ErrorReporter* reporter);

TickSource* tickSource();
PointerSource* pointerSource();
PumpObserver* pumpObserver();
ErrorReporter* errorReporter();

} // namespace platform
