#include "Selection.h"

#include "platform/qt/x11/Reply.h"
#include "tests/testing/ChildProcess.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace {

using harness::Milliseconds;

constexpr Milliseconds PollInterval { 2 };

bool pastDeadline(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

} // namespace

Selection::Selection(const harness::XDisplay& display, std::string name, Watch watch)
    : m_display { display }
    , m_name { std::move(name) }
    , m_watch { watch }
{
    // The request is not checked: a failure would show as the first read failing with its own
    // message.
    xcb_connection_t* connection { m_display.connection() };
    m_helper = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_helper, m_display.root(), 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection);
}

Selection::~Selection()
{
    // Unchecked as well: a window that cannot be destroyed goes with the connection.
    xcb_destroy_window(m_display.connection(), m_helper);
    xcb_flush(m_display.connection());
}

xcb_atom_t Selection::selection() const { return m_display.properties().atom(m_name); }

xcb_window_t Selection::owner() const
{
    xcb_connection_t* connection { m_display.connection() };
    const auto reply = x11::fetch(connection, xcb_get_selection_owner_reply,
        xcb_get_selection_owner(connection, selection()));
    return reply ? reply->owner : XCB_NONE;
}

// The answer to the request that asked for `property`: an owner that answers late, as Wine's
// clipboard sometimes does until its next copy, must not pass an earlier answer off as this one.
std::optional<xcb_selection_notify_event_t> Selection::awaitNotify(
    xcb_atom_t property, Milliseconds patience) const
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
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
        if (notify.requestor == m_helper
            && (notify.property == property || notify.property == XCB_NONE))
            return notify;
    }
    return std::nullopt;
}

std::optional<std::string> Selection::textAfter(
    const std::function<void()>& action, Milliseconds patience) const
{
    xcb_connection_t* connection { m_display.connection() };
    if (m_watch == Watch::TakeOverFirst) {
        xcb_set_selection_owner(connection, m_helper, selection(), XCB_CURRENT_TIME);
        if (owner() != m_helper)
            throw std::runtime_error { "cannot take the " + m_name + " selection" };
    }
    const xcb_window_t before { owner() };
    action();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (owner() == before) {
        if (pastDeadline(deadline))
            return std::nullopt;
        harness::pause(PollInterval);
    }
    // A few names in turn, since the server keeps every atom for its life.
    const std::string name { "KORVANE_E2E_SELECTION_" + std::to_string(++m_requests % 8) };
    const auto& properties = m_display.properties();
    const xcb_atom_t property { properties.atom(name) };
    xcb_convert_selection(connection, m_helper, selection(), properties.atom("UTF8_STRING"),
        property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    const auto notify = awaitNotify(property, patience);
    if (!notify || notify->property == XCB_NONE)
        return std::nullopt;
    return properties.text(m_helper, name);
}

} // namespace e2e
