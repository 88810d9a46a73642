#include "platform/runtime/Handler.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"

namespace platform {

void callHandler(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const RuntimeError& error) {
        reportRuntimeError(error);
    } catch (const std::exception& error) {
        reportRuntimeError(RuntimeError { ErrorKind::ToolkitOperation, error.what() });
    }
}

void reportRuntimeError(const RuntimeError& error) noexcept
{
    // Both definitions of the seams give one; a null would only lose the report.
    if (auto* reporter = seams().errorReporter)
        reporter->report(error);
}

} // namespace platform
