#pragma once

#include <functional>

namespace platform {

class RuntimeError;

// Where the toolkit calls into the program. A run-time error ends the handler and is reported
// here, so that no exception crosses the toolkit's event loop; the program then goes on.
void callHandler(const std::function<void()>& handler) noexcept;
// The same with a report of the caller's own; true when the handler ran to its end.
bool callHandler(const std::function<void()>& handler,
    void (*report)(const RuntimeError& error) noexcept) noexcept;

// Reports an error as the toolkit does: a line on standard error and a message box naming it.
// A test may take the report instead through its seam.
void reportRuntimeError(const RuntimeError& error) noexcept;

} // namespace platform
