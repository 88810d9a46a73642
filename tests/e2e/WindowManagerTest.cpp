// The window with the window managers of Debian desktops, KDE's and GNOME's among them: never
// maximised, minimised only where the manager disregards its hints and then shown again at once,
// off the taskbar, closed every way the manager has, and its frame on the screen when the
// manager comes up after the program.
#include "OwnSession.h"
#include "ProgramUnderTest.h"
#include "platform/qt/x11/Reply.h"
#include "tests/testing/Environment.h"
#include "tests/testing/MapWatch.h"

#include <algorithm>
#include <ostream>

namespace e2e {

namespace {

using harness::WindowManager;

constexpr Milliseconds ManagerPatience { 5000 };
// On a loaded machine the Windows build may take seconds to answer the manager's first messages.
constexpr Milliseconds FocusPatience { 15000 };
// Time for a manager to act on a request, and for the program to answer what it did.
constexpr Milliseconds RequestSettle { 500 };
constexpr Milliseconds PromptExit { 3000 };
// kwin hears its keys from its shortcut service over the session's bus, which a loaded machine
// may hold up for a while.
constexpr Milliseconds ManagersClose { 10000 };
constexpr Milliseconds ToolTimeout { 10000 };
constexpr std::uint32_t NormalState { 1 };
// _NET_WM_STATE's action, and the source that pagers and task bars give.
constexpr std::uint32_t AddState { 1 };
constexpr std::uint32_t FromAPager { 2 };

struct ManagerCase
{
    const char* name;
    WindowManager manager;
    // Whether it offers to minimise a window whose Motif hints leave minimising out: openbox
    // and kwin take those hints for the buttons alone.
    bool minimisesAnyway { false };
    // The default key that opens its window menu, empty when it has none.
    const char* menuKey { "alt+space" };

    // Its name in the runner's messages, not its bytes.
    friend void PrintTo(const ManagerCase& tested, std::ostream* out) { *out << tested.name; }
};

const std::vector<ManagerCase> ManagerCases {
    { "Openbox", WindowManager::Openbox, true },
    { "Icewm", WindowManager::Icewm },
    { "Xfwm4", WindowManager::Xfwm4 },
    { "Kwin", WindowManager::Kwin, true, "alt+F3" },
    // Its window menu is drawn by the desktop's shell, which mutter alone does not have.
    { "Mutter", WindowManager::Mutter, false, "" },
};

const auto Managers = ::testing::ValuesIn(ManagerCases);

// A window's list of atoms by name, for messages.
std::string named(const harness::XDisplay& display, xcb_window_t window, const char* property)
{
    std::string text;
    for (const auto atom : display.properties().items(window, property))
        text += (text.empty() ? "" : ", ") + display.properties().atomName(atom);
    return std::string { property } + " [" + text + "]";
}

bool offers(const harness::XDisplay& display, xcb_window_t window, const std::string& action)
{
    return display.properties().holds(
        window, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_" + action);
}

bool inState(const harness::XDisplay& display, xcb_window_t window, const std::string& state)
{
    return display.properties().holds(window, "_NET_WM_STATE", "_NET_WM_STATE_" + state);
}

// Mapped, in the normal state and not hidden, as a person would find it.
bool onTheScreen(const harness::XDisplay& display, xcb_window_t window)
{
    const auto state = display.properties().items(window, "WM_STATE");
    return display.viewable(window) && !state.empty() && state.front() == NormalState
        && !inState(display, window, "HIDDEN");
}

// Asks the manager to add one or two states to the window, as a pager's button would.
void requestStates(const harness::XDisplay& display, xcb_window_t window, const char* first,
    const char* second = nullptr)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = display.properties().atom("_NET_WM_STATE");
    message.data.data32[0] = AddState;
    message.data.data32[1] = display.properties().atom(first);
    message.data.data32[2]
        = second ? display.properties().atom(second) : xcb_atom_t { XCB_ATOM_NONE };
    message.data.data32[3] = FromAPager;
    // Unchecked: what the manager made of it shows in the window's states.
    xcb_send_event(display.connection(), 0, display.root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message));
    xcb_flush(display.connection());
}

// What would give the window another size: another client, through wmctrl as a pager or a
// script would ask, or the manager's own keys while the window has the keyboard.
struct SizeRequest
{
    const char* name;
    std::vector<std::string> wmctrl;
    std::vector<std::string> keys {};
    // The managers whose default keys these are.
    std::vector<WindowManager> managers {};
};

const std::vector<SizeRequest> SizeRequests {
    { "another client's fullscreen request", { "-b", "add,fullscreen" } },
    { "another client's maximise request", { "-b", "add,maximized_vert,maximized_horz" } },
    { "another client's resize", { "-e", "0,-1,-1,1000,800" } },
    { "another client's move and resize", { "-e", "0,10,10,300,200" } },
    { "the manager's fullscreen key", {}, { "alt+F11" },
        { WindowManager::Icewm, WindowManager::Xfwm4 } },
    { "the manager's maximise key", {}, { "alt+F10" },
        { WindowManager::Icewm, WindowManager::Xfwm4 } },
    { "the manager's maximise key", {}, { "super+Prior" }, { WindowManager::Kwin } },
    { "the manager's maximise key", {}, { "super+Up" }, { WindowManager::Mutter } },
};

} // namespace

class ManagerTest : public OwnSessionTest, public ::testing::WithParamInterface<ManagerCase>
{
protected:
    void SetUp() override { startOwnSession({ .manager = GetParam().manager }); }
    void sessionStarted() override
    {
        m_maps = std::make_unique<harness::MapWatch>(ownSession().display().name());
    }
    const harness::MapWatch& maps() const { return *m_maps; }

    void wmctrl(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv { "wmctrl", "-i", "-r", std::to_string(window()) };
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = harness::runTool(argv, session().environment(), ToolTimeout);
        ASSERT_EQ(result.status, 0)
            << "wmctrl " << harness::describeStatus(result.status) << ": " << result.err;
    }

    // Its own size, with the plot where the layout puts it, in no state of another size, and its
    // title bar on the screen.
    ::testing::AssertionResult keepsItsSize() const
    {
        const ScreenRect client { display().clientArea(window()) };
        const harness::ClientRect wanted { geometry().clientArea() };
        if (client.width != wanted.width || client.height != wanted.height)
            return ::testing::AssertionFailure()
                << "the client area is " << client.width << " x " << client.height;
        for (const char* state : { "FULLSCREEN", "MAXIMIZED_VERT", "MAXIMIZED_HORZ" })
            if (inState(state))
                return ::testing::AssertionFailure() << named(display(), window(), "_NET_WM_STATE");
        // Under Wine the window goes back to the place that Wine last knew, which may be the
        // screen's corner where the manager's fullscreen put it; the Windows build cannot tell
        // that from a move.
        const harness::FrameExtents extents { display().frameExtents(window()) };
        if (!underWine() && (client.x - extents.left < 0 || client.y - extents.top < 0))
            return ::testing::AssertionFailure()
                << "the frame's corner is off the screen, at " << client.x - extents.left << ","
                << client.y - extents.top;
        if (!plotShows(DarkGrey))
            return ::testing::AssertionFailure() << "the plot is not where the layout puts it";
        return ::testing::AssertionSuccess();
    }

    bool offers(const std::string& action) const
    {
        return e2e::offers(display(), window(), action);
    }
    bool inState(const std::string& state) const
    {
        return e2e::inState(display(), window(), state);
    }
    bool onTheScreen() const { return e2e::onTheScreen(display(), window()); }

    // Once the manager has taken the window on and says what it offers.
    void awaitTheManagersHold()
    {
        EXPECT_TRUE(eventually([&] { return onTheScreen() && offers("CLOSE"); }, ManagerPatience));
    }

    // Returns once the manager has dealt with every request sent before: it handles them in
    // order, and this last one shows.
    void awaitTheManager()
    {
        requestStates(display(), window(), "_NET_WM_STATE_ABOVE");
        ASSERT_TRUE(eventually([&] { return inState("ABOVE"); }, ManagerPatience))
            << "the manager does not answer";
    }

    bool plotShows(Rgb colour) const
    {
        const ScreenRect client { display().clientArea(window()) };
        const harness::ClientPoint centre { geometry().inPlot(PlotWidth / 2, PlotHeight / 2) };
        return display().capture({ client.x + centre.x, client.y + centre.y, 1, 1 }).at(0, 0)
            == colour;
    }

private:
    std::unique_ptr<harness::MapWatch> m_maps;
};

TEST_P(ManagerTest, ShowsItsWindowOnceAndNeverTakesItAway)
{
    awaitTheManagersHold();
    pause(RequestSettle);
    const auto counts = maps().of(window());
    EXPECT_EQ(counts.unmaps, 0) << "the window blinked; mapped " << counts.maps << " times";
    EXPECT_EQ(counts.maps, 1);
}

// A person who uses the keyboard alone starts a sweep as soon as the window shows: the window
// has the keyboard from the start, with no click or activation by the test.
TEST_P(ManagerTest, TakesTheKeyboardAtStartSoThatKeysAloneStartASweep)
{
    if (underWine() && GetParam().manager == WindowManager::Icewm)
        GTEST_SKIP() << "Wine's X11 driver asks icewm for the focus through WM_TAKE_FOCUS alone, "
                        "with the message's time, and icewm keeps the focus on its own window; "
                        "no call of a Windows program changes that (see README)";
    awaitTheManagersHold();
    // As a person waits to see the window take the keyboard: under Wine the focus comes through
    // the manager's WM_TAKE_FOCUS a moment after the window is held, and Wine gives the X focus
    // to the window once the program has taken it. Keys pressed before then go nowhere.
    ASSERT_TRUE(eventually([&] { return hasTheFocus(); }, FocusPatience))
        << "the window did not take the keyboard within " << FocusPatience.count() << " ms";
    pressKeys({ "Tab", "space" });
    // The lowest graticule line lies on the plot's bottom row once a sweep has begun.
    EXPECT_TRUE(eventually([&] { return plotPixel(100, PlotHeight - 1) == Olive; }, FocusPatience))
        << "Tab and Space did not reach the Start button";
}

TEST_P(ManagerTest, KeepsItsSizeWhateverIsAsked)
{
    if (!harness::foundInPath("wmctrl"))
        GTEST_SKIP() << "not on this machine: wmctrl is not installed";
    awaitTheManagersHold();
    ASSERT_TRUE(keepsItsSize()) << "before any request";
    for (const SizeRequest& request : SizeRequests) {
        const auto& managers = request.managers;
        if (!managers.empty()
            && std::find(managers.begin(), managers.end(), GetParam().manager) == managers.end())
            continue;
        SCOPED_TRACE(request.name);
        if (request.keys.empty()) {
            wmctrl(request.wmctrl);
        } else {
            input().activate(window());
            pressKeys(request.keys);
        }
        // The manager acts first, and the window answers what it did.
        pause(RequestSettle);
        EXPECT_TRUE(eventually([&] { return bool { keepsItsSize() }; }, ManagerPatience))
            << keepsItsSize().message();
        pause(RequestSettle);
        EXPECT_TRUE(keepsItsSize()) << "it did not stay so";
    }
}

namespace {

// The window's own hints, which forbid both, are checked for every build in DesktopTest. A
// manager that offers minimise all the same gets the window back at once, as the test after
// this one shows; the window stays of its one kind rather than pretend to be another for it.
void expectNeitherMinimiseNorMaximise(
    const harness::XDisplay& display, xcb_window_t window, const ManagerCase& manager)
{
    const std::string actions { named(display, window, "_NET_WM_ALLOWED_ACTIONS") };
    EXPECT_EQ(offers(display, window, "MINIMIZE"), manager.minimisesAnyway) << actions;
    EXPECT_FALSE(offers(display, window, "MAXIMIZE_HORZ")) << actions;
    EXPECT_FALSE(offers(display, window, "MAXIMIZE_VERT")) << actions;
}

} // namespace

TEST_P(ManagerTest, OffersNeitherMinimiseNorMaximise)
{
    awaitTheManagersHold();
    expectNeitherMinimiseNorMaximise(display(), window(), GetParam());
}

TEST_P(ManagerTest, AMinimiseRequestLeavesTheWindowOnTheScreen)
{
    if (underWine())
        GTEST_SKIP() << "the manager minimises the X window alone: Wine's X11 driver sends "
                        "SC_MINIMIZE only to a window with WS_MINIMIZEBOX, so the Windows build "
                        "gets no message, IsIconic stays false and its placement normal, and it "
                        "cannot map the X window again; a minimise box would put a minimise "
                        "button on every manager that honours the hints, and nothing on a "
                        "Windows desktop minimises such a window";
    awaitTheManagersHold();
    input().run({ "windowminimize", std::to_string(window()) });
    awaitTheManager();
    EXPECT_TRUE(eventually([&] { return onTheScreen(); }, ManagerPatience))
        << "the window is not mapped in the normal state; "
        << named(display(), window(), "_NET_WM_STATE");
    pause(RequestSettle);
    EXPECT_TRUE(onTheScreen()) << "it did not stay there";
    EXPECT_TRUE(plotShows(DarkGrey)) << "the plot is not on the screen";
}

TEST_P(ManagerTest, AMaximiseRequestLeavesItsSize)
{
    awaitTheManagersHold();
    requestStates(
        display(), window(), "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    awaitTheManager();
    pause(RequestSettle);
    const ScreenRect client { display().clientArea(window()) };
    EXPECT_EQ(client.width, geometry().clientArea().width);
    EXPECT_EQ(client.height, geometry().clientArea().height);
    EXPECT_FALSE(inState("MAXIMIZED_VERT"));
    EXPECT_FALSE(inState("MAXIMIZED_HORZ"));
}

TEST_P(ManagerTest, StaysOffTheTaskbarAndClosingItEndsTheProgramWithStatusZero)
{
    // Its closing under mutter is in the closing cases below.
    if (underWine() && GetParam().manager == WindowManager::Mutter)
        GTEST_SKIP() << "mutter drops the skip-taskbar state of Wine's window, a dialog: Wine "
                        "writes it before the map, and after the map the state changed off and "
                        "on again (WS_EX_APPWINDOW set and cleared) made Wine ask mutter again "
                        "(WINEDEBUG=+x11drv shows both requests), which mutter did not keep "
                        "either; the program has no other way to ask";
    awaitTheManagersHold();
    EXPECT_TRUE(inState("SKIP_TASKBAR")) << named(display(), window(), "_NET_WM_STATE");
    display().askWindowManagerToClose(window());
    const auto status = exitStatus(PromptExit);
    ASSERT_TRUE(status) << "still running " << PromptExit.count() << " ms on";
    EXPECT_TRUE(harness::endedCleanly(*status)) << harness::describeStatus(*status);
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerTest, Managers, CaseName {});

// The program shown on a display without a window manager, whose manager starts afterwards.
class ManagerAfterTheWindowTest : public OwnSessionTest,
                                  public ::testing::WithParamInterface<ManagerCase>
{
protected:
    void SetUp() override
    {
        startOwnSession({ .windowManager = false, .manager = GetParam().manager });
    }
};

TEST_P(ManagerAfterTheWindowTest, FrameWithItsTitleBarStaysOnTheScreen)
{
    if (underWine()
        && (GetParam().manager == WindowManager::Xfwm4
            || GetParam().manager == WindowManager::Kwin))
        GTEST_SKIP() << "without a manager Wine puts the frame that Windows would draw in the "
                        "screen's corner and asks a later manager to keep the client area where "
                        "it is; xfwm4's and kwin's title bars are taller, so their top lies above "
                        "the screen (15 px under kwin)";
    ownSession().startWindowManager();
    const auto framed = [&] {
        return onTheScreen(display(), window())
            && display().properties().items(window(), "_NET_FRAME_EXTENTS").size() == 4;
    };
    ASSERT_TRUE(eventually(framed, ManagerPatience)) << "the manager never framed the window";
    // A manager may take the window on a second time, once it has seen what it is.
    pause(RequestSettle);
    ASSERT_TRUE(eventually(framed, ManagerPatience));

    const ScreenRect client { display().clientArea(window()) };
    const harness::FrameExtents extents { display().frameExtents(window()) };
    const xcb_screen_t& screen {
        *xcb_setup_roots_iterator(xcb_get_setup(display().connection())).data
    };
    EXPECT_GE(client.x - extents.left, 0);
    EXPECT_GE(client.y - extents.top, 0) << "the title bar is above the screen";
    EXPECT_LE(client.x + client.width + extents.right, screen.width_in_pixels);
    EXPECT_LE(client.y + client.height + extents.bottom, screen.height_in_pixels);
    EXPECT_EQ(client.width, geometry().clientArea().width);
    EXPECT_EQ(client.height, geometry().clientArea().height);
}

TEST_P(ManagerAfterTheWindowTest, OffersNeitherMinimiseNorMaximiseEither)
{
    ownSession().startWindowManager();
    ASSERT_TRUE(eventually([&] { return offers(display(), window(), "CLOSE"); }, ManagerPatience))
        << "the manager never took the window on";
    pause(RequestSettle);
    expectNeitherMinimiseNorMaximise(display(), window(), GetParam());
    EXPECT_TRUE(onTheScreen(display(), window()));
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerAfterTheWindowTest, Managers, CaseName {});

namespace {

// The ways a person closes a window through its manager, rather than with the Exit button.
enum class Closing
{
    CloseButton,
    ManagersKey,
    WindowMenu,
    AnotherClient,
};

struct ClosingCase
{
    std::string name;
    ManagerCase manager;
    Closing way;
    bool duringASweep;

    friend void PrintTo(const ClosingCase& tested, std::ostream* out) { *out << tested.name; }
};

std::vector<ClosingCase> closingCases()
{
    const std::vector<std::pair<const char*, Closing>> ways {
        { "CloseButton", Closing::CloseButton }, { "AltF4", Closing::ManagersKey },
        { "WindowMenu", Closing::WindowMenu }, { "Wmctrl", Closing::AnotherClient }
    };
    std::vector<ClosingCase> cases;
    for (const ManagerCase& manager : ManagerCases)
        for (const auto& [way, closing] : ways)
            for (const bool sweeping : { false, true })
                cases.push_back(
                    { std::string { manager.name } + way + (sweeping ? "Sweeping" : "Idle"),
                        manager, closing, sweeping });
    return cases;
}

// Where the close button lies in the default themes of all five managers: at the title bar's
// right end, this far in from the frame's right edge, halfway down the title bar.
constexpr int CloseButtonInset { 12 };

} // namespace

class ClosingTest : public OwnSessionTest, public ::testing::WithParamInterface<ClosingCase>
{
protected:
    void SetUp() override { startOwnSession({ .manager = GetParam().manager.manager }); }

    // As a person waits to see the window take the keyboard before pressing a key: the
    // manager's keys act on the window that it takes for the active one, which it learns a
    // moment after the focus has moved.
    void expectTheKeyboard() const
    {
        EXPECT_TRUE(eventually([&] { return hasTheKeyboard(); }, ManagerPatience))
            << "the window never had the keyboard";
    }

    void clickTheCloseButton()
    {
        const harness::FrameExtents extents { display().frameExtents(window()) };
        if (extents.top == 0)
            GTEST_SKIP() << "the manager draws no title bar: kwin draws one only with a "
                            "decoration installed (kwin-style-breeze), which kwin-x11 only "
                            "recommends";
        const ScreenRect client { display().clientArea(window()) };
        input().click({ client.x + client.width + extents.right - CloseButtonInset,
            client.y - extents.top / 2 });
    }

    void chooseCloseFromTheWindowMenu()
    {
        const std::string key { GetParam().manager.menuKey };
        if (key.empty())
            GTEST_SKIP() << "mutter alone has no window menu: the desktop's shell draws it";
        expectTheKeyboard();
        const auto before = shownTopLevels();
        // Pressed again when no menu came, as the close key is (pressTheManagersCloseKey()).
        bool shown { false };
        for (int press { 0 }; press < CloseKeyPresses && !shown; ++press) {
            pressKeys({ key });
            shown = eventually([&] { return shownTopLevels() > before; }, CloseKeyAgain);
        }
        ASSERT_TRUE(shown) << "no menu came up";
        // Every manager's menu underlines the C of Close.
        pressKeys({ "c" });
    }

    // How many windows are shown at the top: a menu is one, whether the manager draws it in a
    // window of its own or in a pop-up that no manager frames.
    int shownTopLevels() const
    {
        const auto windows = display().windows(1);
        return static_cast<int>(std::count_if(windows.begin(), windows.end(),
            [&](auto window) { return display().viewable(window); }));
    }
};

TEST_P(ClosingTest, EndsTheProgramWithStatusZero)
{
    const bool needsTheFocus { GetParam().duringASweep || GetParam().way == Closing::ManagersKey
        || GetParam().way == Closing::WindowMenu };
    if (underWine() && GetParam().manager.manager == WindowManager::Icewm && needsTheFocus)
        GTEST_SKIP() << "under Wine the window never becomes icewm's active one (Wine asks for "
                        "the focus through WM_TAKE_FOCUS alone, see the keyboard case), so "
                        "icewm's keys act on none, and a click on Start starts no sweep there";
    ASSERT_TRUE(eventually([&] { return onTheScreen(display(), window()); }, ManagerPatience));
    if (GetParam().duringASweep) {
        click(Control::Start);
        // The lowest graticule line lies on the plot's bottom row once a sweep has begun.
        ASSERT_TRUE(
            eventually([&] { return plotPixel(100, PlotHeight - 1) == Olive; }, ManagerPatience))
            << "the sweep did not begin";
    }
    switch (GetParam().way) {
    case Closing::CloseButton:
        clickTheCloseButton();
        break;
    case Closing::ManagersKey:
        expectTheKeyboard();
        pressTheManagersCloseKey();
        break;
    case Closing::WindowMenu:
        chooseCloseFromTheWindowMenu();
        break;
    case Closing::AnotherClient: {
        const auto result = harness::runTool({ "wmctrl", "-i", "-c", std::to_string(window()) },
            session().environment(), ToolTimeout);
        ASSERT_EQ(result.status, 0)
            << "wmctrl " << harness::describeStatus(result.status) << ": " << result.err;
        break;
    }
    }
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto status = exitStatus(ManagersClose);
    ASSERT_TRUE(status) << "still running " << ManagersClose.count() << " ms on; "
                        << named(display(), window(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(harness::endedCleanly(*status)) << harness::describeStatus(*status);
}

INSTANTIATE_TEST_SUITE_P(Managers, ClosingTest, ::testing::ValuesIn(closingCases()), CaseName {});

} // namespace e2e
