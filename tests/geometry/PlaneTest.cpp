/*
 * Checks planes stored as coefficients of ax + by + cz + d = 0, where the sign of the normal
 * matters: it decides which side is in front. The cases cover construction, choosing a canonical
 * orientation, moving, box and segment classification, fitting to points, and finding the common
 * point of several planes. Winding order of the input points sets the direction of the normal in
 * the fitting tests. Failure cases also pin down whether the target is left untouched or
 * overwritten.
 */
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPlaneBuilder.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

using testing::Near;

::testing::AssertionResult PlaneIs(const CPlane3d& plane, double a, double b, double c, double d,
                                   double tolerance = 1e-12)
{
    // The comparison is signed, so the same surface with a reversed normal does not match.
    if (std::fabs(plane.a() - a) <= tolerance && std::fabs(plane.b() - b) <= tolerance &&
        std::fabs(plane.c() - c) <= tolerance && std::fabs(plane.d() - d) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "plane (" << plane.a() << ", " << plane.b() << ", "
                                         << plane.c() << ", " << plane.d() << ")";
}

const CBoundingBox3d kUnitBox(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));

TEST(Plane3d, Constructors)
{
    EXPECT_TRUE(PlaneIs(CPlane3d(), 0, 0, 1, 0));
    // The four-number constructor scales by the normal's length: (0,0,2,-4) is divided by 2. A
    // zero normal cannot be scaled, so the next line expects its d of 5 to stay as given.
    EXPECT_TRUE(PlaneIs(CPlane3d(0, 0, 2, -4), 0, 0, 1, -2));
    EXPECT_TRUE(PlaneIs(CPlane3d(0, 0, 0, 5), 0, 0, 0, 5));
    EXPECT_TRUE(
        PlaneIs(CPlane3d(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(0, 1, 0)), 0, 0, 1, 0));
    // Collinear points span no plane, and the result is four zeros. Callers can recognise this by
    // testing the normal.
    const CPlane3d collinear(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(2, 0, 0));
    EXPECT_TRUE(PlaneIs(collinear, 0, 0, 0, 0));
    EXPECT_FALSE(collinear.GetNormal().IsNonZero());
    // Point and normal: the normal is taken as given.
    EXPECT_TRUE(PlaneIs(CPlane3d(CPoint3d(0, 0, 1), CVector3d(0, 0, 2)), 0, 0, 2, -2));
}

// Coefficients before and after Canonicalize.
struct CanonicalRow
{
    const char* name;
    double in[4];
    double out[4];
};

class PlaneCanonical : public ::testing::TestWithParam<CanonicalRow>
{
};

TEST_P(PlaneCanonical, ReversesByTheFirstDecisiveTest)
{
    const CanonicalRow& row = GetParam();
    CPlane3d plane;
    plane.SetCoefficients(row.in[0], row.in[1], row.in[2], row.in[3]);
    // Read before Canonicalize, so this shows that GetCanonicalNormal works out the orientation by
    // itself from a plane not yet reversed.
    const CUnitVector3d normal = plane.GetCanonicalNormal();
    plane.Canonicalize();
    EXPECT_TRUE(PlaneIs(plane, row.out[0], row.out[1], row.out[2], row.out[3]));
    EXPECT_TRUE(Near(normal, plane.GetNormal()));
}

// A clearly negative d reverses the plane: (0,0,1,-2) becomes (0,0,-1,2). When d is within
// tolerance of zero its sign is ignored and the normal decides, which is why facing -Y with d =
// 0.0005 flips to +Y and leaves d at -0.0005.
INSTANTIATE_TEST_SUITE_P(
    Orientation, PlaneCanonical,
    ::testing::Values(CanonicalRow{"NegativeD", {0, 0, 1, -2}, {0, 0, -1, 2}},
                      CanonicalRow{"ThroughOriginFacingDown", {0, 0, -1, 0}, {0, 0, 1, 0}},
                      CanonicalRow{"ThroughOriginFacingMinusX", {-1, 0, 0, 0}, {1, 0, 0, 0}},
                      CanonicalRow{
                          "NearOriginFacingMinusY", {0, -1, 0, 0.0005}, {0, 1, 0, -0.0005}},
                      CanonicalRow{"NearOriginFacingPlusZ", {0, 0, 1, 0.0005}, {0, 0, 1, 0.0005}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Plane3d, EqualityPointsAndCoordinates)
{
    const CPlane3d up(0, 0, 1, -2);
    const CPlane3d down(0, 0, -1, 2);
    // The second argument demands equal orientation. With false, a plane and its reverse are
    // equal.
    EXPECT_TRUE(up.IsEqual(down, false, 0.001));
    EXPECT_FALSE(up.IsEqual(down, true, 0.001));
    EXPECT_TRUE(CPlane3d(0, 0, 1, 0).IsEqual(CPlane3d(0, 0, -1, 0.0005), false, 0.001));
    EXPECT_TRUE(Near(up.GetPointOnPlane(), CPoint3d(0, 0, 2)));
    // An offset within tolerance of zero yields the origin itself, not (0, 0, 0.0005).
    EXPECT_TRUE(Near(CPlane3d(0, 0, 1, -0.0005).GetPointOnPlane(), CPoint3d(0, 0, 0)));

    // Both orientations of the same plane give the same plane coordinates.
    const CPoint3d p(3, 4, 2);
    const CPoint2d a = up.ToPlaneCoordinates(p);
    const CPoint2d b = down.ToPlaneCoordinates(p);
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    // The in-plane axes are not fixed by this test, only that lengths survive: the point is 5 from
    // the Z axis, since 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(a.x * a.x + a.y * a.y, 25.0);

    EXPECT_TRUE(Near(up.ProjectPoint(CPoint3d(1, 1, 7)), CPoint3d(1, 1, 2)));
    // The projected vector (3,0,0) is returned at unit length. A vector along the normal leaves
    // nothing to scale and gives zero.
    EXPECT_TRUE(Near(up.ProjectVector(CVector3d(3, 0, 4)), CVector3d(1, 0, 0)));
    EXPECT_FALSE(up.ProjectVector(CVector3d(0, 0, 4)).IsNonZero());
    EXPECT_DOUBLE_EQ(up.Evaluate(CPoint3d(0, 0, -1)), -3.0);
    EXPECT_TRUE(CPoint3d(5, 5, 2.0009).IsOnPlane(up));
    EXPECT_FALSE(CPoint3d(5, 5, 2.0011).IsOnPlane(up));
    // A distance of exactly 0.001 is already off the plane, so the comparison is strict.
    EXPECT_FALSE(CPoint3d(5, 5, 0.001).IsOnPlane(CPlane3d()));
}

TEST(Plane3d, Moving)
{
    CPlane3d plane(0, 0, 1, -2);
    // Offset moves the plane along its own normal, from z = 2 to z = 3, so d drops by 1.
    plane.Offset(1);
    EXPECT_TRUE(PlaneIs(plane, 0, 0, 1, -3));
    // Only the part of the shift along the normal changes d. The 5s in x and y slide the plane
    // within itself, and the 1 in z takes d from -3 to -4.
    plane += CVector3d(5, 5, 1);
    EXPECT_TRUE(PlaneIs(plane, 0, 0, 1, -4));
    plane -= CVector3d(0, 0, 2);
    EXPECT_TRUE(PlaneIs(plane, 0, 0, 1, -2));
    plane.Reverse();
    EXPECT_TRUE(PlaneIs(plane, 0, 0, -1, 2));
}

// A plane and the expected answers for the unit box. Classification 1 means the box is in front, 2
// behind and 3 touching or crossed; behind is true exactly in the rows classified 2.
struct BoxRow
{
    const char* name;
    CPlane3d plane;
    int classification;
    bool behind;
};

class PlaneBox : public ::testing::TestWithParam<BoxRow>
{
};

TEST_P(PlaneBox, UnitBox)
{
    EXPECT_EQ(GetParam().plane.ClassifyBox(kUnitBox), GetParam().classification);
    EXPECT_EQ(GetParam().plane.IsBoxBehind(kUnitBox), GetParam().behind);
}

// The point-and-normal constructor keeps the normal's length, so the diagonal must already have
// unit length for distances to be right.
const CVector3d kDiagonal = CUnitVector3d(1, 1, 1);

// Touching at z = 1 gives 3 and does not count as behind. In ObliqueDecidedByCorners the plane is
// x + y + z = 3.6, and the nearest corner (1,1,1) sums to 3, so the box is still wholly behind.
INSTANTIATE_TEST_SUITE_P(
    Classification, PlaneBox,
    ::testing::Values(
        BoxRow{"AboveAtZ2", CPlane3d(0, 0, 1, -2), 2, true},
        BoxRow{"TouchingAtZ1", CPlane3d(0, 0, 1, -1), 3, false},
        BoxRow{"BelowAtZMinus1", CPlane3d(0, 0, 1, 1), 1, false},
        BoxRow{"FacingDownBelow", CPlane3d(0, 0, -1, -2), 2, true},
        BoxRow{"FacingMinusXBeyond", CPlane3d(-1, 0, 0, -1.5), 2, true},
        BoxRow{"ObliqueDecidedByDiagonal", CPlane3d(CPoint3d(2, 2, 2), kDiagonal), 2, true},
        BoxRow{"ObliqueDecidedByCorners", CPlane3d(CPoint3d(1.2, 1.2, 1.2), kDiagonal), 2, true},
        BoxRow{"ObliqueThroughCentre", CPlane3d(CPoint3d(0.5, 0.5, 0.5), kDiagonal), 3, false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Plane3d, ClipSegment)
{
    const CPlane3d ground;
    CPoint3d a(0, 0, -1);
    CPoint3d b(0, 0, 1);
    // ClipSegment keeps the part behind the plane and returns 0 when it cuts. The end in front is
    // moved onto the plane, whichever of the two it is.
    EXPECT_EQ(ground.ClipSegment(a, b), 0);
    EXPECT_TRUE(Near(a, CPoint3d(0, 0, -1)));
    EXPECT_TRUE(Near(b, CPoint3d(0, 0, 0)));

    a.Set(0, 0, 3);
    b.Set(4, 0, -1);
    // The height falls from 3 to -1, so the crossing lies 3/4 of the way along and a moves to x =
    // 3.
    EXPECT_EQ(ground.ClipSegment(a, b), 0);
    EXPECT_TRUE(Near(a, CPoint3d(3, 0, 0)));

    a.Set(0, 0, 1);
    b.Set(0, 0, 2);
    // A result of 1 means the segment is wholly in front. The -1 below means it is wholly behind,
    // and an end lying on the plane does not change that.
    EXPECT_EQ(ground.ClipSegment(a, b), 1);
    a.Set(0, 0, -1);
    b.Set(0, 0, 0);
    EXPECT_EQ(ground.ClipSegment(a, b), -1);
    EXPECT_TRUE(Near(b, CPoint3d(0, 0, 0)));
}

TEST(Plane3d, FitToSquares)
{
    std::vector<CPoint3d> square{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    CPlane3d plane;
    // The points run counter-clockwise seen from +Z, so the normal points up. The reversed list
    // gives the same plane facing down.
    EXPECT_TRUE(plane.FitToPoints(4, square.data()));
    EXPECT_TRUE(PlaneIs(plane, 0, 0, 1, -5));

    const std::vector<CPoint3d> reversed(square.rbegin(), square.rend());
    EXPECT_TRUE(plane.FitToPoints(4, reversed.data()));
    EXPECT_TRUE(PlaneIs(plane, 0, 0, -1, 5));

    // Every point lies within 0.0005 of the fitted plane.
    square[2].z = 5.002;
    EXPECT_TRUE(plane.FitToPoints(4, square.data()));
    // Not planar: the fit is stored and the result is false.
    square[2].z = 5.01;
    // Raising one corner by 0.01 leaves the corners a quarter of that, 0.0025, from the fitted
    // plane, which is beyond the tolerance.
    EXPECT_FALSE(plane.FitToPoints(4, square.data()));
    EXPECT_NEAR(plane.c(), 1.0, 1e-4);
    EXPECT_NEAR(plane.d(), -5.0, 0.01);

    // Too few points or collinear ones must leave the plane as it was, unlike the non-planar case
    // above. Comparing with tolerance 0.0 and equal orientation checks that nothing was written.
    const CPlane3d before = plane;
    EXPECT_FALSE(plane.FitToPoints(2, square.data()));
    EXPECT_TRUE(plane.IsEqual(before, true, 0.0));
    const std::vector<CPoint3d> line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    EXPECT_FALSE(plane.FitToPoints(4, line.data()));
    EXPECT_TRUE(plane.IsEqual(before, true, 0.0));
}

TEST(Plane3d, FitChoosesTheDominantAxis)
{
    // Vertical wall x = 2, wound to face -X.
    const std::vector<CPoint3d> wall{{2, 0, 0}, {2, 0, 1}, {2, 1, 1}, {2, 1, 0}};
    CPlane3d plane;
    // On this wall z is not a function of x and y, so the fit has to solve for x instead. The
    // order runs up Z and then along Y, and Z x Y = -X gives the normal.
    EXPECT_TRUE(plane.FitToPoints(4, wall.data()));
    EXPECT_TRUE(PlaneIs(plane, -1, 0, 0, 2));
    // Wall y = -3 facing +Y.
    const std::vector<CPoint3d> side{{0, -3, 0}, {0, -3, 1}, {1, -3, 1}, {1, -3, 0}};
    EXPECT_TRUE(plane.FitToPoints(4, side.data()));
    EXPECT_TRUE(PlaneIs(plane, 0, 1, 0, 3));
}

TEST(Plane3d, FromPolygon)
{
    const std::vector<CPoint3d> square{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    CPlane3d plane;
    ASSERT_TRUE(plane.SetFromPolygon(square.data(), 4));
    EXPECT_TRUE(PlaneIs(plane, 0, 0, 1, -2));
    const std::vector<CPoint3d> reversed(square.rbegin(), square.rend());
    ASSERT_TRUE(plane.SetFromPolygon(reversed.data(), 4));
    EXPECT_TRUE(PlaneIs(plane, 0, 0, -1, 2));
    // An L-shaped polygon, counter-clockwise about +Y seen from +Y (x -> z order).
    const std::vector<CPoint3d> ell{{0, 0, 0}, {0, 0, 2}, {1, 0, 2},
                                    {1, 0, 1}, {2, 0, 1}, {2, 0, 0}};
    ASSERT_TRUE(plane.SetFromPolygon(ell.data(), 6));
    // The L covers 2 + 1 = 3 square units. The area vector is twice that long, so dividing by 6
    // gives the unit normal. The notch must not upset the direction.
    EXPECT_TRUE(Near(plane.GetNormal(), PolygonAreaVector(ell.data(), 6) / 6.0));

    const std::vector<CPoint3d> same{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    // Coincident and collinear points enclose no area, so no normal can be formed.
    EXPECT_FALSE(plane.SetFromPolygon(same.data(), 3));
    const std::vector<CPoint3d> collinear{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(plane.SetFromPolygon(collinear.data(), 3));
}

TEST(Plane3d, AreaVector)
{
    const std::vector<CPoint3d> square{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    // The vector's length is twice the area: a 2 by 2 square gives 8, not 4. Two points give zero.
    EXPECT_TRUE(Near(PolygonAreaVector(square.data(), 4), CVector3d(0, 0, 8)));
    EXPECT_FALSE(PolygonAreaVector(square.data(), 2).IsNonZero());
}

TEST(PlanesIntersection, ThreeAndMorePlanes)
{
    const std::vector<CPlane3d> planes{CPlane3d(1, 0, 0, -1), CPlane3d(0, 1, 0, -2),
                                       CPlane3d(0, 0, 1, -3)};
    CPoint3d p;
    EXPECT_TRUE(p.SetToPlanesIntersection(planes));
    EXPECT_TRUE(Near(p, CPoint3d(1, 2, 3)));
    // Two planes meet in a line at best, so fewer than three are refused.
    EXPECT_FALSE(p.SetToPlanesIntersection(2, planes.data()));

    // Four oblique planes through one point: an over-determined system that still meets.
    const CPoint3d target(1, -2, 0.5);
    std::vector<CPlane3d> oblique;
    for (const CVector3d& n :
         {CVector3d(1, 1, 0), CVector3d(0, 1, 1), CVector3d(1, 0, 1), CVector3d(1, -1, 2)})
    {
        oblique.emplace_back(target, CUnitVector3d(n));
    }
    EXPECT_TRUE(p.SetToPlanesIntersection(oblique));
    EXPECT_TRUE(Near(p, target));

    // Three parallel planes have no common point.
    const std::vector<CPlane3d> parallel{CPlane3d(1, 0, 0, 0), CPlane3d(1, 0, 0, -1),
                                         CPlane3d(1, 0, 0, -2)};
    // A false result must be expected whenever the normals do not span all three directions, even
    // with enough planes.
    EXPECT_FALSE(p.SetToPlanesIntersection(parallel));
    // Four planes that miss each other's meeting point: a point is stored, but false.
    oblique.emplace_back(CPoint3d(0, 0, 7), CUnitVector3d(0, 0, 1));
    EXPECT_FALSE(p.SetToPlanesIntersection(oblique));
    // No plane has an x term: the first pivot is zero.
    const std::vector<CPlane3d> noX{CPlane3d(0, 1, 0, 0), CPlane3d(0, 0, 1, 0),
                                    CPlane3d(0, 1, 1, 0)};
    // These planes share the whole X axis, so no single point can be chosen.
    EXPECT_FALSE(p.SetToPlanesIntersection(noX));
}

// The state counts the points kept so far. A repeated or collinear point is skipped but AddPoint
// still returns true; it returns false once three points have fixed the plane.
TEST(PlaneBuilder, SkipsRepeatedAndCollinearPoints)
{
    CPlaneBuilder builder;
    CPlane3d plane;
    EXPECT_FALSE(builder.GetPlane(plane));
    EXPECT_TRUE(builder.AddPoint(CPoint3d(0, 0, 0)));
    // Only 0.0005 from the first point, so it counts as a repeat and the state stays 1.
    EXPECT_TRUE(builder.AddPoint(CPoint3d(0, 0, 0.0005)));
    EXPECT_EQ(builder.GetState(), 1);
    EXPECT_TRUE(builder.AddPoint(CPoint3d(1, 0, 0)));
    EXPECT_TRUE(builder.AddPoint(CPoint3d(2, 0, 0)));
    EXPECT_EQ(builder.GetState(), 2);
    EXPECT_FALSE(builder.GetPlane(plane));
    // The first point off the line through (0,0,0) and (1,0,0) completes the plane. The order of
    // the three kept points makes the normal point to +Z.
    EXPECT_TRUE(builder.AddPoint(CPoint3d(1, 1, 0)));
    EXPECT_EQ(builder.GetState(), 3);
    ASSERT_TRUE(builder.GetPlane(plane));
    EXPECT_TRUE(PlaneIs(plane, 0, 0, 1, 0));
    EXPECT_FALSE(builder.AddPoint(CPoint3d(5, 5, 5)));
}

} // namespace
} // namespace orlend::geometry
