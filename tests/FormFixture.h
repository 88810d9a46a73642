#pragma once

#include "app/OscilloscopeForm.h"
#include "platform/system/EventPump.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/UserActions.h"
#include "sweep/ScopeDisplay.h"
#include "tests/ExpectedPlot.h"
#include "tests/PlotFixture.h"
#include "tests/ScopeHarness.h"

#include <gtest/gtest.h>

namespace korvane::testing {

// The scripted world of the fixture below. As a base it is made before, and taken down after,
// every member of the fixture, whatever their order: the window is never made on the real
// clock, pointer or timers, nor outlives the seams.
struct ScriptedWorld
{
    ScopeHarness harness;
};

// The real window on a scripted world: the test posts clicks and ticks and runs the pump.
class FormFixture : public ::testing::Test, protected ScriptedWorld
{
protected:
    FormFixture()
    {
        harness.timeline.depth = [this] { return form.ActiveSweeps; };
        harness.timeline.newSegmentsShow = [this] { return segmentsAtNewestColumn(); };
        form.show();
    }
    ~FormFixture() override
    {
        harness.timeline.depth = nullptr;
        harness.timeline.newSegmentsShow = nullptr;
    }

    void clickStart()
    {
        harness.timeline.note("Start click");
        platform::testing::postClick(platform::testing::member(form.cmdBtn, 0));
    }
    void clickEnd()
    {
        harness.timeline.note("End click");
        platform::testing::postClick(platform::testing::member(form.cmdBtn, 1));
    }
    void tick()
    {
        harness.timeline.note("tick");
        platform::testing::postTick(form.Timer1);
    }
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

    OscilloscopeForm form;
    // What the window's plot should show at its screen's resolution.
    const ExpectedPlot plot { form.window };

private:
    // A step draws its segments to the column left of the narrowed width; its scroll has just
    // filled that column from the strip that no trace reaches.
    bool segmentsAtNewestColumn() const
    {
        const int column { form.PlotWidth - 1 };
        if (column < 0 || static_cast<float>(column) >= form.Signal.innerWidth())
            return false;
        return !plotRowsOf(sweep::YTraceColour, column).empty()
            || !plotRowsOf(sweep::XTraceColour, column).empty();
    }
};

} // namespace korvane::testing
