#pragma once

#include <string_view>

namespace platform::qt {

// Says in one line on standard error, "korvane: <problem>", why the program cannot start or go
// on, and ends it at once with status 1. Safe from anywhere, before the toolkit starts or with it
// alive and a window half made: nothing runs after it, neither static destructors nor the
// toolkit's clean-up, which can meet a dead connection or a window that is not finished.
[[noreturn]] void refuse(std::string_view problem) noexcept;

} // namespace platform::qt
