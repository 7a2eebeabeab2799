// Faces filled in a view and tessellated: the simple path for convex faces, triangles of faces
// with holes that cover exactly the face, per-vertex normals, loop records after clipping.

#include "geometry/CPolygonLoops3d.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/FaceTesselator.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/support/FakeModelView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::model::CFace;

// Collects the triangles and counts the calls.
struct TriangleCollector : orlend::model::CFaceTesselator
{
    using CFaceTesselator::CFaceTesselator;
    void Begin() override { ++begins; }
    void Vertex(const CPoint3d& position) override { corners.push_back(position); }
    void Normal(const CVector3d&) override { ++normals; }

    int begins = 0;
    int normals = 0;
    std::vector<CPoint3d> corners;
};

// Half the z component of the cross product, so it holds only for triangles parallel to the xy
// plane, as the faces here are. The absolute value makes the winding irrelevant: (0,0), (1,0),
// (1,1) gives |1*1 - 1*0| / 2 = 0.5.
double TriangleArea(const CPoint3d& a, const CPoint3d& b, const CPoint3d& c)
{
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
}

// Reads positions back out of the recorded call strings. A string such as "Normal(0, 0, 1)" fails
// at the literal text, so sscanf does not return 3 and the call is skipped; the order of the
// vertices is kept.
std::vector<CPoint3d> VerticesOf(const std::vector<std::string>& calls)
{
    std::vector<CPoint3d> points;
    for (const std::string& call : calls)
    {
        double x, y, z;
        if (std::sscanf(call.c_str(), "Vertex(%lf, %lf, %lf)", &x, &y, &z) == 3)
        {
            points.emplace_back(x, y, z);
        }
    }
    return points;
}

TEST(FaceDrawing, ConvexQuadIsOneQuadWithOneNormal)
{
    kerneltest::Topology topology;
    CFace* face = kerneltest::BuildPolygonFace(topology, kerneltest::Square(0, 2));
    ASSERT_TRUE(face->GetOuterLoop()->IsConvex());
    tarvio::testing::FakeModelView view;
    view.MarkBalanced();
    face->DrawFill(&view, 0);
    // The whole sequence is compared, so the order matters: one normal after Begin that serves the
    // four corners, which follow in outline order from (0, 0, 0).
    const std::vector<std::string> expected = {"Begin(7)",
                                               "Normal(0, 0, 1)",
                                               "Vertex(0, 0, 0)",
                                               "Vertex(2, 0, 0)",
                                               "Vertex(2, 2, 0)",
                                               "Vertex(0, 2, 0)",
                                               "End"};
    EXPECT_EQ(view.Helper().Calls(), expected);
    EXPECT_EQ(view.BalanceReport(), "");
}

TEST(FaceDrawing, FaceWithAHoleTessellatesIntoTrianglesCoveringIt)
{
    kerneltest::Topology topology;
    const auto outer = kerneltest::Square(0, 10);
    const auto hole = kerneltest::Square(3, 6);
    CFace* face = kerneltest::BuildPolygonFace(topology, outer, {hole});
    // The sign of a shoelace sum depends on the winding, so each area is made positive before
    // subtracting: 100 - 9 = 91.
    const double expectedArea =
        std::fabs(kerneltest::ShoelaceArea(outer)) - std::fabs(kerneltest::ShoelaceArea(hole));

    TriangleCollector collector(face);
    // The last argument asks for normals: false must yield none here, true below one per corner.
    ASSERT_TRUE(collector.Tesselate(nullptr, true, false));
    EXPECT_GE(collector.begins, 1);
    EXPECT_EQ(collector.normals, 0);
    // Fatal on failure, because the loop below reads corners i + 1 and i + 2 without a further
    // check.
    ASSERT_EQ(collector.corners.size() % 3, 0u);
    double area = 0;
    for (size_t i = 0; i < collector.corners.size(); i += 3)
    {
        const CPoint3d& a = collector.corners[i];
        const CPoint3d& b = collector.corners[i + 1];
        const CPoint3d& c = collector.corners[i + 2];
        // The area sum alone could hide a gap balanced by an overlap, so the centroid is tested
        // too. A triangle lying within the hole has its centroid there, while one clear of the
        // hole cannot.
        area += TriangleArea(a, b, c);
        const double cx = (a.x + b.x + c.x) / 3;
        const double cy = (a.y + b.y + c.y) / 3;
        EXPECT_FALSE(cx > 3 && cx < 6 && cy > 3 && cy < 6) << "a triangle inside the hole";
    }
    EXPECT_NEAR(area, expectedArea, 1e-9);

    TriangleCollector withNormals(face);
    ASSERT_TRUE(withNormals.Tesselate(nullptr, true, true));
    EXPECT_EQ(static_cast<size_t>(withNormals.normals), withNormals.corners.size());

    // Through the view: the complex path, triangles straight to the helper.
    tarvio::testing::FakeModelView view;
    face->DrawFill(&view, 0);
    // Both runs tessellate the same face, so the view is held to the collector's counts instead of
    // a fixed number of primitives or triangles.
    EXPECT_EQ(view.Helper().CountCalls("BeginImmediate(4)"), collector.begins);
    EXPECT_EQ(VerticesOf(view.Helper().Calls()).size(), collector.corners.size());
}

TEST(FaceDrawing, LoopRecordsDrawAsOnePrimitiveOrTessellated)
{
    orlend::geometry::CPolygonLoops3d record;
    for (const CPoint3d& p : kerneltest::Square(0, 1))
    {
        record.vertices.push_back({p, CVector3d(0, 0, 1), 0});
    }
    // The single loop takes vertices 0 to 3, so its end is 4, one past its last index.
    record.loopEnds.push_back(4);
    tarvio::testing::RecordingDrawingHelper helper;
    orlend::model::DrawPolygonLoops(helper, record, CVector3d(0, 0, 1), false, true, true);
    // The reversed draw walks the record from its last vertex to its first and negates the normal,
    // hence the signed zeros in "-0". Unlike in the face fill above, the normal comes before
    // Begin.
    const std::vector<std::string> reversed = {
        "Normal(-0, -0, -1)", "Begin(7)", "Vertex(0, 1, 0)", "Vertex(1, 1, 0)", "Vertex(1, 0, 0)",
        "Vertex(0, 0, 0)",    "End"};
    EXPECT_EQ(helper.Calls(), reversed);

    helper.ClearCalls();
    orlend::model::DrawPolygonLoops(helper, record, CVector3d(0, 0, 1), false, false, false);
    const std::vector<CPoint3d> corners = VerticesOf(helper.Calls());
    // The unit square must come out as two triangles, six corners with areas adding up to 1. The
    // check is fatal because corners up to index 5 are read next.
    ASSERT_EQ(corners.size(), 6u);
    EXPECT_NEAR(TriangleArea(corners[0], corners[1], corners[2]) +
                    TriangleArea(corners[3], corners[4], corners[5]),
                1.0, 1e-12);
    EXPECT_EQ(helper.CountCalls("Begin(4)"), 1);

    helper.ClearCalls();
    orlend::geometry::CPolygonLoops3d empty;
    // A record without loops must leave no calls whatever, not even a normal or an empty Begin and
    // End pair.
    orlend::model::DrawPolygonLoops(helper, empty, CVector3d(0, 0, 1), false, true, false);
    EXPECT_TRUE(helper.Calls().empty());
}

} // namespace
