// Edge editing: splitting at a vertex, dividing into equal parts, merging a duplicate edge
// with the loops healed, and erasing with healing (two coplanar faces become one, a hole's
// edge removes the hole, a face on a hidden layer keeps its edge), each followed by the ring
// checker with the area kept.

#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/CLayer.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// Vertices at n + 1 angles from 0 to the sweep about the centre, the angle 0 along xAxis
// (a unit vector in z = 0), counter-clockwise about +z; a full turn reuses the first.
std::vector<CVertex*> ArcVertices(const CPoint3d& center, const CVector3d& xAxis, double radius,
                                  double sweep, int n)
{
    const CVector3d yAxis(-xAxis.y, xAxis.x, 0);
    std::vector<CVertex*> vertices;
    for (int i = 0; i <= n; ++i)
    {
        if (i == n && std::fabs(sweep - 2 * M_PI) < 1e-12)
        {
            vertices.push_back(vertices.front());
            break;
        }
        const double angle = sweep * i / n;
        vertices.push_back(new CVertex(center + xAxis * (radius * std::cos(angle)) +
                                       yAxis * (radius * std::sin(angle))));
    }
    return vertices;
}

// The edges along the vertices, joined into an arc curve over [0, sweep].
std::vector<CEdge*> ArcEdges(Topology& topology, const CPoint3d& center, const CVector3d& xAxis,
                             double radius, double sweep, int n,
                             std::vector<CVertex*> vertices = {})
{
    if (vertices.empty())
    {
        vertices = ArcVertices(center, xAxis, radius, sweep, n);
    }
    auto* curve = new CArcCurve(center, xAxis * radius, CVector3d(0, 0, 1), 0, sweep);
    std::vector<CEdge*> edges;
    for (int i = 0; i < n; ++i)
    {
        edges.push_back(new CEdge(vertices[i], vertices[i + 1], false));
        edges.back()->SetCurve(curve);
    }
    curve->SetFirstEdge(edges.front());
    curve->SetLastEdge(edges.back());
    topology.edges.insert(topology.edges.end(), edges.begin(), edges.end());
    return edges;
}

CFace* FaceOf(Topology& topology, std::vector<CEdge*> edges)
{
    auto* face = new CFace(static_cast<int32_t>(edges.size()), edges.data(),
                           orlend::geometry::CPlane3d(CPoint3d(0, 0, 0), CVector3d(0, 0, 1)));
    topology.faces.push_back(face);
    return face;
}

// The area of a regular polygon's n pieces of angle step each, without the kernel.
double FanArea(double radius, int n, double step)
{
    return 0.5 * n * radius * radius * std::sin(step);
}

TEST(EdgeEditing, SplitOnlyAtAPointOnTheEdge)
{
    Topology topology;
    auto* start = new CVertex(CPoint3d(0, 0, 0));
    auto* end = new CVertex(CPoint3d(10, 0, 0));
    auto* edge = new CEdge(start, end, false);
    topology.edges.push_back(edge);
    EXPECT_EQ(edge->Split(end), nullptr);
    auto* off = new CVertex(CPoint3d(5, 0.01, 0));
    EXPECT_EQ(edge->Split(off), nullptr);
    EXPECT_EQ(edge->GetEndVertex(), end);
    off->Erase();

    auto* middle = new CVertex(CPoint3d(4, 0, 0));
    CEdge* second = edge->Split(middle);
    ASSERT_NE(second, nullptr);
    topology.edges.push_back(second);
    EXPECT_EQ(edge->GetEndVertex(), middle);
    EXPECT_EQ(second->GetStartVertex(), middle);
    EXPECT_EQ(second->GetEndVertex(), end);
    EXPECT_EQ(CheckRings({}, topology.edges), "");
}

TEST(EdgeEditing, SplitEdgesOfFacesKeepTheRings)
{
    Topology grid = BuildGrid(2);
    CEdge* shared = grid.faces[0]->FindSharedEdge(grid.faces[1]);
    auto* middle = new CVertex(shared->GetMidpoint());
    CEdge* second = shared->Split(middle);
    ASSERT_NE(second, nullptr);
    grid.edges.push_back(second);
    EXPECT_EQ(grid.faces[0]->GetOuterLoop()->GetEdgeUseCount(), 5);
    EXPECT_EQ(grid.faces[1]->GetOuterLoop()->GetEdgeUseCount(), 5);
    EXPECT_EQ(second->GetUseCount(), 2);
    EXPECT_EQ(CheckRings(grid), "");
    EXPECT_NEAR(grid.faces[0]->GetArea() + grid.faces[1]->GetArea(), 2.0, 1e-9);
}

TEST(EdgeEditing, AnEdgeWhoseVerticesMergedLeavesNoEntryInTheVertexWhenErased)
{
    auto* a = new CVertex(CPoint3d(0, 0, 0));
    auto* b = new CVertex(CPoint3d(0, 0, 0));
    auto* c = new CVertex(CPoint3d(5, 0, 0));
    auto* closed = new CEdge(a, b, false);
    auto* other = new CEdge(a, c, false);
    // Equal positions: the closed edge's end moves to a, which now lists it at both ends.
    a->Merge(b);
    ASSERT_EQ(closed->GetStartVertex(), a);
    ASSERT_EQ(closed->GetEndVertex(), a);
    closed->Erase();
    ASSERT_EQ(a->GetEdgeCount(), 1);
    EXPECT_EQ(a->GetEdgeAt(0), other);
    other->Erase();
}

TEST(EdgeEditing, DivideMakesEqualPartsFromTheStart)
{
    Topology topology;
    auto* edge = new CEdge(new CVertex(CPoint3d(0, 0, 0)), new CVertex(CPoint3d(10, 0, 0)), false);
    topology.edges.push_back(edge);
    std::vector<CEdge*> parts;
    edge->Divide(4, &parts);
    ASSERT_EQ(parts.size(), 3u);
    topology.edges.insert(topology.edges.end(), parts.begin(), parts.end());
    EXPECT_NEAR(edge->GetLength(), 2.5, 1e-12);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        EXPECT_NEAR(parts[i]->GetLength(), 2.5, 1e-12);
        EXPECT_NEAR(parts[i]->GetStartPosition().x, 2.5 * static_cast<double>(i + 1), 1e-12);
    }
    EXPECT_EQ(CheckRings({}, topology.edges), "");
    edge->Divide(1, &parts);
    EXPECT_EQ(parts.size(), 3u);
}

TEST(EdgeEditing, ErasingTheEdgeBetweenCoplanarFacesLeavesOneFace)
{
    ComponentTopology held(BuildGrid(2));
    const double area = held.Area();
    std::vector<CFace*> faces = held.Faces();
    CEdge* shared = faces[0]->FindSharedEdge(faces[1]);
    EXPECT_TRUE(shared->EraseAndHeal(held.component, true, true));
    EXPECT_EQ(held.Faces().size(), 3u);
    // The bottom middle vertex is left between two collinear edges, which become one.
    EXPECT_EQ(held.Edges().size(), 10u);
    EXPECT_NEAR(held.Area(), area, 1e-9);
    EXPECT_EQ(faces[0]->GetOuterLoop()->GetEdgeUseCount(), 5);
    EXPECT_EQ(held.Check(), "");
}

TEST(EdgeEditing, ErasingAHolesEdgeRemovesTheHole)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    CEdge* holeEdge = topology.edges.back();
    ComponentTopology held(std::move(topology));
    EXPECT_TRUE(holeEdge->EraseFrom(held.component));
    EXPECT_EQ(face->GetLoopCount(), 1);
    EXPECT_NEAR(face->GetArea(), 100.0, 1e-9);
    EXPECT_EQ(held.Edges().size(), 7u);
    EXPECT_EQ(held.Check(), "");
}

TEST(EdgeEditing, AFaceOnAHiddenLayerKeepsItsEdge)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 1));
    CEdge* edge = topology.edges.front();
    auto* layer = new CLayer;
    layer->SetHiddenFlag(true);
    face->SetLayer(layer);
    ComponentTopology held(std::move(topology));
    EXPECT_FALSE(edge->EraseAndHeal(held.component, true, true));
    EXPECT_EQ(edge->GetLayer(), layer);
    EXPECT_EQ(held.Edges().size(), 4u);
    EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 4);
    EXPECT_EQ(held.Check(), "");
    face->SetLayer(nullptr);
    edge->SetLayer(nullptr);
    layer->Erase();
}

TEST(EdgeEditing, MergingADuplicateEdgeJoinsTheLoopsAlongIt)
{
    // Two unit squares side by side whose common side is two edges between the same
    // vertices, one for each face.
    Topology grid = BuildGrid(2);
    CFace* left = grid.faces[0];
    CFace* right = grid.faces[1];
    CEdge* shared = left->FindSharedEdge(right);
    auto* duplicate = new CEdge(shared->GetEndVertex(), shared->GetStartVertex(), false);
    grid.edges.push_back(duplicate);
    CEdgeUse* use = shared->FindEdgeUseOnFace(right);
    use->SetEdge(duplicate, !use->IsReversed());
    EXPECT_EQ(shared->GetUseCount(), 1);
    EXPECT_EQ(CheckRings(grid), "");

    shared->MergeWith(duplicate, nullptr);
    EXPECT_FALSE(duplicate->HasEdgeUses());
    EXPECT_EQ(shared->GetUseCount(), 2);
    std::erase(grid.edges, duplicate);
    duplicate->Erase();
    EXPECT_EQ(CheckRings(grid), "");
    EXPECT_NEAR(left->GetArea() + right->GetArea(), 2.0, 1e-9);
}

// A (0, 0), M (5, 0), B (10, 0) on a line and C (5, 5) off it.
TEST(EdgeEditing, HealedVerticesMergeTheirTwoCollinearEdges)
{
    for (const bool withThirdEdge : {true, false})
    {
        Topology topology;
        auto* a = new CVertex(CPoint3d(0, 0, 0));
        auto* m = new CVertex(CPoint3d(5, 0, 0));
        auto* b = new CVertex(CPoint3d(10, 0, 0));
        auto* am = new CEdge(a, m, false);
        auto* mb = new CEdge(m, b, false);
        topology.edges = {am, mb};
        CEdge* erased = mb;
        if (withThirdEdge)
        {
            erased = new CEdge(m, new CVertex(CPoint3d(5, 5, 0)), false);
            topology.edges.push_back(erased);
        }
        ComponentTopology held(std::move(topology));
        EXPECT_TRUE(erased->EraseAndHeal(held.component, true, true));
        const std::vector<CEdge*> left = held.Edges();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left.front(), am);
        // With the third edge gone, A-M and M-B become one edge A-B; without it the vertex
        // keeps its one edge.
        EXPECT_EQ(am->GetEndVertex(), withThirdEdge ? b : m);
        EXPECT_NEAR(am->GetLength(), withThirdEdge ? 10.0 : 5.0, 1e-12);
        EXPECT_EQ(held.Check(), "");
    }
}

TEST(EdgeEditing, DivideOfAnArcMakesSubArcsAlongTheLoops)
{
    struct Case
    {
        const char* name;
        double sweep;
        int count;
        int expectedEdges;
        double expectedArea;
    };
    // Eight edges of a circle in three parts take three edges each; four edges of a half
    // circle in three parts take two each; the half circle's face is closed by its diameter.
    const Case cases[] = {
        {"full circle", 2 * M_PI, 3, 9, FanArea(2, 9, 2 * M_PI / 9)},
        {"half circle", M_PI, 3, 6, FanArea(2, 6, M_PI / 6)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int n = c.sweep > 4 ? 8 : 4;
        Topology topology;
        std::vector<CEdge*> arc =
            ArcEdges(topology, CPoint3d(0, 0, 0), CVector3d(1, 0, 0), 2, c.sweep, n);
        std::vector<CEdge*> loop = arc;
        CVertex* start = arc.front()->GetStartVertex();
        if (c.sweep < 4)
        {
            loop.push_back(new CEdge(arc.back()->GetEndVertex(), start, false));
            topology.edges.push_back(loop.back());
        }
        CFace* face = FaceOf(topology, loop);
        ComponentTopology held(std::move(topology));
        std::vector<CEdge*> parts;
        arc[1]->Divide(c.count, &parts);
        EXPECT_TRUE(parts.empty());
        arc.back()->Divide(c.count, &parts);
        ASSERT_EQ(parts.size(), static_cast<size_t>(c.expectedEdges));
        std::set<CCurve*> curves;
        for (CEdge* part : parts)
        {
            ASSERT_NE(part->GetArcCurve(), nullptr);
            curves.insert(part->GetCurve());
        }
        EXPECT_EQ(curves.size(), static_cast<size_t>(c.count));
        for (CCurve* curve : curves)
        {
            EXPECT_EQ(curve->GetEdgeCount(), c.expectedEdges / c.count);
        }
        EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), c.expectedEdges + (c.sweep < 4 ? 1 : 0));
        if (c.sweep < 4)
        {
            // The diameter's vertex is kept and starts the first part.
            EXPECT_EQ(parts.front()->GetStartVertex(), start);
        }
        EXPECT_EQ(held.Check(), "");
        EXPECT_NEAR(held.Area(), c.expectedArea, 1e-9);
    }
}

TEST(EdgeEditing, DivideOfAClosedArcInALongerLoopKeepsOneRing)
{
    // A figure eight: two circles of eight edges meet at the origin, where both start; the
    // loop runs around the first and then the second.
    Topology topology;
    std::vector<CEdge*> left =
        ArcEdges(topology, CPoint3d(-1, 0, 0), CVector3d(1, 0, 0), 1, 2 * M_PI, 8);
    std::vector<CVertex*> rightVertices =
        ArcVertices(CPoint3d(1, 0, 0), CVector3d(-1, 0, 0), 1, 2 * M_PI, 8);
    rightVertices.front()->Erase();
    rightVertices.front() = rightVertices.back() = left.front()->GetStartVertex();
    std::vector<CEdge*> right =
        ArcEdges(topology, CPoint3d(1, 0, 0), CVector3d(-1, 0, 0), 1, 2 * M_PI, 8, rightVertices);
    std::vector<CEdge*> loop = left;
    loop.insert(loop.end(), right.begin(), right.end());
    CFace* face = FaceOf(topology, loop);
    ComponentTopology held(std::move(topology));
    std::vector<CEdge*> parts;
    left.back()->Divide(3, &parts);
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 17);
    EXPECT_EQ(held.Check(), "");
    EXPECT_EQ(right.front()->GetStartVertex(), parts.front()->GetStartVertex());
}

TEST(EdgeEditing, MergeCollinearJoinsArcsOfOneCircle)
{
    // Two quarter arcs of one circle, of two edges each, meet at (0, 2).
    Topology topology;
    std::vector<CEdge*> first =
        ArcEdges(topology, CPoint3d(0, 0, 0), CVector3d(1, 0, 0), 2, M_PI / 2, 2);
    std::vector<CVertex*> vertices =
        ArcVertices(CPoint3d(0, 0, 0), CVector3d(0, 1, 0), 2, M_PI / 2, 2);
    vertices.front()->Erase();
    vertices.front() = first.back()->GetEndVertex();
    std::vector<CEdge*> second =
        ArcEdges(topology, CPoint3d(0, 0, 0), CVector3d(0, 1, 0), 2, M_PI / 2, 2, vertices);
    // An arc on another circle does not join.
    Topology apart;
    std::vector<CEdge*> other =
        ArcEdges(apart, CPoint3d(0, 1, 0), CVector3d(0, 1, 0), 1, M_PI / 2, 2);
    EXPECT_FALSE(other.back()->MergeCollinear(other.front(), nullptr, nullptr, true));
    ComponentTopology held(std::move(topology));
    EXPECT_TRUE(first.back()->MergeCollinear(second.front(), nullptr, held.component, true));
    CCurve* curve = first.back()->GetCurve();
    ASSERT_NE(curve, nullptr);
    std::vector<CEdge*> edges;
    EXPECT_EQ(curve->GetEdges(edges), 3);
    for (CEdge* edge : held.Edges())
    {
        EXPECT_EQ(edge->GetCurve(), curve);
    }
    EXPECT_EQ(held.Edges().size(), 3u);
    EXPECT_EQ(curve->GetStartVertex()->GetPosition().x, 2.0);
    EXPECT_NEAR(curve->GetEndVertex()->GetPosition().x, -2.0, 1e-12);
    EXPECT_EQ(held.Check(), "");
}

TEST(EdgeCurveLink, CopiesSwapsAndDetachingCarryTheCurveOfEachEdge)
{
    Topology topology;
    std::vector<CEdge*> arc = ArcEdges(topology, CPoint3d(0, 0, 0), CVector3d(1, 0, 0), 2, M_PI, 4);
    CCurve* curve = arc[0]->GetCurve();
    ASSERT_NE(curve, nullptr);
    auto* plain = new CEdge(arc.back()->GetEndVertex(), arc.front()->GetStartVertex(), false);
    topology.edges.push_back(plain);
    EXPECT_EQ(plain->GetCurve(), nullptr);
    EXPECT_TRUE(arc.front()->IsFirstInCurve());
    EXPECT_TRUE(arc.back()->IsLastInCurve());
    EXPECT_FALSE(plain->IsFirstInCurve());

    // A copy is on the curve too; freed, it takes its link alone with it.
    {
        std::unique_ptr<CEdge> copy(static_cast<CEdge*>(arc[1]->Clone()));
        EXPECT_EQ(copy->GetCurve(), curve);
    }
    EXPECT_EQ(arc[1]->GetCurve(), curve);

    // A swap exchanges the links both ways, and back again.
    plain->Swap(arc[2]);
    EXPECT_EQ(plain->GetCurve(), curve);
    EXPECT_EQ(arc[2]->GetCurve(), nullptr);
    plain->Swap(arc[2]);
    EXPECT_EQ(plain->GetCurve(), nullptr);
    EXPECT_EQ(arc[2]->GetCurve(), curve);

    // Dissolved, the curve leaves every edge plain.
    arc[0]->DetachCurve();
    for (CEdge* edge : arc)
    {
        EXPECT_EQ(edge->GetCurve(), nullptr);
        EXPECT_FALSE(edge->IsFirstInCurve());
        EXPECT_FALSE(edge->IsLastInCurve());
    }
}

} // namespace
} // namespace kerneltest
