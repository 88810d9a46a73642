/*
 * Keeps one launcher for the whole process, which chooseProgram must set before programUnderTest
 * or underWine is called, or they throw.
 */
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

// References from programUnderTest dangle after this, as they do when chooseProgram replaces the
// launcher.
void releaseProgram() { chosen().reset(); }

const harness::Launcher& programUnderTest()
{
    if (!chosen())
        throw std::logic_error { "no program chosen to test" };
    return *chosen();
}

bool underWine() { return programUnderTest().build() == harness::Build::WindowsUnderWine; }

} // namespace e2e
