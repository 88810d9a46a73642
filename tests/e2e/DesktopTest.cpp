// The window as a desktop sees it: what it tells the window manager, how it answers the
// keyboard, what it makes of the toolkit's options and how it looks on a screen of 144 dpi.
#include "KorvaneTest.h"
#include "ProgramUnderTest.h"

#include <cstdint>
#include <vector>

namespace e2e {

namespace {

// Motif hints: flags, then the functions offered and the decorations drawn.
constexpr std::uint32_t AllFunctions { 1 };
constexpr std::uint32_t MinimiseAndMaximiseFunctions { 8 | 16 };
constexpr std::uint32_t CloseFunction { 32 };
constexpr std::uint32_t MinimiseAndMaximiseButtons { 32 | 64 };
// WM_SIZE_HINTS: flags, then x, y, width, height, then the minimum and maximum sizes.
constexpr std::uint32_t MinimumAndMaximumGiven { 16 | 32 };

constexpr Milliseconds KeysTakeEffect { 300 };
constexpr Milliseconds Exits { 5000 };

// _NET_WM_ICON: each image is its width and height, then its pixels.
std::vector<std::string> iconSizes(const std::vector<std::uint32_t>& icon)
{
    std::vector<std::string> sizes;
    for (std::size_t at = 0; at + 2 <= icon.size();
         at += 2 + std::size_t { icon[at] } * icon[at + 1])
        sizes.push_back(std::to_string(icon[at]) + "x" + std::to_string(icon[at + 1]));
    return sizes;
}

} // namespace

class Desktop : public KorvaneTest
{
protected:
    void SetUp() override
    {
        KorvaneTest::SetUp();
        if (IsSkipped())
            return;
        // A window manager may keep the keyboard with the window of the test before.
        input().activate(window());
    }

    std::vector<std::uint32_t> items(const char* property) const
    {
        return display().properties().items(window(), property);
    }

    // Keys go to the focused control; the program has handled them a moment later.
    void keys(const std::vector<std::string>& names)
    {
        pressKeys(names);
        pause(KeysTakeEffect);
    }

    // The lowest graticule line lies on the plot's bottom row once a sweep has begun.
    bool sweepBegan() const { return plotPixel(100, PlotHeight - 1) == Olive; }
    bool plotIsBare() const
    {
        return plotPixel(100, PlotHeight - 1) == DarkGrey && plotPixel(100, 44) == DarkGrey;
    }
};

TEST_F(Desktop, TellsItsTitleAndAFixedSizeOf625By470)
{
    EXPECT_EQ(display().properties().text(window(), "WM_NAME"), "Korvane");
    const auto hints = items("WM_NORMAL_HINTS");
    ASSERT_GE(hints.size(), 9U);
    EXPECT_EQ(hints[0] & MinimumAndMaximumGiven, MinimumAndMaximumGiven);
    EXPECT_EQ((std::vector { hints[5], hints[6], hints[7], hints[8] }),
        (std::vector<std::uint32_t> { 625, 470, 625, 470 }));
}

TEST_F(Desktop, OffersToCloseButNotToMinimiseOrMaximise)
{
    const auto motif = items("_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3U);
    EXPECT_EQ(motif[1] & (AllFunctions | MinimiseAndMaximiseFunctions), 0U);
    EXPECT_EQ(motif[1] & CloseFunction, CloseFunction);
    EXPECT_EQ(motif[2] & MinimiseAndMaximiseButtons, 0U);
}

TEST_F(Desktop, IsANormalWindowOffTheTaskbar)
{
    const auto& properties = display().properties();
    EXPECT_TRUE(properties.holds(window(), "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
    // Of that one kind alone, from before the first map on: a manager such as kwin neither
    // closes nor minimises a toolbar, and one told of another kind later takes it for that one.
    // The Windows build's window is owned by a hidden one, which is what keeps it off the
    // taskbar on Windows, and Wine calls every owned window a dialog; the window manager still
    // gives it a close button that ends the program, as the tests of its endings show.
    const auto kinds = properties.items(window(), "_NET_WM_WINDOW_TYPE");
    ASSERT_EQ(kinds.size(), 1U) << "the window has " << kinds.size() << " kinds";
    EXPECT_EQ(properties.atomName(kinds.front()),
        underWine() ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    EXPECT_FALSE(properties.holds(window(), "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"))
        << "a tool window would not end the program when closed";
}

TEST_F(Desktop, ShowsItsIconIn48_32And16Pixels)
{
    // Wine hands the X server only the window's big and small icons, the 32 and 16 pixel images
    // at 96 dpi, which are all that a window has on Windows; the 48 pixel ones are in the program
    // file's icon resource, which the Windows build's own tests read.
    const std::vector<std::string> sizes { underWine()
            ? std::vector<std::string> { "32x32", "16x16" }
            : std::vector<std::string> { "48x48", "32x32", "16x16" } };
    EXPECT_EQ(iconSizes(items("_NET_WM_ICON")), sizes);
}

// One walk through the keyboard order, from the plot, where the focus starts, to Exit.
TEST_F(Desktop, EnterAndEscapePressNothingAndTabLeadsSpaceToStartEndAndExit)
{
    ASSERT_TRUE(plotIsBare()) << "before any key";
    keys({ "Return", "KP_Enter", "Escape", "space" });
    EXPECT_TRUE(plotIsBare())
        << "with the focus on the plot, Enter, Escape and Space press nothing";
    EXPECT_TRUE(running()) << "and close nothing";

    keys({ "Tab", "Return", "KP_Enter", "Escape" });
    EXPECT_TRUE(plotIsBare()) << "Enter and Escape do not press the focused Start button";
    keys({ "space" });
    EXPECT_TRUE(sweepBegan()) << "one Tab from the plot, Space presses Start";

    keys({ "Tab", "space" });
    const Picture ended { capture() };
    pause(Milliseconds { 400 });
    EXPECT_EQ(capture(), ended) << "the next Tab reaches End, and Space stops the sweep";

    // Text1 and Text2 come next: Space only types there, and the sampler writes over it.
    keys({ "Tab", "space", "Tab", "space" });
    EXPECT_TRUE(running()) << "two read-outs come before Exit";
    keys({ "Tab", "Return", "KP_Enter", "Escape" });
    EXPECT_TRUE(running()) << "Enter and Escape do not press Exit";
    keys({ "space" });
    const auto status = exitStatus(Exits);
    ASSERT_TRUE(status) << "the next Tab reaches Exit, and Space ends the program";
    EXPECT_TRUE(harness::endedCleanly(*status)) << harness::describeStatus(*status);
}

TEST_F(Desktop, SixTabsLeadBackToThePlotPastTheCaption)
{
    keys({ "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space" });
    EXPECT_TRUE(plotIsBare());
    keys({ "Tab", "space" });
    EXPECT_TRUE(sweepBegan()) << "and one more to Start";
}

// The program takes no command line, not even the toolkit's own options.
class ToolkitOptions : public KorvaneTest
{
protected:
    std::vector<std::string> arguments() const override
    {
        return { "-qwindowtitle", "Other", "-geometry", "200x100+0+0", "-reverse" };
    }
};

TEST_F(ToolkitOptions, ChangeNeitherTheTitleNorTheSize)
{
    if (underWine())
        GTEST_SKIP() << "these are Qt's options; the Windows build has no toolkit that reads them";
    EXPECT_EQ(display().properties().text(window(), "WM_NAME"), "Korvane");
    EXPECT_EQ(clientArea().width, 625);
}

// Everything is half as large again, and the plot has the screen's own pixels.
class At144Dpi : public Desktop
{
protected:
    int dpi() const override { return 144; }
};

TEST_F(At144Dpi, TheClientAreaIs938By705)
{
    EXPECT_EQ(clientArea().width, 938);
    EXPECT_EQ(clientArea().height, 705);
}

TEST_F(At144Dpi, TheGraticulesLowestLineLiesOnThePlotsLastPhysicalRow)
{
    keys({ "Tab", "space" });
    pause(Milliseconds { 300 });
    // 454 device-independent rows are 681 physical ones.
    EXPECT_EQ(plotPixel(150, 680), Olive);
    EXPECT_NE(plotPixel(150, 681), Olive);
}

} // namespace e2e

namespace e2e {

// A window that a program shows as soon as the session's manager has come up, before it has
// finished starting, as the first program of a run does: the manager shows it all the same.
TEST(SessionStart, AWindowShownAsSoonAsTheManagerIsUpIsShown)
{
    const harness::SessionSettings settings {};
    if (const std::string missing { harness::XSession::missingTools(settings) }; !missing.empty())
        GTEST_SKIP() << "not on this machine: " << missing;
    for (int start = 0; start < 3; ++start) {
        const harness::XSession session { settings };
        xcb_connection_t* connection { session.display().connection() };
        const xcb_window_t window { xcb_generate_id(connection) };
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, session.display().root(), 0, 0,
            64, 64, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        EXPECT_TRUE(
            eventually([&] { return session.display().viewable(window); }, Milliseconds { 10000 }))
            << "start " << start << ": the manager never showed the window";
    }
}

} // namespace e2e
