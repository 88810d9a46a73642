// The window with the window managers of Debian desktops: never minimised or maximised, off the
// taskbar, closed by its close button, and its frame on the screen when the manager comes up
// after the program.
#include "ManagedWindow.h"
#include "OwnSession.h"

#include <ostream>
#include <sys/wait.h>

namespace e2e {

namespace {

constexpr Milliseconds ManagerPatience { 5000 };
// Time for a manager to act on a request, and for the program to answer what it did.
constexpr Milliseconds RequestSettle { 500 };
constexpr Milliseconds PromptExit { 3000 };

struct ManagerCase
{
    const char* name;
    WindowManager manager;

    // Its name in the runner's messages, not its bytes.
    friend void PrintTo(const ManagerCase& tested, std::ostream* out) { *out << tested.name; }
};

const auto Managers = ::testing::Values(ManagerCase { "Openbox", WindowManager::Openbox },
    ManagerCase { "Icewm", WindowManager::Icewm }, ManagerCase { "Xfwm4", WindowManager::Xfwm4 });

std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return "[" + text + "]";
}

bool offers(const ManagedWindow& window, const std::string& action)
{
    return window.lists("_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_" + action);
}

} // namespace

class ManagerTest : public OwnSessionTest, public ::testing::WithParamInterface<ManagerCase>
{
protected:
    void SetUp() override { startOwnSession({ 96, GetParam().manager }, GetParam().manager); }

    // Once the manager has taken the window on, and given it a while to settle on what it
    // offers: the window may be taken on a second time.
    ManagedWindow managed()
    {
        ManagedWindow window { session(), this->window() };
        EXPECT_TRUE(eventually(
            [&] { return window.onTheScreen() && offers(window, "CLOSE"); }, ManagerPatience));
        // Not an expectation of its own: the tests say what they find afterwards.
        static_cast<void>(eventually(
            [&] {
                return window.onTheScreen() && offers(window, "CLOSE")
                    && !offers(window, "MINIMIZE");
            },
            ManagerPatience));
        return window;
    }

    // Returns once the manager has dealt with every request sent before: it handles them in
    // order, and this last one shows.
    void awaitTheManager(const ManagedWindow& window)
    {
        window.requestStates("_NET_WM_STATE_ABOVE");
        ASSERT_TRUE(eventually(
            [&] { return window.lists("_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }, ManagerPatience))
            << "the manager does not answer";
    }

    bool plotShows(const ManagedWindow& window, Rgb colour)
    {
        const ScreenRect client { window.clientArea() };
        const ScreenRect centre { client.x + PlotOrigin.x + PlotWidth / 2,
            client.y + PlotOrigin.y + PlotHeight / 2, 1, 1 };
        return session().capture(centre).at(0, 0) == colour;
    }
};

TEST_P(ManagerTest, OffersNeitherMinimiseNorMaximise)
{
    const ManagedWindow window { managed() };
    const auto actions = window.atomNames("_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(offers(window, "MINIMIZE")) << listed(actions);
    EXPECT_FALSE(offers(window, "MAXIMIZE_HORZ")) << listed(actions);
    EXPECT_FALSE(offers(window, "MAXIMIZE_VERT")) << listed(actions);
}

TEST_P(ManagerTest, AMinimiseRequestLeavesTheWindowOnTheScreen)
{
    const ManagedWindow window { managed() };
    session().xdotool({ "windowminimize", std::to_string(this->window()) });
    awaitTheManager(window);
    EXPECT_TRUE(eventually([&] { return window.onTheScreen(); }, ManagerPatience))
        << "the window is not mapped in the normal state; _NET_WM_STATE is "
        << listed(window.atomNames("_NET_WM_STATE"));
    pause(RequestSettle);
    EXPECT_TRUE(window.onTheScreen()) << "it did not stay there";
    EXPECT_TRUE(plotShows(window, DarkGrey)) << "the plot is not on the screen";
}

TEST_P(ManagerTest, AMaximiseRequestLeavesItsSize)
{
    const ManagedWindow window { managed() };
    window.requestStates("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    awaitTheManager(window);
    pause(RequestSettle);
    EXPECT_EQ(window.clientArea().width, ClientWidth);
    EXPECT_EQ(window.clientArea().height, ClientHeight);
    EXPECT_FALSE(window.lists("_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_FALSE(window.lists("_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ"));
}

TEST_P(ManagerTest, StaysOffTheTaskbarAndClosingItEndsTheProgramWithStatusZero)
{
    const ManagedWindow window { managed() };
    EXPECT_TRUE(window.lists("_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"))
        << listed(window.atomNames("_NET_WM_STATE"));
    session().askWindowManagerToClose(this->window());
    const auto status = exitStatus(PromptExit);
    ASSERT_TRUE(status) << "still running " << PromptExit.count() << " ms on";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describeStatus(*status);
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerTest, Managers, CaseName {});

// The program shown on a display without a window manager, whose manager starts afterwards.
class ManagerAfterTheWindowTest : public OwnSessionTest,
                                  public ::testing::WithParamInterface<ManagerCase>
{
protected:
    void SetUp() override { startOwnSession({ 96, WindowManager::None }, GetParam().manager); }
};

TEST_P(ManagerAfterTheWindowTest, FrameWithItsTitleBarStaysOnTheScreen)
{
    session().startWindowManager(GetParam().manager);
    const ManagedWindow window { session(), this->window() };
    const auto framed
        = [&] { return window.onTheScreen() && window.items("_NET_FRAME_EXTENTS").size() == 4; };
    ASSERT_TRUE(eventually(framed, ManagerPatience)) << "the manager never framed the window";
    // A manager may take the window on a second time, once it has seen what it is.
    pause(RequestSettle);
    ASSERT_TRUE(eventually(framed, ManagerPatience));

    const ScreenRect frame { window.frame() };
    const ScreenRect screen { window.screen() };
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.x + frame.width, screen.width);
    EXPECT_LE(frame.y + frame.height, screen.height);
    EXPECT_EQ(window.clientArea().width, ClientWidth);
    EXPECT_EQ(window.clientArea().height, ClientHeight);
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerAfterTheWindowTest, Managers, CaseName {});

} // namespace e2e
