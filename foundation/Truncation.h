#pragma once

// Truncation of doubles toward zero as the x86 conversion instructions do it: a NaN or a
// value out of range gives the lowest integer ("integer indefinite") instead of undefined
// behaviour. Narrower integers take the low bits of the 32-bit result.

#include <cstdint>

namespace orlend::utils
{

inline int32_t TruncateTo32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

inline int64_t TruncateTo64(double value)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
    {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

} // namespace orlend::utils
