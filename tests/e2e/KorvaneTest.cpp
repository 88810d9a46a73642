#include "KorvaneTest.h"

#include "ProgramUnderTest.h"
#include "Sessions.h"
#include "platform/qt/x11/Reply.h"
#include "tests/testing/Scratch.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace {

constexpr Milliseconds WindowTimeout { 20000 };
constexpr Milliseconds PaintTimeout { 10000 };
constexpr Milliseconds SettleTimeout { 20000 };
constexpr Milliseconds SettleGap { 400 };
// The program reads the pointer every millisecond; this leaves it many readings to catch up.
constexpr Milliseconds PointerSettle { 40 };
// A loaded machine may hold the program up for a moment. Under Wine, too, the read-out shows the
// old place for about a tenth of a second after the pointer left the window, since Wine asks the
// X server for the pointer only when its own idea of it is that old; and the Windows build takes
// about 4 s here to work through a storm of clicks queued for it, where the Linux build keeps up.
constexpr Milliseconds ReadoutPatience { 10000 };
// Generous: after a storm of clicks the program may take a while to reach the next key. A
// reading given more patience waits that long for its first selection.
constexpr Milliseconds SelectPatience { 15000 };
// A copy that found nothing selected never reaches the clipboard, and Wine's clipboard sometimes
// keeps its answer back until the next copy; a copy that worked is answered well within this.
constexpr Milliseconds CopyPatience { 500 };
// Longer than a window manager takes to answer what the window tells it once it is shown.
constexpr Milliseconds ManagerPatience { 1500 };
constexpr std::uint32_t NormalState { 1 };
// A sweep begins within a step of its click, and draws a step every 50 ms; a loaded machine, and
// the Windows build working through queued clicks, may take seconds to get there.
constexpr Milliseconds SweepPatience { 15000 };

// Whether the window's outermost ancestor below the root is at least its size: the window itself
// when no manager framed it.
bool framedRound(const harness::XDisplay& display, xcb_window_t window)
{
    xcb_connection_t* connection { display.connection() };
    xcb_window_t outermost { window };
    for (;;) {
        const auto tree
            = x11::fetch(connection, xcb_query_tree_reply, xcb_query_tree(connection, outermost));
        if (!tree)
            return false;
        if (tree->parent == tree->root)
            break;
        outermost = tree->parent;
    }
    const auto frame
        = x11::fetch(connection, xcb_get_geometry_reply, xcb_get_geometry(connection, outermost));
    const auto client
        = x11::fetch(connection, xcb_get_geometry_reply, xcb_get_geometry(connection, window));
    return frame && client && frame->width >= client->width && frame->height >= client->height;
}

// Whether the X input focus lies on the window or on one of its descendants.
bool focusWithin(xcb_connection_t* connection, xcb_window_t window)
{
    const auto focus
        = x11::fetch(connection, xcb_get_input_focus_reply, xcb_get_input_focus(connection));
    xcb_window_t at { focus ? focus->focus : xcb_window_t { XCB_NONE } };
    while (at != XCB_NONE && at != window) {
        const auto tree
            = x11::fetch(connection, xcb_query_tree_reply, xcb_query_tree(connection, at));
        if (!tree || tree->parent == at)
            return false;
        at = tree->root == at ? xcb_window_t { XCB_NONE } : tree->parent;
    }
    return at == window;
}

std::string evidenceName()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name { std::string { test->test_suite_name() } + "." + test->name() };
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

} // namespace

void KorvaneTest::SetUp()
{
    m_session = chooseSession();
    if (!m_session)
        GTEST_SKIP() << "korvane-e2e: display tools missing: " << Sessions::unavailableReason();
    m_geometry = harness::FormGeometry { display().dpi() };
    m_input = std::make_unique<harness::Xdotool>(m_session->environment());
    m_stderrPath = harness::scratchPath("korvane-stderr");
    const auto workingDirectory = harness::scratchPath("korvane-cwd");
    std::filesystem::create_directories(workingDirectory);
    const harness::Launcher& launcher { programUnderTest() };
    m_program = launcher.start({ arguments(), programEnvironment(), m_stderrPath, workingDirectory,
        {}, stackKilobytes(), dpi() });
    m_window = harness::awaitWindow(launcher, display(), *m_program, WindowTimeout);
    awaitTheManagersHold();
    awaitTheKeyboard();
    m_client = display().clientArea(m_window);
    awaitFirstPaint();
}

void KorvaneTest::TearDown()
{
    if (HasFailure())
        keepEvidence();
    if (m_program)
        m_program->stop(Milliseconds { 0 });
}

bool eventually(const std::function<bool()>& condition, Milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pause(Milliseconds { 20 });
    }
    return true;
}

void KorvaneTest::awaitTheManagersHold()
{
    // The manager has taken the window on once it shows it in the normal state, in a frame that
    // has grown round it: kwin maps its frame at the screen's corner at first and places it a
    // moment later. A session where no manager takes the window on is not waited for past the
    // patience.
    const auto held = [&] {
        const auto state = display().properties().items(m_window, "WM_STATE");
        return display().viewable(m_window) && !state.empty() && state.front() == NormalState
            && framedRound(display(), m_window);
    };
    // Not an expectation: the tests say what they find afterwards.
    static_cast<void>(eventually(held, ManagerPatience));
}

// As a person sees the window take the keyboard before the first click. On a loaded machine a
// first click sent right after the first paint now and then started nothing, for no cause found;
// this leaves the manager, and Wine, the time to finish handing the window over. A session
// without a manager, or with one that never gives the window the keyboard (icewm under Wine), is
// not waited for past the patience: the tests that need the keyboard say so.
void KorvaneTest::awaitTheKeyboard()
{
    if (display().properties().items(display().root(), "_NET_SUPPORTING_WM_CHECK").empty())
        return;
    // Not an expectation, as above.
    static_cast<void>(eventually([&] { return hasTheKeyboard(); }, ManagerPatience));
}

bool KorvaneTest::hasTheFocus() const { return focusWithin(display().connection(), m_window); }

bool KorvaneTest::hasTheKeyboard() const
{
    const auto active = display().properties().items(display().root(), "_NET_ACTIVE_WINDOW");
    return hasTheFocus() && !active.empty() && active.front() == m_window;
}

void KorvaneTest::awaitFirstPaint()
{
    const auto deadline = std::chrono::steady_clock::now() + PaintTimeout;
    const harness::ClientRect plot { m_geometry.plot() };
    while (plotPixel(plot.width / 2, plot.height / 2) != DarkGrey) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error { "the plot was never painted" };
        pause(Milliseconds { 10 });
        // A manager slowed down by a loaded machine may place its frame only after the wait for
        // its hold has run out.
        m_client = display().clientArea(m_window);
    }
}

void KorvaneTest::keepEvidence() const
{
    const std::filesystem::path directory { KORVANE_E2E_ARTIFACTS };
    std::filesystem::create_directories(directory);
    const std::string stem { evidenceName() };
    std::vector<std::string> kept;
    const auto keep = [&](const harness::Picture& picture, const std::string& suffix) {
        picture.save(directory / (stem + suffix));
        kept.push_back(stem + suffix);
    };
    if (m_lastCapture.width() > 0)
        keep(m_lastCapture, ".checked.ppm");
    // A window that never showed leaves the whole screen to say what showed instead.
    if (m_window != XCB_NONE)
        keep(display().capture(m_client), ".window.ppm");
    else if (m_session)
        keep(display().capture(
                 { 0, 0, m_session->settings().screenWidth, m_session->settings().screenHeight }),
            ".screen.ppm");
    if (!m_stderrPath.empty()) {
        std::ofstream { directory / (stem + ".stderr") } << harness::readFile(m_stderrPath);
        kept.push_back(stem + ".stderr");
    }
    std::cerr << "kept in " << directory << ":";
    for (const auto& name : kept)
        std::cerr << ' ' << name;
    std::cerr << '\n';
}

harness::XSession* KorvaneTest::chooseSession() { return Sessions::at(dpi()); }

ScreenPoint KorvaneTest::onScreen(ClientPoint point) const
{
    return { m_client.x + point.x, m_client.y + point.y };
}

ScreenPoint KorvaneTest::onScreen(Control control) const
{
    return onScreen(m_geometry.clickPoint(control));
}

ScreenPoint KorvaneTest::onPlot(int x, int y) const { return onScreen(m_geometry.inPlot(x, y)); }

// A person's click begins with every button up. Right after a burst of clicks the server may
// still hold the burst's last release back, queued behind the window manager's grab of a press
// (openbox's click to focus freezes the pointer until it lets the press through). A click sent
// then merges with it: its press is dropped as a press of a button that is still down, and the
// held release lands where the new click was meant to go, so the control there never gets it.
void KorvaneTest::awaitButtonsUp() const
{
    if (!eventually([&] { return display().buttonsDown() == 0; }, StormBacklog))
        throw std::runtime_error { "a pointer button stays down on the server" };
}

void KorvaneTest::click(Control control)
{
    awaitButtonsUp();
    m_input->click(onScreen(control));
}

void KorvaneTest::clickThenMoveTo(Control control, ScreenPoint away)
{
    awaitButtonsUp();
    m_input->clickThenMove(onScreen(control), away);
    pause(PointerSettle);
}

void KorvaneTest::movePointer(ScreenPoint point)
{
    m_input->movePointer(point);
    pause(PointerSettle);
}

void KorvaneTest::pressKeys(const std::vector<std::string>& keys) { m_input->pressKeys(keys); }

void KorvaneTest::pressTheManagersCloseKey()
{
    for (int press { 1 }; press < CloseKeyPresses; ++press) {
        pressKeys({ "alt+F4" });
        if (eventually([&] { return !display().viewable(window()); }, CloseKeyAgain))
            return;
    }
    pressKeys({ "alt+F4" });
}

Picture KorvaneTest::capture()
{
    const harness::ClientRect plot { m_geometry.plot() };
    const ScreenPoint origin { onScreen(ClientPoint { plot.left, plot.top }) };
    m_lastCapture = display().capture({ origin.x, origin.y, plot.width, plot.height });
    return m_lastCapture;
}

Picture KorvaneTest::settledCapture(const std::function<bool(const Picture&)>& finished)
{
    const auto deadline = std::chrono::steady_clock::now() + SettleTimeout;
    Picture previous { capture() };
    for (;;) {
        pause(SettleGap);
        Picture current { capture() };
        const bool late { std::chrono::steady_clock::now() >= deadline };
        if (current == previous && (!finished || finished(current) || late))
            return current;
        if (late)
            throw std::runtime_error { "the picture never stood still" };
        previous = std::move(current);
    }
}

bool KorvaneTest::sweepShows()
{
    return eventually([&] { return plotPixel(100, PlotHeight - 1) == Olive; }, SweepPatience);
}

std::optional<Picture> KorvaneTest::plotComesTo(
    const std::function<bool(const Picture&)>& condition)
{
    std::optional<Picture> plot;
    const bool came { eventually(
        [&] {
            plot = capture();
            return condition(*plot);
        },
        SweepPatience) };
    return came ? plot : std::nullopt;
}

Rgb KorvaneTest::plotPixel(int x, int y) const
{
    const ScreenPoint at { onPlot(x, y) };
    return display().capture({ at.x, at.y, 1, 1 }).at(0, 0);
}

// Qt's text box hands its selected text over as the PRIMARY selection. The Windows text box has
// none: a person selects the text and copies it to the clipboard, which Wine hands over as
// CLIPBOARD. The sampler rewrites the box every millisecond and each rewrite drops the selection
// and puts the caret first, on Windows as under Wine, so the caret's move to the start, the
// selection to the end and the copy go in one burst, and a burst that a rewrite split is simply
// tried again. The caret is put first by the burst itself: the click that gave the box the
// keyboard may have come after the box's last rewrite and left the caret at the end.
std::optional<std::string> KorvaneTest::copiedReadout(Milliseconds selectPatience)
{
    if (!underWine()) {
        if (!m_selection)
            m_selection = std::make_unique<Selection>(
                display(), "PRIMARY", Selection::Watch::TakeOverFirst);
        auto text = m_selection->textAfter([this] { pressKeys({ "ctrl+a" }); }, selectPatience);
        if (!text)
            throw std::runtime_error { "select-all did not hand the read-out's text over" };
        return text;
    }
    if (!m_selection)
        m_selection
            = std::make_unique<Selection>(display(), "CLIPBOARD", Selection::Watch::NewOwner);
    return m_selection->textAfter(
        [this] {
            m_input->run({ "key", "--delay", "0", "Home", "shift+End", "ctrl+c" });
        },
        CopyPatience);
}

::testing::AssertionResult KorvaneTest::readoutShows(Control box, ScreenPoint pointer, int expected)
{
    return readoutShows(box, pointer, expected, ReadoutPatience);
}

::testing::AssertionResult KorvaneTest::readoutShows(
    Control box, ScreenPoint pointer, int expected, Milliseconds patience)
{
    click(box);
    movePointer(pointer);
    return focusedReadoutShows(expected, patience);
}

::testing::AssertionResult KorvaneTest::focusedReadoutShows(int expected, Milliseconds patience)
{
    const std::string wanted { std::to_string(expected) };
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + patience;
    std::string shown;
    do {
        shown = copiedReadout(std::max(SelectPatience, patience)).value_or(shown);
        if (shown == wanted) {
            const auto took = std::chrono::duration_cast<Milliseconds>(
                std::chrono::steady_clock::now() - start);
            return ::testing::AssertionSuccess() << "shown after " << took.count() << " ms";
        }
    } while (std::chrono::steady_clock::now() < deadline);
    // Appended: GCC 12 at -O2 takes a literal added to a short string's copy for a read past
    // its end (-Warray-bounds).
    std::string cut { shown.substr(0, 40) };
    if (cut.size() < shown.size())
        cut.append("...");
    return ::testing::AssertionFailure()
        << "the read-out shows \"" << cut << "\" (" << shown.size() << " characters), not "
        << wanted << ", " << patience.count() << " ms after the pointer moved";
}

std::optional<int> KorvaneTest::exitStatus(Milliseconds timeout)
{
    return m_program->waitFor(timeout);
}

bool KorvaneTest::running() { return m_program->running(); }

std::string KorvaneTest::standardError() const { return harness::readFile(m_stderrPath); }

long KorvaneTest::residentKilobytes() const
{
    std::ifstream status { "/proc/" + std::to_string(m_program->pid()) + "/status" };
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    throw std::runtime_error { "no VmRSS for the program" };
}

} // namespace e2e
