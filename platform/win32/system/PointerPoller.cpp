#include "platform/win32/system/PointerPoller.h"

#include "platform/win32/OwnedHandle.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform::win32 {

namespace {

// A local X server answers within a tenth of a millisecond or so. Over a link of a millisecond
// each way a reading that waits delays a step by at most its 2 ms round trip, a twenty-fifth of
// the step's time.
constexpr std::int64_t SlowAnswerMs { 2 };
// The first answer on a connection pays for setting it up, and a loaded machine now and then
// delays one; a slow link delays every one.
constexpr int SlowAnswersInARow { 3 };
// A link that has become quick again, or a load that has passed: the thread's quick answers
// outnumber its slow ones by a fifth of a second of ticks. A loaded machine still delays a few.
constexpr int QuickAnswersAhead { 200 };

// The system's high-resolution count. Neither call fails from Windows XP on.
std::int64_t performanceCount()
{
    LARGE_INTEGER count {};
    static_cast<void>(QueryPerformanceCounter(&count));
    return count.QuadPart;
}

std::int64_t performanceCountsIn(std::int64_t milliseconds)
{
    LARGE_INTEGER frequency {};
    static_cast<void>(QueryPerformanceFrequency(&frequency));
    return frequency.QuadPart * milliseconds / 1000;
}

// What the system said of the pointer, for which round of forget() it was asked, and whether it
// took long.
struct Answer
{
    bool known { false };
    bool told { false };
    Point position;
    std::uint32_t round { 0 };
    bool slow { false };
};

} // namespace

// Owned by the poller and its thread together, so that whichever ends last frees it.
struct PointerPoller::Shared
{
    explicit Shared(Question toAsk)
        : question { std::move(toAsk) }
    { }

    Answer ask(std::uint32_t forRound) const
    {
        Answer answer { true, false, {}, forRound };
        const std::int64_t askedAt { performanceCount() };
        answer.told = question(answer.position);
        answer.slow = performanceCount() - askedAt > slowAnswer;
        return answer;
    }

    const Question question;
    const std::int64_t slowAnswer { performanceCountsIn(SlowAnswerMs) };
    SRWLOCK lock SRWLOCK_INIT;
    Answer latest;
    std::uint32_t round { 0 };
    // How many more of the thread's answers came quickly than slowly, since it began to ask.
    int quickAhead { 0 };
    bool stopping { false };
    // Set by each reading, taken by the thread: at most one question is waiting.
    OwnedKernelHandle asked { CreateEventW(nullptr, FALSE, FALSE, nullptr) };

    Answer answer()
    {
        AcquireSRWLockShared(&lock);
        const Answer answer { latest };
        ReleaseSRWLockShared(&lock);
        return answer;
    }

    // An answer asked for before a forget() is older than the move that the forget() follows.
    void keep(const Answer& answer)
    {
        AcquireSRWLockExclusive(&lock);
        if (answer.round == round)
            latest = answer;
        ReleaseSRWLockExclusive(&lock);
    }

    void keepFromTheThread(const Answer& answer)
    {
        keep(answer);
        AcquireSRWLockExclusive(&lock);
        quickAhead = answer.slow ? std::max(0, quickAhead - 1) : quickAhead + 1;
        ReleaseSRWLockExclusive(&lock);
    }

    // True once the thread's answers have been quick for long enough, counting afresh after.
    bool quickAgain()
    {
        AcquireSRWLockExclusive(&lock);
        const bool quick { quickAhead >= QuickAnswersAhead };
        if (quick)
            quickAhead = 0;
        ReleaseSRWLockExclusive(&lock);
        return quick;
    }

    std::uint32_t currentRound()
    {
        AcquireSRWLockShared(&lock);
        const std::uint32_t current { round };
        ReleaseSRWLockShared(&lock);
        return current;
    }

    bool stopRequested()
    {
        AcquireSRWLockShared(&lock);
        const bool stop { stopping };
        ReleaseSRWLockShared(&lock);
        return stop;
    }
};

namespace {

DWORD WINAPI poll(void* parameter)
{
    const std::unique_ptr<std::shared_ptr<PointerPoller::Shared>> owner {
        static_cast<std::shared_ptr<PointerPoller::Shared>*>(parameter)
    };
    PointerPoller::Shared& shared { **owner };
    // Fails only for a handle already gone, which the shared state rules out.
    while (WaitForSingleObject(shared.asked.get(), INFINITE) == WAIT_OBJECT_0
        && !shared.stopRequested())
        shared.keepFromTheThread(shared.ask(shared.currentRound()));
    return 0;
}

} // namespace

PointerPoller::PointerPoller(Question question)
    : m_shared { std::make_shared<Shared>(std::move(question)) }
{ }

bool PointerPoller::askTheSystem(Point& point)
{
    POINT position {};
    if (::GetCursorPos(&position) == FALSE)
        return false;
    point = { position.x, position.y };
    return true;
}

PointerPoller::~PointerPoller()
{
    AcquireSRWLockExclusive(&m_shared->lock);
    m_shared->stopping = true;
    ReleaseSRWLockExclusive(&m_shared->lock);
    // Fails only for a handle already gone; the thread then has nothing to wake from.
    SetEvent(m_shared->asked.get());
}

PointerPoller& PointerPoller::ofProcess()
{
    static PointerPoller poller;
    return poller;
}

bool PointerPoller::read(Point& point)
{
    Answer answer { m_shared->answer() };
    if (!answer.known || !m_threadAsks) {
        answer = m_shared->ask(m_shared->currentRound());
        m_shared->keep(answer);
        if (!m_threadAsks) {
            m_slowAnswers = answer.slow ? m_slowAnswers + 1 : 0;
            m_threadAsks = m_slowAnswers >= SlowAnswersInARow && startThread();
        }
    } else if (m_shared->quickAgain()) {
        m_threadAsks = false;
        m_slowAnswers = 0;
    }
    if (m_threadAsks)
        // Fails only for a handle already gone; the reading then stays as it is.
        SetEvent(m_shared->asked.get());
    if (answer.told)
        point = answer.position;
    return answer.told;
}

void PointerPoller::forget()
{
    AcquireSRWLockExclusive(&m_shared->lock);
    ++m_shared->round;
    m_shared->latest = {};
    ReleaseSRWLockExclusive(&m_shared->lock);
}

bool PointerPoller::startThread()
{
    if (m_threadRuns)
        return true;
    if (m_threadFailed || !m_shared->asked)
        return false;
    auto owner = std::make_unique<std::shared_ptr<Shared>>(m_shared);
    const OwnedKernelHandle thread { CreateThread(nullptr, 0, &poll, owner.get(), 0, nullptr) };
    m_threadFailed = !thread;
    if (m_threadFailed)
        return false;
    // The thread owns it now, and the thread needs no handle to run.
    static_cast<void>(owner.release());
    m_threadRuns = true;
    return true;
}

} // namespace platform::win32
