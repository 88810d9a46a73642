#include "platform/Application.h"
#include "platform/testing/Seams.h"

#include <QByteArray>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window system.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The program's own application, on the platform the test's environment names.
    platform::testing::drawOffscreen(qgetenv("QT_QPA_PLATFORM") == "offscreen");
    platform::Application application;
    return RUN_ALL_TESTS();
}
