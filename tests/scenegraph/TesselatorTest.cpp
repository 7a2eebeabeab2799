// The tesselator: convex faces as one polygon in loop order, every other face (concave,
// holed, glued, with collinear edges) as counter-clockwise triangles that cover exactly the
// face; face or smoothed normals; outputs filled independently or appended to.

#include "scenegraph/Tesselator.h"

#include "kernel/CLoop.h"
#include "operations/CSmoothNormalCache.h"
#include "tests/scenegraph/BuilderTestSupport.h"

#include <cmath>
#include <string>

namespace scenegraph_tests
{
namespace
{

using orlend::geometry::CPoint3d;
using tarvio::graphics::TesselatedFace;
using tarvio::graphics::TesselatedVertex;
using tarvio::graphics::Tesselator;
using Polygon = std::vector<CPoint3d>;

struct FaceRow
{
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* name;
    Polygon outer;
    std::vector<Polygon> holes;
    // When set, an instance is glued to the face before it is tesselated, which makes even a
    // convex quad come out as triangles.
    bool glued;
    // 3 is a single polygon in loop order, 2 is a list of separate triangles, three vertices each.
    int32_t primitive;
};

// The outer loops written out here run counter-clockwise seen from +z, in keeping with the normal
// (0, 0, 1) the test expects of every row.
const FaceRow kFaces[] = {
    {"ConvexQuad", {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}}, {}, false, 3},
    {"ConvexPentagon", {{0, 0, 0}, {4, 0, 0}, {5, 2, 0}, {2, 4, 0}, {-1, 2, 0}}, {}, false, 3},
    {"ConcaveL", {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}, {}, false, 2},
    {"Holed", kerneltest::Square(0, 10), {kerneltest::Square(3, 6)}, false, 2},
    {"TwoHoles",
     {{0, 0, 0}, {12, 0, 0}, {12, 5, 0}, {0, 5, 0}},
     {kerneltest::Square(1, 3), {{8, 1, 0}, {11, 1, 0}, {11, 4, 0}, {8, 4, 0}}},
     false,
     2},
    {"GluedConvexQuad", kerneltest::Square(0, 2), {}, true, 2},
    {"CollinearEdges", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {}, false, 2},
};

class TesselatorFaces : public BuilderTest, public ::testing::WithParamInterface<FaceRow>
{
};

// Even-odd rule: each edge crossed by a ray from the point towards +x flips the answer. In the
// ConcaveL row, (2, 0.5) has only the edge at x = 4 to its right, so it is inside; (2, 2) has the
// edges at x = 1 and x = 0 both to its left, so it is outside.
bool InsidePolygon(const Polygon& polygon, double x, double y)
{
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const CPoint3d& a = polygon[i];
        const CPoint3d& b = polygon[j];
        // Comparing both ends with the same strict test counts a corner shared by two edges once.
        // It also skips level edges, so the division by b.y - a.y never meets zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
        {
            inside = !inside;
        }
    }
    return inside;
}

TEST_P(TesselatorFaces, GiveTheirPrimitiveWithFaceNormals)
{
    const FaceRow& row = GetParam();
    orlend::model::CFace* face = AddFace(row.outer, row.holes);
    if (row.glued)
    {
        GlueInstanceTo(face);
    }
    // The quick test and the tesselation must agree: a face is simple exactly when it comes out as
    // one polygon.
    EXPECT_EQ(Tesselator::IsSimpleFace(face), row.primitive == 3);

    TesselatedFace output;
    Tesselator tesselator;
    tesselator.TesselateFace(face, &output);
    ASSERT_EQ(output.primitive, row.primitive);
    for (const TesselatedVertex& vertex : output.vertices)
    {
        EXPECT_EQ(vertex.normal[0], 0.0f);
        EXPECT_EQ(vertex.normal[1], 0.0f);
        EXPECT_EQ(vertex.normal[2], 1.0f);
    }
    // A polygon must keep the loop's points, order and starting point, so it is compared index by
    // index; the area checks below are for triangles only.
    if (row.primitive == 3)
    {
        ASSERT_EQ(output.vertices.size(), row.outer.size());
        for (size_t i = 0; i < row.outer.size(); ++i)
        {
            EXPECT_EQ(output.vertices[i].position[0], row.outer[i].x) << i;
            EXPECT_EQ(output.vertices[i].position[1], row.outer[i].y) << i;
        }
        return;
    }
    ASSERT_FALSE(output.vertices.empty());
    ASSERT_EQ(output.vertices.size() % 3, 0u);
    // Absolute values, so the direction in which a loop runs does not matter. ConcaveL has no
    // holes and expects 4 x 1 + 1 x 2 = 6.
    double expected = std::fabs(kerneltest::ShoelaceArea(row.outer));
    for (const Polygon& hole : row.holes)
    {
        expected -= std::fabs(kerneltest::ShoelaceArea(hole));
    }
    double area = 0;
    for (size_t i = 0; i < output.vertices.size(); i += 3)
    {
        const float* a = output.vertices[i].position;
        const float* b = output.vertices[i + 1].position;
        const float* c = output.vertices[i + 2].position;
        const double twice = TwiceSignedArea(a, b, c);
        // Three checks work together: each triangle has positive area, its centroid lies in the
        // face, and the areas add up to the face's. A missing triangle lowers the sum and a
        // doubled one raises it.
        EXPECT_GT(twice, 0.0) << "triangle " << i / 3 << " is not counter-clockwise";
        area += twice / 2;
        // The centroid lies strictly within a proper triangle, so the test is not upset by corners
        // that sit on the face's boundary, where InsidePolygon could answer either way.
        const double cx = (a[0] + b[0] + c[0]) / 3.0;
        const double cy = (a[1] + b[1] + c[1]) / 3.0;
        EXPECT_TRUE(InsidePolygon(row.outer, cx, cy)) << "triangle " << i / 3 << " outside";
        for (const Polygon& hole : row.holes)
        {
            EXPECT_FALSE(InsidePolygon(hole, cx, cy)) << "triangle " << i / 3 << " in a hole";
        }
    }
    EXPECT_NEAR(area, expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rows, TesselatorFaces, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<FaceRow>& row)
                         { return std::string(row.param.name); });

using TesselatorTest = BuilderTest;

TEST_F(TesselatorTest, ASmoothShadedConvexFaceCarriesTheAveragedNormals)
{
    // A cube whose edges are all smooth: every corner's normal averages its three faces,
    // which points from the centre through the corner.
    kerneltest::ComponentTopology cube(kerneltest::BuildCube());
    for (orlend::model::CEdge* edge : cube.Edges())
    {
        edge->SetSoftAndSmooth(true, true);
    }
    // Built only after every edge has been made smooth, since the averages depend on which edges
    // join their faces smoothly.
    cube.component->GetSmoothNormalCache()->Build(*cube.component);
    const std::vector<orlend::model::CFace*> faces = cube.Faces();
    ASSERT_EQ(faces.size(), 6u);
    for (orlend::model::CFace* face : faces)
    {
        // Checked first, so a face the cache did not mark fails here and not as a puzzling normal
        // further down.
        ASSERT_TRUE(face->HasWorkFlag13());
        TesselatedFace output;
        Tesselator tesselator;
        tesselator.TesselateFace(face, &output);
        ASSERT_EQ(output.primitive, 3);
        ASSERT_EQ(output.vertices.size(), 4u);
        for (const TesselatedVertex& vertex : output.vertices)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                // 0.5 tells the two sides of the cube apart on each axis. A corner at (1, 0, 1)
                // expects (1, -1, 1) / sqrt(3), about (0.577, -0.577, 0.577).
                const float outward = vertex.position[axis] > 0.5f ? 1.0f : -1.0f;
                EXPECT_NEAR(vertex.normal[axis], outward / std::sqrt(3.0f), 1e-5f);
            }
        }
    }
}

TEST_F(TesselatorTest, OutputsFillIndependentlyAndOneOutputAppends)
{
    orlend::model::CFace* quad = AddFace(kerneltest::Square(0, 1));
    orlend::model::CFace* holed = AddFace(kerneltest::Square(0, 10), {kerneltest::Square(3, 6)});
    // One tesselator serves all the calls, so the counts also show that no vertices of one face
    // leak into the next face's output.
    Tesselator tesselator;
    TesselatedFace first;
    TesselatedFace second;
    tesselator.TesselateFace(quad, &first);
    tesselator.TesselateFace(holed, &second);
    EXPECT_EQ(first.primitive, 3);
    EXPECT_EQ(first.vertices.size(), 4u);
    EXPECT_EQ(second.primitive, 2);
    const size_t holedCount = second.vertices.size();
    EXPECT_EQ(holedCount % 3, 0u);

    // The vertices are appended but the primitive is overwritten: second now holds triangles
    // followed by a four-point polygon, marked 3. A caller that mixes kinds in one output must
    // remember itself where each face begins.
    tesselator.TesselateFace(quad, &second);
    EXPECT_EQ(second.primitive, 3) << "the last face's kind";
    EXPECT_EQ(second.vertices.size(), holedCount + 4);
    EXPECT_EQ(first.vertices.size(), 4u);

    TesselatedFace untouched;
    // 7 is neither of the kinds the tests above expect, so any write to the field would show. A
    // null face and a face without loops must both leave the output as it was.
    untouched.primitive = 7;
    tesselator.TesselateFace(nullptr, &untouched);
    orlend::model::CFace loopless;
    tesselator.TesselateFace(&loopless, &untouched);
    EXPECT_EQ(untouched.primitive, 7);
    EXPECT_TRUE(untouched.vertices.empty());
}

} // namespace
} // namespace scenegraph_tests
