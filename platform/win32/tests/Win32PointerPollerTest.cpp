// Under Wine the pointer is read a round trip behind instead of waiting for the X server at every
// tick: a reading takes the latest answer at once while the next question is still out, the
// newer answer follows, and a move that the process made itself is read at once. Here a
// question that the test holds back stands for a slow link.

#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32.h"
#include "platform/win32/system/PointerPoller.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace korvane::testing {

namespace {

using platform::Point;
using platform::win32::PointerPoller;

constexpr DWORD Patience { 10'000 };
constexpr DWORD SlowAnswerMs { 5 };

// The pointer's place as a system at the far end of a slow link would tell it: every answer takes
// a few milliseconds until the link becomes quick, and questions from any thread but the test's are
// answered late while the link is held (at most the patience late), with the place the pointer had
// when they were asked. The poller's thread may still be asking after the test has ended, so the
// question keeps what it reads alive.
class SlowLink final
{
public:
    SlowLink() = default;
    // Held from the start, with the pointer there.
    explicit SlowLink(Point at)
    {
        placePointer(at);
        hold();
    }

    PointerPoller::Question question() const
    {
        return [state = m_state](Point& point) {
            // Where the pointer was when asked, as a server answers.
            point = { state->x.load(), state->y.load() };
            // Longer than a local server takes, and than the poller waits for its answers on
            // the reading thread.
            if (!state->quick)
                Sleep(SlowAnswerMs);
            if (GetCurrentThreadId() != state->testThread) {
                ++state->held;
                // Its outcome is the same either way: the answer goes out.
                WaitForSingleObject(state->free.get(), Patience);
                --state->held;
            }
            ++state->answered;
            if (GetCurrentThreadId() != state->testThread)
                ++state->answeredElsewhere;
            return state->tells.load();
        };
    }

    void placePointer(Point at)
    {
        m_state->x = at.x;
        m_state->y = at.y;
    }
    // Each fails only for a handle already gone, which the state rules out.
    void hold() { ResetEvent(m_state->free.get()); }
    void letGo() { SetEvent(m_state->free.get()); }
    void stopTelling() { m_state->tells = false; }
    void becomeQuick() { m_state->quick = true; }
    bool questionHeld() const { return m_state->held.load() > 0; }
    int answered() const { return m_state->answered.load(); }
    int answeredElsewhere() const { return m_state->answeredElsewhere.load(); }

private:
    struct State
    {
        const DWORD testThread { GetCurrentThreadId() };
        const platform::win32::OwnedKernelHandle free { CreateEventW(
            nullptr, TRUE, TRUE, nullptr) };
        std::atomic<int> x { 0 };
        std::atomic<int> y { 0 };
        std::atomic<bool> tells { true };
        std::atomic<bool> quick { false };
        std::atomic<int> held { 0 };
        std::atomic<int> answered { 0 };
        std::atomic<int> answeredElsewhere { 0 };
    };

    std::shared_ptr<State> m_state { std::make_shared<State>() };
};

template<typename Condition> bool eventually(Condition condition)
{
    const ULONGLONG end { GetTickCount64() + Patience };
    while (!condition()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(1);
    }
    return true;
}

Point readOf(PointerPoller& poller)
{
    Point point { -1, -1 };
    EXPECT_TRUE(poller.read(point));
    return point;
}

// A poller whose thread has a question out on the held link, asked with the pointer at First.
// Until then it reads as the ticks do; the first readings wait for their answers here, until the
// answers have been slow long enough.
class PointerPollerWithAQuestionHeld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(eventually([&] {
            EXPECT_EQ(readOf(poller), First);
            return link.questionHeld();
        })) << "no thread asked";
    }

    static constexpr Point First { 10, 20 };
    SlowLink link { First };
    PointerPoller poller { link.question() };
};

TEST_F(PointerPollerWithAQuestionHeld, AReadingTakesTheLatestAnswerWhileTheNextQuestionIsStillOut)
{
    link.placePointer({ 30, 40 });
    EXPECT_EQ(readOf(poller), First);
    EXPECT_TRUE(link.questionHeld()) << "a reading waited for the link";

    link.letGo();
    EXPECT_TRUE(eventually([&] {
        return readOf(poller) == Point { 30, 40 };
    })) << "the newer answer never came";
}

TEST_F(PointerPollerWithAQuestionHeld,
    AfterForgettingTheNextReadingIsThePlaceFromThenOnAndNoOlderAnswerFollows)
{
    link.placePointer({ 300, 400 });
    poller.forget();
    EXPECT_EQ(readOf(poller), (Point { 300, 400 }));
    const int answered { link.answeredElsewhere() };
    link.letGo();
    ASSERT_TRUE(eventually([&] { return link.answeredElsewhere() > answered; }));
    EXPECT_EQ(readOf(poller), (Point { 300, 400 }));
}

TEST(PointerPoller, ASystemThatAnswersAtOnceIsAskedByTheReadingThreadAlone)
{
    const DWORD reader { GetCurrentThreadId() };
    auto askers = std::make_shared<std::atomic<int>>(0);
    PointerPoller poller { [reader, askers](Point& point) {
        point = { 5, 6 };
        if (GetCurrentThreadId() != reader)
            ++*askers;
        return true;
    } };
    for (int tick = 0; tick < 100; ++tick) {
        EXPECT_EQ(readOf(poller), (Point { 5, 6 }));
        Sleep(1);
    }
    EXPECT_EQ(askers->load(), 0) << "a thread asked as well";
}

TEST(PointerPoller, OnceTheThreadsAnswersAreQuickAgainTheReadingsAskThemselves)
{
    SlowLink link;
    link.placePointer({ 3, 4 });
    PointerPoller poller { link.question() };
    ASSERT_TRUE(eventually([&] {
        EXPECT_EQ(readOf(poller), (Point { 3, 4 }));
        return link.answeredElsewhere() > 0;
    })) << "no thread asked";

    link.becomeQuick();
    EXPECT_TRUE(eventually([&] {
        const int before { link.answeredElsewhere() };
        for (int tick = 0; tick < 20; ++tick) {
            EXPECT_EQ(readOf(poller), (Point { 3, 4 }));
            Sleep(1);
        }
        return link.answeredElsewhere() == before;
    })) << "the thread went on asking";
}

TEST(PointerPoller, ASystemThatCannotTellMakesEveryReadingFalse)
{
    SlowLink link;
    link.stopTelling();
    PointerPoller poller { link.question() };
    Point point { 7, 8 };
    ASSERT_TRUE(eventually([&] {
        EXPECT_FALSE(poller.read(point));
        return link.answeredElsewhere() > 0;
    })) << "no thread asked";
    EXPECT_FALSE(poller.read(point));
    EXPECT_EQ(point, (Point { 7, 8 })) << "a failed reading changed the point";
}

} // namespace

} // namespace korvane::testing
