#pragma once

// Scalar functions of the engine's single-precision maths.

#include "platform/engine/VLMath/VLMathExport.h"

#include <cmath>

namespace Vor::Math
{

constexpr float kPif = 3.14159265358979323846f;

inline float vlSinf(float x)
{
    return std::sin(x);
}

inline float vlCosf(float x)
{
    return std::cos(x);
}

// The arc cosine of x clamped to [-1, 1], so rounding just past 1 gives 0 rather than NaN.
inline float vlAcosf(float x)
{
    return std::acos(x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x));
}

inline float vlSqrtf(float x)
{
    return std::sqrt(x);
}

inline float vlAbsf(float x)
{
    return std::fabs(x);
}

// |a - b| within the tolerance.
inline bool vlAlmostEqualf(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

inline bool vlAlmostEqual(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

// True for negative numbers and for -0.
inline bool vlIsNegativef(float x)
{
    return std::signbit(x);
}

inline float vlDegreesToRadiansf(float degrees)
{
    return degrees * (kPif / 180.0f);
}

inline float vlRadiansToDegreesf(float radians)
{
    return radians * (180.0f / kPif);
}

} // namespace Vor::Math
