#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <xcb/xcb.h>

namespace harness {

// How often each top-level window of a display is mapped and unmapped, counted from the moment
// it is made: a window that vanishes and comes back blinks for a person, and a click at that
// moment goes elsewhere. The watch has a connection of its own, and follows only the windows
// made after it started.
class MapWatch final
{
public:
    struct Counts
    {
        int maps { 0 };
        int unmaps { 0 };
    };

    // Throws when the display cannot be reached.
    explicit MapWatch(const std::string& display);
    ~MapWatch();

    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    Counts of(xcb_window_t window) const;

private:
    struct Disconnect
    {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    void watch(const std::stop_token& stop);
    void handle(const xcb_generic_event_t& event);

    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_window_t m_root { XCB_NONE };
    mutable std::mutex m_lock;
    std::map<xcb_window_t, Counts> m_counts;
    // Last, so that it stops before the rest goes.
    std::jthread m_thread;
};

} // namespace harness
