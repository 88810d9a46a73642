// The read-outs, and the ways a person ends the program.
#include "KorvaneTest.h"
#include "ProgramUnderTest.h"

#include <iostream>

namespace e2e {

namespace {

// Long enough for a loaded machine; "at once" in a person's terms.
constexpr Milliseconds PromptExit { 3000 };

::testing::AssertionResult endedWithStatusZero(const std::optional<int>& status)
{
    if (!status)
        return ::testing::AssertionFailure() << "still running when it should have ended";
    if (!harness::endedCleanly(*status))
        return ::testing::AssertionFailure() << harness::describeStatus(*status);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(KorvaneTest, OpensItsWindowAndEndsWithStatusZeroWhenClosed)
{
    EXPECT_EQ(clientArea().width, 625);
    EXPECT_EQ(clientArea().height, 470);
    display().askWindowManagerToClose(window());
    EXPECT_TRUE(endedWithStatusZero(exitStatus(PromptExit)));
}

// The first thing a person does with a freshly installed program, and what the package's own
// test runs on the installed file.
using FirstStart = KorvaneTest;

TEST_F(FirstStart, StaysUpUntilItsExitButtonEndsItWithStatusZero)
{
    pause(Milliseconds { 1000 });
    ASSERT_TRUE(running()) << "it died after opening its window";
    ASSERT_TRUE(display().viewable(window()));
    click(Control::Exit);
    EXPECT_TRUE(endedWithStatusZero(exitStatus(Milliseconds { 5000 })));
}

class ReadoutTest : public KorvaneTest, public ::testing::WithParamInterface<bool>
{ };

TEST_P(ReadoutTest, ReadoutsShowThePointersScreenPosition)
{
    if (GetParam()) {
        click(Control::Start);
        ASSERT_TRUE(sweepShows()) << "Start began no sweep";
    }
    for (const ScreenPoint pointer : { ScreenPoint { 0, 0 }, ScreenPoint { 1279, 1023 },
             ScreenPoint { 640, 17 }, ScreenPoint { 3, 905 } }) {
        EXPECT_TRUE(readoutShows(Control::XReadout, pointer, pointer.x));
        EXPECT_TRUE(readoutShows(Control::YReadout, pointer, pointer.y));
    }
}

INSTANTIATE_TEST_SUITE_P(States, ReadoutTest, ::testing::Values(false, true),
    [](const auto& tested) { return std::string { tested.param ? "DuringASweep" : "Idle" }; });

// Typing costs the program no more than the tick's replacement of what was typed: once a long
// burst has reached the window, the read-outs show the pointer again at once, not after the
// program has worked through a backlog of keys.
TEST_F(KorvaneTest, ReadoutsShowThePointerAgainSoonAfterATypedBurst)
{
    // Under Wine the read-outs show the pointer again once the burst's last key is in (the
    // Windows backend's own tests check the ticks that replace a burst while keys still come,
    // and the parts it goes in by), but each typed character still costs nine calls to the Wine
    // server on its way in, all Wine's own, and what they take is the machine's: one took 15 us
    // with the program and the server on one core, 80 to 170 us across two of a virtual
    // machine's. The read-outs showed the pointer 0.02 to 0.6 s after the burst on two cores
    // shared with two busy loops (25 runs), and 0.65 to 1.9 s with the processes spread over
    // the cores of the idle machine, where the keys took that much longer to come in than
    // xdotool took to type them.
    if (underWine())
        GTEST_SKIP() << "under Wine the keys' own way in, nine Wine server calls a key, takes up "
                        "to 2 s after such a burst on an idle machine's cores";
    const Milliseconds patience { 1000 };
    const ScreenPoint pointer { 321, 456 };
    click(Control::XReadout);
    movePointer(pointer);
    ASSERT_TRUE(focusedReadoutShows(pointer.x, Milliseconds { 10000 }));
    std::string burst;
    while (burst.size() < 5000)
        burst += "korvane ";
    burst.resize(5000);
    const auto typing = std::chrono::steady_clock::now();
    input().run({ "type", "--delay", "0", burst });
    const auto typed = std::chrono::steady_clock::now();
    const auto result = focusedReadoutShows(pointer.x, patience);
    const auto typingTook = std::chrono::duration_cast<Milliseconds>(typed - typing).count();
    EXPECT_TRUE(result) << "typing took " << typingTook << " ms";
    std::cout << "typed in " << typingTook << " ms; read-out " << result.message() << "\n";
    EXPECT_TRUE(readoutShows(Control::YReadout, pointer, pointer.y));
}

enum class Ending
{
    ExitClick,
    AltF4,
    WindowManagerClose,
};

struct EndingCase
{
    const char* name;
    Ending ending;
};

class EndingTest : public KorvaneTest, public ::testing::WithParamInterface<EndingCase>
{ };

TEST_P(EndingTest, EndsAtOnceWithStatusZeroDuringASweep)
{
    click(Control::Start);
    ASSERT_TRUE(sweepShows()) << "Start began no sweep";
    ASSERT_TRUE(running());
    switch (GetParam().ending) {
    case Ending::ExitClick:
        click(Control::Exit);
        break;
    case Ending::AltF4:
        // A click on the caption makes sure the window has the keyboard, as a person's would.
        click(Control::Caption);
        pressTheManagersCloseKey();
        break;
    case Ending::WindowManagerClose:
        display().askWindowManagerToClose(window());
        break;
    }
    EXPECT_TRUE(endedWithStatusZero(exitStatus(PromptExit)));
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingTest,
    ::testing::Values(EndingCase { "ExitButton", Ending::ExitClick },
        EndingCase { "AltF4", Ending::AltF4 },
        EndingCase { "WindowManagerClose", Ending::WindowManagerClose }),
    CaseName {});

} // namespace e2e
