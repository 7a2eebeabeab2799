#pragma once

// Tolerant comparisons of plain numbers (colour conversions, image operations).
//
// kNumberTolerance is a constant of its own: it has the value of the geometry library's
// length tolerance but is not that constant, so the two can never be mixed up.

namespace orlend::utils
{

inline constexpr double kNumberTolerance = 0.001;

// |a - b| < kNumberTolerance (a difference of exactly the tolerance is not equal).
bool IsNearlyEqual(double a, double b);
// a - b <= -kNumberTolerance.
bool IsNearlyLess(double a, double b);
// a - b >= kNumberTolerance.
bool IsNearlyGreater(double a, double b);
// IsNearlyLess or IsNearlyEqual.
bool IsNearlyLessOrEqual(double a, double b);
// Low when value < low, else high when value > high, else value (low is tested first).
double Clamp(double value, double low, double high);

} // namespace orlend::utils
