/*
 * Builds the exception that carries a run-time error's kind together with its readable text, and
 * throws it from two shorthand functions.
 */
#include "platform/runtime/RuntimeError.h"

namespace platform {

namespace {

std::string messageFor(ErrorKind kind, const std::string& detail)
{
    std::string message;
    switch (kind) {
    case ErrorKind::Overflow:
        message = "Overflow";
        break;
    case ErrorKind::FloatingPoint:
        message = "Floating-point error";
        break;
    case ErrorKind::ToolkitOperation:
        message = "Toolkit operation failed";
        break;
    }
    // With the detail "no display", ToolkitOperation gives "Toolkit operation failed: no display";
    // an empty detail leaves the fixed text without a colon.
    if (!detail.empty())
        message += ": " + detail;
    return message;
}

} // namespace

RuntimeError::RuntimeError(ErrorKind kind, const std::string& detail)
    : std::runtime_error { messageFor(kind, detail) }
    , m_kind { kind }
{ }

void raiseOverflow() { throw RuntimeError { ErrorKind::Overflow }; }

void raiseToolkitError(const std::string& what)
{
    throw RuntimeError { ErrorKind::ToolkitOperation, what };
}

} // namespace platform
