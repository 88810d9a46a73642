/*
 * Checks what setting a text box's text does to its painting, caret and content. The fixture shows
 * a window whose box reads "1234" and pumps the events, so each test starts from a box already
 * set. Setting the same text must cost no paint and move no selection, yet must still undo what
 * was typed.
 */
#include "platform/controls/TextBox.h"

#include "platform/controls/Window.h"
#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/UserActions.h"

#include <gtest/gtest.h>

namespace korvane::testing {

namespace {

using platform::testing::TextSelection;

// A read-out as the program sets it at every tick of its timer.
class ShownTextBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        box.setText("1234");
        platform::pumpEvents();
    }

    // Declared before the box, which is constructed with it and so is destroyed first.
    platform::Window window { "read-out", 200 * 15, 100 * 15 };
    platform::TextBox box { window, { { 10 * 15, 10 * 15, 120 * 15, 20 * 15 }, 0 } };
};

TEST_F(ShownTextBox, IsPaintedAgainOnlyWhenItsTextChanges)
{
    // Watching starts after SetUp has pumped, so that the first showing is not counted.
    platform::testing::watchPaints(box);
    for (int tick = 0; tick < 3; ++tick) {
        box.setText("1234");
        platform::pumpEvents();
    }
    EXPECT_EQ(platform::testing::paints(box), 0);
    box.setText("1235");
    platform::pumpEvents();
    EXPECT_GT(platform::testing::paints(box), 0);
}

TEST_F(ShownTextBox, ATextTypedOverItIsReplacedWhenItIsSetAgain)
{
    platform::testing::select(box, 0, 4);
    platform::testing::postTyping(box, "99");
    platform::pumpEvents();
    ASSERT_EQ(platform::testing::text(box), "99");
    // The same text as SetUp gave: a box that compared it only with the last text set, not with
    // what it shows, would keep "99".
    box.setText("1234");
    EXPECT_EQ(platform::testing::text(box), "1234");
}

TEST_F(ShownTextBox, KeepsTheCaretAndSelectionWhileItsTextStaysTheSame)
{
    const TextSelection cases[] { { 0, 0 }, { 2, 2 }, { 1, 3 }, { 0, 4 } };
    for (const TextSelection& chosen : cases) {
        platform::testing::select(box, chosen.start, chosen.end);
        box.setText("1234");
        platform::pumpEvents();
        const TextSelection kept = platform::testing::selection(box);
        EXPECT_EQ(kept.start, chosen.start) << chosen.start << "-" << chosen.end;
        EXPECT_EQ(kept.end, chosen.end) << chosen.start << "-" << chosen.end;
    }
}

TEST_F(ShownTextBox, ANewTextReplacesTheWholeOfTheOldOne)
{
    // With "23" selected, replacing only the selection would give "1-564".
    platform::testing::select(box, 1, 3);
    box.setText("-56");
    EXPECT_EQ(platform::testing::text(box), "-56");
}

} // namespace

} // namespace korvane::testing
