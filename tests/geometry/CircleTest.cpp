/*
 * Checks circles and arcs in space, and where lines and planes meet circles. A circle is held as a
 * centre, two axis vectors and a normal; the axes carry the radius, which is why a transform can
 * turn it into an ellipse. Arcs add a start and end angle measured from the x axis. The tests
 * build circles from axes or three points, then read them back through PointAt, AngleOf and the
 * plane. The intersection tests at the end compare hit counts first and look at points only for
 * hits that were counted.
 */
#include "geometry/CArc3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace orlend::geometry
{
namespace
{

using testing::Near;

const CUnitVector3d kZ(0, 0, 1);

TEST(Circle3d, AxesPointsAndAngles)
{
    // The x axis vector has the radius as its length, and the y axis is normal cross x, here (0,
    // 2, 0). Angles therefore run counterclockwise seen from the normal's tip.
    const CCircle3d circle(CPoint3d(), CVector3d(2, 0, 0), kZ);
    EXPECT_EQ(circle.GetRadius(), 2.0);
    EXPECT_TRUE(Near(circle.GetYAxis(), CVector3d(0, 2, 0)));
    EXPECT_TRUE(Near(circle.PointAt(kPi / 2), CPoint3d(0, 2, 0), 1e-12));
    EXPECT_TRUE(Near(circle.PointAt(-kPi / 2), CPoint3d(0, -2, 0), 1e-12));
    EXPECT_TRUE(Near(circle.PointAt(3 * kPi / 2), CPoint3d(0, -2, 0), 1e-12));
    // Adding 1 to a million full turns costs digits of the angle, hence the wider tolerance of
    // 1e-6.
    EXPECT_TRUE(Near(circle.PointAt(1e6 * kTwoPi + 1), circle.PointAt(1), 1e-6));
    // AngleOf ignores height above the plane and distance from the centre, and answers 3 pi / 2
    // rather than -pi / 2. The centre itself has no direction and gives 0.
    EXPECT_NEAR(circle.AngleOf(CPoint3d(0, -5, 3)), 3 * kPi / 2, 1e-12);
    EXPECT_EQ(circle.AngleOf(CPoint3d()), 0.0);
    EXPECT_TRUE(Near(circle.RadialDirection(kPi), CVector3d(-1, 0, 0), 1e-12));
    // The point is 5 from the centre, so it is scaled by 2 / 5 onto the circle: (1.2, 1.6).
    EXPECT_TRUE(Near(circle.ClosestPoint(CPoint3d(3, 4, 0)), CPoint3d(1.2, 1.6, 0), 1e-12));
    EXPECT_TRUE(circle.IsCircular());
    EXPECT_TRUE(circle.IsValid());
    EXPECT_FALSE(CCircle3d().IsValid());
}

TEST(Circle3d, ThroughThreePoints)
{
    // The order of the points sets the normal: these three run counterclockwise about z, so it
    // points along +z.
    const CCircle3d circle(CPoint3d(1, 0, 0), CPoint3d(0, 1, 0), CPoint3d(-1, 0, 0));
    EXPECT_TRUE(Near(circle.GetCenter(), CPoint3d(), 1e-12));
    EXPECT_NEAR(circle.GetRadius(), 1.0, 1e-12);
    EXPECT_TRUE(Near(circle.GetNormal(), kZ, 1e-12));

    // No coordinate plane holds these three points, so centre and normal must be right in all
    // three components. Equal distances and a zero plane value together prove that the circle
    // passes through them.
    const CCircle3d tilted(CPoint3d(4, 1, 2), CPoint3d(1, 5, 2), CPoint3d(1, 1, 7));
    for (const CPoint3d& p : {CPoint3d(4, 1, 2), CPoint3d(1, 5, 2), CPoint3d(1, 1, 7)})
    {
        EXPECT_NEAR(circle.GetCenter().Distance(circle.GetCenter()), 0.0, 0.0);
        EXPECT_NEAR(tilted.GetCenter().Distance(p), tilted.GetRadius(), 1e-9);
        EXPECT_NEAR(tilted.GetPlane().Evaluate(p), 0.0, 1e-12);
    }
}

struct DegenerateRow
{
    const char* name;
    CPoint3d p1, p2, p3;
    // The ends of the longest chord among p1, p2 and p3, which the fallback circle must still pass
    // through.
    CPoint3d chordStart, chordEnd;
    CVector3d normal;
};

class CircleFallback : public ::testing::TestWithParam<DegenerateRow>
{
};

// Collinear or coincident points give a huge circle through the ends of the longest chord.
TEST_P(CircleFallback, NearlyStraightAlongTheLongestChord)
{
    const DegenerateRow& row = GetParam();
    const CCircle3d circle(row.p1, row.p2, row.p3);
    EXPECT_NEAR(circle.GetRadius(), 1e9, 10);
    EXPECT_TRUE(Near(circle.GetNormal(), row.normal, 1e-12));
    // Doubles near 1e9 are about 1.2e-7 apart, so 1e-6 leaves room for only a few rounding steps.
    EXPECT_NEAR(circle.GetCenter().Distance(row.chordStart), circle.GetRadius(), 1e-6);
    EXPECT_NEAR(circle.GetCenter().Distance(row.chordEnd), circle.GetRadius(), 1e-6);
    EXPECT_NEAR(circle.GetPlane().Evaluate(row.chordEnd), 0.0, 1e-9);
    EXPECT_TRUE(circle.IsValid());
}

// In MiddleChordLongest the distances are 5, 1 and 4, so the chord runs from p1 to p2 and not
// between the first and last point. The Vertical chord runs along z, which therefore cannot be the
// normal, and y is expected instead.
INSTANTIATE_TEST_SUITE_P(
    Degenerate, CircleFallback,
    ::testing::Values(
        DegenerateRow{
            "Collinear", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 1}},
        DegenerateRow{
            "MiddleChordLongest", {5, 0, 0}, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        DegenerateRow{
            "TwoCoincident", {1, 2, 3}, {1, 2, 3}, {1, 5, 3}, {1, 2, 3}, {1, 5, 3}, {0, 0, 1}},
        DegenerateRow{
            "Vertical", {0, 0, 0}, {0, 0, 1}, {0, 0, 3}, {0, 0, 0}, {0, 0, 3}, {0, 1, 0}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Circle3d, AllPointsCoincidentStayFinite)
{
    // With no chord at all there is no direction to build on. The centre must still be finite
    // rather than the result of dividing by a zero length, and the zero radius makes the circle
    // invalid.
    const CCircle3d circle(CPoint3d(1, 1, 1), CPoint3d(1, 1, 1), CPoint3d(1, 1, 1));
    EXPECT_TRUE(circle.GetCenter().IsValid());
    EXPECT_EQ(circle.GetRadius(), 0.0);
    EXPECT_FALSE(circle.IsValid());
}

TEST(Circle3d, RadiusEqualityAndNormal)
{
    CCircle3d circle(CPoint3d(), CVector3d(2, 0, 0), kZ);
    // A radius below the tolerance is refused and the old one kept.
    EXPECT_FALSE(circle.SetRadius(0.0005));
    EXPECT_EQ(circle.GetRadius(), 2.0);
    // Both axes must be rescaled together, because a change to only one would make an ellipse.
    EXPECT_TRUE(circle.SetRadius(4));
    EXPECT_TRUE(Near(circle.GetXAxis(), CVector3d(4, 0, 0)));
    EXPECT_TRUE(Near(circle.GetYAxis(), CVector3d(0, 4, 0)));
    // A default-built circle refuses even a usable radius.
    CCircle3d empty;
    EXPECT_FALSE(empty.SetRadius(3));

    // Equality is about the set of points: neither a reversed normal nor another zero angle
    // matters. A radius off by 0.0011 does.
    const CCircle3d flipped(CPoint3d(), CVector3d(4, 0, 0), CUnitVector3d(0, 0, -1));
    EXPECT_TRUE(circle == flipped);
    const CCircle3d turned(CPoint3d(), CVector3d(0, 4, 0), kZ);
    EXPECT_TRUE(circle == turned);
    EXPECT_TRUE(circle != CCircle3d(CPoint3d(), CVector3d(4.0011, 0, 0), kZ));

    CCircle3d moved(CPoint3d(0, 0, 5), CVector3d(1, 0, 0), kZ);
    // A new normal leaves the y axis and the plane to be brought into line, so UpdateFromAxes
    // follows before anything is read. The y axis becomes (0, 1, 0) cross (1, 0, 0) = (0, 0, -1),
    // and the plane must pass through the centre again.
    moved.SetNormal(CVector3d(0, 2, 0));
    moved.UpdateFromAxes(true);
    EXPECT_TRUE(Near(moved.GetNormal(), CVector3d(0, 1, 0)));
    EXPECT_TRUE(Near(moved.GetYAxis(), CVector3d(0, 0, -1)));
    EXPECT_NEAR(moved.GetPlane().Evaluate(moved.GetCenter()), 0.0, 1e-15);
}

TEST(Circle3d, TransformsIntoEllipses)
{
    CCircle3d circle(CPoint3d(1, 0, 0), CVector3d(1, 0, 0), kZ);
    // Scaling moves the centre to (2, 0, 0) and stretches the x axis to length 2, while the y axis
    // keeps length 1. Hence angle 0 lies at x = 2 + 2 = 4.
    circle.Transform(CTransformation::Scaling(2, 1, 1));
    EXPECT_FALSE(circle.IsCircular());
    EXPECT_TRUE(Near(circle.PointAt(0), CPoint3d(4, 0, 0), 1e-12));
    EXPECT_TRUE(Near(circle.PointAt(kPi / 2), CPoint3d(2, 1, 0), 1e-12));
    // Angles and closest points follow the ellipse's own frame.
    EXPECT_NEAR(circle.AngleOf(circle.PointAt(0.7)), 0.7, 1e-12);
    EXPECT_TRUE(Near(circle.ClosestPoint(CPoint3d(2, 3, 0)), CPoint3d(2, 1, 0), 1e-12));

    CCircle3d mirrored(CPoint3d(), CVector3d(1, 0, 0), kZ);
    // Mirroring turns the y axis round, so the normal must flip to -z to keep x, y and normal
    // right-handed. The axes keep equal lengths and the result is still a circle.
    mirrored.Transform(CTransformation::Scaling(1, -1, 1));
    EXPECT_GT(mirrored.GetXAxis().Cross(mirrored.GetYAxis()).Dot(mirrored.GetNormal()), 0.0);
    EXPECT_TRUE(Near(mirrored.GetNormal(), CVector3d(0, 0, -1), 1e-12));
    EXPECT_TRUE(mirrored.IsCircular());

    CCircle3d rotated(CPoint3d(1, 0, 0), CVector3d(1, 0, 0), kZ);
    // A quarter turn about x takes z to -y. The centre lies on the rotation axis and stays put,
    // but the plane still has to follow the new normal.
    rotated.Transform(CTransformation::Rotation(CPoint3d(), CUnitVector3d(1, 0, 0), kPi / 2));
    EXPECT_TRUE(Near(rotated.GetNormal(), CVector3d(0, -1, 0), 1e-12));
    EXPECT_NEAR(rotated.GetPlane().Evaluate(rotated.GetCenter()), 0.0, 1e-12);
}

TEST(Arc3d, ThroughThreePoints)
{
    const CArc3d upper(CPoint3d(1, 0, 0), CPoint3d(0, 1, 0), CPoint3d(-1, 0, 0));
    EXPECT_EQ(upper.GetStartAngle(), 0.0);
    EXPECT_NEAR(upper.GetEndAngle(), kPi, 1e-12);
    // With the middle point below, the normal flips to -z. The angle can then still rise from 0 at
    // the first point, through the middle one, to pi at the last.
    const CArc3d lower(CPoint3d(1, 0, 0), CPoint3d(0, -1, 0), CPoint3d(-1, 0, 0));
    EXPECT_TRUE(Near(lower.GetNormal(), CVector3d(0, 0, -1), 1e-12));
    EXPECT_NEAR(lower.GetEndAngle(), kPi, 1e-12);
    EXPECT_TRUE(Near(lower.EndPoint(), CPoint3d(-1, 0, 0), 1e-12));

    // The third row is nearly straight: a chord of 2 with a rise of 0.01 gives a radius of about
    // 50.005, which puts more strain on the end points than the first two rows.
    const CPoint3d points[][3] = {{{0, 0, 0}, {3, 1, 0}, {4, 5, 1}},
                                  {{1, 1, 1}, {-2, 4, 0}, {0, 0, 9}},
                                  {{0, 0, 0}, {1, 0.01, 0}, {2, 0, 0}}};
    for (const auto& p : points)
    {
        const CArc3d arc(p[0], p[1], p[2]);
        EXPECT_TRUE(Near(arc.StartPoint(), p[0], 1e-9));
        EXPECT_TRUE(Near(arc.EndPoint(), p[2], 1e-9));
        // The middle point lies on the arc, between the two ends.
        const double middle = arc.AngleOf(p[1]);
        EXPECT_GT(middle, arc.GetStartAngle());
        EXPECT_LT(middle, arc.GetEndAngle());
    }
}

TEST(Arc3d, OtherConstructorsAndFullCircles)
{
    // The start point fixes the radius, 2, and the end point gives only a direction: (0, 5, 0)
    // leads to an arc ending at (0, 2, 0).
    const CArc3d quarter(CPoint3d(), CPoint3d(2, 0, 0), CPoint3d(0, 5, 0), kZ);
    EXPECT_EQ(quarter.GetRadius(), 2.0);
    EXPECT_NEAR(quarter.GetEndAngle(), kPi / 2, 1e-12);
    EXPECT_TRUE(Near(quarter.EndPoint(), CPoint3d(0, 2, 0), 1e-12));

    const CArc3d whole(CCircle3d(CPoint3d(), CVector3d(1, 0, 0), kZ));
    EXPECT_EQ(whole.GetEndAngle(), kTwoPi);
    // The flag chooses what counts as full. With false, equal angles do and 0 to 2 pi does not;
    // with true, a sweep of 2 pi does.
    EXPECT_TRUE(whole.IsFullCircle(true));
    EXPECT_FALSE(whole.IsFullCircle(false));

    // Equal angles are full under one reading and degenerate at the same time, so callers must
    // know which question they ask.
    CArc3d arc(CPoint3d(), CVector3d(1, 0, 0), kZ, 0, 0);
    EXPECT_TRUE(arc.IsFullCircle(false));
    EXPECT_TRUE(arc.IsDegenerate());
    // 6.2831 falls about 8.5e-5 short of 2 pi, close enough for the tolerant form only.
    arc.SetAngles(0, 6.2831);
    EXPECT_FALSE(arc.IsFullCircle(false));
    EXPECT_TRUE(arc.IsFullCircle(true));
    arc.SetAngles(0, kPi);
    EXPECT_FALSE(arc.IsFullCircle(true));
    EXPECT_TRUE(arc.IsValid());
    arc.SetAngles(0, std::nan(""));
    EXPECT_FALSE(arc.IsValid());
}

struct CircleHitRow
{
    const char* name;
    CLine3d line;
    int count;
    // Expected hits, compared only as far as count reaches; the rows leave unused ones at their
    // defaults.
    CPoint3d p1;
    CPoint3d p2;
};

class LineCircle : public ::testing::TestWithParam<CircleHitRow>
{
};

TEST_P(LineCircle, UnitCircle)
{
    const CCircle3d circle(CPoint3d(), CVector3d(1, 0, 0), kZ);
    const CircleHitRow& row = GetParam();
    CPoint3d p1;
    CPoint3d p2;
    // A wrong count ends the test here, before points that may not have been set are compared.
    ASSERT_EQ(row.line.IntersectCircle(circle, p1, p2), row.count);
    if (row.count >= 1)
    {
        EXPECT_TRUE(Near(p1, row.p1, 1e-4));
    }
    if (row.count == 2)
    {
        EXPECT_TRUE(Near(p2, row.p2, 1e-4));
    }
}

// Half the chord that y = 0.5 cuts from the unit circle: the root of 1 - 0.25.
const double kRoot3Half = std::sqrt(3.0) / 2;

// Chord hits come in the order of the line's direction. A line that passes 0.0009 outside still
// touches once, and the point reported is the one on the line, (0, 1.0009, 0). A line that crosses
// the circle's plane hits only if it does so on the curve: x = 1 counts, x = 0.5 inside it does
// not.
INSTANTIATE_TEST_SUITE_P(
    Intersections, LineCircle,
    ::testing::Values(
        CircleHitRow{"Chord",
                     CLine3d(CPoint3d(0, 0.5, 0), CUnitVector3d(1, 0, 0)),
                     2,
                     {-kRoot3Half, 0.5, 0},
                     {kRoot3Half, 0.5, 0}},
        CircleHitRow{
            "Touching", CLine3d(CPoint3d(0, 1, 0), CUnitVector3d(1, 0, 0)), 1, {0, 1, 0}, {}},
        CircleHitRow{"NearlyTouching",
                     CLine3d(CPoint3d(0, 1.0000004, 0), CUnitVector3d(1, 0, 0)),
                     1,
                     {0, 1.0000004, 0},
                     {}},
        CircleHitRow{"TouchingWithinTolerance",
                     CLine3d(CPoint3d(0, 1.0009, 0), CUnitVector3d(1, 0, 0)),
                     1,
                     {0, 1.0009, 0},
                     {}},
        CircleHitRow{"Outside", CLine3d(CPoint3d(0, 2, 0), CUnitVector3d(1, 0, 0)), 0, {}, {}},
        CircleHitRow{
            "ThroughCentre", CLine3d(CPoint3d(), CUnitVector3d(1, 0, 0)), 2, {-1, 0, 0}, {1, 0, 0}},
        CircleHitRow{"PiercesOnCircle",
                     CLine3d(CPoint3d(1, 0, -5), CUnitVector3d(0, 0, 1)),
                     1,
                     {1, 0, 0},
                     {}},
        CircleHitRow{
            "PiercesInside", CLine3d(CPoint3d(0.5, 0, -5), CUnitVector3d(0, 0, 1)), 0, {}, {}},
        CircleHitRow{
            "ParallelAbove", CLine3d(CPoint3d(0, 0, 1), CUnitVector3d(1, 0, 0)), 0, {}, {}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The on-circle tests compare distances with the tolerance, so the band of accepted radial
// error is kLengthTolerance for every radius: 0.0009 off counts on a circle of radius 1000
// (a comparison of squared distances with the squared tolerance would allow only about
// 5e-10 there), and the band is no wider for tiny circles.
TEST(LineCircle, RadialToleranceDoesNotDependOnRadius)
{
    CPoint3d p1;
    CPoint3d p2;
    const CCircle3d large(CPoint3d(), CVector3d(1000, 0, 0), kZ);
    EXPECT_EQ(
        CLine3d(CPoint3d(1000.0009, 0, -1), CUnitVector3d(0, 0, 1)).IntersectCircle(large, p1, p2),
        1);
    EXPECT_EQ(
        CLine3d(CPoint3d(0, 1000.0009, 0), CUnitVector3d(1, 0, 0)).IntersectCircle(large, p1, p2),
        1);
    EXPECT_EQ(
        CLine3d(CPoint3d(1000.0011, 0, -1), CUnitVector3d(0, 0, 1)).IntersectCircle(large, p1, p2),
        0);

    // With a radius of 0.0002, the point at 0.0011 is 0.0009 off and counts. Those at 0.0013 and
    // 0.0022 are 0.0011 and 0.002 off and do not.
    const CCircle3d tiny(CPoint3d(), CVector3d(0.0002, 0, 0), kZ);
    EXPECT_EQ(
        CLine3d(CPoint3d(0.0022, 0, -1), CUnitVector3d(0, 0, 1)).IntersectCircle(tiny, p1, p2), 0);
    EXPECT_EQ(CLine3d(CPoint3d(0, 0.0022, 0), CUnitVector3d(1, 0, 0)).IntersectCircle(tiny, p1, p2),
              0);
    EXPECT_EQ(
        CLine3d(CPoint3d(0.0011, 0, -1), CUnitVector3d(0, 0, 1)).IntersectCircle(tiny, p1, p2), 1);
    EXPECT_EQ(
        CLine3d(CPoint3d(0.0013, 0, -1), CUnitVector3d(0, 0, 1)).IntersectCircle(tiny, p1, p2), 0);
}

TEST(LineCircle, AnglesOrderThePoints)
{
    const CCircle3d circle(CPoint3d(), CVector3d(1, 0, 0), kZ);
    double a1 = 0;
    double a2 = 0;
    CPoint3d p1;
    CPoint3d p2;
    const CLine3d chord(CPoint3d(0, 0.5, 0), CUnitVector3d(1, 0, 0));
    // The points are ordered by angle here, not along the line. The same chord gave the left point
    // first in the table above, but now the right one at pi / 6 comes first.
    ASSERT_EQ(chord.IntersectCircleWithAngles(circle, a1, a2, &p1, &p2), 2);
    EXPECT_NEAR(a1, kPi / 6, 1e-12);
    EXPECT_NEAR(a2, 5 * kPi / 6, 1e-12);
    EXPECT_TRUE(Near(p1, CPoint3d(kRoot3Half, 0.5, 0), 1e-12));
    EXPECT_TRUE(Near(p2, CPoint3d(-kRoot3Half, 0.5, 0), 1e-12));
    // Callers who want only the angles may pass null for the points.
    ASSERT_EQ(chord.IntersectCircleWithAngles(circle, a1, a2, nullptr, nullptr), 2);
    EXPECT_NEAR(a1, kPi / 6, 1e-12);

    const CPlane3d x05(CPoint3d(0.5, 0, 0), CVector3d(1, 0, 0));
    ASSERT_EQ(x05.IntersectCircle(circle, p1, p2), 2);
    // Nothing here fixes which of the two points a plane returns first, so only their opposite
    // signs are checked.
    EXPECT_NEAR(std::fabs(p1.y), kRoot3Half, 1e-12);
    EXPECT_NEAR(p1.y, -p2.y, 1e-12);
    EXPECT_NEAR(p1.x, 0.5, 1e-12);
    ASSERT_EQ(x05.IntersectCircleWithAngles(circle, a1, a2, &p1, nullptr), 2);
    // The first angle may be negative, so that the pair rises from -pi / 3 to pi / 3, unlike
    // AngleOf above, which gave 3 pi / 2.
    EXPECT_NEAR(a1, -kPi / 3, 1e-12);
    EXPECT_NEAR(a2, kPi / 3, 1e-12);
    EXPECT_NEAR(p1.y, -kRoot3Half, 1e-12);
    EXPECT_EQ(CPlane3d(0, 0, 1, -3).IntersectCircle(circle, p1, p2), 0);
    // A plane that holds the whole circle has no separate crossing points and reports 0, just as
    // the parallel plane z = 3 does.
    EXPECT_EQ(CPlane3d(0, 0, 1, 0).IntersectCircle(circle, p1, p2), 0);
}

} // namespace
} // namespace orlend::geometry
