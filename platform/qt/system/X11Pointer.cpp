#include "platform/qt/system/X11Pointer.h"

#include <cstdlib>
#include <xcb/xcb.h>
// The reply to a question asked earlier, taken only when it has come.
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

namespace platform::qt {

namespace {

// A warp of the pointer by another client makes no raw motion, so the position is asked for
// again after this long even when nothing was heard.
constexpr std::chrono::milliseconds StaleAfter { 50 };

// From 2.1 on, the server sends raw motion to every client that asks for it, also while another
// client holds the pointer grabbed (a window manager moving a window, a menu, a drag); a client
// that speaks 2.0 hears nothing until the grab ends.
constexpr std::uint16_t RawEventsUnderGrabs { 1 };

bool selectRawMotion(xcb_connection_t* connection, xcb_window_t root)
{
    auto* version = xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, 2, RawEventsUnderGrabs), nullptr);
    const bool supported = version && version->major_version >= 2;
    std::free(version);
    if (!supported)
        return false;
    struct
    {
        xcb_input_event_mask_t header;
        std::uint32_t bits;
    } mask { { XCB_INPUT_DEVICE_ALL_MASTER, 1 }, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION };
    auto* error = xcb_request_check(
        connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.header));
    std::free(error);
    return error == nullptr;
}

} // namespace

std::unique_ptr<X11Pointer> X11Pointer::open()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return std::make_unique<X11Pointer>(connection, root, selectRawMotion(connection, root));
}

X11Pointer::X11Pointer(xcb_connection_t* connection, unsigned root, bool hearsMotion)
    : m_connection { connection }
    , m_root { root }
    , m_hearsMotion { hearsMotion }
    , m_notifier { std::make_unique<QSocketNotifier>(
          xcb_get_file_descriptor(connection), QSocketNotifier::Read) }
{
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
        [this] { takeEvents(true); });
}

X11Pointer::~X11Pointer() { xcb_disconnect(m_connection); }

bool X11Pointer::read(Point& point)
{
    // Reading a reply can leave events in the connection's queue, where the socket no longer
    // announces them.
    takeEvents(false);
    takeAnswer(!m_known);
    if (xcb_connection_has_error(m_connection) != 0 || !m_known)
        return false;
    const bool stale
        = !m_hearsMotion || m_moved || std::chrono::steady_clock::now() - m_askedAt >= StaleAfter;
    if (stale && !m_asking)
        ask();
    point = m_position;
    return true;
}

void X11Pointer::takeEvents(bool fromTheSocket)
{
    // Every event on this connection is a raw motion of the pointer.
    while (xcb_generic_event_t* event = fromTheSocket ? xcb_poll_for_event(m_connection)
                                                      : xcb_poll_for_queued_event(m_connection)) {
        m_moved = true;
        std::free(event);
    }
}

// A motion heard after this is newer than the answer may be, so it asks again once that comes.
void X11Pointer::ask()
{
    m_question = xcb_query_pointer(m_connection, m_root).sequence;
    // A connection that broke shows at the next reading; the result is not examined here.
    static_cast<void>(xcb_flush(m_connection));
    m_asking = true;
    m_moved = false;
    m_askedAt = std::chrono::steady_clock::now();
}

// Only the first reading waits: before it there is no position to give.
void X11Pointer::takeAnswer(bool waiting)
{
    if (!m_asking && waiting)
        ask();
    if (!m_asking)
        return;
    void* answer { nullptr };
    xcb_generic_error_t* error { nullptr };
    if (waiting)
        answer = xcb_query_pointer_reply(m_connection, { m_question }, &error);
    else if (xcb_poll_for_reply(m_connection, m_question, &answer, &error) == 0)
        return;
    m_asking = false;
    // Refused, the question is asked again at the next reading; the error says nothing more.
    std::free(error);
    if (!answer)
        return;
    const auto* reply = static_cast<const xcb_query_pointer_reply_t*>(answer);
    m_position = { reply->root_x, reply->root_y };
    m_known = true;
    std::free(answer);
}

} // namespace platform::qt
