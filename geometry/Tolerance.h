#pragma once

#include <cmath>

// The one length tolerance of the program and the scalar tests built on it. Model lengths
// are inches, so the tolerance is a thousandth of an inch.
namespace orlend::geometry
{

// Two coordinates, two lengths or a distance closer than this are the same.
inline constexpr double kLengthTolerance = 0.001;
// Floor for squared lengths and squared distances (point equality, parallelism).
inline const double kLengthToleranceSquared = kLengthTolerance * kLengthTolerance;
// A squared length not above this is exactly zero: no square root is taken, and a vector
// this short does not normalise.
inline constexpr double kZeroLengthSquared = 1e-20;
// Single-precision twin of kLengthTolerance for the rendering code.
inline constexpr float kLengthToleranceFloat = 0.001f;

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
// Written as this literal on purpose: three units in the last place below the double
// nearest pi/2, so results that callers compare against stay bit-identical.
inline constexpr double kHalfPi = 1.570796326794896;

inline bool IsValidDouble(double v)
{
    return std::isfinite(v);
}

inline double SquareRoot(double v)
{
    return std::sqrt(v);
}

inline double SafeSquareRoot(double v)
{
    return v > kZeroLengthSquared ? std::sqrt(v) : 0.0;
}

inline bool IsWithinTolerance(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

inline bool IsLengthLess(double a, double b)
{
    return a - b <= -kLengthTolerance;
}

inline bool IsLengthGreater(double a, double b)
{
    return a - b >= kLengthTolerance;
}

inline bool IsGreaterBy(double a, double b, double tolerance)
{
    return a - b >= tolerance;
}

inline bool IsLengthNotGreater(double a, double b)
{
    return a - b < kLengthTolerance;
}

inline bool IsNotGreaterBy(double a, double b, double tolerance)
{
    return a - b < tolerance;
}

// Zero counts as positive.
inline bool HaveSameSign(double a, double b)
{
    return (a >= 0.0) == (b >= 0.0);
}

} // namespace orlend::geometry
