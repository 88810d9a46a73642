#include "platform/runtime/Handler.h"

#include "platform/runtime/RuntimeError.h"
#include "platform/seams/Seams.h"

namespace platform {

void callHandler(const std::function<void()>& handler) noexcept
{
    // Whether it ran to its end is the report's to say.
    static_cast<void>(callHandler(handler, reportRuntimeError));
}

bool callHandler(const std::function<void()>& handler,
    void (*report)(const RuntimeError& error) noexcept) noexcept
{
    try {
        handler();
        return true;
    } catch (const RuntimeError& error) {
        report(error);
    } catch (const std::exception& error) {
        report(RuntimeError { ErrorKind::ToolkitOperation, error.what() });
    }
    return false;
}

void reportRuntimeError(const RuntimeError& error) noexcept
{
    // Both definitions of the seams give one; a null would only lose the report.
    if (auto* reporter = seams().errorReporter)
        reporter->report(error);
}

} // namespace platform
