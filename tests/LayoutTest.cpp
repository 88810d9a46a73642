/*
 * Checks where the form puts its window area and controls, and the plot size that a sweep derives
 * from the picture. Expected rectangles are written for 96 dpi and scaled by the resolution of the
 * window's screen, so the same table serves other resolutions. The last test also runs a one-step
 * sweep to read the size it stored.
 */
#include "platform/testing/ControlState.h"
#include "platform/testing/UserActions.h"
#include "tests/FormFixture.h"

#include <cmath>
#include <functional>

namespace korvane::testing {

namespace {

using platform::testing::PixelRect;
using platform::testing::placement;

struct ControlCase
{
    const char* name;
    // A function rather than a member pointer, since the cases cover controls of different types
    // and elements of a control array.
    std::function<PixelRect(const OscilloscopeForm&)> place;
    // At 96 dpi, where 15 twips make a pixel.
    PixelRect at96Dpi;
};

template<typename Control>
std::function<PixelRect(const OscilloscopeForm&)> of(Control OscilloscopeForm::*control)
{
    return [control](const OscilloscopeForm& form) { return placement(form.*control); };
}

std::function<PixelRect(const OscilloscopeForm&)> ofButton(std::int16_t index)
{
    return [index](const OscilloscopeForm& form) {
        // The fixture's form is not itself const, so casting away the const that the parameter
        // added is well defined.
        return placement(
            platform::testing::member(const_cast<OscilloscopeForm&>(form).cmdBtn, index));
    };
}

PixelRect scaled(const PixelRect& rect, double ratio)
{
    // Each number is rounded by itself, halves away from zero: at 144 dpi a left of -4 becomes -6
    // and a width of 533 becomes 799.5, so 800.
    const auto scale = [ratio](std::int32_t value) {
        return static_cast<std::int32_t>(std::lround(value * ratio));
    };
    return { scale(rect.left), scale(rect.top), scale(rect.width), scale(rect.height) };
}

class Layout : public FormFixture, public ::testing::WithParamInterface<ControlCase>
{ };

// Pixels per pixel at 96 dpi: on a screen of 144 dpi every rectangle is half as large again.
double scaleOf(const platform::Window& window)
{
    return platform::testing::dotsPerInch(window) / 96.0;
}

TEST_P(Layout, PlacesEachControlAtItsRectangle)
{
    const double ratio = scaleOf(form.window);
    EXPECT_EQ(GetParam().place(form), scaled(GetParam().at96Dpi, ratio)) << "scale " << ratio;
}

// The closing lambda names each test after its case, so case names must be unique and fit for a
// GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Table, Layout,
    ::testing::Values(ControlCase { "clientArea",
                          [](const OscilloscopeForm& form) { return placement(form.window); },
                          { 0, 0, 625, 470 } },
        ControlCase { "exit", of(&OscilloscopeForm::Command1), { 560, 352, 57, 105 } },
        ControlCase { "yReadout", of(&OscilloscopeForm::Text2), { 552, 256, 57, 41 } },
        ControlCase { "xReadout", of(&OscilloscopeForm::Text1), { 552, 192, 57, 41 } },
        ControlCase { "end", ofButton(1), { 548, 28, 65, 25 } },
        // Its top 4 pixels lie above the client area.
        ControlCase { "start", ofButton(0), { 548, -4, 65, 29 } },
        ControlCase { "signal", of(&OscilloscopeForm::Signal), { 12, 4, 533, 458 } },
        ControlCase { "caption", of(&OscilloscopeForm::Label1), { 560, 112, 49, 65 } }),
    [](const auto& test) { return std::string { test.param.name }; });

using LayoutTest = FormFixture;

// The picture has the screen's own pixels, so the sweep works at the resolution it shows.
TEST_F(LayoutTest, PlotAreaHasThePhysicalPixelsInsideTheBorder)
{
    const double ratio = scaleOf(form.window);
    // The picture's 533 by 458 less a border of 2 pixels on every side leaves 529 by 454 at 96
    // dpi.
    EXPECT_EQ(form.Signal.innerWidth(), static_cast<float>(std::lround(529 * ratio)));
    EXPECT_EQ(form.Signal.innerHeight(), static_cast<float>(std::lround(454 * ratio)));
    clickStart();
    // The End click is scripted into the first step, so the sweep finishes that step and run() can
    // return.
    clickEndAt(firstPassOfStep(0));
    run();
    // The sweep takes its scroll distance of 4 off the width alone, and that distance does not
    // scale: 525 by 454 at 96 dpi.
    EXPECT_EQ(form.PlotWidth, std::lround(529 * ratio) - 4);
    EXPECT_EQ(form.PlotHeight, std::lround(454 * ratio));
    RecordProperty("dotsPerInch", platform::testing::dotsPerInch(form.window));
}

} // namespace

} // namespace korvane::testing
