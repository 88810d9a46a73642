#pragma once

#include "tests/support/Launcher.h"

#include <memory>

namespace e2e {

// The build that every test starts, chosen once by the suite's command line.
void chooseProgram(std::unique_ptr<harness::Launcher> launcher);
const harness::Launcher& programUnderTest();

} // namespace e2e
