// What only the Windows window has: its frame and system menu, its hidden owner that keeps it
// off the taskbar, the program file's icon resource, the dialog manager's keyboard, the controls'
// numbers and font. Read through the system's own calls on the real window.

#include "platform/testing/ControlState.h"
#include "platform/win32/controls/CommandButtonImpl.h"
#include "platform/win32/controls/LabelImpl.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "platform/win32/controls/WindowImpl.h"
#include "sweep/ScopeDisplay.h"
#include "tests/FormFixture.h"

#include <array>
#include <commctrl.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::testing {

namespace {

HWND handleOf(const platform::Window& window) { return window.impl().handle; }

class Win32Window : public FormFixture
{
protected:
    HWND formWindow() const { return handleOf(form.window); }
    LONG_PTR style() const { return GetWindowLongPtrW(formWindow(), GWL_STYLE); }
    LONG_PTR extendedStyle() const { return GetWindowLongPtrW(formWindow(), GWL_EXSTYLE); }
};

TEST_F(Win32Window, HasAFixedDialogFrameWithACaptionAndNoMinimiseOrMaximiseButton)
{
    EXPECT_EQ(style() & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(style() & WS_SYSMENU, WS_SYSMENU);
    EXPECT_EQ(style() & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(extendedStyle() & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);
    EXPECT_TRUE(IsWindowVisible(formWindow()));
    EXPECT_FALSE(IsIconic(formWindow()));
    EXPECT_FALSE(IsZoomed(formWindow()));
}

TEST_F(Win32Window, FrameIsSizedFromTheClientAreaAtTheWindowsResolution)
{
    const UINT dpi = GetDpiForWindow(formWindow());
    RECT expected { 0, 0, MulDiv(625, static_cast<int>(dpi), 96),
        MulDiv(470, static_cast<int>(dpi), 96) };
    ASSERT_TRUE(AdjustWindowRectExForDpi(
        &expected, static_cast<DWORD>(style()), FALSE, static_cast<DWORD>(extendedStyle()), dpi));
    RECT frame {};
    ASSERT_TRUE(GetWindowRect(formWindow(), &frame));
    EXPECT_EQ(frame.right - frame.left, expected.right - expected.left);
    EXPECT_EQ(frame.bottom - frame.top, expected.bottom - expected.top);
}

// What another program, or the system's own maximising, would make of the frame's size: the
// frame keeps it, and stays where the move puts it.
TEST_F(Win32Window, KeepsItsFrameSizeWhateverIsAsked)
{
    RECT before {};
    ASSERT_TRUE(GetWindowRect(formWindow(), &before));
    const SIZE size { before.right - before.left, before.bottom - before.top };
    const auto resize = [&](int width, int height) {
        return SetWindowPos(
            formWindow(), nullptr, 40, 30, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const auto maximise = [&] {
        // The answer is whether it was visible before, not an error.
        ShowWindow(formWindow(), SW_MAXIMIZE);
        return TRUE;
    };
    const auto moveWindow = [&] { return MoveWindow(formWindow(), 40, 30, 1000, 800, TRUE); };
    for (const auto& [name, request] : { std::pair<const char*, std::function<BOOL()>> {
                                             "larger", [&] { return resize(1000, 800); } },
             { "smaller", [&] { return resize(300, 200); } }, { "MoveWindow", moveWindow },
             { "maximised", maximise } }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(request());
        RECT after {};
        ASSERT_TRUE(GetWindowRect(formWindow(), &after));
        EXPECT_EQ(after.right - after.left, size.cx);
        EXPECT_EQ(after.bottom - after.top, size.cy);
        ShowWindow(formWindow(), SW_RESTORE);
    }
    MINMAXINFO limits {};
    SendMessageW(formWindow(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, size.cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, size.cy);
    EXPECT_EQ(limits.ptMaxTrackSize.x, size.cx);
    EXPECT_EQ(limits.ptMaxTrackSize.y, size.cy);
}

// Where the pointer would grab an edge of a resizable frame, this one offers only its border.
TEST_F(Win32Window, EdgesOfTheFrameDoNotResize)
{
    RECT frame {};
    ASSERT_TRUE(GetWindowRect(formWindow(), &frame));
    const int middleX = (frame.left + frame.right) / 2;
    const int middleY = (frame.top + frame.bottom) / 2;
    const std::array<POINT, 4> edges { POINT { frame.left, middleY },
        POINT { frame.right - 1, middleY }, POINT { middleX, frame.bottom - 1 },
        POINT { frame.right - 1, frame.bottom - 1 } };
    for (const POINT& edge : edges) {
        const auto hit = SendMessageW(formWindow(), WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y));
        EXPECT_TRUE(hit < HTSIZEFIRST || hit > HTSIZELAST)
            << edge.x << "," << edge.y << ": " << hit;
    }
}

TEST_F(Win32Window, SystemMenuClosesButNeitherSizesNorMinimisesNorMaximises)
{
    const HMENU menu = GetSystemMenu(formWindow(), FALSE);
    ASSERT_NE(menu, nullptr);
    const auto enabled = [menu](UINT command) {
        const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
    };
    EXPECT_TRUE(enabled(SC_CLOSE));
    EXPECT_TRUE(enabled(SC_MOVE));
    EXPECT_FALSE(enabled(SC_SIZE));
    EXPECT_FALSE(enabled(SC_MINIMIZE));
    EXPECT_FALSE(enabled(SC_MAXIMIZE));
}

// The taskbar shows a button for a visible window that no other owns, or that asks for one.
TEST_F(Win32Window, IsOwnedByAHiddenWindowAndAsksForNoTaskbarButton)
{
    const HWND owner = GetWindow(formWindow(), GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(IsWindowVisible(owner));
    EXPECT_EQ(extendedStyle() & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    // Still a window of its own, with a frame, a title and an end of its own when closed.
    EXPECT_EQ(extendedStyle() & WS_EX_TOOLWINDOW, 0);
}

TEST_F(Win32Window, ShowsTheProgramsIconAtTheTitleBarsAndTheSwitchersSizes)
{
    const UINT dpi = GetDpiForWindow(formWindow());
    const std::array<std::pair<WPARAM, int>, 2> icons { std::pair {
                                                            WPARAM { ICON_SMALL }, SM_CXSMICON },
        std::pair { WPARAM { ICON_BIG }, SM_CXICON } };
    for (const auto& [kind, metric] : icons) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(formWindow(), WM_GETICON, kind, 0));
        ASSERT_NE(icon, nullptr) << kind;
        ICONINFO info {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour {};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_EQ(colour.bmWidth, GetSystemMetricsForDpi(metric, dpi)) << kind;
    }
}

std::vector<HWND> controls(const OscilloscopeForm& form)
{
    auto& buttons = const_cast<OscilloscopeForm&>(form).cmdBtn;
    return { form.Command1.impl().handle, form.Text2.impl().handle, form.Text1.impl().handle,
        platform::testing::member(buttons, 1).impl().handle,
        platform::testing::member(buttons, 0).impl().handle, form.Signal.impl().handle,
        form.Label1.impl().handle };
}

// Only the current common controls, which the manifest asks for, tell a button the size its
// caption needs; the first version's answer nothing.
TEST_F(Win32Window, ButtonsAreTheSystemsCurrentControls)
{
    for (const HWND button :
        { form.Command1.impl().handle, platform::testing::member(form.cmdBtn, 0).impl().handle,
            platform::testing::member(form.cmdBtn, 1).impl().handle }) {
        SIZE ideal {};
        EXPECT_TRUE(SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)))
            << GetDlgCtrlID(button);
        EXPECT_GT(ideal.cx, 0) << GetDlgCtrlID(button);
    }
}

// Enter and Escape reach the form as IDOK and IDCANCEL, 1 and 2, which no control may have.
TEST_F(Win32Window, ControlsAreNumberedFrom100InTheOrderOfTheirCreation)
{
    int expected { 100 };
    for (const HWND control : controls(form))
        EXPECT_EQ(GetDlgCtrlID(control), expected++);
}

TEST_F(Win32Window, EveryControlHasTheSystemsDialogFontAtTheWindowsResolution)
{
    LOGFONTW system {};
    ASSERT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof system, &system), 0);
    // The font's size in whole points at the system's resolution, in the window's pixels: 8
    // points, 11 pixels at 96 dpi and 16 at 144.
    const int points = std::abs(system.lfHeight) * 72 / static_cast<int>(GetDpiForSystem());
    const int height = -MulDiv(points, static_cast<int>(GetDpiForWindow(formWindow())), 72);
    for (const HWND control : controls(form)) {
        if (control == form.Signal.impl().handle)
            continue;
        LOGFONTW font {};
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        ASSERT_NE(GetObjectW(handle, sizeof font, &font), 0) << GetDlgCtrlID(control);
        EXPECT_EQ(std::wstring { font.lfFaceName }, std::wstring { system.lfFaceName });
        EXPECT_EQ(font.lfHeight, height);
    }
}

// Broken between words, the caption stands whole inside the label: no word is wider than the
// label and the lines take no more than its height.
TEST_F(Win32Window, CaptionStandsWholeInsideTheLabel)
{
    const HWND label = form.Label1.impl().handle;
    RECT client {};
    ASSERT_TRUE(GetClientRect(label, &client));
    const HDC dc = GetDC(label);
    const HGDIOBJ replaced
        = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    std::wstring caption(64, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(label, caption.data(), 64)));
    RECT needed { 0, 0, client.right, 0 };
    DrawTextW(dc, caption.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    std::vector<int> wordWidths;
    for (std::size_t start = 0; start < caption.size();) {
        const std::size_t end = std::min(caption.find(L' ', start), caption.size());
        SIZE extent {};
        GetTextExtentPoint32W(dc, caption.c_str() + start, static_cast<int>(end - start), &extent);
        wordWidths.push_back(extent.cx);
        start = end + 1;
    }
    SelectObject(dc, replaced);
    ReleaseDC(label, dc);

    EXPECT_EQ(caption, L"Gun position relative to screen");
    EXPECT_LE(needed.bottom, client.bottom);
    for (const int width : wordWidths)
        EXPECT_LE(width, client.right);
}

} // namespace

} // namespace korvane::testing
