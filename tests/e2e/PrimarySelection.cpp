#include "PrimarySelection.h"

#include "tests/support/ChildProcess.h"
#include "x11/Reply.h"

#include <chrono>
#include <stdexcept>

namespace e2e {

namespace {

using harness::Milliseconds;

// Generous: after a storm of clicks the program may take a while to reach the next event.
constexpr Milliseconds ReplyTimeout { 15000 };
constexpr Milliseconds PollInterval { 2 };

bool pastDeadline(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

} // namespace

PrimarySelection::PrimarySelection(const harness::XDisplay& display)
    : m_display { display }
{
    // The request is not checked: a failure would show as the first read failing with its own
    // message.
    xcb_connection_t* connection { m_display.connection() };
    m_helper = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_helper, m_display.root(), 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection);
}

PrimarySelection::~PrimarySelection()
{
    // Unchecked as well: a window that cannot be destroyed goes with the connection.
    xcb_destroy_window(m_display.connection(), m_helper);
    xcb_flush(m_display.connection());
}

xcb_window_t PrimarySelection::owner() const
{
    xcb_connection_t* connection { m_display.connection() };
    const auto reply = x11::fetch(connection, xcb_get_selection_owner_reply,
        xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY));
    return reply ? reply->owner : XCB_NONE;
}

xcb_selection_notify_event_t PrimarySelection::awaitNotify() const
{
    const auto deadline = std::chrono::steady_clock::now() + ReplyTimeout;
    while (!pastDeadline(deadline)) {
        const x11::ReplyPointer<xcb_generic_event_t> event { xcb_poll_for_event(
            m_display.connection()) };
        if (!event) {
            harness::pause(PollInterval);
            continue;
        }
        if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
            continue;
        const auto& notify = *reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        if (notify.requestor == m_helper)
            return notify;
    }
    throw std::runtime_error { "the selection owner did not answer" };
}

std::string PrimarySelection::textAfter(const std::function<void()>& action) const
{
    xcb_connection_t* connection { m_display.connection() };
    // Holding the selection first means that whatever owns it afterwards took it in `action`,
    // so an old value can never be read as the new one.
    xcb_set_selection_owner(connection, m_helper, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    if (owner() != m_helper)
        throw std::runtime_error { "cannot take the PRIMARY selection" };
    action();
    const auto deadline = std::chrono::steady_clock::now() + ReplyTimeout;
    while (owner() == m_helper) {
        if (pastDeadline(deadline))
            throw std::runtime_error { "nobody took the PRIMARY selection" };
        harness::pause(PollInterval);
    }
    const auto& properties = m_display.properties();
    const xcb_atom_t property { properties.atom("KORVANE_E2E_SELECTION") };
    xcb_convert_selection(connection, m_helper, XCB_ATOM_PRIMARY, properties.atom("UTF8_STRING"),
        property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    if (awaitNotify().property == XCB_NONE)
        throw std::runtime_error { "the selection owner refused to give its text" };
    return properties.text(m_helper, "KORVANE_E2E_SELECTION");
}

} // namespace e2e
