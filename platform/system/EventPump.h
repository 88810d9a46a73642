#pragma once

namespace platform {

// Runs the handlers of all pending events (ticks, clicks, paints) inside the call, then returns
// without waiting. A handler run here may call it again, its own caller's handler included.
void pumpEvents();

} // namespace platform
