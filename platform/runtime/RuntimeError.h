#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The three kinds of run-time error the program can raise. None is handled by the program:
// each passes from a procedure to its caller and is reported where the toolkit called a handler.
enum class ErrorKind
{
    Overflow,
    FloatingPoint,
    ToolkitOperation,
};

class RuntimeError final : public std::runtime_error
{
public:
    explicit RuntimeError(ErrorKind kind, const std::string& detail = {});

    ErrorKind kind() const { return m_kind; }

private:
    ErrorKind m_kind;
};

// Thrown by the conversions and the 16-bit arithmetic.
[[noreturn]] void raiseOverflow();
// Thrown by a toolkit operation that failed, carrying what the toolkit said.
[[noreturn]] void raiseToolkitError(const std::string& what);

} // namespace platform
