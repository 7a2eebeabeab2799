/*
 * Checks an interval on a line: a unit-direction line plus a parameter range in which either end
 * may be infinite. Cases are built either from two points through the Segment helper or from a
 * line with two flags that make the start and the end infinite. Later steps clip, reverse, re-aim
 * or move an end, then read the parameters or end points back. The box tests run each row twice
 * with different parameters, because the answer must depend on the geometry and not on where the
 * line is anchored.
 */
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLineInterval.h"
#include "geometry/CPlane3d.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace orlend::geometry
{
namespace
{

using testing::Near;

// The line starts at a and points to b, so the range runs from 0 to the distance. For (0,0,0) and
// (3,4,0) the direction is (0.6, 0.8, 0) and the range is 0 to 5.
CLineInterval Segment(const CPoint3d& a, const CPoint3d& b)
{
    CLineInterval segment;
    segment.InitSegment(a, b);
    return segment;
}

TEST(LineInterval, SegmentsRaysAndLines)
{
    const CLineInterval segment = Segment({0, 0, 0}, {3, 4, 0});
    EXPECT_TRUE(Near(segment.GetLine().GetDirection(), CVector3d(0.6, 0.8, 0)));
    EXPECT_EQ(segment.GetStart(), 0.0);
    EXPECT_DOUBLE_EQ(segment.GetEnd(), 5.0);
    CPoint3d p;
    EXPECT_TRUE(segment.GetEndPoint(p));
    EXPECT_TRUE(Near(p, CPoint3d(3, 4, 0)));

    // A default interval has neither end point. ToRay needs exactly one infinite end, so it
    // refuses both this interval and the bounded segment.
    const CLineInterval whole;
    EXPECT_FALSE(whole.GetStartPoint(p));
    EXPECT_FALSE(whole.GetEndPoint(p));
    CLine3d ray;
    EXPECT_FALSE(whole.ToRay(ray));
    EXPECT_FALSE(segment.ToRay(ray));

    const CLine3d line(CPoint3d(1, 1, 1), CUnitVector3d(1, 0, 0));
    CLineInterval forward;
    forward.InitFromLine(line, false, true);
    ASSERT_TRUE(forward.ToRay(ray));
    EXPECT_TRUE(Near(ray.GetPoint(), CPoint3d(1, 1, 1)));
    EXPECT_TRUE(Near(ray.GetDirection(), CVector3d(1, 0, 0)));
    CLineInterval backward;
    // With the start infinite, the finite end sits at parameter 1, not 0. The ray therefore begins
    // at (1,1,1) + 1 * (1,0,0) = (2,1,1) and runs in the opposite direction to the line.
    backward.InitFromLine(line, true, false);
    ASSERT_TRUE(backward.ToRay(ray));
    EXPECT_TRUE(Near(ray.GetPoint(), CPoint3d(2, 1, 1)));
    EXPECT_TRUE(Near(ray.GetDirection(), CVector3d(-1, 0, 0)));
    EXPECT_TRUE(backward.IsValid());
}

TEST(LineInterval, SetDirectionReanchors)
{
    CLineInterval segment = Segment({1, 0, 0}, {5, 0, 0});
    // Parameters 1 to 3 on a line from (1,0,0) cover x = 2 to 4. Changing the direction pivots
    // about the start point (2,0,0), which becomes the line's point, and shifts the range to 0 to
    // 2 so the length is kept.
    segment.SetRange(1, 3);
    segment.SetDirection(CUnitVector3d(0, 1, 0));
    EXPECT_TRUE(Near(segment.GetLine().GetPoint(), CPoint3d(2, 0, 0)));
    EXPECT_EQ(segment.GetStart(), 0.0);
    EXPECT_EQ(segment.GetEnd(), 2.0);
    CLineInterval ray;
    ray.InitFromLine(CLine3d(CPoint3d(), CUnitVector3d(1, 0, 0)), true, false);
    // Without a finite start the pivot is the finite end, here parameter 1 at (1,0,0). The end
    // becomes 0 and the start stays infinite.
    ray.SetDirection(CUnitVector3d(0, 0, 1));
    EXPECT_TRUE(Near(ray.GetLine().GetPoint(), CPoint3d(1, 0, 0)));
    EXPECT_EQ(ray.GetEnd(), 0.0);
    EXPECT_TRUE(ray.IsStartInfinite());
}

TEST(LineInterval, ClipByPlane)
{
    CLineInterval segment = Segment({0, 0, 0}, {10, 0, 0});
    // Clipping keeps the part on the side the normal points to. The plane x = 4 facing +X raises
    // the start to 4, and the same plane facing -X lowers the end to 4.
    EXPECT_TRUE(segment.ClipByPlane(CPlane3d(CPoint3d(4, 0, 0), CVector3d(1, 0, 0))));
    EXPECT_DOUBLE_EQ(segment.GetStart(), 4.0);
    EXPECT_DOUBLE_EQ(segment.GetEnd(), 10.0);

    segment = Segment({0, 0, 0}, {10, 0, 0});
    EXPECT_TRUE(segment.ClipByPlane(CPlane3d(CPoint3d(4, 0, 0), CVector3d(-1, 0, 0))));
    EXPECT_DOUBLE_EQ(segment.GetStart(), 0.0);
    EXPECT_DOUBLE_EQ(segment.GetEnd(), 4.0);

    segment = Segment({0, 0, 0}, {10, 0, 0});
    // The segment lies wholly behind x = 12, so the call fails and leaves the range as it was. The
    // next plane, x = -1, has the segment wholly in front and succeeds.
    EXPECT_FALSE(segment.ClipByPlane(CPlane3d(CPoint3d(12, 0, 0), CVector3d(1, 0, 0))));
    EXPECT_DOUBLE_EQ(segment.GetEnd(), 10.0);
    EXPECT_TRUE(segment.ClipByPlane(CPlane3d(CPoint3d(-1, 0, 0), CVector3d(1, 0, 0))));
    // Only 0.0005 of the segment would remain in front of this plane, too short to count as a
    // segment, so the clip is refused.
    EXPECT_FALSE(segment.ClipByPlane(CPlane3d(CPoint3d(9.9995, 0, 0), CVector3d(1, 0, 0))));

    // Parallel to the plane: kept within the tolerance behind it, else rejected.
    segment = Segment({0, 0, 0}, {10, 0, 0});
    EXPECT_TRUE(segment.ClipByPlane(CPlane3d(CPoint3d(0, 0, 0.0005), CVector3d(0, 0, 1))));
    EXPECT_FALSE(segment.ClipByPlane(CPlane3d(CPoint3d(0, 0, 0.002), CVector3d(0, 0, 1))));
    EXPECT_DOUBLE_EQ(segment.GetEnd(), 10.0);
}

// A segment from s to e and whether it meets the unit box.
struct IntervalBoxRow
{
    const char* name;
    CPoint3d s;
    CPoint3d e;
    bool hits;
};

class IntervalBox : public ::testing::TestWithParam<IntervalBoxRow>
{
};

TEST_P(IntervalBox, UnitBox)
{
    const CBoundingBox3d box(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
    const IntervalBoxRow& row = GetParam();
    // For CutsCornerRegion the segment follows y = x + 1.3. It passes x = 0 at y = 1.3, above the
    // box, so it misses although its two ends lie outside different faces.
    EXPECT_EQ(Segment(row.s, row.e).IntersectsBox(box), row.hits);
    // The same segment stored with other parameters: start 2 on a line whose point lies
    // 2 units before S.
    CLineInterval shifted = Segment(row.s, row.e);
    const CUnitVector3d u = shifted.GetLine().GetDirection();
    // Both ends are made finite first, then the range is set. The segment starts at parameter 0,
    // so GetEnd is its length and 2 + GetEnd lands on the same end point.
    CLineInterval moved;
    moved.InitFromLine(CLine3d(row.s.Offset(-2, u), u), false, false);
    moved.SetRange(2, 2 + shifted.GetEnd());
    EXPECT_EQ(moved.IntersectsBox(box), row.hits);
}

INSTANTIATE_TEST_SUITE_P(
    Outcodes, IntervalBox,
    ::testing::Values(IntervalBoxRow{"OneAxisOnly", {-1, 0.5, 0.5}, {2, 0.5, 0.5}, true},
                      IntervalBoxRow{"FaceTest", {-1, -1, 0.5}, {2, 2, 0.5}, true},
                      IntervalBoxRow{"MissesAbove", {-1, 2, 0.5}, {2, 1.5, 0.5}, false},
                      IntervalBoxRow{"SharedBits", {2, 2, 2}, {3, 3, 3}, false},
                      IntervalBoxRow{"EndInside", {0.5, 0.5, 0.5}, {3, 3, 3}, true},
                      IntervalBoxRow{"CutsCornerRegion", {-0.5, 0.8, 0.5}, {0.8, 2.1, 0.5}, false},
                      IntervalBoxRow{"ThroughZFace", {0.5, -1, 2}, {0.5, 2, -1}, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(LineInterval, RaysAndLinesAgainstBoxes)
{
    const CBoundingBox3d box(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
    CLineInterval line;
    // The point x = 5 lies beyond the box and the direction leads away from it. The full line
    // still hits, the forward ray misses, and the ray with an infinite start reaches back through
    // the box.
    line.InitFromLine(CLine3d(CPoint3d(5, 0.5, 0.5), CUnitVector3d(1, 0, 0)), true, true);
    EXPECT_TRUE(line.IntersectsBox(box));
    CLineInterval ray;
    ray.InitFromLine(CLine3d(CPoint3d(5, 0.5, 0.5), CUnitVector3d(1, 0, 0)), false, true);
    EXPECT_FALSE(ray.IntersectsBox(box));
    ray.InitFromLine(CLine3d(CPoint3d(5, 0.5, 0.5), CUnitVector3d(1, 0, 0)), true, false);
    EXPECT_TRUE(ray.IntersectsBox(box));
}

TEST(LineInterval, ReverseAndEndPoints)
{
    CLineInterval segment = Segment({0, 0, 0}, {4, 0, 0});
    segment.Reverse();
    CPoint3d a;
    CPoint3d b;
    segment.GetStartPoint(a);
    segment.GetEndPoint(b);
    EXPECT_TRUE(Near(a, CPoint3d(4, 0, 0)));
    EXPECT_TRUE(Near(b, CPoint3d(0, 0, 0)));
    EXPECT_LE(segment.GetStart(), segment.GetEnd());

    segment = Segment({0, 0, 0}, {4, 0, 0});
    // The new point is first projected onto the line, giving (6,0,0). That lies past the end at x
    // = 4, so the line's direction flips to -X, which keeps start <= end while both end points
    // stay where the caller expects them.
    segment.SetStartPoint({6, 1, 0});
    segment.GetStartPoint(a);
    segment.GetEndPoint(b);
    EXPECT_TRUE(Near(a, CPoint3d(6, 0, 0)));
    EXPECT_TRUE(Near(b, CPoint3d(4, 0, 0)));
    EXPECT_LE(segment.GetStart(), segment.GetEnd());
    EXPECT_TRUE(Near(segment.GetLine().GetDirection(), CVector3d(-1, 0, 0)));

    segment = Segment({0, 0, 0}, {4, 0, 0});
    segment.SetEndPoint({-3, 0, 0});
    segment.GetStartPoint(a);
    segment.GetEndPoint(b);
    EXPECT_TRUE(Near(a, CPoint3d(0, 0, 0)));
    EXPECT_TRUE(Near(b, CPoint3d(-3, 0, 0)));
    // After the previous call the segment runs from 0 to x = -3. The point (-1,5,0) projects to x
    // = -1, which leaves a length of 1.
    segment.SetEndPoint({-1, 5, 0});
    EXPECT_DOUBLE_EQ(segment.GetEnd() - segment.GetStart(), 1.0);
    // Lengths of 0.0005 and 0.0011 bracket the limit below which a segment counts as degenerate.
    EXPECT_TRUE(Segment({1, 1, 1}, {1, 1, 1.0005}).IsDegenerate());
    EXPECT_FALSE(Segment({1, 1, 1}, {1, 1, 1.0011}).IsDegenerate());
}

TEST(Vector2d, NormalizeAndNegate)
{
    CVector2d v(3, 4);
    EXPECT_TRUE(v.Normalize());
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    CVector2d zero;
    // A zero vector has no direction, so Normalize reports failure.
    EXPECT_FALSE(zero.Normalize());
    EXPECT_EQ(v.Negated().x, -0.6);
    // All three coordinates lie outside the unit box, yet with 3 as the second argument only two
    // bits are set.
    EXPECT_EQ(CBoundingBox3d(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1)).Outcode({2, -1, 5}, 3), 8 | 2);
}

} // namespace
} // namespace orlend::geometry
