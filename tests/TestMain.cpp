#include "platform/Program.h"
#include <gtest/gtest.h>
int main(int argc, char** argv) { testing::InitGoogleTest(&argc, argv); platform::Application a{argc, argv}; return RUN_ALL_TESTS(); }
