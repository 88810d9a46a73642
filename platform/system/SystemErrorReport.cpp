/*
 * Adapts the backend's error display to the ErrorReporter interface through one shared object,
 * made on first use and kept until the program ends.
 */
#include "platform/system/SystemErrorReport.h"

#include "platform/Backend.h"

namespace platform {

namespace {

class BackendReport final : public ErrorReporter
{
public:
    void report(const RuntimeError& error) override { backend::showRuntimeError(error); }
};

} // namespace

ErrorReporter& systemErrorReport()
{
    static BackendReport report {};
    return report;
}

} // namespace platform
