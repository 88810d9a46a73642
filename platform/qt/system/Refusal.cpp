#include "platform/qt/system/Refusal.h"

#include <cstdio>
#include <cstdlib>

namespace platform::qt {

void refuse(std::string_view problem) noexcept
{
    // A line that cannot be written leaves nothing else to tell it with; the status still says
    // it. The results are not examined.
    static_cast<void>(
        std::fprintf(stderr, "korvane: %.*s\n", static_cast<int>(problem.size()), problem.data()));
    static_cast<void>(std::fflush(stdout));
    static_cast<void>(std::fflush(stderr));
    std::_Exit(1);
}

} // namespace platform::qt
