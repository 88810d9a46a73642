// The least that showing a sweep step on X can cost: a client that keeps its own copy of the
// picture, as the program must, moves that copy, has the server move the window's pixels
// (CopyArea) and uploads only the 8 columns that the step renewed; it waits for no answer. The
// run bench sets the program's figures beside these.
//
//   korvane_scroll_floor WIDTH HEIGHT STEPS
//
// Prints one "per-step ..." line; exits 1 when it cannot show its window.

#include "bench/CpuTime.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int ScrollPixels { 4 };
constexpr int NewColumns { 8 };
constexpr int WarmUpSteps { 100 };
constexpr std::uint32_t Background { 0x404040 };
constexpr std::uint32_t Trace { 0x00FF00 };

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};

class Floor final
{
public:
    Floor(xcb_connection_t* connection, int width, int height)
        : m_connection { connection }
        , m_screen { xcb_setup_roots_iterator(xcb_get_setup(connection)).data }
        , m_width { width }
        , m_height { height }
        , m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Background)
        , m_strip(static_cast<std::size_t>(NewColumns) * static_cast<std::size_t>(height))
    { }

    bool show()
    {
        m_window = xcb_generate_id(m_connection);
        // Out of the window manager's hands: only the drawing is measured.
        const std::uint32_t windowValues[] { Background, 1, XCB_EVENT_MASK_EXPOSURE };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0,
            static_cast<std::uint16_t>(m_width), static_cast<std::uint16_t>(m_height), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, windowValues);
        m_gc = xcb_generate_id(m_connection);
        // No GraphicsExpose events for the copies, as a toolkit's backing store asks too.
        const std::uint32_t gcValues[] { 0 };
        xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_GRAPHICS_EXPOSURES, gcValues);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
        while (auto* event = xcb_wait_for_event(m_connection)) {
            const std::unique_ptr<xcb_generic_event_t, FreeReply> owned { event };
            if ((event->response_type & 0x7F) == XCB_EXPOSE)
                return true;
        }
        return false;
    }

    // The requests are not checked: one the server refused would only make the step look
    // cheaper, and the figures are read beside the program's, never judged alone.
    void step(int index)
    {
        moveOwnCopy();
        drawNewPoint(index);
        xcb_copy_area(m_connection, m_window, m_window, m_gc, ScrollPixels, 0, 0, 0,
            static_cast<std::uint16_t>(m_width - ScrollPixels),
            static_cast<std::uint16_t>(m_height));
        uploadNewColumns();
        xcb_flush(m_connection);
    }

private:
    std::uint32_t* row(int y) { return m_pixels.data() + static_cast<std::ptrdiff_t>(y) * m_width; }

    void moveOwnCopy()
    {
        const auto bytes = static_cast<std::size_t>(m_width - ScrollPixels) * sizeof(std::uint32_t);
        for (int y = 0; y < m_height; ++y)
            std::memmove(row(y), row(y) + ScrollPixels, bytes);
    }

    // A short rising stroke where the program draws its segments, so that the strip changes.
    void drawNewPoint(int index)
    {
        const int y = (index * 7) % (m_height - ScrollPixels);
        for (int i = 0; i < ScrollPixels; ++i)
            row(y + i)[m_width - 2 * ScrollPixels + i] = Trace;
    }

    void uploadNewColumns()
    {
        const int left = m_width - NewColumns;
        for (int y = 0; y < m_height; ++y)
            std::memcpy(m_strip.data() + static_cast<std::ptrdiff_t>(y) * NewColumns, row(y) + left,
                NewColumns * sizeof(std::uint32_t));
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, NewColumns,
            static_cast<std::uint16_t>(m_height), static_cast<std::int16_t>(left), 0, 0,
            m_screen->root_depth,
            static_cast<std::uint32_t>(m_strip.size() * sizeof(std::uint32_t)),
            reinterpret_cast<const std::uint8_t*>(m_strip.data()));
    }

    xcb_connection_t* m_connection { nullptr };
    xcb_screen_t* m_screen { nullptr };
    int m_width { 0 };
    int m_height { 0 };
    xcb_window_t m_window { XCB_WINDOW_NONE };
    xcb_gcontext_t m_gc { 0 };
    std::vector<std::uint32_t> m_pixels;
    std::vector<std::uint32_t> m_strip;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: korvane_scroll_floor WIDTH HEIGHT STEPS\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int steps = std::atoi(argv[3]);
    if (width <= NewColumns || height <= ScrollPixels || steps <= 0) {
        std::fprintf(stderr, "korvane_scroll_floor: no such plot or step count\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "korvane_scroll_floor: cannot reach the X server\n");
        xcb_disconnect(connection);
        return 1;
    }
    Floor floor { connection, width, height };
    if (!floor.show()) {
        std::fprintf(stderr, "korvane_scroll_floor: the window was never shown\n");
        xcb_disconnect(connection);
        return 1;
    }
    for (int i = 0; i < WarmUpSteps; ++i)
        floor.step(i);
    const bench::CostSnapshot before = bench::costSnapshot();
    std::chrono::steady_clock::duration busy {};
    for (int i = 0; i < steps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        floor.step(i);
        busy += bench::idleUntilNextStep(start);
    }
    bench::printCostPerStep(width, height, steps, before, bench::costSnapshot(), busy);
    xcb_disconnect(connection);
    return 0;
}
