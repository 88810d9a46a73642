#pragma once

#include "app/OscilloscopeForm.h"
#include "platform/EventPump.h"
#include "platform/testing/UserActions.h"
#include "tests/PlotFixture.h"
#include "tests/ScopeHarness.h"

#include <gtest/gtest.h>

namespace korvane::testing {

// The real window on a scripted world: the test posts clicks and ticks and runs the pump.
class FormFixture : public ::testing::Test
{
protected:
    FormFixture() { form.show(); }

    void clickStart() { platform::testing::postClick(form.cmdBtn[0]); }
    void clickEnd() { platform::testing::postClick(form.cmdBtn[1]); }
    void tick() { platform::testing::postTick(form.Timer1); }
    void clickStartAt(int pass)
    {
        harness.script.at(pass, [this] { clickStart(); });
    }
    void clickEndAt(int pass)
    {
        harness.script.at(pass, [this] { clickEnd(); });
    }
    // Moves the pointer and lets the sampler see it, as the timer would.
    void pointAt(platform::Point at)
    {
        harness.pointer.at = at;
        tick();
    }
    void pointAtDuring(int pass, platform::Point at)
    {
        harness.script.at(pass, [this, at] { pointAt(at); });
    }

    // Handles what was posted; a sweep started now runs inside this call until it returns.
    void run() { platform::pumpEvents(); }

    bool plotHolds(platform::Colour colour) const { return holds(form.Signal, colour); }
    std::vector<int> plotRowsOf(platform::Colour colour, int x) const
    {
        return rowsOf(form.Signal, colour, x);
    }

    ScopeHarness harness;
    OscilloscopeForm form;
};

} // namespace korvane::testing
