#include "platform/Program.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Death tests run the child afresh rather than forking a process that has toolkit threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No display is needed: the picture is read back from the picture box itself.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::Application application { argc, argv };
    return RUN_ALL_TESTS();
}
