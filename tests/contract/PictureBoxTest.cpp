/*
 * Checks that a picture box keeps what is drawn on it and that the screen catches up when events
 * are pumped. Tests of the screen show the window, draw, pump and then read shown pixels, while
 * the others read the size or the picture itself and need no shown window.
 */
#include "platform/controls/PictureBox.h"

#include "platform/controls/Window.h"
#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/UserActions.h"

#include <gtest/gtest.h>

namespace korvane::testing {

namespace {

constexpr platform::Colour DarkGrey { platform::rgb(64, 64, 64) };
constexpr platform::Colour Red { platform::rgb(255, 0, 0) };

// 200 x 100 pixels outside at 96 dpi, 196 x 96 inside its 2-pixel sunken border.
class ShownPicture : public ::testing::Test
{
protected:
    platform::Window window { "plot", 200 * 15, 100 * 15 };
    platform::PictureBox signal { window, { { 0, 0, 200 * 15, 100 * 15 }, 0 }, DarkGrey };
};

TEST_F(ShownPicture, InnerSizeIsTheControlLessItsBorder)
{
    const float scale = static_cast<float>(platform::testing::dotsPerInch(window)) / 96.0F;
    // At 144 dpi, for instance, the scale is 1.5 and the inner width 294.
    EXPECT_EQ(signal.innerWidth(), 196.0F * scale);
    EXPECT_EQ(signal.innerHeight(), 96.0F * scale);
}

TEST_F(ShownPicture, IsRetainedWhenTheWindowIsHiddenAndShownAgain)
{
    window.show();
    signal.drawLine(10, 20, 100, 20, Red);
    platform::pumpEvents();
    platform::testing::hideAndShow(window);
    platform::pumpEvents();
    EXPECT_EQ(platform::testing::shownPixel(signal, 50, 20), Red);
    // A point off the line must show the background, so a screen filled with red would not pass.
    EXPECT_EQ(platform::testing::shownPixel(signal, 50, 40), DarkGrey);
}

TEST_F(ShownPicture, ShowsWhatWasDrawnByTheNextPassOfThePump)
{
    window.show();
    // Gets the window's first paint done, so that the line has to reach the screen through an
    // update of its own.
    platform::pumpEvents();
    signal.drawLine(0, 30, 150, 30, Red);
    platform::pumpEvents();
    EXPECT_EQ(platform::testing::shownPixel(signal, 75, 30), Red);
    signal.clear();
    platform::pumpEvents();
    EXPECT_EQ(platform::testing::shownPixel(signal, 75, 30), DarkGrey);
}

TEST_F(ShownPicture, ClearFillsTheWholeAreaWithTheBackground)
{
    // Runs from corner to corner at 96 dpi, and both ends lie on the grid of points read below.
    signal.drawLine(0, 0, 195, 95, Red);
    signal.clear();
    for (int y = 0; y < 96; y += 5) {
        for (int x = 0; x < 196; x += 5)
            ASSERT_EQ(platform::testing::pixel(signal, x, y), DarkGrey) << x << "," << y;
    }
}

} // namespace

} // namespace korvane::testing
