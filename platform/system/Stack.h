#pragma once

#include <cstddef>

namespace platform {

// Bytes of stack that the calling thread can still use before the system stops it: what a
// handler may spend below this point, handlers nested inside it included. 0 when the system
// cannot tell, so that a caller weighing it errs on the safe side.
std::size_t stackBytesLeft();

} // namespace platform
