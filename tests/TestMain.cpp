#include "platform/system/Application.h"
#include "platform/testing/TestSeams.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Death tests run the child afresh rather than forking a process that has toolkit threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Listing the tests needs no window system, and the runner lists them outside the tests'
    // environment.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The pictures are drawn in memory and read back; no display is needed.
    platform::testing::drawOffscreen(true);
    platform::Application application;
    return RUN_ALL_TESTS();
}
