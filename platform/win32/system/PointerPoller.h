#pragma once

#include "platform/runtime/Point.h"

#include <functional>
#include <memory>

namespace platform::win32 {

// Under Wine, GetCursorPos asks the X server where the pointer is, and waits for the answer,
// whenever the pointer has not moved over one of Wine's own windows for a tenth of a second: a
// round trip, which over a remote link (ssh -X) takes tens of milliseconds and is paid by every
// tick of the 1 ms timer and every step of a sweep. Once answers are slow, the poller asks
// on a thread of its own instead: a reading takes the latest answer at once and has the thread
// ask again, so that it lags by one round trip instead of lasting one, as the Linux build's
// pointer does. While answers come at once, as from a local server, it asks directly, since the
// thread would only add its wake-ups to every tick; once the thread's answers come at once again
// for a while, so does it. On Windows the call waits for nothing, and
// the backend asks directly (WineHost).
class PointerPoller final
{
public:
    // Where the pointer is, as the system tells it: false when it cannot.
    using Question = std::function<bool(Point&)>;

    // Asks the system's GetCursorPos, or another question that a test gives.
    explicit PointerPoller(Question question = askTheSystem);
    PointerPoller(const PointerPoller&) = delete;
    PointerPoller& operator=(const PointerPoller&) = delete;
    // Lets the thread go without waiting for it: it may be inside the system, waiting for the
    // server, and ends once it comes back.
    ~PointerPoller();

    // The process's one poller, which the backend reads the pointer through under Wine.
    static PointerPoller& ofProcess();

    // The latest position, in physical pixels; false when the system could not tell it. The
    // first reading, and the first after forget(), asks on the calling thread and waits, as
    // every reading does while the answers are quick or when the thread could not be started.
    bool read(Point& point);
    // Drops what is known, so that the next reading waits for the pointer's place from then on:
    // after this process has moved the pointer itself, say.
    void forget();

    struct Shared;

private:
    static bool askTheSystem(Point& point);

    bool startThread();

    std::shared_ptr<Shared> m_shared;
    // How many answers in a row were slow on this thread.
    int m_slowAnswers { 0 };
    bool m_threadAsks { false };
    bool m_threadRuns { false };
    bool m_threadFailed { false };
};

} // namespace platform::win32
