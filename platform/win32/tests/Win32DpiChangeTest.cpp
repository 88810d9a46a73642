// A window moved to a screen of another resolution: the system asks for the frame's size there,
// then says the new resolution with the place it suggests. The window is then laid out as a
// start on that screen lays it out, idle or in the middle of a sweep, which starts over on a
// clean picture of the new size; and laid out back, it is as it was made.

#include "platform/testing/ControlState.h"
#include "platform/win32/controls/CommandButtonImpl.h"
#include "platform/win32/controls/LabelImpl.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "platform/win32/controls/WindowImpl.h"
#include "sweep/ScopeDisplay.h"
#include "tests/FormFixture.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace korvane::testing {

namespace {

using platform::testing::PixelRect;

struct ControlLayout
{
    int id { 0 };
    RECT place {};
    LONG fontHeight { 0 };

    friend bool operator==(const ControlLayout& a, const ControlLayout& b)
    {
        return a.id == b.id && EqualRect(&a.place, &b.place) && a.fontHeight == b.fontHeight;
    }
};

// What the system shows of the window: its frame, the client area, and each child window in
// the stacking order with its place and the height of its font.
struct WindowLayout
{
    SIZE frame {};
    RECT client {};
    std::vector<ControlLayout> controls;
    float pictureWidth { 0 };
    float pictureHeight { 0 };

    friend bool operator==(const WindowLayout& a, const WindowLayout& b)
    {
        return a.frame.cx == b.frame.cx && a.frame.cy == b.frame.cy
            && EqualRect(&a.client, &b.client) && a.controls == b.controls
            && a.pictureWidth == b.pictureWidth && a.pictureHeight == b.pictureHeight;
    }
};

void PrintTo(const WindowLayout& layout, std::ostream* out)
{
    *out << "frame " << layout.frame.cx << "x" << layout.frame.cy << ", client "
         << layout.client.right << "x" << layout.client.bottom << ", picture "
         << layout.pictureWidth << "x" << layout.pictureHeight;
    for (const ControlLayout& control : layout.controls) {
        *out << "; " << control.id << " at " << control.place.left << "," << control.place.top
             << " " << control.place.right - control.place.left << "x"
             << control.place.bottom - control.place.top << " font " << control.fontHeight;
    }
}

LONG fontHeightOf(HWND window)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW described {};
    return font && GetObjectW(font, sizeof described, &described) != 0 ? described.lfHeight : 0;
}

WindowLayout layoutOf(const OscilloscopeForm& form)
{
    const HWND window = form.window.impl().handle;
    WindowLayout layout;
    RECT frame {};
    GetWindowRect(window, &frame);
    layout.frame = { frame.right - frame.left, frame.bottom - frame.top };
    GetClientRect(window, &layout.client);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        ControlLayout control { GetDlgCtrlID(child), {}, fontHeightOf(child) };
        GetWindowRect(child, &control.place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&control.place), 2);
        layout.controls.push_back(control);
    }
    layout.pictureWidth = form.Signal.innerWidth();
    layout.pictureHeight = form.Signal.innerHeight();
    return layout;
}

// Where a start at a resolution puts each control, from the layout at 96 dpi: the same table as
// the layout's own test.
struct ExpectedControl
{
    const char* name;
    HWND (*handle)(const OscilloscopeForm& form);
    PixelRect at96Dpi;
};

HWND buttonOf(const OscilloscopeForm& form, std::int16_t index)
{
    return platform::testing::member(const_cast<OscilloscopeForm&>(form).cmdBtn, index)
        .impl()
        .handle;
}

const std::vector<ExpectedControl> Controls {
    { "exit", [](const OscilloscopeForm& form) { return form.Command1.impl().handle; },
        { 560, 352, 57, 105 } },
    { "yReadout", [](const OscilloscopeForm& form) { return form.Text2.impl().handle; },
        { 552, 256, 57, 41 } },
    { "xReadout", [](const OscilloscopeForm& form) { return form.Text1.impl().handle; },
        { 552, 192, 57, 41 } },
    { "end", [](const OscilloscopeForm& form) { return buttonOf(form, 1); }, { 548, 28, 65, 25 } },
    { "start", [](const OscilloscopeForm& form) { return buttonOf(form, 0); },
        { 548, -4, 65, 29 } },
    { "signal", [](const OscilloscopeForm& form) { return form.Signal.impl().handle; },
        { 12, 4, 533, 458 } },
    { "caption", [](const OscilloscopeForm& form) { return form.Label1.impl().handle; },
        { 560, 112, 49, 65 } },
};

std::int32_t scaled(std::int32_t value, UINT dpi)
{
    return static_cast<std::int32_t>(std::lround(value * (dpi / 96.0)));
}

// Every control, the frame, the font and the picture as a start at `dpi` gives them.
void expectLaidOutAt(const OscilloscopeForm& form, UINT dpi)
{
    const HWND window = form.window.impl().handle;
    for (const ExpectedControl& control : Controls) {
        RECT place {};
        GetWindowRect(control.handle(form), &place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        const PixelRect& at96 = control.at96Dpi;
        EXPECT_EQ(place.left, scaled(at96.left, dpi)) << control.name;
        EXPECT_EQ(place.top, scaled(at96.top, dpi)) << control.name;
        EXPECT_EQ(place.right - place.left, scaled(at96.width, dpi)) << control.name;
        EXPECT_EQ(place.bottom - place.top, scaled(at96.height, dpi)) << control.name;
    }
    // Wine draws the frame at its one resolution whatever the window's, so only where the
    // system's is the window's does the frame hold exactly the client area.
    if (GetDpiForWindow(window) == dpi) {
        RECT client {};
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, scaled(625, dpi));
        EXPECT_EQ(client.bottom, scaled(470, dpi));
    }
    RECT frame { 0, 0, scaled(625, dpi), scaled(470, dpi) };
    ASSERT_TRUE(
        AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
            FALSE, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi));
    RECT shown {};
    GetWindowRect(window, &shown);
    EXPECT_EQ(shown.right - shown.left, frame.right - frame.left);
    EXPECT_EQ(shown.bottom - shown.top, frame.bottom - frame.top);

    LOGFONTW system {};
    ASSERT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof system, &system), 0);
    const int points = std::abs(system.lfHeight) * 72 / static_cast<int>(GetDpiForSystem());
    const LONG height = -MulDiv(points, static_cast<int>(dpi), 72);
    for (const ExpectedControl& control : Controls) {
        if (control.handle(form) == form.Signal.impl().handle)
            continue;
        EXPECT_EQ(fontHeightOf(control.handle(form)), height) << control.name;
    }
    const ExpectedPlot plot { static_cast<std::int32_t>(dpi) };
    EXPECT_EQ(form.Signal.innerWidth(), static_cast<float>(plot.width()));
    EXPECT_EQ(form.Signal.innerHeight(), static_cast<float>(plot.height()));
}

// Within a pixel of one of the ten lines that a plot of this height has, from its bottom row up.
bool onAGraticuleLine(int row, int height)
{
    for (int line = 0; line < 10; ++line) {
        const double y = (height - 1) - line * (height / 10.0);
        if (std::abs(row - y) <= 1.5)
            return true;
    }
    return false;
}

class Win32DpiChange : public FormFixture
{
protected:
    HWND formWindow() const { return form.window.impl().handle; }
    UINT startDpi() const { return GetDpiForWindow(formWindow()); }
    // The other of 96 and 144.
    UINT otherDpi() const { return startDpi() == 96 ? 144 : 96; }

    // As the system does on a move to a screen of `dpi`: the frame's size there, asked first,
    // makes the suggested rectangle, here a little way along from where the window is.
    RECT moveToScreenOf(UINT dpi)
    {
        SIZE size {};
        EXPECT_TRUE(
            SendMessageW(formWindow(), WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(&size)));
        RECT now {};
        GetWindowRect(formWindow(), &now);
        const RECT suggested { now.left + 40, now.top + 30, now.left + 40 + size.cx,
            now.top + 30 + size.cy };
        SendMessageW(formWindow(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
            reinterpret_cast<LPARAM>(&suggested));
        return suggested;
    }

    bool plotShowsOnly(platform::Colour colour) const
    {
        const auto width = static_cast<int>(form.Signal.innerWidth());
        const auto height = static_cast<int>(form.Signal.innerHeight());
        for (const int x : { 0, width / 2, width - 1 }) {
            for (const int y : { 0, height / 2, height - 1 }) {
                if (platform::testing::pixel(form.Signal, x, y) != colour)
                    return false;
            }
        }
        return true;
    }
};

TEST_F(Win32DpiChange, IdleWindowTakesTheSuggestedPlaceAndIsLaidOutAsAStartThere)
{
    const WindowLayout made { layoutOf(form) };
    for (const UINT dpi : { otherDpi(), startDpi() }) {
        const RECT suggested { moveToScreenOf(dpi) };
        RECT shown {};
        GetWindowRect(formWindow(), &shown);
        EXPECT_TRUE(EqualRect(&shown, &suggested)) << dpi;
        run();
        expectLaidOutAt(form, dpi);
        EXPECT_TRUE(plotShowsOnly(Background)) << dpi;
        EXPECT_EQ(platform::testing::shownPixel(form.Signal, 0, 0), Background) << dpi;
    }
    // Back at the resolution it was made at, it is as it was made.
    EXPECT_EQ(layoutOf(form), made);
}

TEST_F(Win32DpiChange, RunningSweepFinishesItsStepAndStartsOverOnACleanPictureOfTheNewSize)
{
    for (const UINT dpi : { otherDpi(), startDpi() }) {
        pointAt({ 0, 0 });
        const int start { harness.script.passes() + 1 };
        clickStart();
        // In the middle of the second step's wait, after its segments.
        harness.script.at(firstPassOfStep(1, start) + 20, [this, dpi] { moveToScreenOf(dpi); });
        int widthAtTheStepsEnd { 0 };
        harness.script.at(lastPassOfStep(1, start),
            [this, &widthAtTheStepsEnd] { widthAtTheStepsEnd = form.PlotWidth; });
        // The sweep that starts over has made a few steps.
        clickEndAt(firstPassOfStep(6, start));
        run();

        const ExpectedPlot before { static_cast<std::int32_t>(dpi == 96 ? 144 : 96) };
        const ExpectedPlot after { static_cast<std::int32_t>(dpi) };
        EXPECT_EQ(widthAtTheStepsEnd, before.sweptWidth()) << dpi;
        EXPECT_EQ(form.ActiveSweeps, 0) << dpi;
        EXPECT_EQ(form.PlotWidth, after.sweptWidth()) << dpi;
        EXPECT_EQ(form.PlotHeight, after.height()) << dpi;
        expectLaidOutAt(form, dpi);
        // The graticule of the new picture alone, in the line width that the steps left: each of
        // its ten lines at its place for the new height, and nothing of the old one's.
        const std::vector<int> grid { plotRowsOf(sweep::GraticuleColour, 0) };
        EXPECT_GE(grid.size(), 10U) << dpi;
        EXPECT_LE(grid.size(), 20U) << dpi;
        for (const int row : grid)
            EXPECT_TRUE(onAGraticuleLine(row, after.height())) << dpi << " row " << row;
        // The traces of a pointer at 0 lie on the centre line of the new height, the X trace
        // over the Y trace.
        const std::vector<int> trace { plotRowsOf(sweep::XTraceColour, after.newestColumn()) };
        EXPECT_FALSE(trace.empty()) << dpi;
        for (const int row : trace)
            EXPECT_LE(std::abs(row - after.centreRow()), 1) << dpi << " row " << row;
        // The read-outs go on.
        pointAt({ 321, 123 });
        run();
        EXPECT_EQ(platform::testing::text(form.Text1), "321") << dpi;
        EXPECT_EQ(platform::testing::text(form.Text2), "123") << dpi;
    }
}

} // namespace

} // namespace korvane::testing
