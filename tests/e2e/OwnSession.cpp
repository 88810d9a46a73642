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

void OwnSessionTest::startOwnSession(const harness::SessionSettings& settings)
{
    harness::SessionSettings withManager { settings };
    withManager.windowManager = true;
    // Not the phrase that marks the whole suite as skipped: only this test is.
    std::string missing { harness::XSession::missingTools(withManager) };
    if (missing.empty() && !harness::Xdotool::installed())
        missing = "xdotool is not installed";
    if (!missing.empty())
        GTEST_SKIP() << "not on this machine: " << missing;
    m_own = std::make_unique<harness::XSession>(settings);
    KorvaneTest::SetUp();
}

void OwnSessionTest::TearDown()
{
    KorvaneTest::TearDown();
    m_own.reset();
}

} // namespace e2e
