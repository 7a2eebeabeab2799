// The convex clip volume: outcodes and rejection, one plane after another, blended normals,
// the segment test against a plane's tolerance, the 32-plane limit and whole faces clipped as
// triangles or as one polygon.

#include "scenegraph/ConvexClipVolume.h"

#include "geometry/CPlane3d.h"
#include "tests/scenegraph/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace scenegraph_tests
{
namespace
{

namespace tg = tarvio::graphics;
using orlend::geometry::CPlane3d;
using tg::ConvexClipVolume;
using tg::TesselatedVertex;

// The default normal is +z, so rows that test positions alone need not state one; the
// normal-blending test passes its own.
TesselatedVertex Vertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1)
{
    TesselatedVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.normal[0] = nx;
    v.normal[1] = ny;
    v.normal[2] = nz;
    return v;
}

// A plane is given as a, b, c, d and keeps the points where a*x + b*y + c*z + d is zero or more.
// So {0, 0, 1, -5} keeps z >= 5, and {-1, 0, 0, 0.25} keeps x <= 0.25.
struct ClipRow
{
    std::string name;
    std::vector<std::array<float, 4>> planes;
    std::vector<TesselatedVertex> polygon;
    int32_t result;
    size_t vertices;
};

class ClipVolumeRows : public ::testing::TestWithParam<ClipRow>
{
};

TEST_P(ClipVolumeRows, ClipsToTheKeptSideOfEveryPlane)
{
    const ClipRow& row = GetParam();
    ConvexClipVolume volume;
    for (const auto& p : row.planes)
    {
        // AddPlane gives the new plane's index, or a negative number when it refuses. A refused
        // plane would leave the row testing a different volume, so the row stops here.
        ASSERT_GE(volume.AddPlane(p[0], p[1], p[2], p[3]), 0);
    }
    std::vector<TesselatedVertex> out;
    // For the empty row this is an empty range with both ends equal, so the pointer must not be
    // read.
    const TesselatedVertex* first = row.polygon.data();
    ASSERT_EQ(volume.ClipPolygon(first, first + row.polygon.size(), out), row.result);
    ASSERT_EQ(out.size(), row.vertices);
    for (const TesselatedVertex& v : out)
    {
        // Each vertex is checked against all the planes and not just the last, since clipping by a
        // later plane must not bring back points that an earlier one cut off. The small negative
        // bound leaves room for rounding in vertices computed on a plane.
        for (int32_t i = 0; i < volume.GetPlaneCount(); ++i)
        {
            EXPECT_GE(volume.Distance(i, v.position), -1e-5f) << "plane " << i;
        }
    }
    if (row.result == ConvexClipVolume::kInside)
    {
        // A polygon reported as inside is a plain copy, so the positions are compared exactly,
        // with no tolerance. The size check above makes the index into row.polygon valid.
        for (size_t i = 0; i < out.size(); ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_EQ(out[i].position[k], row.polygon[i].position[k]) << "copied unchanged";
            }
        }
    }
}

// With one vertex at z = -1 and two at z = 1, two edges are cut halfway: two new vertices and two
// kept ones give 4. In the row cut away by the second plane, the distances are -0.5, 0.5, -0.5 to
// the first plane and 0.25, -0.75, 0.25 to the second. Neither plane rejects the triangle alone,
// so the result is known only after clipping by both.
INSTANTIATE_TEST_SUITE_P(
    Polygons, ClipVolumeRows,
    ::testing::Values(ClipRow{"TouchingVertexPassesUnchanged",
                              {{0, 0, 1, 0}},
                              {Vertex(0, 0, 0), Vertex(1, 0, 1), Vertex(0, 1, 2)},
                              ConvexClipVolume::kInside,
                              3},
                      ClipRow{"OneVertexOutGivesAQuadrilateral",
                              {{0, 0, 1, 0}},
                              {Vertex(0, 0, -1), Vertex(1, 0, 1), Vertex(0, 1, 1)},
                              ConvexClipVolume::kClipped,
                              4},
                      ClipRow{"TwoVerticesOutGiveATriangle",
                              {{0, 0, 1, 0}},
                              {Vertex(0, 0, -1), Vertex(1, 0, -1), Vertex(0, 1, 1)},
                              ConvexClipVolume::kClipped,
                              3},
                      ClipRow{"OutsideOnePlaneIsRejectedThoughItStraddlesAnother",
                              {{1, 0, 0, 0}, {0, 0, 1, -5}},
                              {Vertex(-1, 0, 0), Vertex(1, 0, 1), Vertex(1, 1, 2)},
                              ConvexClipVolume::kOutside,
                              0},
                      ClipRow{
                          "TwoPlanesClipInTurn",
                          {{1, 0, 0, 0}, {0, 1, 0, 0}},
                          {Vertex(-1, -1, 0), Vertex(1, -1, 0), Vertex(1, 1, 0), Vertex(-1, 1, 0)},
                          ConvexClipVolume::kClipped,
                          4},
                      ClipRow{"CutAwayByTheSecondPlaneAfterTheFirst",
                              {{1, 0, 0, -0.5f}, {-1, 0, 0, 0.25f}},
                              {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)},
                              ConvexClipVolume::kOutside,
                              0},
                      ClipRow{"EmptyPolygon", {{0, 0, 1, 0}}, {}, ConvexClipVolume::kOutside, 0}),
    [](const auto& row) { return row.param.name; });

TEST(ConvexClipVolume, ANewVertexBlendsTheNormalsWithoutRenormalising)
{
    ConvexClipVolume volume;
    volume.AddPlane(1, 0, 0, 0);
    // Despite its name this is a triangle. Both edges at (-1, 0) cross x = 0, one at (0, 0) and
    // the other at (0, 0.5), which is why the search below tests y as well as x.
    const std::vector<TesselatedVertex> segment = {
        Vertex(-1, 0, 0, 1, 0, 0), Vertex(1, 0, 0, 0, 1, 0), Vertex(1, 1, 0, 0, 1, 0)};
    std::vector<TesselatedVertex> out;
    ASSERT_EQ(volume.ClipPolygon(segment.data(), segment.data() + 3, out),
              ConvexClipVolume::kClipped);
    // The new vertex on the edge from (-1, 0) to (1, 0) lies halfway: its normal is
    // (0.5, 0.5, 0), of length 0.707.
    const auto onEdge = std::find_if(out.begin(), out.end(),
                                     [](const TesselatedVertex& v)
                                     { return v.position[0] == 0.0f && v.position[1] == 0.0f; });
    ASSERT_NE(onEdge, out.end());
    EXPECT_FLOAT_EQ(onEdge->normal[0], 0.5f);
    EXPECT_FLOAT_EQ(onEdge->normal[1], 0.5f);
    EXPECT_FLOAT_EQ(onEdge->normal[2], 0.0f);
}

TEST(ConvexClipVolume, ASegmentIsOnThePlaneOnlyWithBothEndsWithinTheTolerance)
{
    ConvexClipVolume volume;
    volume.AddPlane(CPlane3d(0, 0, 1, 0));
    // The heights lie on both sides of the tolerance, which falls between 0.0009 and 0.0011. The
    // point at -0.0009 shows that it holds below the plane as well as above it.
    const float a[3] = {0, 0, 0.0009f};
    const float b[3] = {1, 0, 0.0011f};
    const float c[3] = {2, 0, -0.0009f};
    EXPECT_FALSE(volume.IsSegmentOnPlane(a, b, 0));
    EXPECT_TRUE(volume.IsSegmentOnPlane(a, c, 0));
    // These ends passed for plane 0, so only the index can make the answer false: 1 is just past
    // the last plane and -1 is below the first.
    EXPECT_FALSE(volume.IsSegmentOnPlane(a, c, 1)) << "no plane 1";
    EXPECT_FALSE(volume.IsSegmentOnPlane(a, c, -1));
}

TEST(ConvexClipVolume, AThirtyThirdPlaneIsRefused)
{
    ConvexClipVolume volume;
    for (int32_t i = 0; i < ConvexClipVolume::kMaxPlanes; ++i)
    {
        // Plane i keeps z >= -i. A triangle at z = 0 is at distance i from it, touching plane 0
        // and inside the others, so the full volume leaves it whole.
        ASSERT_EQ(volume.AddPlane(0, 0, 1, static_cast<float>(i)), i);
    }
    EXPECT_EQ(volume.AddPlane(1, 0, 0, -100), -1);
    EXPECT_EQ(volume.GetPlaneCount(), 32);
    // The refused plane would have cut everything away; the 32 kept still clip as before.
    const std::vector<TesselatedVertex> triangle = {Vertex(0, 0, 0), Vertex(1, 0, 0),
                                                    Vertex(0, 1, 0)};
    std::vector<TesselatedVertex> out;
    EXPECT_EQ(volume.ClipPolygon(triangle.data(), triangle.data() + 3, out),
              ConvexClipVolume::kInside);
}

class ClipFaceTest : public BuilderTest
{
};

TEST_F(ClipFaceTest, AConvexFaceStaysOnePolygonAndATriangulatedOneStaysTriangles)
{
    // A square and an L, half of each above x = 1.
    orlend::model::CFace* square = AddFace({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // The corner at (1, 4) turns inward, so this face is not convex and must go through triangles.
    orlend::model::CFace* ell =
        AddFace({{0, 3, 0}, {2, 3, 0}, {2, 4, 0}, {1, 4, 0}, {1, 6, 0}, {0, 6, 0}});
    ConvexClipVolume volume;
    volume.AddPlane(-1, 0, 0, 1);
    // One result object serves all three calls, so ClipFace must replace both the primitive and
    // the vertices left by the call before. The last call, with no face, has to empty it.
    tg::TesselatedFace out;
    volume.ClipFace(square, &out);
    EXPECT_EQ(out.primitive, tg::TesselatedFace::kConvexPolygon);
    EXPECT_EQ(out.vertices.size(), 4u);
    volume.ClipFace(ell, &out);
    EXPECT_EQ(out.primitive, tg::TesselatedFace::kTriangles);
    // The loop below reads three vertices at a time, so the count must be a multiple of 3. The
    // count itself is left open because it depends on how the face was split.
    ASSERT_EQ(out.vertices.size() % 3, 0u);
    ASSERT_GT(out.vertices.size(), 0u);
    double area = 0.0;
    for (size_t i = 0; i < out.vertices.size(); i += 3)
    {
        for (size_t k = i; k < i + 3; ++k)
        {
            EXPECT_LE(out.vertices[k].position[0], 1.0f + 1e-6f);
        }
        // Signed areas are added and the sign is dropped only at the end, so a triangle wound the
        // other way would lower the sum and fail the test. The L covers 4 and loses the unit
        // square beyond x = 1, leaving 3.
        area += TwiceSignedArea(out.vertices[i].position, out.vertices[i + 1].position,
                                out.vertices[i + 2].position) /
                2.0;
    }
    // What is left of the L: the unit column x in [0, 1], y in [3, 6].
    EXPECT_NEAR(std::fabs(area), 3.0, 1e-4);
    volume.ClipFace(nullptr, &out);
    EXPECT_TRUE(out.vertices.empty());
}

} // namespace
} // namespace scenegraph_tests
