#pragma once

#include "platform/runtime/Point.h"

#include <QSocketNotifier>
#include <chrono>
#include <memory>

struct xcb_connection_t;

namespace platform::qt {

// The pointer's position on an X server, in the screen's physical pixels, kept current without a
// round trip to the server at every reading: the server reports each movement of the pointer as a
// raw motion event, and only after one is the position asked for again. A reading never waits
// for the answer (but the first): it asks, and takes the answer at a later reading, so that over
// a slow link to the display a reading lags by one round trip instead of lasting one.
class X11Pointer final
{
public:
    // Null when the display cannot be reached.
    static std::unique_ptr<X11Pointer> open();

    X11Pointer(X11Pointer&&) = delete;
    X11Pointer& operator=(X11Pointer&&) = delete;
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;
    ~X11Pointer();

    // False when the server did not answer; the point is then left as it was.
    bool read(Point& point);

    X11Pointer(xcb_connection_t* connection, unsigned root, bool hearsMotion);

private:
    void takeEvents(bool fromTheSocket);
    void ask();
    void takeAnswer(bool waiting);

    xcb_connection_t* m_connection { nullptr };
    unsigned m_root { 0 };
    bool m_hearsMotion { false };
    // Wakes the event loop only when the server has sent something, so that a still pointer
    // costs no system call at all at a tick.
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_moved { false };
    bool m_known { false };
    Point m_position;
    // The question in flight, by its sequence number, if one is.
    bool m_asking { false };
    unsigned m_question { 0 };
    std::chrono::steady_clock::time_point m_askedAt;
};

} // namespace platform::qt
