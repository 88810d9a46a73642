// What goes wrong around the program: no display, a storm of clicks, a long session.
#include "KorvaneTest.h"
#include "PlotChecks.h"
#include "ProgramUnderTest.h"
#include "tests/testing/Environment.h"
#include "tests/testing/Scratch.h"

#include <sys/wait.h>

namespace e2e {

namespace {

// The strip right of the newest segment: the scrolling never reaches it, so only a Start's
// clearing changes what it shows.
constexpr int UntracedColumn { PlotWidth - 2 };

struct Stream
{
    std::vector<ScreenPoint> cycle;
    int cycles { 0 };
    // Even a millisecond's press gets through openbox nearly always, where xdotool's own click
    // of a few microseconds loses about one in two.
    std::string pressSeconds;
    // A pause after every so many cycles, long enough for the sweeps begun in between to end.
    int burst { 0 };
};

std::vector<std::string> clickStream(const Stream& stream)
{
    std::vector<std::string> args;
    for (int i = 1; i <= stream.cycles; ++i) {
        for (const ScreenPoint at : stream.cycle) {
            const auto click = harness::Xdotool::clickArgs(at, stream.pressSeconds);
            args.insert(args.end(), click.begin(), click.end());
        }
        if (stream.burst > 0 && i % stream.burst == 0)
            args.insert(args.end(), { "sleep", "0.15" });
    }
    return args;
}

} // namespace

struct NoDisplayCase
{
    const char* name;
    std::optional<std::string> display;
    const char* naming;
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase>
{ };

TEST_P(NoDisplayTest, SaysItCannotOpenADisplayAndExitsWithStatusOne)
{
    const auto directory = harness::scratchPath("no-display");
    std::filesystem::create_directories(directory);
    const auto stderrPath = directory / "stderr";
    const auto program = programUnderTest().start(
        { {}, harness::cleanEnvironment(GetParam().display), stderrPath, directory });
    const auto status = program->waitFor(Milliseconds { 15000 });
    ASSERT_TRUE(status) << "still running without a display";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << harness::describeStatus(*status);
    const std::string said { harness::readFile(stderrPath) };
    // Windows always has a desktop; under Wine without a display the system makes no window, and
    // the Windows build says so in its own words.
    const std::string expected { underWine() ? "cannot open a window" : GetParam().naming };
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line:\n" << said;
    for (const auto& entry : std::filesystem::directory_iterator { directory })
        EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(WithoutDisplay, NoDisplayTest,
    ::testing::Values(NoDisplayCase { "Unset", std::nullopt, "DISPLAY is not set" },
        NoDisplayCase { "Nonexistent", ":nonexistent", "cannot open display \":nonexistent\"" }),
    CaseName {});

TEST_F(KorvaneTest, StormOfStartClicksLeavesItRespondingAndOneEndStopsIt)
{
    click(Control::Start);
    ASSERT_TRUE(sweepShows()) << "Start began no sweep";
    ASSERT_TRUE(plotComesTo(traced)) << "the first sweep drew no trace";
    input().run(clickStream({ { onScreen(Control::Start) }, 3000, "0.001", 0 }));
    ASSERT_TRUE(running());
    // The Windows build under Wine works through the queued clicks for some seconds after the
    // storm (about 4 s as a rule, more than 10 s seen once in a full run); its read-outs answer
    // meanwhile, but the first may wait for the clicks that Wine had taken in at once.
    EXPECT_TRUE(readoutShows(Control::XReadout, { 5, 7 }, 5, StormBacklog));
    for (const ScreenPoint pointer : { ScreenPoint { 5, 7 }, ScreenPoint { 1200, 1000 } }) {
        EXPECT_TRUE(readoutShows(Control::XReadout, pointer, pointer.x));
        EXPECT_TRUE(readoutShows(Control::YReadout, pointer, pointer.y));
    }
    click(Control::End);
    // End goes in behind whatever of the storm is still queued, and while the program works
    // through that the picture stands still as if ended: it counts as ended once it stays so
    // while the pointer moves. A sweep left running would draw where the pointer went, even
    // where its trace had run flat.
    Picture ended;
    std::size_t moved { 0 };
    std::size_t tries { 0 };
    const auto standsStill = [&] {
        ended = settledCapture();
        movePointer(++tries % 2 == 1 ? ScreenPoint { 5, 7 } : ScreenPoint { 1200, 1000 });
        pause(Milliseconds { 1000 });
        moved = differingPixels(ended, capture());
        return moved == 0;
    };
    EXPECT_TRUE(eventually(standsStill, StormBacklog))
        << "the picture still moves after End: " << moved << " pixels in the last second of "
        << tries << " tries";
    // The first sweep drew a thin graticule; a wide one shows that the storm's clicks came through.
    EXPECT_TRUE(hasGraticule(ended, UntracedColumn, 2));
    EXPECT_TRUE(running());
}

TEST_F(KorvaneTest, StartingAndEndingAThousandTimesDoesNotGrowItsMemory)
{
    // Sweeps begun faster than they end nest, and past a depth a Start is turned away without a
    // sweep; bursts that end before that depth make every Start of the thousand run a sweep.
    const auto alternate = [this](int times) {
        input().run(clickStream(
            { { onScreen(Control::Start), onScreen(Control::End) }, times, "0.002", 40 }));
        // In case openbox lost the last release of the stream, as it may one in some hundreds.
        click(Control::End);
        // Only a Start of the stream can have drawn a wide graticule: the one sweep before it
        // drew a thin one. The Windows build under Wine falls behind the stream: while it works
        // through the queued clicks, each Start clears the plot and draws the lowest line before
        // the next click nests a further sweep, so for a second or so the picture stands still
        // with one line, until the sweeps unwind and finish their graticules.
        const auto wide = [](const Picture& plot) {
            return static_cast<bool>(hasGraticule(plot, UntracedColumn, 2));
        };
        EXPECT_TRUE(hasGraticule(settledCapture(wide), UntracedColumn, 2));
    };
    click(Control::Start);
    ASSERT_TRUE(sweepShows()) << "Start began no sweep";
    ASSERT_TRUE(plotComesTo(traced)) << "the first sweep drew no trace";
    click(Control::End);
    alternate(200);
    const long before { residentKilobytes() };
    alternate(1000);
    const long after { residentKilobytes() };
    EXPECT_LT(after - before, 5 * 1024)
        << "VmRSS " << before << " kB before, " << after << " after";
    EXPECT_TRUE(running());
}

} // namespace e2e
