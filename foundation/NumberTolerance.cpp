/*
 * Compares and limits doubles, with one shared absolute tolerance behind the comparisons.
 */
#include "foundation/NumberTolerance.h"

#include <cmath>

namespace orlend::utils
{

bool IsNearlyEqual(double a, double b)
{
    return std::fabs(a - b) < kNumberTolerance;
}

bool IsNearlyLess(double a, double b)
{
    return a - b <= -kNumberTolerance;
}

bool IsNearlyGreater(double a, double b)
{
    return a - b >= kNumberTolerance;
}

bool IsNearlyLessOrEqual(double a, double b)
{
    // The two tests meet without a gap: a difference of exactly -kNumberTolerance is less, not
    // equal.
    return IsNearlyLess(a, b) || IsNearlyEqual(a, b);
}

double Clamp(double value, double low, double high)
{
    // NaN fails both tests and comes back unchanged.
    if (value < low)
    {
        return low;
    }
    if (value > high)
    {
        return high;
    }
    return value;
}

} // namespace orlend::utils
