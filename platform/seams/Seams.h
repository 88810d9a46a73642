#pragma once

#include "platform/runtime/Point.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

class RuntimeError;

// The outside world, replaceable in tests so that every timing rule can be checked without
// sleeping. Each seam is null in the shipped program, which then asks the system; the error
// report alone is never null, and is the system's own (SystemErrorReport.h) where nothing
// replaces it.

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

// How much stack the calling thread has left, so that a test can put the nesting bound at any
// depth without spending the stack it stands for.
class StackGauge
{
public:
    virtual ~StackGauge() = default;
    virtual std::size_t bytesLeft() = 0;
};

class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    virtual void report(const RuntimeError& error) = 0;
};

// What the system makes for a window and may refuse for want of its resources: the window, one
// of its controls, a picture's image and a timer; and, on a backend that registers window
// classes of its own as the Application is made, those classes.
enum class Creation
{
    Nothing,
    Window,
    Control,
    Picture,
    Timer,
    WindowClasses,
};

struct Seams
{
    TickSource* tickSource { nullptr };
    PointerSource* pointerSource { nullptr };
    PumpObserver* pumpObserver { nullptr };
    ErrorReporter* errorReporter { nullptr };
    StackGauge* stackGauge { nullptr };
    // While held, timers do not tick by themselves and a test posts each tick: a replaced tick
    // source has no real time for them to follow.
    bool timersHeld { false };
    // Windows drawn in memory and shown on no display, for tests that read their pictures back
    // where there is no desktop. Read once, when the Application is made; a backend whose
    // windows always have a desktop to draw on may ignore it.
    bool offscreen { false };
    // What the Windows backend finds out about the system, in place of the system's answers, so
    // that a test takes the path that its own system does not: the screen's colour depth in bits
    // a pixel, read when the Application is made (0 asks the screen), and whether Wine runs the
    // program rather than Windows, read when a window is made (unset asks ntdll.dll). The other
    // backend has neither question.
    int screenBitsPerPixel { 0 };
    std::optional<bool> underWine {};
    // The one creation that the system is to refuse, so that a test reaches the error of a
    // window built part way, or of a start refused.
    Creation refusedCreation { Creation::Nothing };
};

// The seams in force. Each program links exactly one definition: the shipped program the one in
// ShippedSeams.cpp, where nothing is replaced, and tests and benchmarks the testing library's.
const Seams& seams();

// Whether the system is to refuse this creation, as it does when out of its resources.
inline bool refused(Creation creation) { return seams().refusedCreation == creation; }

} // namespace platform
