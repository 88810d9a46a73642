#include "tests/testing/MapWatch.h"

#include <cstdlib>
#include <poll.h>
#include <stdexcept>

namespace harness {

namespace {

// How long the watch waits for an event before it looks whether it is to stop.
constexpr int StopCheckMilliseconds { 50 };

} // namespace

MapWatch::MapWatch(const std::string& display)
    : m_connection { xcb_connect(display.c_str(), nullptr) }
{
    if (xcb_connection_has_error(m_connection.get()) != 0)
        throw std::runtime_error { "cannot connect to the X server on " + display };
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data->root;
    const std::uint32_t mask { XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY };
    const auto cookie = xcb_change_window_attributes_checked(
        m_connection.get(), m_root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(m_connection.get(), cookie)) {
        std::free(error);
        throw std::runtime_error { "cannot watch the windows on " + display };
    }
    m_thread = std::jthread { [this](const std::stop_token& stop) { watch(stop); } };
}

MapWatch::~MapWatch() = default;

MapWatch::Counts MapWatch::of(xcb_window_t window) const
{
    const std::scoped_lock hold { m_lock };
    const auto found = m_counts.find(window);
    return found == m_counts.end() ? Counts {} : found->second;
}

void MapWatch::watch(const std::stop_token& stop)
{
    pollfd ready { xcb_get_file_descriptor(m_connection.get()), POLLIN, 0 };
    while (!stop.stop_requested() && xcb_connection_has_error(m_connection.get()) == 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
            handle(*event);
            std::free(event);
        }
        // A timeout or an interruption alike leads to the next look at the queue.
        static_cast<void>(::poll(&ready, 1, StopCheckMilliseconds));
    }
}

void MapWatch::handle(const xcb_generic_event_t& event)
{
    // Synthetic events, such as a withdrawal's notice to the root, are not the server's own
    // record and are counted only as the real one arrives.
    switch (event.response_type) {
    case XCB_CREATE_NOTIFY: {
        const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
        if (created.parent != m_root)
            return;
        // Unchecked: a window already gone answers with an error event, which is not counted.
        const std::uint32_t mask { XCB_EVENT_MASK_STRUCTURE_NOTIFY };
        xcb_change_window_attributes(m_connection.get(), created.window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection.get());
        return;
    }
    case XCB_MAP_NOTIFY: {
        const auto& mapped = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        // The root's notices of its children say the same again, for the frames among them.
        if (mapped.event == mapped.window) {
            const std::scoped_lock hold { m_lock };
            ++m_counts[mapped.window].maps;
        }
        return;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto& unmapped = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        if (unmapped.event == unmapped.window) {
            const std::scoped_lock hold { m_lock };
            ++m_counts[unmapped.window].unmaps;
        }
        return;
    }
    default:
        return;
    }
}

} // namespace harness
