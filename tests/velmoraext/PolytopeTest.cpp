// Clipping homogeneous segments against the view volume's side planes: rows of segments with
// the expected status and kept interval, computed by hand from the plane distances.

#include "velmoraext/Polytope.h"

#include <gtest/gtest.h>

using namespace Vor::tarvio;
using Vor::Math::vlVec4f;

namespace
{

Polytope sidePlanes()
{
    Polytope p;
    p.addPlane({1, 0, 0, 1});
    p.addPlane({-1, 0, 0, 1});
    p.addPlane({0, 1, 0, 1});
    p.addPlane({0, -1, 0, 1});
    return p;
}

struct ClipRow
{
    const char* name;
    vlVec4f a, b;
    int status;
    float tEnter, tExit;
};

class ClipSegment : public ::testing::TestWithParam<ClipRow>
{
};

TEST_P(ClipSegment, KeepsThePartInsideEveryPlane)
{
    const ClipRow& row = GetParam();
    ClipResult result;
    result.status = -1;
    result.tEnter = -1;
    result.tExit = -1;
    sidePlanes().ClipSegment(row.a, row.b, result);
    EXPECT_EQ(result.status, row.status);
    if (row.status == ClipResult::kClipped)
    {
        EXPECT_FLOAT_EQ(result.tEnter, row.tEnter);
        EXPECT_FLOAT_EQ(result.tExit, row.tExit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Polytope, ClipSegment,
    ::testing::Values(
        ClipRow{"inside", {0, 0, 0, 1}, {0.5f, -0.5f, 3, 1}, ClipResult::kInside, 0, 1},
        ClipRow{"onThePlane", {1, 0, 0, 1}, {-1, 1, 0, 1}, ClipResult::kInside, 0, 1},
        ClipRow{"beyondOneSide", {2, 0, 0, 1}, {3, 0.5f, 0, 1}, ClipResult::kRejected, 0, 1},
        // Distances to x <= w: 1 at a, -1 at b: t = 0.5.
        ClipRow{"leavesRight", {0, 0, 0, 1}, {2, 0, 0, 1}, ClipResult::kClipped, 0, 0.5f},
        // Enters through x >= -w at t = 0.25, leaves through x <= w at t = 0.75.
        ClipRow{"crossesBoth", {-2, 0, 0, 1}, {2, 0, 0, 1}, ClipResult::kClipped, 0.25f, 0.75f},
        // Passes the corner outside: enters y >= -w after it left x <= w.
        ClipRow{"missesTheCorner", {0.5f, -3, 0, 1}, {3, -0.5f, 0, 1}, ClipResult::kRejected, 0, 1},
        // A point at infinity along +x: w = 0 and x > 0 lies outside x <= w.
        ClipRow{"towardsInfinity", {0, 0, 0, 1}, {1, 0, 0, 0}, ClipResult::kClipped, 0, 0.5f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Polytope, WithoutPlanesTheResultIsUntouched)
{
    Polytope empty;
    ClipResult result;
    result.status = 7;
    result.tEnter = 0.3f;
    result.tExit = 0.6f;
    empty.ClipSegment({5, 5, 5, 1}, {-5, -5, -5, 1}, result);
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(result.tEnter, 0.3f);
    EXPECT_EQ(result.tExit, 0.6f);
}

TEST(Polytope, HoldsAtMostThirtyTwoPlanes)
{
    Polytope p;
    for (int i = 0; i < Polytope::kMaxPlanes; ++i)
        EXPECT_TRUE(p.addPlane({1, 0, 0, static_cast<float>(i)}));
    EXPECT_FALSE(p.addPlane({1, 0, 0, 0}));
    EXPECT_EQ(p.getPlaneCount(), Polytope::kMaxPlanes);
}

} // namespace
