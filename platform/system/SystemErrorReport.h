#pragma once

#include "platform/seams/Seams.h"

namespace platform {

// The backend's own report of a run-time error: a line on standard error and a message box. The
// seams hand it to the handlers' error path where no test takes the report, so that the base
// below the backends never calls up into one.
ErrorReporter& systemErrorReport();

} // namespace platform
