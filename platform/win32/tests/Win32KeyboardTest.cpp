// The keyboard on the real window, typed through the system's input queue: Tab runs through the
// controls in the layout's order, Enter and Escape press no button while the plot or a read-out
// has the focus, and a read-out takes the characters that the keys make, Shift's included.

#include "platform/testing/ControlState.h"
#include "platform/win32/controls/CommandButtonImpl.h"
#include "platform/win32/controls/PictureBoxImpl.h"
#include "platform/win32/controls/Text.h"
#include "platform/win32/controls/TextBoxImpl.h"
#include "platform/win32/controls/WindowImpl.h"
#include "sweep/ScopeDisplay.h"
#include "tests/FormFixture.h"

#include <array>
#include <string>
#include <vector>

namespace korvane::testing {

namespace {

class Keyboard : public FormFixture
{
protected:
    Keyboard()
    {
        // Typed keys go to the foreground window's focus.
        SetForegroundWindow(form.window.impl().handle);
        run();
    }

    // Down and up, as a key is struck, with Shift held around it when asked; handled by the pump.
    void strike(WORD key, bool shifted = false)
    {
        std::vector<INPUT> inputs;
        const auto add = [&inputs](WORD code, DWORD flags) {
            INPUT input {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = code;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        };
        if (shifted)
            add(VK_SHIFT, 0);
        add(key, 0);
        add(key, KEYEVENTF_KEYUP);
        if (shifted)
            add(VK_SHIFT, KEYEVENTF_KEYUP);
        ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
            inputs.size());
        run();
    }

    std::vector<HWND> tabOrder()
    {
        return { form.Signal.impl().handle, platform::testing::member(form.cmdBtn, 0).impl().handle,
            platform::testing::member(form.cmdBtn, 1).impl().handle, form.Text1.impl().handle,
            form.Text2.impl().handle, form.Command1.impl().handle };
    }
};

TEST_F(Keyboard, FocusIsOnThePlotWhenTheWindowIsFirstShown)
{
    EXPECT_EQ(GetFocus(), form.Signal.impl().handle);
}

TEST_F(Keyboard, TabRunsThroughTheControlsInTheLayoutsOrderAndShiftTabBack)
{
    const std::vector<HWND> order = tabOrder();
    for (std::size_t i = 1; i <= order.size(); ++i) {
        strike(VK_TAB);
        EXPECT_EQ(GetFocus(), order[i % order.size()]) << "after " << i << " Tab";
    }
    for (std::size_t i = 1; i <= order.size(); ++i) {
        strike(VK_TAB, true);
        EXPECT_EQ(GetFocus(), order[(order.size() - i) % order.size()])
            << "after " << i << " Shift+Tab";
    }
}

struct KeyCase
{
    const char* name;
    int tabs;
    WORD key;
};

class EnterAndEscape : public Keyboard, public ::testing::WithParamInterface<KeyCase>
{ };

// Start would draw the graticule, End does nothing that shows and Exit would end this program;
// a sweep started by mistake is ended after a few passes.
TEST_P(EnterAndEscape, PressNoButton)
{
    for (int i = 0; i < GetParam().tabs; ++i)
        strike(VK_TAB);
    const HWND focused = GetFocus();
    harness.script.at(harness.script.passes() + 20, [this] { clickEnd(); });
    strike(GetParam().key);
    EXPECT_EQ(GetFocus(), focused);
    EXPECT_EQ(form.SweepRunning, platform::False);
    EXPECT_FALSE(plotHolds(sweep::GraticuleColour));
    EXPECT_TRUE(harness.errors.kinds.empty());
}

// Tab 0 leaves the focus on the plot, 1 puts it on Start, 3 and 4 on the read-outs. The dialog
// manager makes a push button that Tab reaches the default one, which Enter would press.
INSTANTIATE_TEST_SUITE_P(Table, EnterAndEscape,
    ::testing::Values(KeyCase { "enterOnThePlot", 0, VK_RETURN },
        KeyCase { "escapeOnThePlot", 0, VK_ESCAPE }, KeyCase { "enterOnStart", 1, VK_RETURN },
        KeyCase { "escapeOnStart", 1, VK_ESCAPE }, KeyCase { "enterOnX", 3, VK_RETURN },
        KeyCase { "escapeOnX", 3, VK_ESCAPE }, KeyCase { "enterOnY", 4, VK_RETURN },
        KeyCase { "escapeOnY", 4, VK_ESCAPE }),
    [](const auto& test) { return std::string { test.param.name }; });

// Typed in one go, as a fast typist's burst reaches the queue, with Shift pressed and released
// inside it: the characters are those of the keyboard's layout, looked up for each.
TEST_F(Keyboard, AReadoutTakesTheCharactersThatTheKeysMake)
{
    for (int i = 0; i < 3; ++i)
        strike(VK_TAB);
    ASSERT_EQ(GetFocus(), form.Text1.impl().handle);
    const std::wstring typed { L"kK1!; korvane KORVANE" };
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD code, DWORD flags) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (const wchar_t character : typed) {
        const SHORT key { VkKeyScanW(character) };
        // High byte: the Shift state the character needs; 1 is Shift alone.
        if (key == -1 || (HIBYTE(key) & ~1) != 0)
            GTEST_SKIP() << "the layout has no key for " << static_cast<int>(character)
                         << " without Ctrl or Alt";
        if (HIBYTE(key) & 1)
            add(VK_SHIFT, 0);
        add(LOBYTE(key), 0);
        add(LOBYTE(key), KEYEVENTF_KEYUP);
        if (HIBYTE(key) & 1)
            add(VK_SHIFT, KEYEVENTF_KEYUP);
    }
    platform::testing::select(form.Text1, 0, 0);
    const std::string before { platform::testing::text(form.Text1) };
    ASSERT_EQ(
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    run();
    EXPECT_EQ(platform::testing::text(form.Text1), platform::win32::toUtf8(typed) + before);
}

// The keys do reach the buttons: Space presses the one that has the focus.
TEST_F(Keyboard, SpaceOnAFocusedButtonPressesIt)
{
    strike(VK_TAB);
    ASSERT_EQ(GetFocus(), platform::testing::member(form.cmdBtn, 0).impl().handle);
    harness.script.at(harness.script.passes() + 20, [this] { clickEnd(); });
    strike(VK_SPACE);
    EXPECT_TRUE(plotHolds(sweep::GraticuleColour));
}

} // namespace

} // namespace korvane::testing
