// On Linux the idle floor is a process of its own, korvane_idle_floor, that the run bench sets
// beside the program with the X server's share; this process only measures itself.

#include "bench/IdleLoopFloor.h"

#include <ctime>

namespace bench {

double processCpuSeconds()
{
    timespec used {};
    // Cannot fail for the calling process's own clock; the result is not examined.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

IdleLoopCost idleLoopFloor(int) { return {}; }

} // namespace bench
