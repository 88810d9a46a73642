#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Nearest integer, an exact half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
// Raises Overflow when the rounded value lies outside -32768..32767, and for NaN.
std::int16_t toInt16(double value);

// 16-bit signed subtraction that raises Overflow instead of wrapping.
std::int16_t subtract16(std::int16_t minuend, std::int16_t subtrahend);

// Nearest single-precision value. Raises Overflow for a finite value beyond the single range.
float toSingle(double value);

// A minus sign for negatives, then the decimal digits without leading zeros; nothing else.
std::string decimalText(std::int32_t value);

// A computation whose result must be tested for an invalid operation, a division by zero or an
// overflow: the processor's flags are cleared, the computation runs, and the flags are tested.
// GCC does not take the flags for a dependency (it has no FENV_ACCESS), so the operands reach
// the computation only through the check, after the flags are cleared, in a form the compiler
// cannot see through: it cannot compute the result earlier, take it from an earlier computation
// of the same operands, or fold it while compiling. The result is kept the same way until the
// flags are tested.
class FloatingPointCheck final
{
public:
    // Raises FloatingPoint when `compute(operands...)` raised one of the three flags.
    template<typename Compute, typename... Operands>
    static auto of(Compute compute, Operands... operands)
    {
        const FloatingPointCheck check;
        auto value = compute(check.opaque(operands)...);
        keep(&value, sizeof value);
        test();
        return value;
    }

private:
    FloatingPointCheck();

    template<typename T> T opaque(T value) const
    {
        keep(&value, sizeof value);
        return value;
    }

    static void keep(void* value, std::size_t size);
    static void test();
};

} // namespace platform
