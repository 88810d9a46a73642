#include "ProgramUnderTest.h"
#include "Sessions.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// The displays outlive every test and go with the run; each starts only when a test needs it,
// so that a run of the tests without a display never starts one.
class DisplayEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override { e2e::Sessions::endAll(); }
};

// --launcher=KIND and --program=PATH choose the build under test; the test runner passes the
// one it has just built.
bool chooseProgramFrom(int argc, char** argv)
{
    std::string kind { "native" };
    std::string program;
    for (int i = 1; i < argc; ++i) {
        const std::string word { argv[i] };
        if (word.starts_with("--launcher="))
            kind = word.substr(11);
        else if (word.starts_with("--program="))
            program = word.substr(10);
    }
    auto launcher = harness::makeLauncher(kind, program);
    if (program.empty() || !launcher) {
        std::fprintf(stderr, "korvane_e2e: say what to test: [--launcher=native] --program=PATH\n");
        return false;
    }
    e2e::chooseProgram(std::move(launcher));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!chooseProgramFrom(argc, argv))
        return 2;
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
    return RUN_ALL_TESTS();
}
