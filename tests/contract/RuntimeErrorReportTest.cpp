/*
 * Runs callbacks that throw inside callHandler and checks what the user is told: the text of a
 * message box and, for a raised overflow, a line on standard error too. Each test installs a
 * lambda that stores the box's text, captures standard error, runs the callback, then undoes both
 * before it judges.
 */
#include "platform/runtime/Handler.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/testing/UserActions.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace korvane::testing {

namespace {

TEST(RuntimeErrorReport, ShowsAMessageBoxAndALineOnStandardErrorAndTheProgramGoesOn)
{
    std::string boxText;
    platform::testing::answerMessageBoxes([&](const std::string& text) { boxText = text; });
    ::testing::internal::CaptureStderr();
    bool after { false };
    platform::callHandler([] { platform::raiseOverflow(); });
    // Reached only if callHandler returns normally instead of letting the exception out.
    after = true;
    const std::string standardError = ::testing::internal::GetCapturedStderr();
    platform::testing::answerMessageBoxes({});

    EXPECT_TRUE(after);
    EXPECT_EQ(boxText, "Run-time error: Overflow");
    EXPECT_NE(standardError.find("korvane: run-time error: Overflow"), std::string::npos)
        << standardError;
}

TEST(RuntimeErrorReport, AnExceptionOfAnotherKindIsReportedAsAFailedOperation)
{
    std::string boxText;
    platform::testing::answerMessageBoxes([&](const std::string& text) { boxText = text; });
    ::testing::internal::CaptureStderr();
    platform::callHandler([] { throw std::bad_alloc {}; });
    static_cast<void>(::testing::internal::GetCapturedStderr());
    platform::testing::answerMessageBoxes({});
    // rfind from position 0 can match only at the very start, so this checks the prefix and leaves
    // open what follows.
    EXPECT_EQ(boxText.rfind("Run-time error: Toolkit operation failed", 0), 0U) << boxText;
}

} // namespace

} // namespace korvane::testing
