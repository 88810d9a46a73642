#include "platform/runtime/Numeric.h"

#include "platform/runtime/RuntimeError.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace platform {

std::int16_t toInt16(double value)
{
    // nearbyint rounds in the current mode, which the program never leaves: to nearest, ties to
    // even. Testing the range after rounding makes 32767.5 overflow and -32768.5 fit.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min()
            && rounded <= std::numeric_limits<std::int16_t>::max()))
        raiseOverflow();
    return static_cast<std::int16_t>(rounded);
}

std::int16_t subtract16(std::int16_t minuend, std::int16_t subtrahend)
{
    const int difference = int { minuend } - int { subtrahend };
    if (difference < std::numeric_limits<std::int16_t>::min()
        || difference > std::numeric_limits<std::int16_t>::max())
        raiseOverflow();
    return static_cast<std::int16_t>(difference);
}

float toSingle(double value)
{
    const float single = static_cast<float>(value);
    if (std::isinf(single) && std::isfinite(value))
        raiseOverflow();
    return single;
}

std::string decimalText(std::int32_t value) { return std::to_string(value); }

FloatingPointCheck::FloatingPointCheck() { std::feclearexcept(FE_ALL_EXCEPT); }

void FloatingPointCheck::keep(void* value, std::size_t size)
{
    // An opaque use of the value, which may also have changed it: the compiler must finish
    // computing it before this, and read it afresh after.
#if defined(__GNUC__)
    asm volatile("" : : "r"(value), "r"(size) : "memory");
#else
    static_cast<void>(value);
    static_cast<void>(size);
#endif
}

void FloatingPointCheck::test()
{
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW))
        throw RuntimeError { ErrorKind::FloatingPoint };
}

} // namespace platform
