#pragma once

#include "KorvaneTest.h"

#include <functional>
#include <memory>

namespace e2e {

// The program on a display of the test's own, with the settings that the test gives. A test
// whose tools this machine lacks is skipped and says which; the window manager's tools count
// also for a session started without it, since the test starts it afterwards.
class OwnSessionTest : public KorvaneTest
{
protected:
    void startOwnSession(const harness::SessionSettings& settings);
    harness::XSession* chooseSession() override { return m_own.get(); }
    harness::XSession& ownSession() const { return *m_own; }
    // Runs once the session is up, before the program starts on it.
    virtual void sessionStarted() { }
    void TearDown() override;

private:
    std::unique_ptr<harness::XSession> m_own;
};

} // namespace e2e
