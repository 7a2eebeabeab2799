/*
 * Checks lines held as a point and a unit direction against points, other lines, planes, boxes and
 * segments. Because the direction has unit length, parameters are distances from the line's point.
 * Many cases come in pairs just inside and just outside a tolerance of about 0.001, so changing
 * that limit or the strictness of a comparison shows up here. Several outputs are preset to odd
 * values to tell whether a call that returns false still writes its result.
 */
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace orlend::geometry
{
namespace
{

using testing::Near;

// Its point is the origin, so the parameter of a point on this line is simply its x coordinate.
// The expected t values in the segment table rely on this.
const CLine3d kXAxis(CPoint3d(), CUnitVector3d(1, 0, 0));

TEST(Line3d, Basics)
{
    const CLine3d line(CPoint3d(1, 1, 1), CPoint3d(1, 1, 4));
    EXPECT_TRUE(Near(line.GetDirection(), CVector3d(0, 0, 1)));
    EXPECT_TRUE(Near(line.PointAt(2), CPoint3d(1, 1, 3)));
    // Measured from z = 1 along +Z, the point's z of -1 gives -2. The x and y offsets are
    // perpendicular to the line and have no effect.
    EXPECT_DOUBLE_EQ(line.ParameterOf(CPoint3d(5, 5, -1)), -2.0);
    EXPECT_TRUE(Near(line.ProjectPoint(CPoint3d(5, 5, -1)), CPoint3d(1, 1, -1)));
    EXPECT_TRUE(line.IsValid());
    // Two equal points give no direction, and the line reports itself invalid.
    EXPECT_FALSE(CLine3d(CPoint3d(1, 1, 1), CPoint3d(1, 1, 1)).IsValid());
    // Equality compares the lines as sets of points: another anchor (z = 7) and the opposite
    // direction are accepted. A sideways offset of 0.0009 still counts as equal, 0.0011 does not.
    EXPECT_TRUE(line == CLine3d(CPoint3d(1, 1.0009, 7), CUnitVector3d(0, 0, -1)));
    EXPECT_FALSE(line == CLine3d(CPoint3d(1, 1.0011, 7), CUnitVector3d(0, 0, -1)));

    double t = 0;
    CPoint3d p;
    const CLine3d slope(CPoint3d(0, 0, 1), CVector3d(1, 0, 1));
    // The direction is normalized to (1,0,1)/sqrt(2). Rising from z = 1 to z = 3 therefore takes 2
    // * sqrt(2) along the line and moves x by 2.
    ASSERT_TRUE(slope.ParameterAtZ(3, t));
    EXPECT_DOUBLE_EQ(t, 2 * std::sqrt(2.0));
    ASSERT_TRUE(slope.PointAtZ(3, p));
    EXPECT_TRUE(Near(p, CPoint3d(2, 0, 3)));
    // The X axis never changes height, so there is no parameter at z = 3.
    EXPECT_FALSE(kXAxis.ParameterAtZ(3, t));
    EXPECT_DOUBLE_EQ(CPoint3d(0, 3, 4).DistanceToLine(kXAxis), 5.0);
    EXPECT_TRUE(Near(CPoint3d(2, 3, 4).ProjectToLine(kXAxis), CPoint3d(2, 0, 0)));
}

TEST(Line3d, ClosestPointsAndDistance)
{
    CPoint3d q1;
    CPoint3d q2;
    const CUnitVector3d x(1, 0, 0);
    const CUnitVector3d y(0, 1, 0);
    EXPECT_TRUE(ClosestPointsOfLines(CPoint3d(), x, CPoint3d(0, 1, 1), y, q1, q2));
    EXPECT_TRUE(Near(q1, CPoint3d(0, 0, 0)));
    EXPECT_TRUE(Near(q2, CPoint3d(0, 0, 1)));
    EXPECT_DOUBLE_EQ(DistanceBetweenLines(CPoint3d(), x, CPoint3d(0, 1, 1), y), 1.0);

    // The preset 5 shows that the parallel case returns false but still writes both parameters.
    // Here the second line's point lies directly opposite the first, so both are 0.
    double t1 = 5;
    double t2 = 5;
    EXPECT_FALSE(ClosestParametersOfLines(CPoint3d(), x, CPoint3d(0, 1, 0), x, t1, t2));
    EXPECT_EQ(t1, 0.0);
    EXPECT_EQ(t2, 0.0);
    EXPECT_DOUBLE_EQ(DistanceBetweenLines(CPoint3d(), x, CPoint3d(0, 1, 0), x), 1.0);
    // Parallel but offset along the line: t2 is the projection of the first point.
    EXPECT_FALSE(ClosestParametersOfLines(CPoint3d(), x, CPoint3d(3, 1, 0), -x, t1, t2));
    // The second line starts at x = 3 and runs towards -X, so the origin projects to parameter 3
    // on it.
    EXPECT_DOUBLE_EQ(t2, 3.0);
}

// A second line to meet the X axis, with the point expected in both outcomes. A miss still yields
// the midpoint between the closest points.
struct IntersectRow
{
    const char* name;
    CLine3d other;
    int meets;
    CPoint3d point;
};

class LineIntersect : public ::testing::TestWithParam<IntersectRow>
{
};

TEST_P(LineIntersect, WithXAxis)
{
    // Starting from (9,9,9) proves that Intersect stores a point even when it reports no meeting.
    // For the gap of 0.0005 the midpoint is z = 0.00025. A gap of exactly 0.001 is already a miss,
    // so the comparison is strict, and a coincident parallel line also counts as one.
    CPoint3d point(9, 9, 9);
    EXPECT_EQ(kXAxis.Intersect(GetParam().other, point) != 0, GetParam().meets != 0);
    EXPECT_TRUE(Near(point, GetParam().point));
}

INSTANTIATE_TEST_SUITE_P(
    Tolerance, LineIntersect,
    ::testing::Values(
        IntersectRow{"YAxis", CLine3d(CPoint3d(), CUnitVector3d(0, 1, 0)), 1, {0, 0, 0}},
        IntersectRow{"WithinTolerance",
                     CLine3d(CPoint3d(0, 0, 0.0005), CUnitVector3d(0, 1, 0)),
                     1,
                     {0, 0, 0.00025}},
        IntersectRow{"AtTheTolerance",
                     CLine3d(CPoint3d(0, 0, 0.001), CUnitVector3d(0, 1, 0)),
                     0,
                     {0, 0, 0.0005}},
        IntersectRow{"Skew", CLine3d(CPoint3d(0, 0, 1), CUnitVector3d(0, 1, 0)), 0, {0, 0, 0.5}},
        IntersectRow{"CoincidentParallel",
                     CLine3d(CPoint3d(5, 0, 0), CUnitVector3d(1, 0, 0)),
                     0,
                     {0, 0, 0}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Line3d, MeetsPlanes)
{
    // The coefficients describe z - 2 = 0. A line climbing 0.8 per unit reaches it at t = 2.5,
    // where y = 0.6 * 2.5 = 1.5.
    const CPlane3d z2(0, 0, 1, -2);
    CPoint3d p;
    ASSERT_TRUE(z2.IntersectLine(CLine3d(CPoint3d(), CUnitVector3d(0, 0.6, 0.8)), p));
    EXPECT_TRUE(Near(p, CPoint3d(0, 1.5, 2)));
    EXPECT_FALSE(z2.IntersectLine(kXAxis, p));
    double t = 0;
    ASSERT_TRUE(
        CLine3d(CPoint3d(0, 0, 5), CUnitVector3d(0, 0, -1)).PlaneIntersectionParameter(z2, t));
    EXPECT_DOUBLE_EQ(t, 3.0);
    // A custom parallelism tolerance rejects a shallow line that the default accepts.
    const CLine3d shallow(CPoint3d(), CVector3d(1, 0, 0.01));
    // The normalized direction has a z component of just under 0.01, which is above the default
    // limit but below the 0.1 passed next.
    EXPECT_TRUE(shallow.IntersectPlane(z2, p));
    EXPECT_FALSE(shallow.IntersectPlane(z2, p, 0.1));
    EXPECT_TRUE(z2.IntersectLineThrough(CPoint3d(1, 1, 0), CUnitVector3d(0, 0, 1), p));
    EXPECT_TRUE(Near(p, CPoint3d(1, 1, 2)));

    // Both the point's distance and the direction's tilt must be within tolerance. The second line
    // starts exactly on the plane and fails on its tilt of 0.01 alone.
    EXPECT_TRUE(CLine3d(CPoint3d(0, 0, 2.0005), CUnitVector3d(1, 0, 0.0005)).IsInPlane(z2));
    EXPECT_FALSE(CLine3d(CPoint3d(0, 0, 2), CUnitVector3d(1, 0, 0.01)).IsInPlane(z2));
    // The point drops to z = 2 and the direction (3,0,4) loses its z part. The remainder (3,0,0)
    // is scaled back to unit length.
    const CLine3d projected = z2.ProjectLine(CLine3d(CPoint3d(0, 0, 7), CVector3d(3, 0, 4)));
    EXPECT_TRUE(Near(projected.GetPoint(), CPoint3d(0, 0, 2)));
    EXPECT_TRUE(Near(projected.GetDirection(), CVector3d(1, 0, 0)));
}

TEST(Line3d, PlanePlaneLines)
{
    CLine3d line;
    // The direction is the cross product of the normals in call order, Z x X = Y. Swapping the
    // planes would reverse it.
    ASSERT_TRUE(CPlane3d(0, 0, 1, 0).Intersect(CPlane3d(1, 0, 0, -1), line));
    EXPECT_TRUE(Near(line.GetPoint(), CPoint3d(1, 0, 0)));
    EXPECT_TRUE(Near(line.GetDirection(), CVector3d(0, 1, 0)));
    EXPECT_FALSE(CPlane3d(0, 0, 1, 0).Intersect(CPlane3d(0, 0, 1, -5), line));

    ASSERT_TRUE(line.SetToPlaneIntersection(CPlane3d(1, 0, 1, -1), CPlane3d(0, 1, 0, -2)));
    EXPECT_TRUE(Near(line.GetDirection(), CVector3d(-1, 0, 1) / std::sqrt(2.0)));
    // The point has x = 0 and solves z = 1 and y = 2. It is not the point nearest the origin,
    // which would be (0.5, 2, 0.5).
    EXPECT_TRUE(Near(line.GetPoint(), CPoint3d(0, 2, 1)));
    EXPECT_FALSE(line.SetToPlaneIntersection(CPlane3d(0, 0, 1, 0), CPlane3d(0, 0, -1, 3)));

    // Both constructions give the same line for an oblique pair.
    const CPlane3d p1(1, 2, 3, -4);
    const CPlane3d p2(-2, 1, 0.5, 1);
    CLine3d a;
    CLine3d b;
    ASSERT_TRUE(p1.Intersect(p2, a));
    ASSERT_TRUE(b.SetToPlaneIntersection(p1, p2));
    // This equality ignores where each line is anchored, so the point of b is then checked against
    // both planes separately.
    EXPECT_TRUE(a == b);
    EXPECT_NEAR(p1.Evaluate(b.GetPoint()), 0.0, 1e-12);
    EXPECT_NEAR(p2.Evaluate(b.GetPoint()), 0.0, 1e-12);
}

// A start, a direction and the expected entry into the unit box. Face 0 means the start is already
// inside; in these rows 1 and 2 are the low and high X faces, 3 the low Y face and 6 the high Z
// face.
struct BoxHitRow
{
    const char* name;
    CPoint3d start;
    CUnitVector3d direction;
    bool hits;
    CPoint3d point;
    int face;
};

class LineBox : public ::testing::TestWithParam<BoxHitRow>
{
};

TEST_P(LineBox, UnitBox)
{
    const CBoundingBox3d box(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
    CPoint3d point;
    int face = -1;
    const BoxHitRow& row = GetParam();
    // The line acts as a ray here, so a box behind the start is a miss. In FromAboveOblique the
    // ray passes y = 0 at t = 1.67 and z = 1 at t = 2.5; the later crossing is the real entry,
    // hence face 6 at y = 0.5.
    EXPECT_EQ(CLine3d(row.start, row.direction).IntersectBox(box, point, face), row.hits);
    if (row.hits)
    {
        EXPECT_TRUE(Near(point, row.point));
        EXPECT_EQ(face, row.face);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slabs, LineBox,
    ::testing::Values(
        BoxHitRow{"FromMinusX", {-5, 0.5, 0.5}, {1, 0, 0}, true, {0, 0.5, 0.5}, 1},
        BoxHitRow{"FromPlusX", {5, 0.5, 0.5}, {-1, 0, 0}, true, {1, 0.5, 0.5}, 2},
        BoxHitRow{"Inside", {0.5, 0.5, 0.5}, {0, 0, 1}, true, {0.5, 0.5, 0.5}, 0},
        BoxHitRow{"Behind", {-5, 0.5, 0.5}, {-1, 0, 0}, false, {}, 0},
        BoxHitRow{"Misses", {-5, 2, 0.5}, {1, 0, 0}, false, {}, 0},
        BoxHitRow{"FromAboveOblique", {0.5, -1, 3}, {0, 0.6, -0.8}, true, {0.5, 0.5, 1}, 6},
        BoxHitRow{"EntersThroughY", {0.5, -2, 0.5}, {0, 1, 0}, true, {0.5, 0, 0.5}, 3}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Line3d, EmptyBoxIsMissed)
{
    CPoint3d point;
    // The preset 7 shows that a miss resets the face to 0.
    int face = 7;
    EXPECT_FALSE(kXAxis.IntersectBox(CBoundingBox3d(), point, face));
    EXPECT_EQ(face, 0);
}

// A segment from a to b to cross with the X axis. The parameter t is compared only when a hit is
// expected.
struct SegmentHitRow
{
    const char* name;
    CPoint3d a;
    CPoint3d b;
    bool hits;
    double t;
};

class LineSegment : public ::testing::TestWithParam<SegmentHitRow>
{
};

TEST_P(LineSegment, WithXAxis)
{
    double t = -99;
    const SegmentHitRow& row = GetParam();
    // A segment passing over the axis at z = 5 still counts as a hit at t = 2, while a parallel
    // segment one unit away does not. For a parallel segment lying on the axis, t belongs to its
    // first end, x = 4.
    EXPECT_EQ(kXAxis.IntersectSegment(row.a, row.b, t), row.hits);
    if (row.hits)
    {
        EXPECT_NEAR(t, row.t, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Segments, LineSegment,
    ::testing::Values(SegmentHitRow{"Crossing", {2, -1, 0}, {2, 1, 0}, true, 2},
                      SegmentHitRow{"BeyondTheEnd", {2, 1, 0}, {2, 3, 0}, false, 0},
                      SegmentHitRow{"EndWithinTolerance", {2, 0.0005, 0}, {2, 3, 0}, true, 2},
                      SegmentHitRow{"OtherPlane", {2, -1, 5}, {2, 1, 5}, true, 2},
                      SegmentHitRow{"DegenerateOnLine", {3, 0.0002, 0}, {3, 0.0004, 0}, true, 3},
                      SegmentHitRow{"DegenerateOffLine", {3, 0.5, 0}, {3, 0.5004, 0}, false, 0},
                      SegmentHitRow{"ParallelOnLine", {4, 0, 0}, {6, 0, 0}, true, 4},
                      SegmentHitRow{"ParallelOffLine", {4, 1, 0}, {6, 1, 0}, false, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
} // namespace orlend::geometry
