// The program under the stack limits that `ulimit -s` sets: Starts nest only as deep as the
// stack allows, a Start past that still starts a sweep, and a limit too small to start with
// is named.
#include "KorvaneTest.h"
#include "PlotChecks.h"
#include "ProgramUnderTest.h"
#include "Sessions.h"
#include "tests/testing/Scratch.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace e2e {

namespace {

// `ulimit -s` limits the stack of a Linux process's main thread. Wine runs a Windows program's
// main thread on a stack of the size that its file asks for, so the limit never reaches the
// Windows build (under a 64 KB limit it starts as usual); its bound by the stack left is checked
// by its own contract tests.
constexpr char WineIgnoresTheLimit[] {
    "ulimit -s does not reach a Windows program under Wine, which runs it on its own stack"
};

// The newest segment ends in this column.
constexpr int NewestColumn { PlotWidth - 5 };
// Columns that a sweep's traces cover in the first second and a half after it began, with
// room for a capture taken while a step scrolls.
constexpr int NewSweepColumn { NewestColumn - 130 };
// Well left of those, and right of where the traces reach in the seconds this test waits.
constexpr int ClearedColumn { 150 };
constexpr Milliseconds Patience { 5000 };
// A pointer away from the window, so that both traces swing wide.
constexpr ScreenPoint Aside { 1200, 1000 };

std::vector<std::string> startStorm(ScreenPoint start, int clicks)
{
    std::vector<std::string> args;
    for (int i = 0; i < clicks; ++i) {
        // A millisecond's press: openbox loses some of xdotool's own clicks of microseconds.
        const auto click = harness::Xdotool::clickArgs(start, "0.001");
        args.insert(args.end(), click.begin(), click.end());
    }
    return args;
}

// A sweep that began a moment ago: traces only near the right edge, and the graticule alone
// to the left of them.
::testing::AssertionResult freshlyBegun(const Picture& plot)
{
    const auto leftmost = leftmostTraceColumn(plot);
    if (leftmost && *leftmost < NewSweepColumn)
        return ::testing::AssertionFailure() << "a trace reaches column " << *leftmost;
    return hasGraticule(plot, ClearedColumn, 2);
}

class StackLimitTest : public KorvaneTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        if (underWine())
            GTEST_SKIP() << WineIgnoresTheLimit;
        KorvaneTest::SetUp();
    }

    std::optional<int> stackKilobytes() const override { return GetParam(); }

    // The plot once it shows a sweep that began a moment ago, if it comes to within the time.
    std::optional<Picture> awaitFreshSweep()
    {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        do {
            Picture plot { capture() };
            if (freshlyBegun(plot))
                return plot;
            pause(Milliseconds { 20 });
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }
};

TEST_P(StackLimitTest, AStormOfStartsLeavesItRespondingAndAStartPastTheBoundStillStarts)
{
    click(Control::Start);
    ASSERT_TRUE(sweepShows()) << "Start began no sweep";
    // The storm comes once the first sweep has made steps, as it did after the fixed wait this
    // replaced.
    ASSERT_TRUE(plotComesTo(traced)) << "the first sweep drew no trace";
    // Far more Starts than any bound lets nest.
    input().run(startStorm(onScreen(Control::Start), 300));
    ASSERT_TRUE(running()) << "the program ended in the storm: "
                           << harness::describeStatus(exitStatus(Milliseconds { 0 }).value_or(0));
    // The read-outs answer once the queued Starts are worked through.
    EXPECT_TRUE(readoutShows(Control::XReadout, Aside, Aside.x, StormBacklog));
    EXPECT_TRUE(readoutShows(Control::YReadout, Aside, Aside.y));

    // The sweep at the bound has drawn for a while; one more Start clears it and sweeps anew.
    const auto before = plotComesTo([](const Picture& plot) { return !freshlyBegun(plot); });
    ASSERT_TRUE(before) << "no sweep ran on after the storm";
    clickThenMoveTo(Control::Start, Aside);
    const auto fresh = awaitFreshSweep();
    ASSERT_TRUE(fresh) << "the Start past the bound cleared nothing";
    EXPECT_TRUE(plotComesTo([](const Picture& plot) { return !freshlyBegun(plot); }))
        << "the new sweep does not move";

    click(Control::End);
    const Picture ended { settledCapture() };
    pause(Milliseconds { 1000 });
    EXPECT_EQ(differingPixels(ended, capture()), 0U) << "the picture still moves after End";
    EXPECT_TRUE(running());
}

INSTANTIATE_TEST_SUITE_P(Kilobytes, StackLimitTest, ::testing::Values(192, 256, 1024),
    [](const auto& tested) { return std::to_string(tested.param); });

class StackLimitAtStartUp : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        if (underWine())
            GTEST_SKIP() << WineIgnoresTheLimit;
        m_session = Sessions::at(SessionDpi);
        if (!m_session)
            GTEST_SKIP() << "korvane-e2e: display tools missing: " << Sessions::unavailableReason();
    }

    // The program under the limit, writing its standard error to `stderrPath`.
    std::unique_ptr<harness::Child> start(int kilobytes, std::filesystem::path& stderrPath)
    {
        const auto directory = harness::scratchPath("small-stack");
        std::filesystem::create_directories(directory);
        stderrPath = directory / "stderr";
        return programUnderTest().start(
            { {}, m_session->environment(), stderrPath, directory, {}, kilobytes });
    }

    harness::XSession* m_session { nullptr };
};

// The limit named is one that the program starts under: what it used of the stack before the
// check comes on top of what the toolkit needs. The system places the stack's top at random
// within 8 KB, so a limit between 112 and 124 KB is refused at some starts only; these always are.
TEST_P(StackLimitAtStartUp, TooSmallALimitEndsInOneLineNamingALimitItStartsUnder)
{
    std::filesystem::path stderrPath;
    const auto program = start(GetParam(), stderrPath);
    const auto status = program->waitFor(Milliseconds { 15000 });
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << harness::describeStatus(*status);
    const std::string said { harness::readFile(stderrPath) };
    EXPECT_NE(said.find("korvane: the stack limit leaves"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    const auto named = said.find("ulimit -s ");
    ASSERT_NE(named, std::string::npos) << "names no limit to set: " << said;
    const int advised { std::atoi(said.c_str() + named + 10) };
    ASSERT_GT(advised, GetParam()) << said;

    std::filesystem::path advisedStderr;
    const auto advisedRun = start(advised, advisedStderr);
    harness::awaitWindow(programUnderTest(), m_session->display(), *advisedRun, Patience);
    EXPECT_TRUE(advisedRun->running())
        << "ulimit -s " << advised << ": " << harness::readFile(advisedStderr);
}

INSTANTIATE_TEST_SUITE_P(Kilobytes, StackLimitAtStartUp, ::testing::Values(64, 100, 112),
    [](const auto& tested) { return std::to_string(tested.param); });

} // namespace

} // namespace e2e
