#pragma once

#include "KorvaneTest.h"

#include <functional>

namespace e2e {

// Polls until `condition` holds, for at most `patience`.
bool eventually(const std::function<bool()>& condition, Milliseconds patience);

// The program on a display of the test's own, with the settings that the test gives; a test
// whose tools this machine lacks is skipped and says which.
class OwnSessionTest : public KorvaneTest
{
protected:
    void startOwnSession(const SessionSettings& settings, WindowManager needed);
    Session* chooseSession() override { return m_own.get(); }
    void TearDown() override;

private:
    std::unique_ptr<Session> m_own;
};

} // namespace e2e
