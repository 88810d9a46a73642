/*
 * Runs the opening through callHandler, with the backend's start error as the report.
 */
#include "platform/system/FormStart.h"

#include "platform/Backend.h"
#include "platform/runtime/Handler.h"

namespace platform {

bool openForm(const std::function<void()>& open) noexcept
{
    return callHandler(open, backend::showStartError);
}

} // namespace platform
