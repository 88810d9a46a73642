// How the program starts, or refuses to, in a hostile environment: standard streams closed, a
// screen or a window system that is not there, a display it cannot draw on.
#include "KorvaneTest.h"
#include "PlotChecks.h"
#include "ProgramUnderTest.h"
#include "Sessions.h"
#include "tests/testing/Environment.h"
#include "tests/testing/Scratch.h"
#include "tests/testing/Xdotool.h"

#include <algorithm>
#include <ostream>
#include <sys/wait.h>

namespace e2e {

namespace {

// A refusal takes a fraction of a second; a program that does not refuse is stopped after this.
constexpr Milliseconds RefusalTimeout { 10000 };
constexpr Milliseconds WindowTimeout { 20000 };
constexpr Milliseconds PaintTimeout { 10000 };
constexpr Milliseconds PromptExit { 3000 };

struct Ending
{
    std::optional<int> status;
    std::string said;
};

// Runs the program until it ends by itself, or stops it at the timeout.
Ending runProgram(const std::vector<std::string>& environment, const std::vector<int>& closed)
{
    const auto directory = harness::scratchPath("startup");
    std::filesystem::create_directories(directory);
    const auto stderrPath = directory / "stderr";
    std::optional<int> status;
    {
        const auto program
            = programUnderTest().start({ {}, environment, stderrPath, directory, closed });
        status = program->waitFor(RefusalTimeout);
    }
    return { status, harness::readFile(stderrPath) };
}

::testing::AssertionResult endedWithStatusOne(const Ending& ending)
{
    if (!ending.status)
        return ::testing::AssertionFailure()
            << "still running " << RefusalTimeout.count() << " ms on; it said:\n"
            << ending.said.substr(0, 600);
    if (!WIFEXITED(*ending.status) || WEXITSTATUS(*ending.status) != 1)
        return ::testing::AssertionFailure()
            << harness::describeStatus(*ending.status) << "; it said:\n"
            << ending.said.substr(0, 600);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult refusedInOneLine(const Ending& ending, const std::string& naming)
{
    if (auto ended = endedWithStatusOne(ending); !ended)
        return ended;
    const auto& said = ending.said;
    if (std::count(said.begin(), said.end(), '\n') != 1 || !said.ends_with('\n'))
        return ::testing::AssertionFailure() << "not one line:\n" << said.substr(0, 600);
    if (said.find(naming) == std::string::npos)
        return ::testing::AssertionFailure() << "does not name " << naming << ": " << said;
    return ::testing::AssertionSuccess();
}

std::vector<std::string> with(std::vector<std::string> environment, const std::string& entry)
{
    environment.push_back(entry);
    return environment;
}

// The program on the shared display, started by each test as it needs.
class LiveServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_session = Sessions::at(SessionDpi);
        if (!m_session)
            GTEST_SKIP() << "korvane-e2e: display tools missing: " << Sessions::unavailableReason();
    }

    const harness::XSession& session() const { return *m_session; }
    const harness::XDisplay& display() const { return m_session->display(); }

private:
    harness::XSession* m_session { nullptr };
};

} // namespace

struct PlatformCase
{
    const char* name;
    const char* platform;
    const char* naming;
};

class PlatformChoiceTest : public ::testing::TestWithParam<PlatformCase>
{ };

// The window system is chosen before any display is looked for, so these need none. Each of
// the refused ones would show nothing on the desktop, listen on the network, or is not there.
TEST_P(PlatformChoiceTest, OneLineOnStandardErrorAndStatusOne)
{
    if (underWine())
        GTEST_SKIP() << "QT_QPA_PLATFORM chooses Qt's window system; the Windows build has none";
    const auto ending = runProgram(with(harness::cleanEnvironment(std::nullopt),
                                       std::string { "QT_QPA_PLATFORM=" } + GetParam().platform),
        {});
    EXPECT_TRUE(refusedInOneLine(ending, GetParam().naming));
}

INSTANTIATE_TEST_SUITE_P(WithoutDisplay, PlatformChoiceTest,
    ::testing::Values(PlatformCase { "Wayland", "wayland", "\"wayland\"" },
        PlatformCase { "Unknown", "bogus", "\"bogus\"" }, PlatformCase { "Vnc", "vnc", "\"vnc\"" },
        PlatformCase { "Offscreen", "offscreen", "\"offscreen\"" },
        PlatformCase { "Minimal", "minimal", "\"minimal\"" },
        // X11 is accepted, here as a fallback, and only then is the display looked for.
        PlatformCase { "WaylandOrX11", "wayland;xcb", "DISPLAY is not set" },
        PlatformCase { "X11", "xcb", "DISPLAY is not set" }),
    CaseName {});

TEST(WithoutDisplayStartup, RefusesWithStatusOneWhenStandardErrorIsClosed)
{
    EXPECT_TRUE(endedWithStatusOne(
        runProgram(with(harness::cleanEnvironment(std::nullopt), "QT_QPA_PLATFORM=bogus"), { 2 })));
    EXPECT_TRUE(endedWithStatusOne(runProgram(harness::cleanEnvironment(":nonexistent"), { 2 })));
}

TEST_F(LiveServerTest, AScreenTheServerDoesNotHaveIsNamedInOneLine)
{
    const auto environment = harness::cleanEnvironment(display().name() + ".5");
    // Wine tells a Windows program nothing of X's screens: without one the system makes no
    // window, and the Windows build says that.
    const std::string naming { underWine() ? "cannot open a window" : "no screen 5" };
    EXPECT_TRUE(refusedInOneLine(runProgram(environment, {}), naming));
    EXPECT_TRUE(endedWithStatusOne(runProgram(environment, { 2 })));
}

// The Windows build's refusal, whose message box waits for its OK, given as a user would give it:
// the Enter key on the box, which the program shows as its only window.
Ending runAnsweringTheBox(const harness::XSession& session)
{
    const auto directory = harness::scratchPath("startup-box");
    std::filesystem::create_directories(directory);
    const auto stderrPath = directory / "stderr";
    std::optional<int> status;
    {
        const auto program
            = programUnderTest().start({ {}, session.environment(), stderrPath, directory, {} });
        const xcb_window_t box
            = harness::awaitWindow(programUnderTest(), session.display(), *program, WindowTimeout);
        harness::Xdotool { session.environment() }.run(
            { "windowfocus", "--sync", std::to_string(box), "key", "Return" });
        status = program->waitFor(RefusalTimeout);
    }
    return { status, harness::readFile(stderrPath) };
}

// The toolkit paints nothing there, and warns on standard error at every paint. Wine draws on an
// 8-bit screen through a palette, where the traces' colours would not show, and the Windows
// build says so in its message box as well.
TEST_F(LiveServerTest, AnEightBitPseudoColorDisplayIsRefusedInOneLine)
{
    const harness::XSession pseudoColor { { .windowManager = false, .depth = 8 } };
    if (underWine())
        EXPECT_TRUE(refusedInOneLine(runAnsweringTheBox(pseudoColor), "8 bits a pixel"));
    else
        EXPECT_TRUE(refusedInOneLine(runProgram(pseudoColor.environment(), {}), "PseudoColor"));
}

struct ClosedCase
{
    const char* name;
    std::vector<int> closed;
    // What makes the toolkit write to standard error: at start-up, a runtime directory that
    // others may read; while running, a log of the pointer's events in the window.
    bool looseRuntimeDirectory;
    const char* loggingRules;
    // Standard error a pipe that nobody reads any more, as in `korvane 2>&1 | true`.
    bool brokenStandardError { false };
    bool withoutRuntimeDirectory { false };
};

class ClosedStreamsTest : public LiveServerTest, public ::testing::WithParamInterface<ClosedCase>
{
protected:
    std::vector<std::string> environment() const
    {
        std::vector<std::string> environment { session().environment() };
        if (GetParam().withoutRuntimeDirectory)
            std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with("XDG_RUNTIME_DIR="); });
        if (GetParam().looseRuntimeDirectory) {
            const auto directory = harness::scratchPath("runtime-0755");
            std::filesystem::create_directories(directory);
            using std::filesystem::perms;
            std::filesystem::permissions(directory,
                perms::owner_all | perms::group_read | perms::group_exec | perms::others_read
                    | perms::others_exec);
            std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with("XDG_RUNTIME_DIR="); });
            environment.push_back("XDG_RUNTIME_DIR=" + directory.string());
        }
        if (GetParam().loggingRules)
            environment.push_back(std::string { "QT_LOGGING_RULES=" } + GetParam().loggingRules);
        return environment;
    }

    // The plot's inner area on the screen, once the program has painted it dark grey.
    ScreenRect paintedPlot(const ScreenRect& client) const
    {
        const harness::ClientRect inner { m_geometry.plot() };
        const ScreenRect plot { client.x + inner.left, client.y + inner.top, inner.width,
            inner.height };
        const auto deadline = std::chrono::steady_clock::now() + PaintTimeout;
        while (display().capture(plot).at(plot.width / 2, plot.height / 2) != DarkGrey) {
            if (std::chrono::steady_clock::now() >= deadline)
                throw std::runtime_error { "the plot was never painted" };
            pause(Milliseconds { 10 });
        }
        return plot;
    }

    bool graticuleAppears(const ScreenRect& plot) const
    {
        const auto deadline = std::chrono::steady_clock::now() + PaintTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (hasGraticule(display().capture(plot), plot.width - 2, 1))
                return true;
            pause(Milliseconds { 20 });
        }
        return false;
    }

    void click(const ScreenRect& client, Control control) const
    {
        const ClientPoint at { m_geometry.clickPoint(control) };
        harness::Xdotool { session().environment() }.click({ client.x + at.x, client.y + at.y });
    }

private:
    harness::FormGeometry m_geometry { SessionDpi };
};

// A closed descriptor would be the next one opened, the X connection's, and the first line
// written to standard error would go into the X stream and hang the program.
TEST_P(ClosedStreamsTest, ShowsItsWindowSweepsAndExitEndsIt)
{
    // Away from where the window opens, so that nothing is logged before the first click.
    harness::Xdotool { session().environment() }.movePointer({ 1279, 1023 });
    const auto directory = harness::scratchPath("closed-streams");
    std::filesystem::create_directories(directory);
    const harness::Launcher& launcher { programUnderTest() };
    harness::Launch launch { {}, environment(), {}, directory, GetParam().closed };
    launch.brokenStandardError = GetParam().brokenStandardError;
    const auto program = launcher.start(launch);
    const ScreenRect client { display().clientArea(
        harness::awaitWindow(launcher, display(), *program, WindowTimeout)) };
    const ScreenRect plot { paintedPlot(client) };
    click(client, Control::Start);
    EXPECT_TRUE(graticuleAppears(plot)) << "Start drew no graticule";
    click(client, Control::Exit);
    const auto status = program->waitFor(PromptExit);
    ASSERT_TRUE(status) << "still running " << PromptExit.count() << " ms after Exit";
    EXPECT_TRUE(harness::endedCleanly(*status)) << harness::describeStatus(*status);
}

INSTANTIATE_TEST_SUITE_P(Startup, ClosedStreamsTest,
    ::testing::Values(ClosedCase { "StandardErrorWarnedAtStartUp", { 2 }, true, nullptr },
        ClosedCase { "StandardErrorWrittenWhileRunning", { 2 }, false, "qt.qpa.input.events=true" },
        ClosedCase { "StandardInputAndOutput", { 0, 1 }, false, nullptr },
        ClosedCase { "AllThree", { 0, 1, 2 }, true, "qt.qpa.input.events=true" },
        // The toolkit's warnings at start-up and its log of the pointer's events while running:
        // a write to a pipe without a reader would end the program with SIGPIPE.
        ClosedCase { "BrokenPipeAtStartUp", {}, true, nullptr, true },
        ClosedCase { "BrokenPipeWithoutRuntimeDirectory", {}, false, nullptr, true, true },
        ClosedCase {
            "BrokenPipeWrittenWhileRunning", {}, false, "qt.qpa.input.events=true", true }),
    CaseName {});

// The program keeps no files, so a session without a runtime directory lacks nothing it needs,
// and a start there says nothing.
TEST_F(LiveServerTest, StartsWithoutARuntimeDirectoryAndSaysNothing)
{
    auto environment = session().environment();
    std::erase_if(environment,
        [](const std::string& entry) { return entry.starts_with("XDG_RUNTIME_DIR="); });
    const auto directory = harness::scratchPath("no-runtime-directory");
    std::filesystem::create_directories(directory);
    const auto stderrPath = directory / "stderr";
    const harness::Launcher& launcher { programUnderTest() };
    {
        const auto program = launcher.start({ {}, environment, stderrPath, directory });
        display().askWindowManagerToClose(
            harness::awaitWindow(launcher, display(), *program, WindowTimeout));
        const auto status = program->waitFor(PromptExit);
        ASSERT_TRUE(status) << "still running " << PromptExit.count() << " ms after closing";
        EXPECT_TRUE(harness::endedCleanly(*status)) << harness::describeStatus(*status);
    }
    EXPECT_EQ(harness::readFile(stderrPath), "");
}

struct SettingCase
{
    const char* name;
    const char* setting;
    // The screen resolution that would draw the window at the setting's size, 96 times its
    // scale; 0 where no window that fits can show.
    int drawnAtDpi;

    // Its setting in the runner's messages, not its bytes.
    friend void PrintTo(const SettingCase& tested, std::ostream* out) { *out << tested.setting; }
};

class ToolkitSettingTest : public LiveServerTest, public ::testing::WithParamInterface<SettingCase>
{ };

// Each start shows a window that fits on the screen, or ends at once in one line naming the
// setting. Refused, the toolkit would run on without a window, fill the memory with a picture
// of the scaled window's size, crash, or open a window of the X server's largest size.
TEST_P(ToolkitSettingTest, ShowsAWindowThatFitsOrNamesTheSettingInOneLine)
{
    const auto environment = with(session().environment(), GetParam().setting);
    // The toolkit's settings mean nothing to the Windows build, which shows its usual window.
    const int drawnAtDpi { underWine() ? SessionDpi : GetParam().drawnAtDpi };
    if (drawnAtDpi == 0) {
        EXPECT_TRUE(refusedInOneLine(runProgram(environment, {}), GetParam().setting));
        return;
    }
    const auto directory = harness::scratchPath("toolkit-setting");
    std::filesystem::create_directories(directory);
    const harness::Launcher& launcher { programUnderTest() };
    const auto program = launcher.start({ {}, environment, {}, directory });
    const ScreenRect client { display().clientArea(
        harness::awaitWindow(launcher, display(), *program, WindowTimeout)) };
    const harness::ClientRect expected { harness::FormGeometry { drawnAtDpi }.clientArea() };
    EXPECT_NEAR(client.width, expected.width, 1);
    EXPECT_NEAR(client.height, expected.height, 1);
    EXPECT_GE(client.x, 0);
    EXPECT_GE(client.y, 0);
    EXPECT_LE(client.x + client.width, session().settings().screenWidth);
    EXPECT_LE(client.y + client.height, session().settings().screenHeight);
    EXPECT_TRUE(program->running());
}

INSTANTIATE_TEST_SUITE_P(Startup, ToolkitSettingTest,
    ::testing::Values(SettingCase { "ScaleZero", "QT_SCALE_FACTOR=0", 0 },
        SettingCase { "ScaleNotANumber", "QT_SCALE_FACTOR=nan", 0 },
        SettingCase { "ScaleInfinite", "QT_SCALE_FACTOR=inf", 0 },
        SettingCase { "ScaleBillion", "QT_SCALE_FACTOR=1e9", 0 },
        SettingCase { "ScaleHundred", "QT_SCALE_FACTOR=100", 0 },
        SettingCase { "ScaleNegative", "QT_SCALE_FACTOR=-1", 0 },
        SettingCase { "FontDpiHundredThousand", "QT_FONT_DPI=100000", 0 },
        // Too wide by a few pixels for the screen of 1280.
        SettingCase { "FontDpiTwoHundred", "QT_FONT_DPI=200", 0 },
        SettingCase { "ScreenScaleHundred", "QT_SCREEN_SCALE_FACTORS=100", 0 },
        SettingCase { "ScaleOneAndAHalf", "QT_SCALE_FACTOR=1.5", 144 },
        SettingCase { "ScaleHalf", "QT_SCALE_FACTOR=0.5", 48 },
        SettingCase { "FontDpi144", "QT_FONT_DPI=144", 144 },
        SettingCase { "ScreenScaleOneAndAHalf", "QT_SCREEN_SCALE_FACTORS=1.5", 144 },
        // Values the toolkit does not take leave the window as it is.
        SettingCase { "FontDpiZero", "QT_FONT_DPI=0", 96 },
        SettingCase { "ScreenScaleZero", "QT_SCREEN_SCALE_FACTORS=0", 96 }),
    CaseName {});

} // namespace e2e
