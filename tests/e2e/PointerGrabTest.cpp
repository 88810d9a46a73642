// The read-outs while another client holds the pointer grabbed, as a window manager does while
// it moves a window, or a menu or a drag does.
#include "KorvaneTest.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace e2e {

namespace {

// Inside the read-out box's border, which the toolkit draws 2 pixels wide at 96 dpi.
constexpr int BoxBorder { 2 };
constexpr int Moves { 150 };
// Between moves: a tenth of the time after which the program asks for the position anyway.
constexpr const char* MoveGap { "0.005" };
// Without raw motion the program asks for the position once in this long.
constexpr Milliseconds RequeryPeriod { 50 };
constexpr Milliseconds MoverTimeout { 30000 };
constexpr int LatencyMoves { 20 };

// A second client with an active grab of the pointer, for as long as it lives.
class PointerGrab final
{
public:
    explicit PointerGrab(const std::string& display)
        : m_connection { xcb_connect(display.c_str(), nullptr) }
    {
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error { "cannot connect to " + display };
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        auto* reply = xcb_grab_pointer_reply(m_connection,
            xcb_grab_pointer(m_connection, 0, root, XCB_EVENT_MASK_POINTER_MOTION,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (!held) {
            xcb_disconnect(m_connection);
            throw std::runtime_error { "the pointer could not be grabbed" };
        }
    }

    // Ending the connection ends its grab.
    ~PointerGrab() { xcb_disconnect(m_connection); }

    PointerGrab(const PointerGrab&) = delete;
    PointerGrab& operator=(const PointerGrab&) = delete;

private:
    xcb_connection_t* m_connection;
};

// Relative moves: XTest makes them as a mouse does, with raw motion, where an absolute move
// warps the pointer and makes none.
std::vector<std::string> stepsRight(int count)
{
    std::vector<std::string> argv { "xdotool" };
    for (int i = 0; i < count; ++i)
        argv.insert(argv.end(), { "mousemove_relative", "--", "1", "0", "sleep", MoveGap });
    return argv;
}

// A figure, not a check: how soon the read-out shows single moves, each made once the last has
// shown, while another client holds the pointer grabbed.
void reportLatency(const harness::XSession& session, const ScreenRect& box)
{
    const PointerGrab grab { session.display().name() };
    std::vector<double> latencies;
    for (int i = 0; i < LatencyMoves; ++i) {
        const Picture before { session.display().capture(box) };
        harness::runTool(stepsRight(1), session.environment(), MoverTimeout);
        const auto moved = std::chrono::steady_clock::now();
        while (session.display().capture(box) == before)
            if (std::chrono::steady_clock::now() - moved > MoverTimeout)
                throw std::runtime_error { "the read-out did not change" };
        latencies.push_back(
            std::chrono::duration<double, std::milli> { std::chrono::steady_clock::now() - moved }
                .count());
    }
    std::sort(latencies.begin(), latencies.end());
    std::cout << "a single move showed " << latencies[latencies.size() / 2] << " ms (median), "
              << latencies.back() << " ms (most) after xdotool returned, of " << LatencyMoves
              << '\n';
}

} // namespace

TEST_F(KorvaneTest, ReadoutsFollowThePointerWhileAnotherClientHoldsItGrabbed)
{
    movePointer({ 300, 800 });
    const harness::ClientRect outline { geometry().outline(Control::XReadout) };
    const ScreenRect box { clientArea().x + outline.left + BoxBorder,
        clientArea().y + outline.top + BoxBorder, outline.width - 2 * BoxBorder,
        outline.height - 2 * BoxBorder };
    int changes { 0 };
    Milliseconds took {};
    {
        const PointerGrab grab { display().name() };
        const auto start = std::chrono::steady_clock::now();
        harness::Child mover { stepsRight(Moves), { session().environment(), {}, {}, {}, -1 } };
        Picture shown { display().capture(box) };
        while (mover.running()) {
            Picture now { display().capture(box) };
            if (now != shown)
                ++changes;
            shown = std::move(now);
            if (std::chrono::steady_clock::now() - start > MoverTimeout)
                throw std::runtime_error { "xdotool did not end" };
        }
        took = std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start);
    }
    // The most that asking every 50 ms alone could show, one change on the way included.
    const auto requeried = static_cast<int>(took / RequeryPeriod) + 2;
    std::cout << "the X read-out changed " << changes << " times in " << took.count() << " ms, for "
              << Moves << " moves under another client's grab; asking every "
              << RequeryPeriod.count() << " ms alone would show at most " << requeried << '\n';
    EXPECT_GT(changes, 2 * requeried);
    reportLatency(session(), box);
}

} // namespace e2e
