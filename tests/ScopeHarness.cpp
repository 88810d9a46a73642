/*
 * Runs a scripted test against fakes put in the platform's seams. The harness constructor installs
 * them and its destructor takes them out in reverse, before any member is destroyed. On each pump
 * pass the script moves the clock, opens the pass in the timeline and only then runs the test's
 * actions, so that what they note is told with that pass.
 */
#include "tests/ScopeHarness.h"

#include <stdexcept>

namespace korvane::testing {

void PumpScript::beforePass()
{
    ++m_passes;
    if (m_passes > passLimit)
        throw std::runtime_error { "the event pump ran past its limit" };
    // Set directly, since asking the clock for the time would count as a reading in the timeline.
    m_clock.now += millisecondsPerPass;
    m_timeline.passBegins();
    if (eachPass)
        eachPass();
    if (const auto due = m_actions.find(m_passes); due != m_actions.end())
        for (const auto& action : due->second)
            action();
    m_timeline.passEnds();
}

void ErrorLog::report(const platform::RuntimeError& error)
{
    kinds.push_back(error.kind());
    messages.emplace_back(error.what());
}

ScopeHarness::ScopeHarness()
{
    platform::testing::setTickSource(&clock);
    platform::testing::setPointerSource(&pointer);
    platform::testing::setPumpObserver(&script);
    platform::testing::setErrorReporter(&errors);
    platform::testing::holdTimers(true);
}

ScopeHarness::~ScopeHarness()
{
    platform::testing::holdTimers(false);
    platform::testing::setErrorReporter(nullptr);
    platform::testing::setPumpObserver(nullptr);
    platform::testing::setPointerSource(nullptr);
    platform::testing::setTickSource(nullptr);
}

} // namespace korvane::testing
