/*
 * Drives the form by posted clicks and checks what its controls do outside and during a sweep.
 * Clicks are queued first and take effect when run() pumps events, so each test sets up its script
 * before running it. The tests that end the program do so in a child process.
 */
#include "platform/testing/ControlState.h"
#include "sweep/ScopeDisplay.h"
#include "tests/FormFixture.h"

#include <cstdlib>

namespace korvane::testing {

namespace {

using RunControlTest = FormFixture;

TEST_F(RunControlTest, EndWithoutASweepChangesNothingAndStartStillWorks)
{
    clickEnd();
    run();
    EXPECT_EQ(form.SweepRunning, platform::False);
    EXPECT_FALSE(plotHolds(sweep::GraticuleColour));

    clickStart();
    // Start is handled in the next pass, so the sweep's passes are counted from passes() + 1 and
    // not from 1.
    clickEndAt(firstPassOfStep(0, harness.script.passes() + 1));
    run();
    EXPECT_EQ(plotRowsOf(sweep::GraticuleColour, 0).size(), 10U);
    // A sweep that made no step would leave -1 here.
    EXPECT_EQ(form.LastRowY, plot.centreRow());
}

TEST_F(RunControlTest, PlotShowsItsBackgroundAloneBeforeTheFirstSweep)
{
    for (const int x : { 0, plot.width() / 2, plot.width() - 1 }) {
        for (const int y : { 0, plot.centreRow(), plot.height() - 1 })
            EXPECT_EQ(platform::testing::pixel(form.Signal, x, y), Background);
    }
}

TEST_F(RunControlTest, LoadSetsTheSamplerToEveryMillisecond)
{
    EXPECT_EQ(platform::testing::interval(form.Timer1), 1);
}

struct EndingCase
{
    const char* name;
    // A plain function pointer suffices because the table's lambdas capture nothing; the form is
    // handed in when the scripted pass comes.
    void (*end)(OscilloscopeForm& form);
};

class Ending : public FormFixture, public ::testing::WithParamInterface<EndingCase>
{ };

// The child ends with status 0 from inside the sweep's pump; reaching the line after the sweep
// would end it with 3 instead.
TEST_P(Ending, EndsTheProgramAtOnceDuringASweep)
{
    EXPECT_EXIT(
        {
            clickStart();
            harness.script.at(firstPassOfStep(1), [this] { GetParam().end(form); });
            run();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, Ending,
    ::testing::Values(
        EndingCase { "exitButton",
            [](OscilloscopeForm& form) { platform::testing::postClick(form.Command1); } },
        EndingCase { "closingTheWindow",
            [](OscilloscopeForm& form) { platform::testing::postClose(form.window); } }),
    [](const auto& test) { return std::string { test.param.name }; });

} // namespace

} // namespace korvane::testing
