#include "tests/ScopeHarness.h"

#include <stdexcept>

namespace korvane::testing {

void PumpScript::beforePass()
{
    ++m_passes;
    if (m_passes > passLimit)
        throw std::runtime_error { "the event pump ran past its limit" };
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
    platform::setTickSource(&clock);
    platform::setPointerSource(&pointer);
    platform::setPumpObserver(&script);
    platform::setErrorReporter(&errors);
    platform::holdTimers(true);
}

ScopeHarness::~ScopeHarness()
{
    platform::holdTimers(false);
    platform::setErrorReporter(nullptr);
    platform::setPumpObserver(nullptr);
    platform::setPointerSource(nullptr);
    platform::setTickSource(nullptr);
}

} // namespace korvane::testing
