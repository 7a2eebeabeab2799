/*
 * Checks how the polygon mesh merges nearby points, builds polygons from indices or from points,
 * stores normals and texture coordinates, and transforms itself. Points and polygons are numbered
 * from 1, and 0 is the answer for "not found" or "rejected". A negative index addresses the same
 * entry as its positive value. Adding and finding points must agree on which stored point is
 * equal, so the tests check the returned numbers of both, also after a transformation has moved
 * the points.
 */
#include "geometry/CPolygonMesh.h"
#include "geometry/CTransformation.h"
#include "tests/geometry/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orlend::geometry
{
namespace
{

using testing::Near;

struct MergeCase
{
    const char* name;
    CPoint3d first;
    CPoint3d second;
    bool merged;
};

class PointMerging : public ::testing::TestWithParam<MergeCase>
{
};

// Equality is strict: a difference of exactly the tolerance (or a distance of it across
// axes) keeps the points apart.
TEST_P(PointMerging, AtTheToleranceBoundary)
{
    const MergeCase& c = GetParam();
    // With a fresh mesh the first point is number 1, so the number returned for the second tells
    // whether it was merged (1) or stored separately (2).
    CPolygonMesh mesh(0);
    EXPECT_EQ(mesh.AddPoint(c.first), 1);
    EXPECT_EQ(mesh.AddPoint(c.second), c.merged ? 1 : 2);
    EXPECT_EQ(mesh.FindPoint(c.second), c.merged ? 1 : 2);
}

// Worked distances: DiagonalBeyond is about 0.00113 and DiagonalWithin about 0.00087, on either
// side of 0.001. AcrossFarLimit is 0.0006 apart, which doubles near 1e9 still resolve. At 1e15
// neighbouring doubles are 0.125 apart, so there only identical coordinates can merge.
INSTANTIATE_TEST_SUITE_P(
    Mesh, PointMerging,
    ::testing::Values(
        MergeCase{"HalfTolerance", {0, 0, 0}, {0.0005, 0, 0}, true},
        MergeCase{"TwiceTolerance", {0, 0, 0}, {0.002, 0, 0}, false},
        MergeCase{"JustBelow", {0, 0, 0}, {0.000999, 0, 0}, true},
        MergeCase{"ExactlyTolerance", {0, 0, 0}, {0.001, 0, 0}, false},
        // Every axis below the tolerance but the distance above it.
        MergeCase{"DiagonalBeyond", {0, 0, 0}, {0.0008, 0.0008, 0}, false},
        MergeCase{"DiagonalWithin", {0, 0, 0}, {0.0005, 0.0005, 0.0005}, true},
        // Across the origin and across a grid cell border.
        MergeCase{"AcrossZero", {-0.0004, 0, 0}, {0.0004, 0, 0}, true},
        MergeCase{"AcrossCellBorder", {0.0159, 5, 5}, {0.0161, 5, 5}, true},
        MergeCase{"NegativeCellBorder", {-4.0001, -8.0001, 0}, {-3.9999, -7.9995, 0}, true},
        MergeCase{"FarAway", {2e9, -3e12, 1e15}, {2e9, -3e12, 1e15}, true},
        MergeCase{"FarApart", {2e9, 0, 0}, {2e9 + 1, 0, 0}, false},
        MergeCase{"AcrossFarLimit", {1e9 - 0.0003, 0, 0}, {1e9 + 0.0003, 0, 0}, true}),
    [](const ::testing::TestParamInfo<MergeCase>& paramInfo)
    { return std::string(paramInfo.param.name); });

TEST(PolygonMesh, FindPointGivesTheFirstEqualPointInInsertionOrder)
{
    CPolygonMesh mesh(0);
    // Two points 0.0016 apart (not equal) and a query equal to both.
    ASSERT_EQ(mesh.AddPoint(CPoint3d(0.0032, 0, 0)), 1);
    ASSERT_EQ(mesh.AddPoint(CPoint3d(0.0048, 0, 0)), 2);
    // The query is 0.0008 from both points, so the earlier one must win, whichever is visited
    // first in the search.
    EXPECT_EQ(mesh.FindPoint(CPoint3d(0.0040, 0, 0)), 1);
    // Now the first point is 0.0015 away and out of reach; only the second, 0.0001 away, is equal.
    EXPECT_EQ(mesh.FindPoint(CPoint3d(0.0047, 0, 0)), 2);
    EXPECT_EQ(mesh.FindPoint(CPoint3d(0.01, 0, 0)), 0);
}

// The grid must answer exactly as a scan of all points does.
TEST(PolygonMesh, MergingAgreesWithALinearScan)
{
    // The fixed seed repeats the same points on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    // Clustered points, so that many lie within the tolerance of another.
    std::uniform_int_distribution<int> lattice(-20, 20);
    // The lattice step is 0.0015 and each point may shift by 0.0009 either way, so points of
    // neighbouring sites land both inside and outside the tolerance.
    std::uniform_real_distribution<double> jitter(-0.0009, 0.0009);
    CPolygonMesh mesh(0);
    std::vector<CPoint3d> reference;
    for (int i = 0; i < 4000; ++i)
    {
        // The z layers are 0.002 apart and cannot merge with one another. The order in which the
        // random numbers are drawn is left to the compiler, which does no harm because the mesh
        // and the scan receive the same point.
        const CPoint3d p(0.0015 * lattice(random) + jitter(random),
                         0.0015 * lattice(random) + jitter(random), 0.002 * (i % 3));
        int expected = 0;
        // The scan stops at the first equal point, which is the rule the mesh has to follow when
        // several are equal. Its position is raised by 1 to match the mesh's numbering.
        for (size_t k = 0; k < reference.size() && expected == 0; ++k)
        {
            if (reference[k].IsEqual(p, kLengthTolerance))
            {
                expected = static_cast<int>(k) + 1;
            }
        }
        if (expected == 0)
        {
            // Only unmatched points are stored. A merged point must not move the one it joined, or
            // later answers would drift away from this list.
            reference.push_back(p);
            expected = static_cast<int>(reference.size());
        }
        // Stops at the first difference, since the numbers after it would be shifted as well.
        ASSERT_EQ(mesh.AddPoint(p), expected) << "point " << i;
    }
    EXPECT_EQ(mesh.PointCount(), static_cast<int>(reference.size()));
}

TEST(PolygonMesh, NonFinitePointsNeverMerge)
{
    CPolygonMesh mesh(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(mesh.AddPoint(CPoint3d(nan, 0, 0)), 1);
    // NaN compares unequal even to itself, so the same point gets a new number each time. The
    // origin added twice at the end shows that ordinary points still merge beside such entries.
    EXPECT_EQ(mesh.AddPoint(CPoint3d(nan, 0, 0)), 2);
    EXPECT_EQ(mesh.AddPoint(CPoint3d(inf, 0, 0)), 3);
    EXPECT_EQ(mesh.AddPoint(CPoint3d(0, 0, 0)), 4);
    EXPECT_EQ(mesh.AddPoint(CPoint3d(0, 0, 0)), 4);
}

TEST(PolygonMesh, PolygonsByIndices)
{
    CPolygonMesh mesh(0);
    for (const CPoint3d& p : {CPoint3d(0, 0, 0), CPoint3d(1, 0, 0), CPoint3d(0, 1, 0)})
    {
        mesh.AddPoint(p);
    }
    // The sign of an index is stored and handed back by PolygonIndex, while PolygonPoint ignores
    // it: -2 gives point 2.
    const int32_t triangle[] = {1, -2, 3};
    EXPECT_EQ(mesh.AddPolygon(3, triangle), 1);
    EXPECT_EQ(mesh.PolygonVertexCount(1), 3);
    EXPECT_EQ(mesh.PolygonIndex(1, 2), -2);
    EXPECT_EQ(mesh.PolygonPoint(1, 2), CPoint3d(1, 0, 0));

    const int32_t quad[] = {3, 2, -1, -3};
    EXPECT_EQ(mesh.AddPolygon(4, quad), 2);
    // The first polygon is read again to show that appending the second did not disturb where it
    // ends.
    EXPECT_EQ(mesh.PolygonVertexCount(1), 3);
    EXPECT_EQ(mesh.PolygonVertexCount(2), 4);
    EXPECT_EQ(mesh.PolygonPoint(2, 4), CPoint3d(0, 1, 0));

    // Rejected polygons leave the mesh as it was.
    const int32_t two[] = {1, 2};
    const int32_t zero[] = {1, 0, 2};
    const int32_t beyond[] = {1, 2, 4};
    const int32_t negativeBeyond[] = {1, 2, -4};
    // The lowest 32-bit integer has no positive counterpart, and negating it overflows, so a range
    // check that simply drops the sign would not be enough.
    const int32_t lowest[] = {1, 2, std::numeric_limits<int32_t>::min()};
    EXPECT_EQ(mesh.AddPolygon(2, two), 0);
    EXPECT_EQ(mesh.AddPolygon(3, zero), 0);
    EXPECT_EQ(mesh.AddPolygon(3, beyond), 0);
    EXPECT_EQ(mesh.AddPolygon(3, negativeBeyond), 0);
    EXPECT_EQ(mesh.AddPolygon(3, lowest), 0);
    EXPECT_EQ(mesh.PolygonCount(), 2);
    EXPECT_EQ(mesh.PolygonVertexCount(2), 4);
}

TEST(PolygonMesh, PolygonsByPointsShareMergedPoints)
{
    CPolygonMesh mesh(0);
    const CPoint3d first[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    const CPoint3d second[] = {{0, 0, 0.0004}, {1, 1, 0}, {0, 1, 0}};
    EXPECT_EQ(mesh.AddPolygon(3, first), 1);
    EXPECT_EQ(mesh.AddPolygon(3, second), 2);
    // Six corners leave four points: (0, 0, 0.0004) joins point 1, (1, 1, 0) is already point 3,
    // and only (0, 1, 0) is new.
    EXPECT_EQ(mesh.PointCount(), 4);
    EXPECT_EQ(mesh.PolygonIndex(2, 1), 1);
    EXPECT_EQ(mesh.PolygonIndex(2, 2), 3);
    EXPECT_EQ(mesh.PolygonIndex(2, 3), 4);

    // Too few points: no polygon, but the points stay.
    const CPoint3d two[] = {{5, 5, 5}, {6, 6, 6}};
    EXPECT_EQ(mesh.AddPolygon(2, two), 0);
    EXPECT_EQ(mesh.PolygonCount(), 2);
    EXPECT_EQ(mesh.PolygonVertexCount(2), 3);
    // Four points plus the two of the rejected polygon: a caller cannot assume that a result of 0
    // left the point list unchanged.
    EXPECT_EQ(mesh.PointCount(), 6);

    // Corners that merge into one point are kept as repeated indices.
    const CPoint3d degenerate[] = {{0, 0, 0}, {0.0001, 0, 0}, {1, 0, 0}};
    // The minimum of three counts the corners passed in, not the distinct points; here the indices
    // are 1, 1 and 2.
    EXPECT_EQ(mesh.AddPolygon(3, degenerate), 3);
    EXPECT_EQ(mesh.PolygonIndex(3, 1), 1);
    EXPECT_EQ(mesh.PolygonIndex(3, 2), 1);
}

TEST(PolygonMesh, ReserveFillsAttributesAndSettersOverwriteOrAppend)
{
    CPolygonMesh mesh(7);
    mesh.Reserve(4, 2);
    // Reserving fills the attribute lists with zero entries but creates no points.
    EXPECT_EQ(mesh.PointCount(), 0);
    for (int32_t i = 1; i <= 4; ++i)
    {
        EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(i), CPoint3d()));
        EXPECT_TRUE(Near(mesh.GetBackTextureCoords(i), CPoint3d()));
        EXPECT_TRUE(Near(mesh.GetNormal(i), CVector3d()));
    }
    mesh.SetFrontTextureCoords(-3, CPoint3d(0.5, 0.25, 1));
    EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(3), CPoint3d(0.5, 0.25, 1)));
    EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(-3), CPoint3d(0.5, 0.25, 1)));
    EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(5), CPoint3d())); // beyond the list
    // The index is not honoured beyond the end: the value lands in the next free slot, 5, because
    // four entries were reserved. To read it back, a caller has to use that slot and not 9.
    mesh.SetFrontTextureCoords(9, CPoint3d(7, 7, 1));             // appended fifth
    EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(5), CPoint3d(7, 7, 1)));
    mesh.SetFrontTextureCoords(0, CPoint3d(8, 8, 1)); // 0 appends as well
    EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(6), CPoint3d(8, 8, 1)));
    EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(0), CPoint3d()));
    // An index without a positive counterpart is treated as out of range: writing appends after
    // the four reserved entries, and reading gives the zero default.
    mesh.SetBackTextureCoords(std::numeric_limits<int32_t>::min(), CPoint3d(1, 2, 3));
    EXPECT_TRUE(Near(mesh.GetBackTextureCoords(5), CPoint3d(1, 2, 3)));
    EXPECT_TRUE(Near(mesh.GetBackTextureCoords(std::numeric_limits<int32_t>::min()), CPoint3d()));

    mesh.SetNormal(2, CUnitVector3d(0, 1, 0));
    EXPECT_TRUE(Near(mesh.GetNormal(-2), CVector3d(0, 1, 0)));
}

TEST(PolygonMesh, NormalsAreOnlyAnsweredWithTheNormalsFlag)
{
    CPolygonMesh mesh(1);
    mesh.Reserve(2, 1);
    mesh.SetNormal(1, CUnitVector3d(1, 0, 0)); // appends: the normal list was empty
    mesh.SetNormal(1, CUnitVector3d(0, 1, 0)); // overwrites the appended entry
    // The list does hold (0, 1, 0) by now; the zero answer comes from the missing flag, not from a
    // missing entry.
    EXPECT_TRUE(Near(mesh.GetNormal(1), CVector3d()));
    EXPECT_TRUE(Near(mesh.GetNormal(2), CVector3d()));
    EXPECT_TRUE(Near(mesh.GetBackTextureCoords(1), CPoint3d())); // no back list
}

TEST(PolygonMesh, TransformMovesPointsAndNormalsAndKeepsMerging)
{
    CPolygonMesh mesh(CPolygonMesh::kNormals);
    mesh.Reserve(3, 1);
    const CPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(mesh.AddPolygon(3, corners), 1);
    mesh.SetNormal(1, CUnitVector3d(1, 1, 0));
    mesh.SetFrontTextureCoords(1, CPoint3d(0.5, 0.5, 1));

    // Stretch x by 2 and move by (10, 0, 0): the normal follows the inverse transpose.
    CTransformation t = CTransformation::Scaling(2, 1, 1);
    // The right-hand factor acts first, so the corner at x = 1 is stretched to 2 and then moved to
    // 12. The other order would give 22.
    t = CTransformation(CVector3d(10, 0, 0)) * t;
    mesh.Transform(t);
    EXPECT_TRUE(Near(mesh.PolygonPoint(1, 2), CPoint3d(12, 0, 0)));
    // The inverse transpose halves x where the points are doubled: (1, 1, 0) becomes (0.5, 1, 0)
    // before it is brought to unit length. The shift by 10 has no effect on a direction.
    EXPECT_TRUE(Near(mesh.GetNormal(1), CUnitVector3d(0.5, 1, 0), 1e-12));
    EXPECT_TRUE(Near(mesh.GetNormal(2), CVector3d())); // no normal given: stays zero
    EXPECT_TRUE(Near(mesh.GetFrontTextureCoords(1), CPoint3d(0.5, 0.5, 1)));

    // The merge index follows the moved points.
    EXPECT_EQ(mesh.FindPoint(CPoint3d(12, 0, 0)), 2);
    // The place the second corner had before the move must no longer answer.
    EXPECT_EQ(mesh.FindPoint(CPoint3d(1, 0, 0)), 0);
    // The third corner moved from (0, 1, 0) to (10, 1, 0), and a new point 0.0002 away from it
    // still merges.
    EXPECT_EQ(mesh.AddPoint(CPoint3d(10, 1.0002, 0)), 3);
}

} // namespace
} // namespace orlend::geometry
