/*
 * Checks the segment helpers in space and in the plane: closest points and intersection codes,
 * point classification against a vertex array, point-on-segment tests, collinearity and arc
 * sampling. Two tables drive the functions that return codes, and single tests cover tolerances,
 * parallel input, segments of no length and null outputs. Many coordinates sit just inside or just
 * outside 0.001, so a change to a tolerance in the geometry code shows up here.
 */
#include "geometry/SegmentTests.h"

#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace orlend::geometry
{
namespace
{

using testing::Near;

struct SegmentCodeRow
{
    const char* name;
    // The first segment runs from a to b, the second from c to d.
    CPoint3d a, b, c, d;
    // A sum of one part per segment, 0 for no contact. For the first segment 1 means its start, 2
    // its end, 4 its interior; for the second 8, 16 and 32. Two crossing interiors give 4 + 32 =
    // 36, and an end meeting a start gives 2 + 8 = 10.
    int32_t code;
    CPoint3d point;
    // Fractions along a-b and c-d. Both are -1 when the segments do not meet.
    double s, t;
};

class SegmentCodes : public ::testing::TestWithParam<SegmentCodeRow>
{
};

TEST_P(SegmentCodes, ClosestPointsOfSegments)
{
    const SegmentCodeRow& row = GetParam();
    // The starting values 9 and 7 match no row, so an output that was never written is noticed.
    // The parameters must be written on a miss too, since the rows without contact expect -1.
    CPoint3d point(9, 9, 9);
    double s = 7;
    double t = 7;
    EXPECT_EQ(ClosestPointsOfSegments(point, row.a, row.b, row.c, row.d, &s, &t), row.code);
    EXPECT_NEAR(s, row.s, 1e-12);
    EXPECT_NEAR(t, row.t, 1e-12);
    // Without contact the rows give no meaningful point, so it is left unchecked.
    if (row.code != 0)
    {
        EXPECT_TRUE(Near(point, row.point, 1e-12));
    }
    // The plain yes-or-no test has to agree with the code for each row, and it accepts a null
    // point.
    EXPECT_EQ(SegmentsIntersect(row.a, row.b, row.c, row.d, nullptr), row.code != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SegmentCodes,
    ::testing::Values(
        SegmentCodeRow{
            "Crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 36, {1, 0, 0}, 0.5, 0.5},
        SegmentCodeRow{
            "EndMeetsStart", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, 10, {1, 0, 0}, 1, 0},
        SegmentCodeRow{
            "StartOnInterior", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, 12, {1, 0, 0}, 0.5, 0},
        SegmentCodeRow{
            "EndOnInterior", {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, 20, {1, 0, 0}, 0.5, 1},
        SegmentCodeRow{"FirstStartOnSecond",
                       {1, 0, 0},
                       {1, 1, 0},
                       {0, 0, 0},
                       {2, 0, 0},
                       33,
                       {1, 0, 0},
                       0,
                       0.5},
        SegmentCodeRow{"Skew", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, 0, {}, -1, -1},
        SegmentCodeRow{"PassEachOther", {0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, 0, {}, -1, -1},
        SegmentCodeRow{
            "CollinearOverlap", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 12, {1, 0, 0}, 0.5, 0},
        SegmentCodeRow{"CollinearContains",
                       {0, 0, 0},
                       {3, 0, 0},
                       {1, 0, 0},
                       {2, 0, 0},
                       12,
                       {1, 0, 0},
                       1.0 / 3,
                       0},
        SegmentCodeRow{"CollinearInside",
                       {1, 0, 0},
                       {2, 0, 0},
                       {0, 0, 0},
                       {3, 0, 0},
                       33,
                       {1, 0, 0},
                       0,
                       1.0 / 3},
        SegmentCodeRow{"CollinearApart", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0, {}, -1, -1},
        SegmentCodeRow{
            "CollinearSharedEnd", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {3, 0, 0}, 10, {1, 0, 0}, 1, 0},
        SegmentCodeRow{"ParallelApart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, {}, -1, -1},
        SegmentCodeRow{"ShortSecond",
                       {0, 0, 0},
                       {2, 0, 0},
                       {1, 0, 0},
                       {1.0005, 0, 0},
                       12,
                       {1.00025, 0, 0},
                       0.500125,
                       0},
        SegmentCodeRow{"ShortFirstAtEnd",
                       {1, 1, 0},
                       {1, 1.0004, 0},
                       {0, 0, 0},
                       {1, 1.0002, 0},
                       17,
                       {1, 1.0002, 0},
                       0,
                       1},
        SegmentCodeRow{"BothShortTogether",
                       {1, 1, 0},
                       {1, 1.0004, 0},
                       {1, 1.0003, 0},
                       {1, 1.0005, 0},
                       9,
                       {1, 1.0003, 0},
                       0,
                       0},
        SegmentCodeRow{"BothShortApart",
                       {1, 1, 0},
                       {1, 1.0004, 0},
                       {1, 1.003, 0},
                       {1, 1.0031, 0},
                       0,
                       {},
                       -1,
                       -1},
        SegmentCodeRow{"ZeroLengthOnInterior",
                       {0, 0, 0},
                       {4, 0, 0},
                       {1, 0, 0},
                       {1, 0, 0},
                       12,
                       {1, 0, 0},
                       0.25,
                       0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(SegmentTests, SegmentsIntersect2d)
{
    CPoint2d p;
    EXPECT_TRUE(SegmentsIntersect2d({0, 0}, {2, 0}, {1, -1}, {1, 1}, &p));
    EXPECT_NEAR(p.x, 1.0, 1e-15);
    // The upright segment stands 0.0005 beyond the end of the first and still counts as a hit. The
    // point is reported at 1.0005, not pulled back to the end at 1.
    EXPECT_TRUE(SegmentsIntersect2d({0, 0}, {1, 0}, {1.0005, -1}, {1.0005, 1}, &p));
    EXPECT_NEAR(p.x, 1.0005, 1e-15);
    // Collinear with the first segment inside the second: the reported point is the start of the
    // overlap.
    EXPECT_TRUE(SegmentsIntersect2d({1, 0}, {2, 0}, {0, 0}, {3, 0}, &p));
    EXPECT_EQ(p.x, 1.0);
    EXPECT_FALSE(SegmentsIntersect2d({0, 0}, {1, 0}, {0, 1}, {1, 1}, nullptr));
    EXPECT_FALSE(SegmentsIntersect2d({0, 0}, {1, 0}, {2, -1}, {2, 1}, nullptr));
    // The lines cross at (0.5, 0), but the second segment starts 0.1 above that.
    EXPECT_FALSE(SegmentsIntersect2d({0, 0}, {1, 0}, {0.5, 0.1}, {0.5, 1}, nullptr));
    // Zero-length segments: a point on the other segment, or not.
    EXPECT_TRUE(SegmentsIntersect2d({0.5, 0}, {0.5, 0}, {0, 0}, {1, 0}, &p));
    EXPECT_EQ(p.x, 0.5);
    // A point 0.0004 beside the segment is within tolerance.
    EXPECT_TRUE(SegmentsIntersect2d({0, 0}, {1, 0}, {0.5, 0.0004}, {0.5, 0.0004}, &p));
    EXPECT_FALSE(SegmentsIntersect2d({0.5, 0.5}, {0.5, 0.5}, {0, 0}, {1, 0}, nullptr));
    // Two points 0.0003 apart count as touching, although neither has a direction to intersect
    // along.
    EXPECT_TRUE(SegmentsIntersect2d({2, 2}, {2, 2}, {2.0003, 2}, {2.0003, 2}, nullptr));
}

// One query and its expected code; the square itself is in the test body.
struct ClassifyRow
{
    const char* name;
    CPoint2d q;
    int32_t code;
};

class SquareClassify : public ::testing::TestWithParam<ClassifyRow>
{
};

TEST_P(SquareClassify, Square)
{
    const CPoint2d square[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // Calls the function on a bare array and count, so the answer does not depend on a polygon
    // object or its box.
    EXPECT_EQ(ClassifyPointInPolygon2d(GetParam().q, square, 4), GetParam().code);
}

// Top edge rows: 2.0004 is on the edge, 2.0011 is outside, and 1.9985 is far enough in to be
// plainly inside. LevelWithBottom lies on the bottom edge's line but left of its start, so
// nearness to the line alone must not count. NearCorner is within tolerance of two edges and a
// corner, and the corner wins.
INSTANTIATE_TEST_SUITE_P(Table, SquareClassify,
                         ::testing::Values(ClassifyRow{"Inside", {1, 1}, 1},
                                           ClassifyRow{"Outside", {3, 1}, 8},
                                           ClassifyRow{"OnRightEdge", {2, 1}, 2},
                                           ClassifyRow{"OnCorner", {2, 2}, 4},
                                           ClassifyRow{"NearBottomEdge", {1.0005, 0}, 2},
                                           ClassifyRow{"LevelWithBottom", {-1, 0}, 8},
                                           ClassifyRow{"JustAboveTopEdge", {1, 2.0004}, 2},
                                           ClassifyRow{"PastTheTolerance", {1, 2.0011}, 8},
                                           ClassifyRow{"NearCorner", {0.0004, 0.0004}, 4},
                                           ClassifyRow{"InsideNearEdge", {1, 1.9985}, 1}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(SegmentTests, ClassifyDegenerateInput)
{
    // No vertices: the answer is outside, and a null array is accepted with a count of 0.
    EXPECT_EQ(ClassifyPointInPolygon2d({0, 0}, nullptr, 0), kPointOutside);
    const CPoint2d single[1] = {{1, 1}};
    // A single vertex has no interior, but a query on it is still reported as on a vertex.
    EXPECT_EQ(ClassifyPointInPolygon2d({1, 1}, single, 1), kPointOnVertex);
    EXPECT_EQ(ClassifyPointInPolygon2d({0, 0}, single, 1), kPointOutside);
    // Level with a vertex of the triangle: counted once.
    const CPoint2d triangle[3] = {{0, 0}, {2, 1}, {0, 2}};
    EXPECT_EQ(ClassifyPointInPolygon2d({1, 1}, triangle, 3), kPointInside);
    // Also level with the vertex (2, 1), but beyond it.
    EXPECT_EQ(ClassifyPointInPolygon2d({3, 1}, triangle, 3), kPointOutside);
}

TEST(SegmentTests, ClosestPointOnSegmentToLine)
{
    CPoint3d p;
    const CPoint3d a(0, 0, 0);
    const CPoint3d b(2, 0, 0);
    // The return value tells where the nearest point fell: 3 within the segment, 2 held at the end
    // b, 1 held at the start a, 0 for a line parallel to the segment. Here the line is upright
    // through x = 1, so the foot is (1, 0, 0).
    EXPECT_EQ(ClosestPointOnSegmentToLine(a, b, {1, 5, 3}, CVector3d(0, 0, 1), p), 3);
    EXPECT_TRUE(Near(p, CPoint3d(1, 0, 0)));
    EXPECT_EQ(ClosestPointOnSegmentToLine(a, b, {5, 5, 3}, CVector3d(0, 0, 1), p), 2);
    EXPECT_TRUE(Near(p, CPoint3d(2, 0, 0)));
    EXPECT_EQ(ClosestPointOnSegmentToLine(a, b, {-5, 5, 3}, CVector3d(0, 0, 1), p), 1);
    EXPECT_TRUE(Near(p, a));
    // The whole segment is equally far from a parallel line, so no nearest point is unique. The
    // output is still written, as b.
    EXPECT_EQ(ClosestPointOnSegmentToLine(a, b, {5, 1, 0}, CVector3d(1, 0, 0), p), 0);
    EXPECT_TRUE(Near(p, b));
}

TEST(SegmentTests, ParametersAndPointTests)
{
    double s = 9;
    double t = 9;
    // Parallel segments return false but still give a usable pair: s is 0, and t is the place
    // opposite the first start.
    EXPECT_FALSE(ClosestParametersOfSegments({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {4, 1, 0}, s, t));
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(t, 0.0);
    ClosestParametersOfSegments({0, 0, 0}, {2, 0, 0}, {-2, 1, 0}, {2, 1, 0}, s, t);
    EXPECT_EQ(s, 0.0);
    // The second segment runs from x = -2 over a length of 4, so x = 0 lies at 2 / 4 = 0.5.
    EXPECT_EQ(t, 0.5);
    // True means the parameters are unique, not that the segments touch: these pass each other 1
    // apart in z.
    EXPECT_TRUE(ClosestParametersOfSegments({0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, s, t));
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(t, 0.5);

    const CPoint3d a(0, 0, 0);
    const CPoint3d b(2, 0, 0);
    EXPECT_TRUE(IsPointOnSegment(a, b, {1, 0.0005, 0}, 0.001));
    // The tolerance also extends past the ends, not just sideways.
    EXPECT_TRUE(IsPointOnSegment(a, b, {2.0005, 0, 0}, 0.001));
    EXPECT_FALSE(IsPointOnSegment(a, b, {2.002, 0, 0}, 0.001));
    // Looks at the position along the segment and ignores the distance from it, so a point 7 away
    // still passes.
    EXPECT_TRUE(IsPointOverSegment({1, 7, 0}, a, b));
    EXPECT_FALSE(IsPointOverSegment({3, 0, 0}, a, b));
    EXPECT_TRUE(IsPointOverSegment({2.0005, 0, 0}, a, b));
    EXPECT_EQ(ProjectionParameterOnSegment(a, CPoint3d(0.0005, 0, 0), CPoint3d(1, 0, 0)), 0.0);

    double f = 0;
    // Despite lying far past the end, the point passes: the distance is taken from the line, and f
    // tells the caller where along it, 5 / 2 = 2.5. Callers that need the segment itself must
    // check that f is between 0 and 1.
    EXPECT_TRUE(IsPointOnSegment2d({0, 0}, {2, 0}, {5, 0.0005}, &f));
    EXPECT_DOUBLE_EQ(f, 2.5);
    EXPECT_FALSE(IsPointOnSegment2d({0, 0}, {2, 0}, {1, 0.002}, nullptr));

    for (const CPoint3d& q : {CPoint3d(5, 5, 5), CPoint3d(-1, 0, 0), CPoint3d()})
    {
        // The first two points are closer together than the tolerance and define no direction, so
        // they count as one point and the third is accepted wherever it is.
        EXPECT_TRUE(ArePointsCollinear({0, 0, 0}, {0, 0, 0.0005}, q, 0.001));
    }
    // At x = 7, beyond b, the distance is measured from the extended line: 0.0009 passes and
    // 0.0011 does not.
    EXPECT_TRUE(ArePointsCollinear(a, b, {7, 0.0009, 0}, 0.001));
    EXPECT_FALSE(ArePointsCollinear(a, b, {7, 0.0011, 0}, 0.001));
}

TEST(SegmentTests, SampleArc)
{
    CPoint3d points[5];
    // Both ends are included: five points over a half turn are 45 degrees apart, so index 2 is at
    // 90 degrees, centre (1, 1) plus radius 2 along the second axis. The array must hold as many
    // points as the count says.
    SampleArc({1, 1, 0}, CVector3d(1, 0, 0), CVector3d(0, 1, 0), 2, kPi, 5, points);
    EXPECT_TRUE(Near(points[0], CPoint3d(3, 1, 0), 1e-12));
    EXPECT_TRUE(Near(points[2], CPoint3d(1, 3, 0), 1e-12));
    EXPECT_TRUE(Near(points[4], CPoint3d(-1, 1, 0), 1e-12));
    CPoint3d single[1];
    // A single sample is the start of the arc. Spacing by count minus one would divide by zero
    // here.
    SampleArc({1, 1, 0}, CVector3d(1, 0, 0), CVector3d(0, 1, 0), 2, kPi, 1, single);
    EXPECT_TRUE(Near(single[0], CPoint3d(3, 1, 0), 1e-12));
}

} // namespace
} // namespace orlend::geometry
