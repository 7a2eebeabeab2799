/*
 * Pins down the numeric edges of the point, vector and unit vector types: which differences count
 * as equal, when a length is treated as zero, and what an operation returns and leaves behind in
 * that case. Checks that vary only in their data are rows of a table run through a parameterized
 * fixture; the others are plain tests. EXPECT_EQ on doubles demands the exact value,
 * EXPECT_DOUBLE_EQ allows rounding in the last places, and Near compares within a tolerance that
 * can be passed in. Objects reused inside a test carry their state from step to step, so the order
 * of statements matters there.
 */
#include "geometry/CPoint2d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/CVector3d.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace orlend::geometry
{
namespace
{

using testing::Near;

TEST(Tolerance, ConstantsAndScalarTests)
{
    EXPECT_EQ(kLengthTolerance, 0.001);
    EXPECT_EQ(kLengthToleranceSquared, 0.001 * 0.001);
    EXPECT_EQ(kZeroLengthSquared, 1e-20);
    // The true root is 1e-10; the exact 0.0 shows that a square equal to kZeroLengthSquared
    // already counts as zero.
    EXPECT_EQ(SafeSquareRoot(1e-20), 0.0);
    EXPECT_EQ(SafeSquareRoot(4.0), 2.0);
    // Exactly the tolerance apart counts as less or greater.
    EXPECT_TRUE(IsLengthLess(0.0, 0.001));
    EXPECT_FALSE(IsLengthLess(1.0, 1.0009));
    EXPECT_TRUE(IsLengthGreater(0.001, 0.0));
    EXPECT_FALSE(IsLengthNotGreater(0.001, 0.0));
    EXPECT_TRUE(IsLengthNotGreater(1.0009, 1.0));
    // Zero goes with the positive numbers. A test on the sign of the product would accept the next
    // pair too, because 0 times -1e-300 compares equal to 0.
    EXPECT_TRUE(HaveSameSign(0.0, 5.0));
    EXPECT_FALSE(HaveSameSign(0.0, -1e-300));
    EXPECT_FALSE(IsValidDouble(std::nan("")));
    EXPECT_FALSE(IsValidDouble(HUGE_VAL));
}

struct PointEqualityRow
{
    const char* name;
    CPoint3d a;
    CPoint3d b;
    bool pointsEqual;
    bool vectorsEqual;
};

class PointEquality : public ::testing::TestWithParam<PointEqualityRow>
{
};

// Points need every axis strictly inside the tolerance and the distance too; vectors only
// compare components, with the tolerance itself still equal.
TEST_P(PointEquality, PointsAndVectorsDiffer)
{
    const PointEqualityRow& row = GetParam();
    EXPECT_EQ(row.a == row.b, row.pointsEqual);
    EXPECT_EQ(row.a != row.b, !row.pointsEqual);
    // Subtracting the same default point from both sides turns the row's points into vectors, so
    // the two equality operators judge the same difference.
    EXPECT_EQ((row.a - CPoint3d()) == (row.b - CPoint3d()), row.vectorsEqual);
}

// Three offsets of 0.0006 give a distance of about 0.00104: past the tolerance for points, while
// each component is still inside it for vectors. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tolerance, PointEquality,
    ::testing::Values(
        PointEqualityRow{"OneAxisInside", {0, 0, 0}, {0.0009, 0, 0}, true, true},
        PointEqualityRow{
            "EachAxisInsideDistanceOutside", {0, 0, 0}, {0.0006, 0.0006, 0.0006}, false, true},
        PointEqualityRow{"ExactlyTheTolerance", {0, 0, 0}, {0.001, 0, 0}, false, true},
        PointEqualityRow{"JustPastTheTolerance", {5, 5, 5}, {5, 5, 5.0011}, false, false},
        PointEqualityRow{"Identical", {1, 2, 3}, {1, 2, 3}, true, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Point3d, OrderIsUsableAsSortedKey)
{
    // The x values differ by 0.0005, which is within the tolerance, so y decides: 5 is less than
    // 6.
    EXPECT_TRUE(CPoint3d(0, 5, 0) < CPoint3d(0.0005, 6, 0));
    EXPECT_FALSE(CPoint3d(1, 0, 0) < CPoint3d(1.0005, 0, 0));
    EXPECT_FALSE(CPoint3d(1.0005, 0, 0) < CPoint3d(1, 0, 0));
    EXPECT_TRUE(CPoint3d(2, 0, 0) > CPoint3d(1, 9, 9));

    // A set drops a key when neither it nor a stored key is less than the other. The point at
    // 0.0004 is therefore a duplicate of the origin, and three keys remain.
    std::set<CPoint3d> points{{0, 0, 0}, {0.0004, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(points.size(), 3u);
}

TEST(Point3d, DistancesAndBlends)
{
    // The squared distance of 1e-22 is below kZeroLengthSquared, so the answer is exactly 0
    // instead of 1e-11.
    EXPECT_EQ(CPoint3d(0, 0, 0).Distance(CPoint3d(1e-11, 0, 0)), 0.0);
    EXPECT_EQ(CPoint3d(1, 2, 3).Distance(CPoint3d(4, 6, 3)), 5.0);
    const CPoint3d q1(1, 0, 0);
    const CPoint3d q2(-1, 0, 0);
    // Comparing addresses proves that a reference to one of the arguments comes back, so the
    // arguments must outlive the result. Both points are 1 away here, and the tie goes to the
    // first.
    EXPECT_EQ(&CPoint3d().Nearer(q1, q2), &q1);
    EXPECT_EQ(&CPoint3d(-0.5, 0, 0).Nearer(q1, q2), &q2);
    CPoint3d p;
    p.Blend(0.75, CPoint3d(0, 0, 0), 0.25, CPoint3d(4, 8, 0));
    EXPECT_TRUE(Near(p, CPoint3d(1, 2, 0)));
    // The weights add up to 4 and are not normalised: the result is the plain weighted sum.
    p.Blend3(1, CPoint3d(1, 0, 0), 1, CPoint3d(0, 1, 0), 2, CPoint3d(0, 0, 1));
    EXPECT_TRUE(Near(p, CPoint3d(1, 1, 2)));
    EXPECT_TRUE(Near(OffsetPoint(CPoint3d(1, 1, 1), 2, CVector3d(0, 0, 1)), CPoint3d(1, 1, 3)));
    EXPECT_DOUBLE_EQ(CPoint3d(0, 3, 4).DistanceToLine(CPoint3d(), CVector3d(1, 0, 0)), 5.0);
    // Only the offset across the line counts: 3 and 4 give 25, and the 7 along it adds nothing.
    EXPECT_DOUBLE_EQ(CPoint3d(7, 3, 4).DistanceSquaredToLine(CPoint3d(), CVector3d(1, 0, 0)), 25.0);
    EXPECT_TRUE(CPoint3d(7, 0.0009, 0).IsOnLine(CPoint3d(), CVector3d(1, 0, 0)));
    EXPECT_FALSE(CPoint3d(7, 0.001, 0).IsOnLine(CPoint3d(), CVector3d(1, 0, 0)));
}

TEST(Point3d, PerspectiveAndDepthProjection)
{
    // A z this close to zero cannot be divided by, so both projections report failure.
    CPoint3d p(1, 2, 1e-11);
    EXPECT_FALSE(p.PerspectiveScale(10));
    EXPECT_FALSE(p.ProjectThroughOriginToDepth(10));
    p.Set(1, 2, -5);
    ASSERT_TRUE(p.PerspectiveScale(5));
    // All three coordinates shrink by the same factor of 0.5, z included.
    EXPECT_TRUE(Near(p, CPoint3d(0.5, 1, -2.5)));
    p.Set(1, 2, -2);
    // The point slides along its ray through the origin to z = -10. The factor is 10 / 2 = 5,
    // which takes (1, 2) to (5, 10).
    ASSERT_TRUE(p.ProjectThroughOriginToDepth(10));
    EXPECT_TRUE(Near(p, CPoint3d(5, 10, -10)));
}

TEST(Point3d, StreamsAsParenthesisedTriple)
{
    std::ostringstream out;
    out << CPoint3d(1, 2.5, -3) << CVector3d(0, 0, 1);
    EXPECT_EQ(out.str(), "(1, 2.5, -3)(0, 0, 1)");
}

struct UnitVectorRow
{
    const char* name;
    CVector3d input;
    CVector3d expected;
};

class UnitVectorFromVector : public ::testing::TestWithParam<UnitVectorRow>
{
};

TEST_P(UnitVectorFromVector, NormalisesOrGivesZero)
{
    const UnitVectorRow& row = GetParam();
    const CUnitVector3d u(row.input);
    EXPECT_EQ(u.x, row.expected.x);
    EXPECT_EQ(u.y, row.expected.y);
    EXPECT_EQ(u.z, row.expected.z);
    // A default unit vector has z = 1, so the rows that expect zero also show that assignment
    // overwrites the old direction.
    CUnitVector3d assigned;
    assigned = row.input;
    EXPECT_EQ(assigned.x, row.expected.x);
    EXPECT_EQ(assigned.z, row.expected.z);
}

INSTANTIATE_TEST_SUITE_P(Normalisation, UnitVectorFromVector,
                         ::testing::Values(UnitVectorRow{"Zero", {0, 0, 0}, {0, 0, 0}},
                                           UnitVectorRow{"TooShort", {1e-11, 0, 0}, {0, 0, 0}},
                                           UnitVectorRow{"Long", {0, 0, 2}, {0, 0, 1}},
                                           // Already unit length: kept bit for bit, no drift.
                                           UnitVectorRow{
                                               "AlreadyUnit", {0.6, 0.8, 0}, {0.6, 0.8, 0}}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(UnitVector3d, DefaultsAndSetters)
{
    const CUnitVector3d u;
    EXPECT_EQ(u.z, 1.0);
    EXPECT_FALSE(CUnitVector3d(CPoint3d(1, 1, 1), CPoint3d(1 + 1e-11, 1, 1)).IsNonZero());
    CUnitVector3d v;
    EXPECT_DOUBLE_EQ(v.SetFromPoints(CPoint3d(1, 1, 1), CPoint3d(1, 4, 5)), 5.0);
    EXPECT_TRUE(Near(v, CVector3d(0, 0.6, 0.8)));
    // On a vector that is too short the return value is 0 and the direction set just before is
    // cleared, not kept.
    EXPECT_EQ(v.SetFromVector(CVector3d(5e-11, 0, 0)), 0.0);
    EXPECT_FALSE(v.IsNonZero());
    EXPECT_FALSE(v.IsValid());
    EXPECT_TRUE(CUnitVector3d(1, 1, 0).IsValid());
    // The plain sum (1, 1, 0) has length sqrt(2); scaled back to unit length, each component is 1
    // / sqrt(2) = sqrt(0.5).
    const CUnitVector3d sum = CUnitVector3d(1, 0, 0) + CUnitVector3d(0, 1, 0);
    EXPECT_TRUE(Near(sum, CVector3d(std::sqrt(0.5), std::sqrt(0.5), 0)));
}

TEST(Vector3d, NormaliseAndLength)
{
    CVector3d v(5e-11, 0, 0);
    // Starting from -1 shows that the length is written even when normalising fails.
    double length = -1;
    EXPECT_FALSE(v.NormalizeAndGetLength(length));
    EXPECT_EQ(length, 0.0);
    EXPECT_FALSE(v.IsNonZero());
    v.Set(3, 0, 4);
    EXPECT_TRUE(v.NormalizeAndGetLength(length));
    EXPECT_EQ(length, 5.0);
    EXPECT_TRUE(Near(v, CVector3d(0.6, 0, 0.8)));

    v.Set(3, 4, 0);
    // The length of 5 becomes 2, a factor of 0.4: (3, 4) turns into (1.2, 1.6).
    EXPECT_TRUE(v.SetLength(2));
    EXPECT_TRUE(Near(v, CVector3d(1.2, 1.6, 0)));
    v.Set(0, 0, 0);
    EXPECT_FALSE(v.SetLength(2));
    EXPECT_FALSE(v.IsNonZero());
    v.Set(0, 0, 1e-10 * 0.5);
    EXPECT_FALSE(v.Normalize());
}

TEST(Vector3d, ParallelPerpendicularAndCross)
{
    EXPECT_TRUE(CVector3d(0, 0, 1).IsParallelTo(CVector3d(0, 0, -1)));
    EXPECT_FALSE(CVector3d(0, 0, 1).IsParallelTo(CVector3d(0.0011, 0, 0.9999994)));
    EXPECT_TRUE(CVector3d(1, 0, 0).IsPerpendicularTo(CVector3d(0.0009, 1, 0)));
    // The dot product is exactly the tolerance and no longer passes. The second vector is slightly
    // longer than 1; dividing by its length would bring the value just under 0.001.
    EXPECT_FALSE(CVector3d(1, 0, 0).IsPerpendicularTo(CVector3d(0.001, 1, 0)));
    EXPECT_TRUE(Near(CVector3d(1, 0, 0).Cross(CVector3d(0, 1, 0)), CVector3d(0, 0, 1)));
}

TEST(Angles, BetweenAboutAxisAndTo)
{
    EXPECT_EQ(CUnitVector3d(1, 0, 0).AngleBetween(CUnitVector3d(-1, 0, 0)), kPi);
    EXPECT_EQ(CUnitVector3d(1, 0, 0).AngleBetween(CUnitVector3d(1, 0, 0)), 0.0);

    const CUnitVector3d z(0, 0, 1);
    EXPECT_DOUBLE_EQ(z.AngleAboutAxis(CVector3d(1, 0, 0), CVector3d(0, 1, 0)), kPi / 2);
    // The angle runs counter-clockwise about the axis over the full turn, so going back from y to
    // x is 270 degrees, not -90.
    EXPECT_DOUBLE_EQ(z.AngleAboutAxis(CVector3d(0, 1, 0), CVector3d(1, 0, 0)), 3 * kPi / 2);
    EXPECT_EQ(z.AngleAboutAxis(CVector3d(1, 0, 0), CVector3d(1, 0, 0)), 0.0);
    // A vector along the axis has no direction around it, and the answer falls back to 0.
    EXPECT_EQ(z.AngleAboutAxis(CVector3d(0, 0, 1), CVector3d(1, 0, 0)), 0.0);

    // A zero vector has no angle; a right angle is the agreed answer. The next vector, though
    // shorter than kLengthTolerance, still has a usable direction.
    EXPECT_EQ(CVector3d(0, 0, 0).AngleTo(CVector3d(1, 0, 0)), kHalfPi);
    EXPECT_EQ(CVector3d(0.0005, 0, 0).AngleTo(CVector3d(5, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(CVector3d(2, 0, 0).AngleTo(CVector3d(-3, 3, 0)), 3 * kPi / 4);
}

struct ArbitraryAxesRow
{
    const char* name;
    CUnitVector3d normal;
    CVector3d xAxis;
    CVector3d yAxis;
};

class ArbitraryAxes : public ::testing::TestWithParam<ArbitraryAxesRow>
{
};

TEST_P(ArbitraryAxes, CompleteARightHandedFrame)
{
    const ArbitraryAxesRow& row = GetParam();
    CUnitVector3d x;
    CUnitVector3d y;
    EXPECT_TRUE(row.normal.GetArbitraryAxes(x, y));
    EXPECT_TRUE(Near(x, row.xAxis, 1e-6));
    EXPECT_TRUE(Near(y, row.yAxis, 1e-6));
    // The axes above are compared loosely because the table holds rounded values, but the frame
    // itself must be right-handed and give back the normal to 1e-12.
    EXPECT_TRUE(Near(x.Cross(y), row.normal, 1e-12));
}

// In the last row +Y cross the normal gives (0.9999996, 0, -0.0009), which matches the rounded (1,
// 0, -0.0009) within 1e-6.
INSTANTIATE_TEST_SUITE_P(
    Frames, ArbitraryAxes,
    ::testing::Values(ArbitraryAxesRow{"PlusZ", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                      ArbitraryAxesRow{"MinusZ", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                      ArbitraryAxesRow{"PlusX", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      // Within the tolerance of +Z per component: the +Y reference is used.
                      ArbitraryAxesRow{
                          "NearlyPlusZ", {0.0009, 0, 0.9999996}, {1, 0, -0.0009}, {0, 1, 0}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Point2d, EqualityAndVectors)
{
    EXPECT_TRUE(CPoint2d(0, 0) == CPoint2d(0.0009, 0));
    EXPECT_FALSE(CPoint2d(0, 0) == CPoint2d(0.0008, 0.0008));
    EXPECT_TRUE(CPoint2d(0, 0) != CPoint2d(0.001, 0));
    // IsEqual looks at each axis alone and accepts the tolerance itself, so this pair passes
    // although its distance is about 0.0014.
    EXPECT_TRUE(CPoint2d(0, 0).IsEqual(CPoint2d(0.001, 0.001), 0.001));
    const CVector2d v(CPoint2d(1, 1), CPoint2d(4, 5));
    EXPECT_EQ(v.LengthSquared(), 25.0);
    // The vector is (3, 4), from the first point to the second, so the cross product is 3 * 0 - 4
    // * 1 = -4.
    EXPECT_EQ(v.Cross(CVector2d(1, 0)), -4.0);
    EXPECT_EQ(v.Dot(CVector2d(1, 0)), 3.0);
    const double xy[2] = {2, 3};
    EXPECT_EQ((CPoint2d(xy) + CVector2d(1, 1) - CPoint2d(3, 4)).LengthSquared(), 0.0);
    EXPECT_FALSE(CPoint2d(std::nan(""), 0).IsValid());
}

} // namespace
} // namespace orlend::geometry
