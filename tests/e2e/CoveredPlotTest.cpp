// The plot while another window lies over part of it: the sweep moves pixels out from under
// that window into view at every step, and those the screen could not give must still come right.
#include "KorvaneTest.h"
#include "PlotChecks.h"

#include <cstdlib>
#include <xcb/xcb.h>

namespace e2e {

namespace {

constexpr Milliseconds StepPeriod { 50 };
// A pointer well away from the window, so that both traces swing.
constexpr ScreenPoint Aside { 507, 254 };
// The right fifth of the plot, where the newest segments are drawn.
constexpr int CoveredFrom { PlotWidth * 4 / 5 };
// Time enough for the traces to come out from under the cover by a hundred columns or so.
constexpr Milliseconds Sweeping { 2500 };

// An override-redirect window of another client, as a menu or a tooltip lies over others.
class Cover final
{
public:
    Cover(const harness::XDisplay& display, ScreenRect place)
        : m_connection { display.connection() }
        , m_window { xcb_generate_id(m_connection) }
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const std::uint32_t values[] { screen->white_pixel, 1 };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, display.root(),
            static_cast<std::int16_t>(place.x), static_cast<std::int16_t>(place.y),
            static_cast<std::uint16_t>(place.width), static_cast<std::uint16_t>(place.height), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        settle();
    }

    ~Cover() { remove(); }

    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

    void remove()
    {
        if (m_window == XCB_WINDOW_NONE)
            return;
        xcb_destroy_window(m_connection, m_window);
        m_window = XCB_WINDOW_NONE;
        settle();
    }

private:
    // The server has done what was asked once it answers a later request.
    void settle()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection { nullptr };
    xcb_window_t m_window { XCB_WINDOW_NONE };
};

// How many pixels of the columns left of the cover differ between two pictures.
std::size_t differingInView(const Picture& a, const Picture& b)
{
    std::size_t differing { 0 };
    for (int y = 0; y < PlotHeight; ++y)
        for (int x = 0; x < CoveredFrom; ++x)
            differing += a.at(x, y) != b.at(x, y) ? 1 : 0;
    return differing;
}

} // namespace

TEST_F(KorvaneTest, WhatMovesOutFromUnderACoveringWindowShowsAsIfNothingHadCoveredIt)
{
    clickThenMoveTo(Control::Start, Aside);
    pause(StepPeriod * 4);
    const ScreenPoint corner { onPlot(CoveredFrom, 0) };
    Cover cover { display(), { corner.x, corner.y, PlotWidth - CoveredFrom, PlotHeight } };
    pause(Sweeping);
    click(Control::End);
    const Picture covered { settledCapture() };
    ASSERT_GT(tracePixels(covered, 0, CoveredFrom - 1), 0U)
        << "no trace came out from under the cover";

    // Once nothing covers it, the window is drawn anew where the cover was; what was in view
    // must have been right already.
    cover.remove();
    const Picture uncovered { settledCapture() };
    EXPECT_EQ(differingInView(covered, uncovered), 0U);
    EXPECT_GT(tracePixels(uncovered, CoveredFrom, PlotWidth - 1), 0U)
        << "the part that was covered does not show the newest trace";
    EXPECT_TRUE(hasGraticule(uncovered, PlotWidth - 2, 1));
}

} // namespace e2e
