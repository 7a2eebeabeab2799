#include "geometry/TriangleClipper.h"

#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

using Triangle = TriangleClipper::Triangle;
using testing::Near;

std::vector<CPoint3d> CornerPoints()
{
    return {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
}

struct ClipCase
{
    const char* name;
    std::vector<AxisClipPlane> planes;
    std::vector<Triangle> triangles;
    std::vector<CPoint3d> addedPoints; // appended after the three corners
};

class ClipOneTriangle : public ::testing::TestWithParam<ClipCase>
{
};

// The triangle (0,0,0), (2,0,0), (0,2,0) clipped by single planes: the exact pieces, the
// order of the appended crossing points and the corner order of every piece.
TEST_P(ClipOneTriangle, GivesThePiecesAndCrossingPoints)
{
    const ClipCase& c = GetParam();
    std::vector<CPoint3d> points = CornerPoints();
    TriangleClipper clipper(points, c.planes);
    std::vector<Triangle> output{{7, 7, 7}}; // earlier content stays
    clipper.Clip({0, 1, 2}, output);

    ASSERT_EQ(output.size(), c.triangles.size() + 1);
    EXPECT_EQ(output[0], (Triangle{7, 7, 7}));
    for (size_t i = 0; i < c.triangles.size(); ++i)
    {
        EXPECT_EQ(output[i + 1], c.triangles[i]) << "piece " << i;
    }
    ASSERT_EQ(points.size(), 3 + c.addedPoints.size());
    for (size_t i = 0; i < c.addedPoints.size(); ++i)
    {
        EXPECT_TRUE(Near(points[3 + i], c.addedPoints[i])) << "point " << 3 + i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clipper, ClipOneTriangle,
    ::testing::Values(
        ClipCase{"OneCornerOutside",
                 {{false, 1.0, 0}},
                 {{0, 3, 4}, {2, 0, 5}},
                 {{1, 0, 0}, {1, 1, 0}, {1, 1, 0}}},
        ClipCase{"OneCornerInside", {{true, 1.0, 0}}, {{1, 3, 4}}, {{1, 1, 0}, {1, 0, 0}}},
        ClipCase{"TwoInsideOnY",
                 {{false, 1.0, 1}},
                 {{1, 3, 4}, {0, 1, 5}},
                 {{1, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
        ClipCase{"WhollyKept", {{false, 5.0, 0}}, {{0, 1, 2}}, {}},
        ClipCase{"WhollyOutside", {{true, 5.0, 1}}, {}, {}},
        // In the plane: points on the plane are inside, whichever side is kept.
        ClipCase{"InPlaneBelow", {{false, 0.0, 2}}, {{0, 1, 2}}, {}},
        ClipCase{"InPlaneAbove", {{true, 0.0, 7}}, {{0, 1, 2}}, {}},
        // Touching the plane at corner 1 only: a zero-area piece at that corner is kept.
        ClipCase{"TouchingCorner", {{true, 2.0, 0}}, {{1, 3, 4}}, {{2, 0, 0}, {2, 0, 0}}},
        ClipCase{"NoPlanes", {}, {{0, 1, 2}}, {}}),
    [](const ::testing::TestParamInfo<ClipCase>& paramInfo)
    { return std::string(paramInfo.param.name); });

double Area(const std::vector<CPoint3d>& points, const Triangle& t)
{
    return 0.5 * (points[t[1]] - points[t[0]]).Cross(points[t[2]] - points[t[0]]).Length();
}

// Signed area about +Z: positive for the counter-clockwise input and all its pieces.
double SignedArea(const std::vector<CPoint3d>& points, const Triangle& t)
{
    return 0.5 * (points[t[1]] - points[t[0]]).Cross(points[t[2]] - points[t[0]]).z;
}

TEST(TriangleClipper, BoxClipper2DCoversTheTrianglesPartInsideTheSquare)
{
    // The hypotenuse x + y = 1 halves the unit square.
    std::vector<CPoint3d> points{{-1, -1, 3}, {2, -1, 3}, {-1, 2, 3}};
    CBoundingBox2d box;
    box.Add(CPoint2d(0, 0));
    box.Add(CPoint2d(1, 1));
    TriangleClipper2D clipper(points, box);
    std::vector<Triangle> pieces;
    clipper.Clip({0, 1, 2}, pieces);
    double area = 0.0;
    for (const Triangle& t : pieces)
    {
        EXPECT_GE(SignedArea(points, t), -1e-12);
        area += Area(points, t);
        for (uint32_t i : t)
        {
            EXPECT_TRUE(points[i].x >= -1e-12 && points[i].x <= 1 + 1e-12) << points[i];
            EXPECT_TRUE(points[i].y >= -1e-12 && points[i].y <= 1 + 1e-12) << points[i];
            EXPECT_EQ(points[i].z, 3.0); // z is not limited
        }
    }
    EXPECT_NEAR(area, 0.5, 1e-12);
}

TEST(TriangleClipper, BoxClipper3DKeepsThePartInsideTheCube)
{
    // A large triangle in the plane z = x, through the cube [0, 1]^3: inside it is the
    // unit square stretched by sqrt(2) along x.
    std::vector<CPoint3d> points{{-5, -5, -5}, {5, -5, 5}, {0, 10, 0}};
    TriangleClipper3D clipper(points, CBoundingBox3d(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1)));
    std::vector<Triangle> pieces;
    clipper.Clip({0, 1, 2}, pieces);
    double area = 0.0;
    for (const Triangle& t : pieces)
    {
        area += Area(points, t);
        for (uint32_t i : t)
        {
            EXPECT_TRUE(CBoundingBox3d(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1)).Contains(points[i]));
        }
    }
    EXPECT_NEAR(area, std::sqrt(2.0), 1e-12);
}

TEST(TriangleClipper, AxisPlaneIntersection)
{
    const AxisClipPlane plane{true, 1.0, 1};
    EXPECT_TRUE(Near(plane.Intersect(CPoint3d(0, 0, 0), CPoint3d(4, 4, 8)), CPoint3d(1, 1, 2)));
    const CPoint3d parallel = plane.Intersect(CPoint3d(0, 3, 0), CPoint3d(4, 3, 8));
    EXPECT_TRUE(std::isinf(parallel.x) && parallel.x > 0);
    EXPECT_TRUE(std::isinf(parallel.y) && std::isinf(parallel.z));
    EXPECT_TRUE(plane.IsInside(CPoint3d(0, 1, 0)));
    EXPECT_FALSE(plane.IsInside(CPoint3d(0, 0.999, 0)));
}

TEST(TriangleClipper, CornerBeyondThePointListThrows)
{
    std::vector<CPoint3d> points = CornerPoints();
    TriangleClipper clipper(points);
    clipper.AddPlane({false, 1.0, 0});
    std::vector<Triangle> output;
    EXPECT_THROW(clipper.Clip({0, 1, 3}, output), std::out_of_range);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(points.size(), 3u);
}

} // namespace
} // namespace orlend::geometry
