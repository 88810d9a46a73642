#pragma once

namespace harness {
class Launcher;
}

namespace bench {

// Start-up time, CPU share and resident memory of the real program, watched from outside through
// the X server as a desktop would see it. Prints what it measures; returns false if it could
// measure nothing at all.
bool probeProcess(const harness::Launcher& launcher);

} // namespace bench
