/*
 * Checks how intervals and axis-aligned boxes behave when they are empty, when they only touch,
 * and when a value lies just past a bound. The boxes expose their axes as intervals, so the box
 * tests repeat the interval rules one axis at a time. Two tables drive parameterised tests, one
 * asking whether [0, 1] contains a value and one clipping segments against the shared kUnitBox.
 * Many values sit just either side of the length tolerance, such as 0.0009 and 0.0011 past a
 * bound.
 */
#include "geometry/CBoundingBox2d.h"
#include "geometry/CBoundingBox3d.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace orlend::geometry
{
namespace
{

using testing::Near;

const CBoundingBox3d kUnitBox(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));

TEST(Interval, EmptyAndSingleValue)
{
    // An empty interval is stored inverted, with min 1e30 above max -1e30. Taking the smaller and
    // larger of bound and value then makes the first added value both bounds, as Add(5) shows.
    CInterval i;
    EXPECT_EQ(i.GetMin(), 1e30);
    EXPECT_EQ(i.GetMax(), -1e30);
    EXPECT_TRUE(i.IsEmpty());
    EXPECT_FALSE(i.Contains(0.0));
    EXPECT_EQ(i.Length(), 0.0);
    // Growing must not turn an empty interval into a real one, so it stays empty until a value is
    // added.
    i.Grow(1);
    EXPECT_TRUE(i.IsEmpty());
    i.Add(5);
    EXPECT_TRUE(i.IsNonEmpty());
    EXPECT_EQ(i.GetMin(), 5.0);
    EXPECT_EQ(i.GetMax(), 5.0);
    EXPECT_EQ(i.Length(), 0.0);
    EXPECT_TRUE(i.Contains(5.0));
}

struct ContainsRow
{
    const char* name;
    double value;
    bool contains;
    // The strict test is the narrower one: 1.0 is contained but not strictly, while 0.999 passes
    // both.
    bool strictly;
};

class IntervalContains : public ::testing::TestWithParam<ContainsRow>
{
};

TEST_P(IntervalContains, UnitInterval)
{
    const CInterval unit(0, 1);
    EXPECT_EQ(unit.Contains(GetParam().value), GetParam().contains);
    EXPECT_EQ(unit.ContainsStrictly(GetParam().value), GetParam().strictly);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, IntervalContains,
                         ::testing::Values(ContainsRow{"InsideUpperTolerance", 1.0009, true, false},
                                           ContainsRow{"InsideLowerTolerance", -0.0009, true,
                                                       false},
                                           ContainsRow{"PastUpperTolerance", 1.0011, false, false},
                                           ContainsRow{"UpperBound", 1.0, true, false},
                                           ContainsRow{"JustInsideByTolerance", 0.999, true, true},
                                           ContainsRow{"Middle", 0.5, true, true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Interval, IntersectionsAndUnion)
{
    // Plain intersection is exact: intervals that share one end give the single value [1, 1],
    // which is not empty.
    const CInterval a(0, 1);
    const CInterval touching = a.Intersection(CInterval(1, 2));
    EXPECT_EQ(touching.GetMin(), 1.0);
    EXPECT_EQ(touching.GetMax(), 1.0);
    EXPECT_TRUE(a.Intersection(CInterval(1.5, 2)).IsEmpty());
    EXPECT_TRUE(a.Intersection(CInterval()).IsEmpty());

    // The tolerant version needs an overlap longer than the tolerance. Touching at 1 gives length
    // 0 and [0.9995, 1] only 0.0005, so both are refused. The old content [3, 4] must not survive
    // a refusal.
    CInterval out(3, 4);
    EXPECT_FALSE(a.IntersectionWithTolerance(CInterval(1, 2), out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(a.IntersectionWithTolerance(CInterval(0.5, 2), out));
    EXPECT_EQ(out.GetMin(), 0.5);
    EXPECT_EQ(out.GetMax(), 1.0);
    EXPECT_FALSE(a.IntersectionWithTolerance(CInterval(0.9995, 2), out));

    const CInterval u = a | CInterval();
    EXPECT_EQ(u.GetMin(), 0.0);
    EXPECT_EQ(u.GetMax(), 1.0);
    EXPECT_EQ((a | 3.0).GetMax(), 3.0);
    EXPECT_TRUE(a.Overlaps(CInterval(1, 2)));
    EXPECT_FALSE(a.Overlaps(CInterval()));
    // The tolerance counts for both intervals: a gap of 0.0015 still overlaps with 0.001 given,
    // while 0.0025 exceeds twice that and does not.
    EXPECT_TRUE(a.OverlapsWithTolerance(CInterval(1.0015, 2), 0.001));
    EXPECT_FALSE(a.OverlapsWithTolerance(CInterval(1.0025, 2), 0.001));
    EXPECT_TRUE(a.ContainsInterval(CInterval(-0.0009, 1.0009)));
    EXPECT_FALSE(a.ContainsIntervalStrictly(CInterval(0, 0.5)));
}

TEST(BoundingBox3d, EmptyBox)
{
    // The inverted bounds must not leak into measurements: an empty box reports the origin as
    // centre and a diagonal of 0. It also counts as contained in no box here, not even the unit
    // box.
    CBoundingBox3d box;
    EXPECT_TRUE(Near(box.GetCenter(), CPoint3d(0, 0, 0)));
    EXPECT_EQ(box.Diagonal(), 0.0);
    EXPECT_FALSE(box.Contains(CPoint3d()));
    EXPECT_FALSE(kUnitBox.ContainsBox(box));
    // Thickening must skip empty axes, otherwise a box without points would gain a volume. The
    // union that follows then yields exactly the unit box.
    box.ThickenFlatAxes(0.5);
    EXPECT_TRUE(box.IsEmpty());
    box.Union(kUnitBox);
    EXPECT_TRUE(Near(box.GetMax(), CPoint3d(1, 1, 1)));
}

TEST(BoundingBox3d, GrowsAndMeasures)
{
    CBoundingBox3d box;
    box.Add(CPoint3d(0, 0, 0));
    box.Add(CPoint3d(4, 2, 0));
    // Only the flat z axis is widened, on each side by the factor times the longest extent: 0.5 *
    // 4 = 2, giving -2 to 2.
    box.ThickenFlatAxes(0.5);
    EXPECT_EQ(box.z.GetMin(), -2.0);
    EXPECT_EQ(box.z.GetMax(), 2.0);
    EXPECT_EQ(box.x.GetMax(), 4.0);
    EXPECT_EQ(box.y.GetMax(), 2.0);

    // The distance runs to the farthest corner, (2, 2, 2), so the square is 4 + 4 + 4 = 12.
    EXPECT_EQ(CBoundingBox3d(CPoint3d(1, 1, 1), CPoint3d(2, 2, 2)).MaxDistanceSquared(CPoint3d()),
              12.0);
    EXPECT_TRUE(Near(kUnitBox.GetCorner(5), CPoint3d(1, 0, 1)));
    EXPECT_DOUBLE_EQ(kUnitBox.Diagonal(), std::sqrt(3.0));

    CPoint3d center;
    // The odd start value (7, 7, 7) makes sure that GetFace really writes the normal.
    CVector3d normal(7, 7, 7);
    const CBoundingBox3d twoBox(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
    twoBox.GetFace(4, center, normal);
    EXPECT_TRUE(Near(center, CPoint3d(1, 2, 1)));
    EXPECT_TRUE(Near(normal, CVector3d(0, 1, 0)));
    // A face number out of range gives the centre of the box, and the normal still reads as it did
    // after the previous call.
    twoBox.GetFace(9, center, normal);
    EXPECT_TRUE(Near(center, CPoint3d(1, 1, 1)));
    EXPECT_TRUE(Near(normal, CVector3d(0, 1, 0)));
}

TEST(BoundingBox3d, ContainmentWithTolerance)
{
    EXPECT_TRUE(kUnitBox.Contains(CPoint3d(1.0009, 0, -0.0009)));
    EXPECT_FALSE(kUnitBox.Contains(CPoint3d(1.0011, 0.5, 0.5)));
    // Half-open means that the min face belongs to the box and the max face does not, so adjoining
    // boxes do not both claim a shared face.
    EXPECT_FALSE(kUnitBox.ContainsHalfOpen(CPoint3d(1, 0.5, 0.5)));
    EXPECT_TRUE(kUnitBox.ContainsHalfOpen(CPoint3d(0, 0.5, 0.5)));
    EXPECT_FALSE(kUnitBox.ContainsStrictly(CPoint3d(0.0005, 0.5, 0.5)));
    EXPECT_TRUE(kUnitBox.ContainsBox(kUnitBox));
    EXPECT_FALSE(kUnitBox.ContainsBoxStrictly(kUnitBox));
    EXPECT_TRUE(kUnitBox.Intersects(CBoundingBox3d(CPoint3d(1, 1, 1), CPoint3d(2, 2, 2))));
    // Boxes that meet in one corner do intersect, but their common part has no length on any axis,
    // so the tolerant version refuses it and leaves out empty.
    CBoundingBox3d out;
    EXPECT_FALSE(kUnitBox.IntersectionWithTolerance(
        CBoundingBox3d(CPoint3d(1, 1, 1), CPoint3d(2, 2, 2)), out));
    EXPECT_TRUE(out.IsEmpty());
}

struct SegmentRow
{
    const char* name;
    CPoint3d p;
    CPoint3d q;
    bool hits;
};

class BoxSegment : public ::testing::TestWithParam<SegmentRow>
{
};

TEST_P(BoxSegment, UnitBox)
{
    EXPECT_EQ(kUnitBox.IntersectsSegment(GetParam().p, GetParam().q), GetParam().hits);
    // Swapping the ends must not change the answer, whichever end gets clipped first.
    EXPECT_EQ(kUnitBox.IntersectsSegment(GetParam().q, GetParam().p), GetParam().hits);
}

// EntersAfterMoveOntoX has both ends outside, yet at x = 0 it has reached y = 0.5 and enters.
// PassesAboveCorner is already at y = 1.5 there and misses. SkewMiss is still at z = 2.25 when it
// leaves the box's x range at x = 1.
INSTANTIATE_TEST_SUITE_P(
    Clipping, BoxSegment,
    ::testing::Values(SegmentRow{"Through", {-1, 0.5, 0.5}, {2, 0.5, 0.5}, true},
                      SegmentRow{"BothAboveYmax", {-1, 2, 0.5}, {2, 2, 0.5}, false},
                      SegmentRow{"EntersAfterMoveOntoX", {-1, -0.5, 0.5}, {1, 1.5, 0.5}, true},
                      SegmentRow{"PassesAboveCorner", {-1, 0, 0.5}, {1, 3, 0.5}, false},
                      SegmentRow{"EndOnFace", {1, 0.5, 0.5}, {5, 5, 5}, true},
                      SegmentRow{"DiagonalThroughCorners", {-1, -1, -1}, {2, 2, 2}, true},
                      SegmentRow{"SkewMiss", {-1, 0.5, 3}, {3, 0.5, 1.5}, false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(BoundingBox2d, GrowsAndIntersects)
{
    CBoundingBox2d box;
    EXPECT_EQ(box.Diagonal(), 0.0);
    box.Add(CPoint2d(0, 0));
    box.Add(CPoint2d(3, 4));
    EXPECT_EQ(box.Diagonal(), 5.0);
    EXPECT_EQ(box.GetCorner(2).y, 4.0);
    EXPECT_EQ(box.GetCorner(2).x, 0.0);
    EXPECT_TRUE(box.Contains(CPoint2d(3.0009, 0)));
    // The boxes share only the edge x = 3. That is enough for Intersects, but the x overlap has
    // length 0, so the tolerant intersection refuses it.
    CBoundingBox2d other;
    other.Add(CPoint2d(3, 0));
    other.Add(CPoint2d(5, 1));
    EXPECT_TRUE(box.Intersects(other));
    CBoundingBox2d out;
    EXPECT_FALSE(box.IntersectionWithTolerance(other, out));
    EXPECT_TRUE(out.x.IsEmpty());
    EXPECT_EQ((box | other).x.GetMax(), 5.0);
}

} // namespace
} // namespace orlend::geometry
