#include "Session.h"

#include <gtest/gtest.h>

namespace {

// The display outlives every test and goes with the run; it starts only when a test needs it,
// so that a run of the tests without a display never starts one.
class DisplayEnvironment final : public ::testing::Environment
{
public:
    void TearDown() override { e2e::Session::end(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
    return RUN_ALL_TESTS();
}
