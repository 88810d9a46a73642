/*
 * Turns exceptions that end a handler into reports, sent to the seam's reporter if set, otherwise
 * to the backend.
 */
#include "platform/Handler.h"

#include "platform/Backend.h"
#include "platform/RuntimeError.h"
#include "platform/SeamPoints.h"

namespace platform {

void callHandler(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const RuntimeError& error) {
        reportRuntimeError(error);
    } catch (const std::exception& error) {
        // Other standard exceptions carry no ErrorKind, so they go out as ToolkitOperation with
        // their text.
        reportRuntimeError(RuntimeError { ErrorKind::ToolkitOperation, error.what() });
    }
}

void reportRuntimeError(const RuntimeError& error) noexcept
{
    if (auto* reporter = seams().errorReporter) {
        reporter->report(error);
        return;
    }
    backend::showRuntimeError(error);
}

} // namespace platform
