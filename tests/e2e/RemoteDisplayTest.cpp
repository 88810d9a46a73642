// The program on a display at the far end of a slow link, as over `ssh -X`: the server listens
// on TCP with a cookie, and the program reaches it only through a relay that holds every byte
// back each way. Whether it keeps its rate is the remote bench's figure; here it must keep
// following the pointer and end when asked.
#include "OwnSession.h"
#include "tests/testing/DelayProxy.h"

namespace e2e {

namespace {

constexpr Milliseconds LinkDelay { 20 };
// Long enough for a loaded machine and a few round trips of the link.
constexpr Milliseconds PromptExit { 3000 };
constexpr int Crossings { 40 };

class RemoteDisplayTest : public OwnSessionTest
{
protected:
    void SetUp() override
    {
        harness::SessionSettings settings;
        settings.overTcp = true;
        startOwnSession(settings);
    }

    void sessionStarted() override
    {
        m_relay = std::make_unique<harness::DelayProxy>(ownSession().displayNumber(), LinkDelay);
        ownSession().allow(m_relay->displayNumber());
    }

    std::vector<std::string> programEnvironment() const override
    {
        std::vector<std::string> environment { session().environment() };
        std::erase_if(
            environment, [](const std::string& entry) { return entry.starts_with("DISPLAY="); });
        environment.push_back("DISPLAY=" + m_relay->display());
        return environment;
    }

    void TearDown() override
    {
        OwnSessionTest::TearDown();
        m_relay.reset();
    }

private:
    std::unique_ptr<harness::DelayProxy> m_relay;
};

TEST_F(RemoteDisplayTest, ReadoutsFollowAPointerThatCrossesTheWindowMidSweepAndExitEndsIt)
{
    click(Control::Start);
    // In and out of the window and its plot again and again, as a hand moving over it goes:
    // each entry is reported to the program, which must not wait on the server for it.
    for (int crossing = 0; crossing < Crossings; ++crossing) {
        movePointer(onPlot(PlotWidth / 2, PlotHeight / 2));
        movePointer(onScreen(Control::Caption));
        movePointer(ScreenPoint { 1200, 5 + crossing });
    }
    for (const ScreenPoint pointer : { ScreenPoint { 3, 905 }, ScreenPoint { 1279, 17 } }) {
        EXPECT_TRUE(readoutShows(Control::XReadout, pointer, pointer.x));
        EXPECT_TRUE(readoutShows(Control::YReadout, pointer, pointer.y));
    }
    click(Control::Exit);
    const auto status = exitStatus(PromptExit);
    ASSERT_TRUE(status) << "still running when Exit should have ended it";
    EXPECT_TRUE(harness::endedCleanly(*status)) << harness::describeStatus(*status);
}

} // namespace

} // namespace e2e
