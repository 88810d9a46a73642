#include "ProgramUnderTest.h"

#include <stdexcept>

namespace e2e {

namespace {

std::unique_ptr<harness::Launcher>& chosen()
{
    static std::unique_ptr<harness::Launcher> launcher;
    return launcher;
}

} // namespace

void chooseProgram(std::unique_ptr<harness::Launcher> launcher) { chosen() = std::move(launcher); }

const harness::Launcher& programUnderTest()
{
    if (!chosen())
        throw std::logic_error { "no program chosen to test" };
    return *chosen();
}

} // namespace e2e
