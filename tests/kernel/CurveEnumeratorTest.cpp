// Curves (chains, orientation, the load list's rebuild and dissolving, arcs made over an
// octree) and the enumerators around edges, vertices and faces.

#include "geometry/CPlane3d.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "kernel/CurveLoadList.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;
using orlend::geometry::kHalfPi;

// A polyline of edges through the points; closed joins the last point to the first.
std::vector<CEdge*> Polyline(const std::vector<CPoint3d>& points, bool closed)
{
    // Each point gets one vertex, which the edges on both sides of it share. That sharing is what
    // lets neighbouring edges count as a chain.
    std::vector<CVertex*> vertices;
    for (const CPoint3d& p : points)
    {
        vertices.push_back(new CVertex(p));
    }
    std::vector<CEdge*> edges;
    // Three points give two edges when open and three when closed. In the closed case the modulo
    // below takes the last edge back to vertex 0. At least one point is needed, since size() - 1
    // on an empty vector would wrap round to a huge count.
    const size_t count = closed ? vertices.size() : vertices.size() - 1;
    for (size_t i = 0; i < count; ++i)
    {
        edges.push_back(new CEdge(vertices[i], vertices[(i + 1) % vertices.size()], false));
    }
    return edges;
}

// Builds the curve by hand. Each edge is pointed at the curve, then the two ends are set from the
// front and back of the list, so the edges must already be in chain order and the list must not be
// empty.
CCurve* Join(const std::vector<CEdge*>& edges)
{
    auto* curve = new CCurve;
    for (CEdge* edge : edges)
    {
        edge->SetCurve(curve);
    }
    curve->SetFirstEdge(edges.front());
    curve->SetLastEdge(edges.back());
    return curve;
}

void EraseAll(const std::vector<CEdge*>& edges)
{
    for (CEdge* edge : edges)
    {
        edge->Erase();
    }
}

TEST(Curve, ChainsAndOrientation)
{
    std::vector<CEdge*> one = Polyline({{0, 0, 0}, {1, 0, 0}}, false);
    CCurve* single = Join(one);
    EXPECT_EQ(one[0]->GetCurveOrientation(), 1);
    std::vector<CVertex*> vertices;
    EXPECT_EQ(single->GetVertices(vertices), 2);
    EraseAll(one);

    // The second edge runs from the far end back to the shared vertex.
    auto* a = new CVertex(CPoint3d(0, 0, 0));
    auto* b = new CVertex(CPoint3d(1, 0, 0));
    auto* c = new CVertex(CPoint3d(2, 1, 0));
    std::vector<CEdge*> two = {new CEdge(a, b, false), new CEdge(c, b, false)};
    Join(two);
    EXPECT_EQ(two[0]->GetCurveOrientation(), 1);
    // The chain runs a, b, c but this edge runs c to b, against the chain, so it reports 2 where
    // an edge that runs along the chain reports 1.
    EXPECT_EQ(two[1]->GetCurveOrientation(), 2);
    EraseAll(two);

    std::vector<CEdge*> ring = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    CCurve* closed = Join(ring);
    // Four corners give five entries because a closed curve repeats its start vertex at the end,
    // as the next check confirms.
    EXPECT_EQ(closed->GetVertices(vertices), 5);
    EXPECT_EQ(vertices.front(), vertices.back());
    EXPECT_TRUE(closed->IsClosed(true));
    EXPECT_FALSE(closed->IsClosed(false));
    EXPECT_DOUBLE_EQ(closed->GetLength(), 4.0);
    std::set<CEdge*> collected;
    // Starting from one corner, the count is all four edges of the ring and not just the two that
    // meet there.
    EXPECT_EQ(closed->CollectEdgesAt(ring[0]->GetStartVertex(), collected), 4);
    EraseAll(ring);
}

TEST(Curve, LoadListKeepsChainsAndDissolvesTheRest)
{
    // A chain read with its curve: rebuilt, first and last edge found again.
    std::vector<CEdge*> chain = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}}, false);
    auto* kept = new CCurve;
    // Two edges of one curve that share no vertex: the curve cannot be one chain.
    std::vector<CEdge*> apart = Polyline({{0, 5, 0}, {1, 5, 0}}, false);
    std::vector<CEdge*> apart2 = Polyline({{4, 5, 0}, {5, 5, 0}}, false);
    apart.push_back(apart2[0]);
    auto* broken = new CCurve;
    for (CEdge* edge : chain)
    {
        edge->SetCurve(kept);
        // SetCurve gives the edge its pointer to the curve, while Add separately records the pair
        // in the load list. The test needs both before CheckCurves runs.
        CurveLoadList::Add(kept, edge);
    }
    CurveLoadList::Add(kept, chain[1]);
    EXPECT_EQ(CurveLoadList::GetEdges(kept).size(), 3u) << "an edge is held once";
    for (CEdge* edge : apart)
    {
        edge->SetCurve(broken);
        CurveLoadList::Add(broken, edge);
    }
    CurveLoadList::CheckCurves(false);
    // The check leaves no entries behind. The list is reached through the class and not through an
    // object, so leftover entries would still be there for whatever uses it next.
    EXPECT_EQ(CurveLoadList::GetEntryCount(), 0);
    EXPECT_EQ(kept->GetEdgeCount(), 3);
    // The rebuild may run the chain from either end, so both ends are accepted here instead of a
    // fixed direction.
    EXPECT_TRUE(kept->GetFirstEdge() == chain.front() || kept->GetFirstEdge() == chain.back());
    EXPECT_TRUE(kept->GetLastEdge() == chain.front() || kept->GetLastEdge() == chain.back());
    for (CEdge* edge : apart)
    {
        EXPECT_EQ(edge->GetCurve(), nullptr);
    }
    // Detaching the middle edge dissolves the whole curve, so its two neighbours lose their curve
    // pointer as well.
    chain[1]->DetachCurve();
    for (CEdge* edge : chain)
    {
        EXPECT_EQ(edge->GetCurve(), nullptr);
    }
    EraseAll(chain);
    EraseAll(apart);
}

TEST(Curve, SubArcOverAnOctree)
{
    // The start vector has length 2, so this is a full circle of radius 2 about the z axis.
    CArcCurve circle(CPoint3d(0, 0, 0), CVector3d(2, 0, 0), CVector3d(0, 0, 1), 0, 2 * M_PI);
    COctree octree;
    CTestComponent component;
    // Six segments over a quarter turn are 15 degrees each. They give six edges in the component
    // but seven points in the octree, as both ends of the arc count.
    CArcCurve* quarter = circle.CreateSubArc(0, kHalfPi, 6, &component, octree);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->GetEdgeCount(), 6);
    EXPECT_EQ(component.GetCount(), 6);
    EXPECT_EQ(octree.GetNodeCount(), 7);
    EXPECT_DOUBLE_EQ(quarter->GetArc().GetStartAngle(), 0.0);
    EXPECT_NEAR(quarter->GetArc().GetEndAngle(), kHalfPi, 1e-12);
    // The length comes from the arc itself: radius 2 times pi/2, about 3.1416, although the edges
    // are straight.
    EXPECT_NEAR(quarter->GetLength(), 2 * kHalfPi, 1e-9);
    quarter->SetStraightEdgeFlag(true);
    // A chord is 2 r sin(half the angle). With r = 2 and half of 15 degrees this is 4 sin(7.5
    // degrees), about 0.522, so six chords come to about 3.133, slightly less than the arc.
    const double chord = 2 * 2 * std::sin(kHalfPi / 12);
    EXPECT_NEAR(quarter->GetLength(), 6 * chord, 1e-9);
    std::vector<CEdge*> edges;
    EXPECT_EQ(quarter->GetEdges(edges), 6);
    for (CEdge* edge : edges)
    {
        EXPECT_EQ(edge->GetCurveOrientation(), 1);
    }
    // An arc whose start and end angles are equal has no sweep, so no curve is made.
    EXPECT_EQ(circle.CreateSubArc(1, 1, 3, &component, octree), nullptr);
    edges.front()->DetachCurve();
    // The tree is cleared while its vertices are in use: erasing the edges frees them.
    octree.Clear();
    for (CEntity* edge : component.m_items)
    {
        edge->Erase();
    }
}

TEST(Enumerators, AroundEdgesVerticesAndFaces)
{
    Topology cube = BuildCube();
    CEdge* edge = cube.edges[0];
    std::unique_ptr<CEnumFaceEdge> faces(edge->NewFaceEnumerator());
    CFace* face = nullptr;
    int count = 0;
    while (faces->Next(face))
    {
        ++count;
    }
    EXPECT_EQ(count, 2);
    // Once it has run out, the enumerator keeps returning false until Reset takes it back to the
    // first edge use.
    EXPECT_FALSE(faces->Next(face));
    faces->Reset();
    EXPECT_TRUE(faces->Next(face));
    EXPECT_EQ(face, edge->GetFirstEdgeUse()->GetFace());

    auto* loose = new CEdge(new CVertex(CPoint3d(9, 9, 9)), new CVertex(CPoint3d(9, 9, 8)), false);
    // An edge that belongs to no face has no loops to visit, so the first Next already fails.
    CEnumLoopEdge none(loose);
    CLoop* loop = nullptr;
    EXPECT_FALSE(none.Next(loop));
    loose->Erase();

    // The vertex's faces in the order its first edges reach them, each once.
    CVertex* corner = edge->GetStartVertex();
    CEnumFaceVertex around(corner);
    std::vector<CFace*> seen;
    while (around.Next(face))
    {
        seen.push_back(face);
    }
    // Three faces meet at a cube corner and each is reached along two of its edges, so repeated
    // faces must have been left out.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], corner->GetEdgeAt(0)->GetFirstEdgeUse()->GetFace());

    // A face with a hole: the outer loop's vertices first, then the hole's.
    CFace* top = cube.faces[1];
    CEdge* hole[3];
    CVertex* h[3] = {new CVertex(CPoint3d(0.2, 0.2, 1)), new CVertex(CPoint3d(0.6, 0.2, 1)),
                     new CVertex(CPoint3d(0.2, 0.6, 1))};
    for (int i = 0; i < 3; ++i)
    {
        hole[i] = new CEdge(h[i], h[(i + 1) % 3], false);
        cube.edges.push_back(hole[i]);
    }
    auto* inner = new CLoop(3, hole, top->GetNormal());
    // An empty loop in between is skipped.
    auto* empty = new CLoop;
    empty->SetOuter(false);
    top->AddLoop(empty);
    top->AddLoop(inner);
    EXPECT_EQ(CheckRings(cube), "");
    std::unique_ptr<CEnumVertexFace> vertices(top->NewVertexEnumerator());
    std::vector<CVertex*> order;
    CVertex* vertex = nullptr;
    while (vertices->Next(vertex))
    {
        order.push_back(vertex);
    }
    // Four corners of the square and three of the hole make seven, so index 4 is the first vertex
    // of the hole.
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[4]->GetPosition().z, 1.0);
    EXPECT_TRUE(order[4] == h[0] || order[4] == h[1] || order[4] == h[2]);
    // The hole covers x and y from 0.2 up to x + y = 0.8. The point (0.3, 0.3) sums to 0.6 and
    // falls in the hole, (0.9, 0.9) sums to 1.8 and lies on the face, and the last point is one
    // unit above the plane.
    EXPECT_EQ(top->ClassifyPoint(CPoint3d(0.3, 0.3, 1), 0.001), kPointOutside);
    EXPECT_EQ(top->ClassifyPoint(CPoint3d(0.9, 0.9, 1), 0.001), kPointInside);
    EXPECT_EQ(top->ClassifyPoint(CPoint3d(0.9, 0.9, 2), 0.001), kPointOffPlane);

    // A face without loops gives the enumerator nothing to walk, so Next must fail at once.
    CFace bare;
    CEnumEdgeFace noEdges(&bare);
    EXPECT_FALSE(noEdges.Next(edge));
}

} // namespace
} // namespace kerneltest
