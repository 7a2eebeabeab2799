// Loop geometry: signed area and its threshold, convexity with straight and folded
// corners, and point classification on hand-made cases and on the random polygons whose
// exact answers tests/generators/polygon_points.py computed.

#include "geometry/CPlane3d.h"
#include "geometry/CPolygon2d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "tests/support/ReferencePolygons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

const CVector3d kUp(0, 0, 1);

// A closed polygon of edges in the plane z = 0, as a loop without face in the given order.
class Polygon
{
public:
    explicit Polygon(const std::vector<CPoint3d>& points)
    {
        std::vector<CVertex*> vertices;
        for (const CPoint3d& p : points)
        {
            vertices.push_back(new CVertex(p));
        }
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            m_edges.push_back(new CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false));
        }
        m_loop = new CLoop(kUp, static_cast<int32_t>(m_edges.size()), m_edges.data());
    }
    ~Polygon()
    {
        m_loop->Erase();
        for (CEdge* edge : m_edges)
        {
            edge->Erase();
        }
    }
    Polygon(const Polygon&) = delete;
    Polygon& operator=(const Polygon&) = delete;
    CLoop* operator->() const { return m_loop; }

private:
    std::vector<CEdge*> m_edges;
    CLoop* m_loop = nullptr;
};

TEST(LoopGeometry, SquareOrientationAndReversal)
{
    Polygon square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_TRUE(square->IsCounterClockwise(kUp));
    EXPECT_TRUE(square->IsConvex());
    CEdgeUse* first = square->GetFirstEdgeUse();
    square->Reverse();
    EXPECT_DOUBLE_EQ(square->GetSignedArea(kUp), -1.0);
    EXPECT_EQ(square->GetFirstEdgeUse(), first);
    EXPECT_TRUE(first->IsReversed());
}

TEST(LoopGeometry, AreaThresholdIsTheSquaredTolerance)
{
    Polygon large({{0, 0, 0}, {0.002, 0, 0}, {0, 0.002, 0}});
    double area = 0;
    EXPECT_TRUE(large->HasArea(kUp, &area));
    EXPECT_NEAR(area, 2e-6, 1e-18);
    Polygon small({{0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0}});
    EXPECT_FALSE(small->HasArea(kUp));
}

TEST(LoopGeometry, ConvexityOfStraightAndFoldedCorners)
{
    Polygon straight({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    EXPECT_FALSE(straight->IsConvex()) << "built without allowing straight corners";
    EXPECT_TRUE(straight->UpdateConvexity(kUp, true));
    Polygon spike({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_FALSE(spike->UpdateConvexity(kUp, true));
    Polygon notch({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}});
    EXPECT_FALSE(notch->UpdateConvexity(kUp, true));
    // Clockwise convex loops are convex too: every turn has the same sign.
    Polygon clockwise({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    EXPECT_TRUE(clockwise->UpdateConvexity(kUp, false));
}

struct ClassifyRow
{
    const char* name;
    CPoint3d point;
    int32_t expected;
};

// A pentagon (0,0) (4,0) (4,2) (2,4) (0,2): the ray goes +x, y is the side coordinate.
class LoopClassify : public ::testing::TestWithParam<ClassifyRow>
{
};

TEST_P(LoopClassify, AnswersAsTheCrossingTestSays)
{
    Polygon pentagon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 4, 0}, {0, 2, 0}});
    // Axis index 0: u = x, w = y (a face whose normal is closest to z).
    EXPECT_EQ(pentagon->ClassifyPoint(GetParam().point, 0.001, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoopClassify,
    ::testing::Values(ClassifyRow{"Vertex", {4, 2, 0}, kPointOnVertex},
                      ClassifyRow{"NearVertex", {4.0005, 2, 0}, kPointOnVertex},
                      ClassifyRow{"OnEdge", {4, 1, 0}, kPointOnEdge},
                      ClassifyRow{"OnSlantedEdge", {3, 3, 0}, kPointOnEdge},
                      ClassifyRow{"OnBottomEdge", {1, 0, 0}, kPointOnEdge},
                      ClassifyRow{"Inside", {1, 1, 0}, kPointInside},
                      ClassifyRow{"Outside", {5, 1, 0}, kPointOutside},
                      // The ray at y = 2 passes the vertices (4, 2) and (0, 2): at (4, 2)
                      // the boundary crosses the line, so it counts once.
                      ClassifyRow{"RayThroughCrossingVertex", {1, 2, 0}, kPointInside},
                      ClassifyRow{"LeftOfRayThroughVertices", {-1, 2, 0}, kPointOutside},
                      // At the apex (2, 4) both neighbours lie below the line: two
                      // crossings, outside; just below it one edge is crossed twice.
                      ClassifyRow{"RayThroughApex", {-1, 4, 0}, kPointOutside},
                      ClassifyRow{"BelowApex", {1.9, 3.8, 0}, kPointInside}),
    [](const ::testing::TestParamInfo<ClassifyRow>& row) { return std::string(row.param.name); });

TEST(LoopGeometry, RayThroughAVertexWithNeighboursAbove)
{
    // A V shape: the bottom vertex (2, 0) has both neighbours above the ray's line y = 0.
    Polygon vee({{0, 2, 0}, {2, 0, 0}, {4, 2, 0}, {2, 1, 0}});
    EXPECT_EQ(vee->ClassifyPoint(CPoint3d(-1, 0, 0), 0.001, 0), kPointOutside);
    EXPECT_EQ(vee->ClassifyPoint(CPoint3d(2, 0.5, 0), 0.001, 0), kPointInside);
}

TEST(LoopGeometry, RandomPolygonsMatchExactAnswers)
{
    const std::vector<tarvio::testing::ReferencePolygon> references =
        tarvio::testing::ReadReferencePolygons();
    ASSERT_EQ(references.size(), 60u) << "fixture missing or incomplete (TARVIO_SOURCE_DIR?)";
    for (const tarvio::testing::ReferencePolygon& reference : references)
    {
        std::vector<CPoint3d> points;
        for (const auto& p : reference.points)
        {
            points.emplace_back(p.x, p.y, 0);
        }
        Polygon polygon(points);
        EXPECT_NEAR(polygon->GetSignedArea(kUp), reference.area,
                    1e-9 * std::max(1.0, std::fabs(reference.area)))
            << reference.name;
        for (const auto& [q, code] : reference.queries)
        {
            EXPECT_EQ(polygon->ClassifyPoint(CPoint3d(q.x, q.y, 0), 0.001, 0),
                      code == 1 ? kPointInside : kPointOutside)
                << reference.name << " (" << q.x << ", " << q.y << ")";
        }
        orlend::geometry::CPolygon2d flat;
        polygon->ToPolygon2d(orlend::geometry::CPlane3d(CPoint3d(), kUp), flat);
        EXPECT_NEAR(std::fabs(flat.SignedArea()), std::fabs(reference.area),
                    1e-9 * std::max(1.0, std::fabs(reference.area)));
        EXPECT_EQ(flat.GetUserPointer(), polygon.operator->());
    }
}

} // namespace
} // namespace kerneltest
