#include "OwnSession.h"

namespace e2e {

bool eventually(const std::function<bool()>& condition, Milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pause(Milliseconds { 20 });
    }
    return true;
}

void OwnSessionTest::startOwnSession(const SessionSettings& settings, WindowManager needed)
{
    // Not the phrase that marks the whole suite as skipped: only this test is.
    const std::string missing { Session::missingTools({ settings.dpi, needed }) };
    if (!missing.empty())
        GTEST_SKIP() << "not on this machine: " << missing;
    m_own = std::make_unique<Session>(settings);
    KorvaneTest::SetUp();
}

void OwnSessionTest::TearDown()
{
    KorvaneTest::TearDown();
    m_own.reset();
}

} // namespace e2e
