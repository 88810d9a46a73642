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

// Brackets a computation whose result must be tested for an invalid operation, a division by
// zero or an overflow: the processor's flags are cleared on construction and tested by check().
class FloatingPointCheck final
{
public:
    FloatingPointCheck();

    // Takes the value the check is about, so that the computation cannot be moved past the test.
    template<typename T> T check(T value) const
    {
        keep(&value, sizeof value);
        test();
        return value;
    }

private:
    static void keep(void* value, std::size_t size);
    static void test();
};

} // namespace platform
