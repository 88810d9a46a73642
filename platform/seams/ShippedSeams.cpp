/*
 * Builds the seams once, on the first call, with the error reporter as the only one filled in.
 */
#include "platform/seams/Seams.h"
#include "platform/system/SystemErrorReport.h"

namespace platform {

const Seams& seams()
{
    static const Seams none { .errorReporter = &systemErrorReport() };
    return none;
}

} // namespace platform
