// A window that the system refuses to build, or part of it, where no handler has begun: the
// error is reported and the program ends with status 1, rather than in the runtime's abort.

#include "app/OscilloscopeForm.h"
#include "platform/testing/ControlState.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace korvane::testing {

namespace {

struct RefusalCase
{
    const char* name;
    platform::Creation creation;
    const char* line;
};

class RefusedCreation : public ::testing::TestWithParam<RefusalCase>
{ };

// The child's box, where its backend shows one, is answered and said after the line; a window
// built after all would end the child with status 0, and an abort with neither.
TEST_P(RefusedCreation, IsReportedAndTheProgramEndsWithStatusOne)
{
    EXPECT_EXIT(
        {
            platform::testing::refuseCreation(GetParam().creation);
            platform::testing::answerMessageBoxes([](const std::string& text) {
                static_cast<void>(std::fprintf(stderr, "box: %s\n", text.c_str()));
            });
            const bool opened { OscilloscopeForm::open() != nullptr };
            static_cast<void>(std::fflush(stderr));
            std::_Exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(1), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedCreation,
    ::testing::Values(
        RefusalCase { "window", platform::Creation::Window,
            "^korvane: run-time error: Toolkit operation failed: the window could not be "
            "created\n" },
        RefusalCase { "control", platform::Creation::Control,
            "^korvane: run-time error: Toolkit operation failed: a control could not be "
            "created\n" },
        RefusalCase { "picture", platform::Creation::Picture,
            "^korvane: run-time error: Toolkit operation failed: the picture box's picture "
            "could not be made\n" },
        RefusalCase { "timer", platform::Creation::Timer,
            "^korvane: run-time error: Toolkit operation failed: no timer\n" }),
    [](const auto& test) { return std::string { test.param.name }; });

TEST(Opening, BuildsAndShowsTheWindowWhenNothingIsRefused)
{
    const auto form = OscilloscopeForm::open();
    ASSERT_NE(form, nullptr);
    // Its load, which showing runs, has set the sampler going.
    EXPECT_EQ(platform::testing::interval(form->Timer1), 1);
}

} // namespace

} // namespace korvane::testing
