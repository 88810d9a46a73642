// The least that the program's idle read-out can cost on X: a client with a window of the
// program's size that wakes every millisecond from a timerfd, asks the server where the pointer
// is (QueryPointer, one round trip) and, with the pointer still, draws nothing. The run
// bench sets the program's idle figures beside this one's, measured in the same run.
//
//   korvane_idle_floor
//
// Runs until it is stopped; exits 1 when it cannot reach the X server or make its timer.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

constexpr std::uint16_t Width { 700 };
constexpr std::uint16_t Height { 490 };
constexpr long PeriodNanoseconds { 1'000'000 };

// Takes what the server sent, as a toolkit's loop would, and drops it: the window draws nothing.
bool drain(xcb_connection_t* connection)
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);
    return xcb_connection_has_error(connection) == 0;
}

} // namespace

int main()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "korvane_idle_floor: cannot reach the X server\n");
        xcb_disconnect(connection);
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] { screen->black_pixel, XCB_EVENT_MASK_EXPOSURE };
    // Not checked: a window the server refused would only make the floor cheaper, and it is read
    // beside the program's figures, never alone.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, Width, Height,
        0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec period { { 0, PeriodNanoseconds }, { 0, PeriodNanoseconds } };
    if (timer < 0 || timerfd_settime(timer, 0, &period, nullptr) != 0) {
        std::fprintf(stderr, "korvane_idle_floor: no 1 ms timer\n");
        xcb_disconnect(connection);
        return 1;
    }
    pollfd sources[] { { timer, POLLIN, 0 }, { xcb_get_file_descriptor(connection), POLLIN, 0 } };
    while (drain(connection)) {
        if (poll(sources, 2, -1) < 0 && errno != EINTR)
            break;
        if ((sources[0].revents & POLLIN) == 0)
            continue;
        std::uint64_t expirations { 0 };
        // A failed read was interrupted before the count was taken: the next poll tells again.
        if (read(timer, &expirations, sizeof expirations) < 0)
            continue;
        // The answer is only waited for: with the pointer still, a read-out would not change.
        std::free(xcb_query_pointer_reply(
            connection, xcb_query_pointer(connection, screen->root), nullptr));
    }
    close(timer);
    xcb_disconnect(connection);
    return 0;
}
