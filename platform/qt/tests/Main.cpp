#include "platform/qt/system/ToolkitApplication.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window system.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The backend's own application, on the platform that the test's environment names, under
    // the test program's name and with the screen's logical resolution at 96 dpi.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    platform::qt::ToolkitApplication application { argc, argv };
    return RUN_ALL_TESTS();
}
