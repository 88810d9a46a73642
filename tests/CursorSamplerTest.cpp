/*
 * Checks that a timer tick carries the pointer's position into the form's cursor fields and its
 * two text boxes, both at rest and under a running sweep. Pointer moves and ticks are only posted;
 * they take effect once run() or a sweep's own pump handles them.
 */
#include "platform/testing/ControlState.h"
#include "tests/FormFixture.h"

#include <limits>

namespace korvane::testing {

namespace {

using CursorSamplerTest = FormFixture;

TEST_F(CursorSamplerTest, ReadoutsAreEmptyUntilTheFirstTick)
{
    EXPECT_EQ(platform::testing::text(form.Text1), "");
    EXPECT_EQ(platform::testing::text(form.Text2), "");
}

struct PositionCase
{
    platform::Point at;
    const char* x;
    const char* y;
};

class Readouts : public FormFixture, public ::testing::WithParamInterface<PositionCase>
{ };

TEST_P(Readouts, ShowThePointersScreenPositionInDecimal)
{
    pointAt(GetParam().at);
    run();
    EXPECT_EQ(form.CursorPoint, GetParam().at);
    EXPECT_EQ(form.CursorX, GetParam().at.x);
    EXPECT_EQ(form.CursorY, GetParam().at.y);
    EXPECT_EQ(platform::testing::text(form.Text1), GetParam().x);
    EXPECT_EQ(platform::testing::text(form.Text2), GetParam().y);
}

// The ends of the coordinate's range show that the sign and all ten digits reach the text.
constexpr std::int32_t Least { std::numeric_limits<std::int32_t>::min() };
constexpr std::int32_t Most { std::numeric_limits<std::int32_t>::max() };

INSTANTIATE_TEST_SUITE_P(Table, Readouts,
    ::testing::Values(PositionCase { { 0, 0 }, "0", "0" },
        PositionCase { { 640, 480 }, "640", "480" },
        PositionCase { { -640, -1080 }, "-640", "-1080" },
        PositionCase { { Least, Most }, "-2147483648", "2147483647" }));

TEST_F(CursorSamplerTest, TextTypedIntoAReadoutIsReplacedAtTheNextTick)
{
    pointAt({ 7, 8 });
    run();
    // The pointer stays at 7, 8, so a tick that wrote the text only after a movement would fail
    // here.
    form.Text1.setText("typed");
    form.Text2.setText("typed");
    tick();
    run();
    EXPECT_EQ(platform::testing::text(form.Text1), "7");
    EXPECT_EQ(platform::testing::text(form.Text2), "8");
}

TEST_F(CursorSamplerTest, ReadoutsAndTheTraceFollowThePointerDuringASweep)
{
    pointAt({ 0, 0 });
    clickStart();
    const int moved = firstPassOfStep(1) + 3;
    pointAtDuring(moved, { 33, 500 });
    std::string shownDuringSweep;
    // Read one pass after the move, because the move only posts its tick and a later pump has to
    // deliver it.
    harness.script.at(moved + 1, [&] {
        shownDuringSweep
            = platform::testing::text(form.Text1) + "," + platform::testing::text(form.Text2);
    });
    // run() does not return before the sweep ends, so the move, the reading and the End click are
    // all scripted beforehand.
    clickEndAt(firstPassOfStep(2));
    run();
    EXPECT_EQ(shownDuringSweep, "33,500");
    // Step 2 takes its amplitude from the position the timer stored during step 1.
    const std::int32_t t = firstPassOfStep(2) - 1;
    // RowY and RowX still hold the last step's rows. Had that step used the old position 0, 0,
    // both would lie on the centre row.
    EXPECT_EQ(form.RowY, plot.rowOfPointer(500, t));
    EXPECT_EQ(form.RowX, plot.rowOfPointer(33, t));
}

} // namespace

} // namespace korvane::testing
