/*
 * Takes the stack left from the gauge seam, or from the backend when none is set.
 */
#include "platform/system/Stack.h"

#include "platform/Backend.h"
#include "platform/seams/Seams.h"

namespace platform {

std::size_t stackBytesLeft()
{
    if (auto* gauge = seams().stackGauge)
        return gauge->bytesLeft();
    return backend::stackBytesLeft();
}

} // namespace platform
