#pragma once

#include "tests/testing/Launcher.h"

#include <memory>

namespace e2e {

// The build that every test starts, chosen once by the suite's command line.
void chooseProgram(std::unique_ptr<harness::Launcher> launcher);
const harness::Launcher& programUnderTest();
// Ends what the launcher keeps running for the run.
void releaseProgram();

// The Windows build under Wine, for the checks whose expectations differ from the Linux build's;
// each says why.
bool underWine();

} // namespace e2e
