/*
 * Answers pointer and clock queries from a seam when one is set, and otherwise from the backend.
 */
#include "platform/system/SystemCalls.h"

#include "platform/Backend.h"
#include "platform/seams/Seams.h"

namespace platform {

std::int32_t GetCursorPos(Point& point)
{
    if (auto* source = seams().pointerSource) {
        point = source->position();
        return 1;
    }
    return backend::readPointer(point) ? 1 : 0;
}

std::int32_t GetTickCount()
{
    const std::uint32_t milliseconds = seams().tickSource
        ? seams().tickSource->millisecondsSinceStart()
        : backend::millisecondsSinceStart();
    // The bits stay the same and only their reading changes: 4294967295 becomes -1.
    return static_cast<std::int32_t>(milliseconds);
}

} // namespace platform
