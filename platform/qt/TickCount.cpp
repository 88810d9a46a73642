#include "platform/Seams.h"
#include "platform/SystemCalls.h"

#include <ctime>

namespace platform {

namespace {

std::uint32_t bootTimeMilliseconds()
{
    // Boot time counts on through suspend, as a count of milliseconds since system start should.
    timespec now {};
    // Cannot fail for a clock the kernel has had since 2.6.39; the result is not examined.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000U
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000000U);
}

} // namespace

std::int32_t GetTickCount()
{
    const std::uint32_t milliseconds
        = tickSource() ? tickSource()->millisecondsSinceStart() : bootTimeMilliseconds();
    return static_cast<std::int32_t>(milliseconds);
}

} // namespace platform
