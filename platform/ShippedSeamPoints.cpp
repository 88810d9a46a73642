/*
 * Hands out one shared set of seams with only errorReporter filled in.
 */
#include "platform/SeamPoints.h"
#include "platform/SystemErrorReport.h"

namespace platform {

const Seams& seams()
{
    static const Seams none { .errorReporter = &systemErrorReport() };
    return none;
}

} // namespace platform
