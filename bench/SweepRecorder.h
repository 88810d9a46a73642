#pragma once

#include "platform/controls/CommandButton.h"
#include "platform/seams/Seams.h"

#include <cstdint>
#include <vector>

namespace bench {

struct StepStart
{
    std::uint32_t tick { 0 };
    std::uint64_t nanoseconds { 0 };
    std::uint64_t pass { 0 };
};

// Passes the real clock through and tells each step's start from the pattern of readings: a step
// reads the clock three times with no pump between, while its wait pumps before every reading.
// Only the last three readings of a run are kept, since the wait reads the clock thousands of
// times a step. Clicks End once `wanted` periods are recorded, or after a minute without.
class SweepRecorder final : public platform::TickSource, public platform::PumpObserver
{
public:
    SweepRecorder(platform::CommandButton& end, std::size_t wanted);

    std::uint32_t millisecondsSinceStart() override;
    void beforePass() override;

    const std::vector<StepStart>& starts() const { return m_starts; }
    double longestWaitPassMs() const { return static_cast<double>(m_longestWaitPass) / 1e6; }
    // Steps begun a second between the first step's start and the last's.
    double stepsPerSecond() const;

private:
    bool gaveUp() const;

    platform::CommandButton& m_end;
    std::size_t m_wanted { 0 };
    StepStart m_recent[3] {};
    std::size_t m_run { 0 };
    std::uint64_t m_readings { 0 };
    std::uint64_t m_passes { 0 };
    std::uint64_t m_passesSinceReading { 0 };
    std::uint64_t m_longestWaitPass { 0 };
    std::vector<StepStart> m_starts;
    bool m_endPosted { false };
};

} // namespace bench
