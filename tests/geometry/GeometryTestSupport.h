#pragma once

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <gtest/gtest.h>

namespace orlend::geometry::testing
{

// Componentwise comparison with an absolute tolerance, for values computed in floating
// point where the exact expected value is known.
inline ::testing::AssertionResult Near(const CVector3d& actual, const CVector3d& expected,
                                       double tolerance = 1e-9)
{
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " is not within " << tolerance << " of " << expected;
}

inline ::testing::AssertionResult Near(const CPoint3d& actual, const CPoint3d& expected,
                                       double tolerance = 1e-9)
{
    return Near(actual - CPoint3d(), expected - CPoint3d(), tolerance);
}

} // namespace orlend::geometry::testing
