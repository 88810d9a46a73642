// The start-up's refusals that the other tests here do not reach: each says why on standard
// error and in a message box, and ends the program with status 1 before it has a window.

#include "platform/system/Application.h"
#include "platform/testing/TestSeams.h"
#include "platform/testing/UserActions.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace korvane::testing {

namespace {

// The box, answered as a user would answer it, is said after the line.
void sayTheBox()
{
    platform::testing::answerMessageBoxes([](const std::string& text) {
        static_cast<void>(std::fprintf(stderr, "box: %s\n", text.c_str()));
        static_cast<void>(std::fflush(stderr));
    });
}

TEST(Startup, WindowClassesTheSystemRefusesEndTheStartInABoxAndOnStandardError)
{
    EXPECT_EXIT(
        {
            platform::testing::refuseCreation(platform::Creation::WindowClasses);
            sayTheBox();
            const platform::Application application;
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(1),
        "^korvane: cannot register the window classes \\(error 8\\)\n"
        "box: cannot register the window classes \\(error 8\\)\n$");
}

} // namespace

} // namespace korvane::testing
