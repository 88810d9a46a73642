#pragma once

#include "tests/testing/XSession.h"

#include <string>

namespace e2e {

// The displays of a run, one for each screen resolution that a test asks for, each started when
// a test first needs it and shared by all the tests after it: starting one takes longer than
// most tests do.
class Sessions final
{
public:
    // Null when a display tool is not installed; the reason is then in unavailableReason(). A
    // session that failed to start throws, for this test and every later one at that resolution.
    static harness::XSession* at(int dpi);
    static const std::string& unavailableReason();
    static void endAll();
};

} // namespace e2e
