#include "OwnSession.h"

namespace e2e {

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
    sessionStarted();
    KorvaneTest::SetUp();
}

void OwnSessionTest::TearDown()
{
    KorvaneTest::TearDown();
    m_own.reset();
}

} // namespace e2e
