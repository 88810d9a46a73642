#include "platform/SeamPoints.h"

namespace platform {

const Seams& seams()
{
    static constexpr Seams none {};
    return none;
}

} // namespace platform
