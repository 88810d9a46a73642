#include "bench/SweepRecorder.h"

#include "platform/testing/UserActions.h"

#include <algorithm>
#include <ctime>

namespace bench {

namespace {

// Ends a sweep that does not reach its count, so that the run reports what it has.
constexpr std::uint64_t GiveUpNanoseconds { 60'000'000'000 };

std::uint64_t bootTimeNanoseconds()
{
    timespec now {};
    // Cannot fail for a clock the kernel has had since 2.6.39; the result is not examined.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000U
        + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace

SweepRecorder::SweepRecorder(platform::CommandButton& end, std::size_t wanted)
    : m_end { end }
    , m_wanted { wanted }
{ }

std::uint32_t SweepRecorder::millisecondsSinceStart()
{
    const std::uint64_t now = bootTimeNanoseconds();
    if (m_passesSinceReading == 1 && m_readings > 0)
        m_longestWaitPass = std::max(m_longestWaitPass, now - m_recent[2].nanoseconds);
    m_recent[0] = m_recent[1];
    m_recent[1] = m_recent[2];
    m_recent[2] = { static_cast<std::uint32_t>(now / 1'000'000U), now, m_passes };
    ++m_run;
    ++m_readings;
    m_passesSinceReading = 0;
    return m_recent[2].tick;
}

void SweepRecorder::beforePass()
{
    ++m_passes;
    ++m_passesSinceReading;
    if (m_run >= 3)
        m_starts.push_back(m_recent[0]);
    m_run = 0;
    if (!m_endPosted && (m_starts.size() > m_wanted || gaveUp())) {
        // Handled in this same pass: the step under way finishes its wait, and no other step
        // begins.
        platform::testing::postClick(m_end);
        m_endPosted = true;
    }
}

double SweepRecorder::stepsPerSecond() const
{
    if (m_starts.size() < 2)
        return 0;
    const auto span = m_starts.back().nanoseconds - m_starts.front().nanoseconds;
    return static_cast<double>(m_starts.size() - 1) * 1e9 / static_cast<double>(span);
}

bool SweepRecorder::gaveUp() const
{
    return !m_starts.empty()
        && bootTimeNanoseconds() - m_starts.front().nanoseconds > GiveUpNanoseconds;
}

} // namespace bench
