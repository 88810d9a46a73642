// The window destroyed by another client, as `xdotool windowclose` or a misbehaving desktop tool
// does: with nothing left to show, the program ends, says why and reports the failure.
#include "KorvaneTest.h"
#include "ProgramUnderTest.h"
#include "tests/testing/Scratch.h"

#include <algorithm>
#include <csignal>
#include <ostream>
#include <sys/wait.h>

namespace e2e {

namespace {

constexpr Milliseconds PromptExit { 3000 };

struct LossCase
{
    const char* name;
    bool duringASweep;

    // Its name in the runner's messages, not its bytes.
    friend void PrintTo(const LossCase& tested, std::ostream* out) { *out << tested.name; }
};

} // namespace

class LostWindowTest : public KorvaneTest, public ::testing::WithParamInterface<LossCase>
{ };

TEST_P(LostWindowTest, EndsWithStatusOneAndOneLineSayingTheWindowWasDestroyed)
{
    // Under Wine the X window goes, and Wine tells the Windows build nothing of it: the build
    // notices that Wine's X11 driver has let go of it.
    if (GetParam().duringASweep) {
        click(Control::Start);
        ASSERT_TRUE(sweepShows()) << "Start began no sweep";
    }
    input().run({ "windowclose", std::to_string(window()) });
    const auto status = exitStatus(PromptExit);
    ASSERT_TRUE(status) << "still running " << PromptExit.count() << " ms after the window went";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << harness::describeStatus(*status);
    const std::string said { standardError() };
    // Wine's X11 driver may handle an event of the window manager's about the window before it
    // sees the window's destruction, and ask something of the window that is no longer there:
    // the X library inside Wine then reports the failed request in five lines and ends the
    // process with status 1 before the program can see anything.
    if (underWine() && said.starts_with("X Error of failed request:  BadWindow"))
        GTEST_SKIP() << "Wine's X11 driver met the destroyed window first and ended the program "
                        "itself:\n"
                     << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("window was destroyed"), std::string::npos) << said;
}

// xkill, or any client's XKillClient, closes the program's connection to a server that is fine:
// the line says so, not that the server may have died.
TEST_F(KorvaneTest, ItsConnectionClosedByAnotherClientEndsWithStatusOneAndOneLineSayingSo)
{
    if (underWine())
        GTEST_SKIP() << "the X connection is Wine's: the X library inside it ends the Windows "
                        "program with status 1 and two lines of its own, out of the program's "
                        "reach";
    display().killClientOf(window());
    const auto status = exitStatus(PromptExit);
    ASSERT_TRUE(status) << "still running " << PromptExit.count()
                        << " ms after its connection went";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << harness::describeStatus(*status);
    const std::string said { standardError() };
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("korvane: another client closed the connection"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("server die"), std::string::npos) << said;
}

// The server itself gone: the line says that, in the program's own words.
TEST(ServerGone, EndsWithStatusOneAndOneLineSayingTheServerHasGone)
{
    if (underWine())
        GTEST_SKIP() << "the X connection is Wine's: the X library inside it ends the Windows "
                        "program with status 1 and three lines of its own";
    if (const std::string missing { harness::XSession::missingTools({ .windowManager = false }) };
        !missing.empty())
        GTEST_SKIP() << "korvane-e2e: display tools missing: " << missing;
    harness::XSession own { { .windowManager = false } };
    const auto directory = harness::scratchPath("server-gone");
    std::filesystem::create_directories(directory);
    const auto stderrPath = directory / "stderr";
    const harness::Launcher& launcher { programUnderTest() };
    const auto program = launcher.start({ {}, own.environment(), stderrPath, directory });
    harness::awaitWindow(launcher, own.display(), *program, Milliseconds { 20000 });
    ASSERT_EQ(::kill(own.serverPid(), SIGKILL), 0);
    const auto status = program->waitFor(PromptExit);
    ASSERT_TRUE(status) << "still running " << PromptExit.count() << " ms after the server went";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << harness::describeStatus(*status);
    const std::string said { harness::readFile(stderrPath) };
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("korvane: the X server of display"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(States, LostWindowTest,
    ::testing::Values(LossCase { "Idle", false }, LossCase { "DuringASweep", true }), CaseName {});

} // namespace e2e
