#include "ProgramUnderTest.h"
#include "Sessions.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// The displays outlive every test and go with the run; each starts only when a test needs it,
// so that a run of the tests without a display never starts one.
class DisplayEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // What the build under test keeps running for the run, Wine's servers, goes before the
        // displays that it talks to.
        e2e::releaseProgram();
        e2e::Sessions::endAll();
    }
};

// --launcher=KIND and --program=PATH choose the build under test; the test runner passes the
// one it has just built. --state=DIR keeps what the launcher makes for a run, Wine's prefixes,
// for the next one.
bool chooseProgramFrom(int argc, char** argv)
{
    std::string kind { "native" };
    std::string program;
    harness::LauncherOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string word { argv[i] };
        if (word.starts_with("--launcher="))
            kind = word.substr(11);
        else if (word.starts_with("--program="))
            program = word.substr(10);
        else if (word.starts_with("--state="))
            options.stateDirectory = word.substr(8);
    }
    auto launcher = harness::makeLauncher(kind, program, options);
    if (program.empty() || !launcher) {
        std::fprintf(stderr,
            "korvane_e2e: say what to test: [--launcher=native|wine] --program=PATH "
            "[--state=DIR]\n");
        return false;
    }
    if (!std::filesystem::exists(program)) {
        std::fprintf(stderr, "korvane_e2e: %s does not exist: build it first\n", program.c_str());
        return false;
    }
    e2e::chooseProgram(std::move(launcher));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The test runner lists the cases before any build is chosen, one test of its own each.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!chooseProgramFrom(argc, argv))
        return 2;
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
    return RUN_ALL_TESTS();
}
