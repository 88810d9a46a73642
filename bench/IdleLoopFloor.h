#pragma once

#include <vector>

namespace bench {

// What a loop of `ticks` ticks on the system's 1 ms mechanism cost this process, and the
// intervals between its ticks.
struct IdleLoopCost
{
    double cpuSeconds { 0 };
    double wallSeconds { 0 };
    std::vector<double> intervalsMs;
};

// The least that the program's idle read-outs can cost on the backend's own mechanism: each tick
// reads the pointer and sets a text box's text only when it changed. Empty where the backend has
// no such floor here.
IdleLoopCost idleLoopFloor(int ticks);

// CPU time that this process has used, in seconds.
double processCpuSeconds();

} // namespace bench
