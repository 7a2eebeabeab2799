// Faces from edges: loops in free space, chains across a face, loops inside a face, the
// checks that reject a loop, long chains of branches, and merges with the real finder.

#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "geometry/CPlane3d.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "model/UndoRecording.h"
#include "operations/CFaceFinder.h"
#include "operations/CMergeController.h"
#include "operations/IMergeFaceSearch.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace
{

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CVector3d;

// Each test lays loose edges into the root component, starts a search from one of them and judges
// the resulting faces by count and area. The finder only hands out the faces it makes, so the
// tests add them to Root() themselves.
class FaceFinderTest : public ::testing::Test
{
protected:
    // googletest builds a fresh fixture for each test, so a face search set by an earlier test
    // does not carry over into this one.
    FaceFinderTest() { SetMergeFaceSearch(nullptr); }

    CComponent& Root() { return *m_kernel.m_model->GetRootComponent(); }
    // Edges through the corners in order, closed when asked; the corners' vertices are shared
    // with the given ones where a corner is already there.
    std::vector<CEdge*> Polyline(const std::vector<CPoint3d>& corners, bool closed,
                                 bool isNew = false)
    {
        // Each corner gets a new vertex, even where another vertex already stands at that
        // position. To attach to existing topology, a test passes the existing vertex to Join()
        // instead.
        std::vector<CVertex*> vertices;
        for (const CPoint3d& corner : corners)
        {
            vertices.push_back(new CVertex(corner));
        }
        std::vector<CEdge*> edges;
        // Four corners give four edges when closed and three when open. The count is unsigned, so
        // an open line needs at least one corner.
        const size_t count = closed ? corners.size() : corners.size() - 1;
        for (size_t i = 0; i < count; ++i)
        {
            // The modulo matters only for the closing edge: with four corners, i = 3 joins vertex
            // 3 back to vertex 0.
            edges.push_back(Join(vertices[i], vertices[(i + 1) % vertices.size()], isNew));
        }
        return edges;
    }
    // The edge always goes into the root component, but only a new one is also listed in m_new,
    // the set that Merge() hands to the controller.
    CEdge* Join(CVertex* a, CVertex* b, bool isNew = false)
    {
        auto* edge = new CEdge(a, b, false);
        Root().AddEntity(edge);
        if (isNew)
        {
            m_new.Insert(edge);
        }
        return edge;
    }
    CFace* Face(const std::vector<CPoint3d>& corners)
    {
        kerneltest::Topology topology;
        CFace* face = kerneltest::BuildPolygonFaceIn(Root(), topology, corners);
        m_loops = topology.Loops();
        // The local topology is destroyed on return. Emptying its lists first means it no longer
        // refers to the face and edges that the test goes on using.
        topology.faces.clear();
        topology.edges.clear();
        return face;
    }
    // Planar, ring invariants holding, and the face's area that of its outer polygon less
    // the holes, all by the test's own shoelace sums.
    void ExpectSoundFace(CFace* face, double area)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the face
        // count themselves before they fetch a face.
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->IsPlanar());
        std::vector<CLoop*> loops;
        std::vector<CEdge*> edges;
        double traced = 0.0;
        for (int32_t index = 0; index < face->GetLoopCount(); ++index)
        {
            CLoop* loop = face->GetLoopAt(index);
            loops.push_back(loop);
            // GetVertexPositions() writes through a bare pointer, so the buffer must already hold
            // one point for each edge use.
            std::vector<CPoint3d> corners(static_cast<size_t>(loop->GetEdgeUseCount()));
            loop->GetVertexPositions(corners.data());
            const double loopArea = std::fabs(kerneltest::ShoelaceArea(corners));
            // Loop 0 counts as the outer polygon and later loops as holes. The absolute value
            // makes the direction of a loop irrelevant: a 10 by 10 square with a 2 by 2 hole gives
            // 100 - 4 = 96.
            traced += index == 0 ? loopArea : -loopArea;
        }
        EXPECT_EQ(kerneltest::CheckRings(loops, edges), "");
        EXPECT_NEAR(traced, area, 1e-9);
        EXPECT_NEAR(face->GetArea(), area, 1e-9);
    }

    componenttest::KernelServicesScope m_kernel;
    // Declared after m_kernel, so it is constructed later and destroyed earlier, while the kernel
    // services still exist.
    UndoRecordingSuspender m_suspender;
    CEntitySet m_new;
    std::vector<CLoop*> m_loops;
};

TEST_F(FaceFinderTest, RectangleInFreeSpaceIsDroppedOrBecomesAFaceFacingDown)
{
    std::vector<CEdge*> edges = Polyline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, true);
    {
        // The same loop is searched twice with only the flag changed. The first search must leave
        // no edge use behind, or the second would not start from free edges.
        CFaceFinder dropping(&Root());
        EXPECT_FALSE(dropping.FindFacesFromEdge(edges[0], true));
        EXPECT_EQ(dropping.GetCreatedFaceCount(), 0);
        EXPECT_FALSE(edges[0]->HasEdgeUses());
    }
    CFaceFinder finder(&Root());
    EXPECT_TRUE(finder.FindFacesFromEdge(edges[0], false));
    ASSERT_EQ(finder.GetCreatedFaceCount(), 1);
    CFace* face = finder.GetCreatedFace(0);
    ExpectSoundFace(face, 2.0);
    // The corners run counterclockwise seen from above, yet the face made in free space has to
    // look down.
    EXPECT_LT(face->GetNormal().z, 0.0);
    Root().AddEntity(face);
}

TEST_F(FaceFinderTest, ChainAcrossAFaceSplitsIt)
{
    // The chain must end on the face's own vertices. New vertices at the same positions would
    // leave it unconnected to the outline.
    CFace* face = Face(kerneltest::Square(0, 4));
    CVertex* left = kerneltest::VertexAt(face->GetOuterLoop(), {0, 0, 0});
    CVertex* right = kerneltest::VertexAt(face->GetOuterLoop(), {4, 4, 0});
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // A chain of two edges over a vertex inside the face, corner to corner.
    auto* middle = new CVertex(CPoint3d(1, 2, 0));
    CEdge* first = Join(left, middle);
    Join(middle, right);

    CFaceFinder finder(&Root());
    // Only the first edge is passed, so the finder has to reach the second one through the middle
    // vertex.
    EXPECT_TRUE(finder.FindFacesFromEdge(first, true));
    ASSERT_EQ(finder.GetCreatedFaceCount(), 1);
    CFace* made = finder.GetCreatedFace(0);
    Root().AddEntity(made);
    // Either piece may be the new face, so the checks use the sum and the absolute difference. The
    // triangle's area is |1*4 - 2*4| / 2 = 2, which makes the pieces 10 and 6, differing by 4.
    const double madeArea = made->GetArea();
    EXPECT_NEAR(madeArea + face->GetArea(), 16.0, 1e-9);
    // The chain bends away from the diagonal by the triangle (0,0) (1,2) (4,4).
    EXPECT_NEAR(std::fabs(madeArea - face->GetArea()), 2.0 * 2.0, 1e-9);
    ExpectSoundFace(made, madeArea);
    ExpectSoundFace(face, 16.0 - madeArea);
}

TEST_F(FaceFinderTest, LoopInsideAFaceBecomesItsHoleAndItsOwnFace)
{
    CFace* face = Face(kerneltest::Square(0, 10));
    std::vector<CEdge*> edges = Polyline(kerneltest::Square(3, 5), true);
    CFaceFinder finder(&Root());
    // With this same flag a loop in free space is dropped; here the surrounding face lets it
    // through. The search starts from the third edge, so the result does not hang on the first one
    // drawn.
    EXPECT_TRUE(finder.FindFacesFromEdge(edges[2], true));
    ASSERT_EQ(finder.GetCreatedFaceCount(), 1);
    CFace* inner = finder.GetCreatedFace(0);
    Root().AddEntity(inner);
    EXPECT_EQ(face->GetLoopCount(), 2);
    ExpectSoundFace(inner, 4.0);
    ExpectSoundFace(face, 96.0);
    // The inner face takes the side of the face it was cut from, unlike a free face, which looks
    // down.
    EXPECT_GT(inner->GetNormal().Dot(face->GetNormal()), 0.0);
}

TEST_F(FaceFinderTest, LoopsThatCloseNothingGiveNoFace)
{
    CFaceFinder finder(&Root());
    // Both ends free.
    std::vector<CEdge*> lone = Polyline({{0, 0, 0}, {1, 0, 0}}, false);
    EXPECT_FALSE(finder.FindFacesFromEdge(lone[0], false));
    // A triangle whose corners lie on one line encloses no area.
    std::vector<CEdge*> flat = Polyline({{0, 5, 0}, {2, 5, 0}, {1, 5.0000001, 0}}, true);
    EXPECT_FALSE(finder.FindFacesFromEdge(flat[0], false));
    EXPECT_EQ(finder.GetCreatedFaceCount(), 0);
}

TEST_F(FaceFinderTest, LongRingOfBranchingVerticesIsTracedWithoutDeepRecursion)
{
    // A polygon of many corners each carrying an outward spur: every corner is a branch.
    constexpr int kCorners = 60000;
    constexpr double kRadius = 2000.0;
    std::vector<CPoint3d> corners;
    for (int i = 0; i < kCorners; ++i)
    {
        const double angle = 2.0 * std::numbers::pi * i / kCorners;
        corners.emplace_back(kRadius * std::cos(angle), kRadius * std::sin(angle), 5.0);
    }
    std::vector<CEdge*> ring = Polyline(corners, true);
    for (int i = 0; i < kCorners; ++i)
    {
        // Ring edge i starts at corner i because Polyline() joins the corners in order, so each
        // corner receives exactly one spur.
        CVertex* corner = ring[static_cast<size_t>(i)]->GetStartVertex();
        const CPoint3d p = corner->GetPosition();
        Join(corner, new CVertex(CPoint3d(p.x * 1.001, p.y * 1.001, 5.0)));
    }
    CFaceFinder finder(&Root());
    EXPECT_TRUE(finder.FindFacesFromEdge(ring[0], false));
    ASSERT_EQ(finder.GetCreatedFaceCount(), 1);
    CFace* face = finder.GetCreatedFace(0);
    Root().AddEntity(face);
    // Counting the ring edges on the face proves that the whole ring was traced, without a
    // shortcut or a gap. One recursive call per corner would go 60000 deep.
    int32_t used = 0;
    for (CEdge* edge : ring)
    {
        used += edge->IsUsedByFace(face) ? 1 : 0;
    }
    EXPECT_EQ(used, kCorners);
}

TEST_F(FaceFinderTest, LongCollinearRunIsWalkedWithoutDeepRecursion)
{
    // A triangle whose first side continues in a long run of collinear pieces, all walked
    // while the planes of the side are collected.
    constexpr int kPieces = 200000;
    std::vector<CEdge*> triangle = Polyline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
    std::vector<CPoint3d> run;
    for (int i = 2; i <= kPieces + 1; ++i)
    {
        run.emplace_back(0.5 + 0.5 * i, 0.0, 0.0);
    }
    // The last corner rises to z = 1, so the run first bends at its far end, into the plane y = 0,
    // while the triangle lies in z = 0. That end is free and closes no loop.
    run.emplace_back(0.5 + 0.5 * (kPieces + 1), 0.0, 1.0);
    std::vector<CEdge*> tail = Polyline(run, false);
    // This bridge from (1, 0, 0) to (1.5, 0, 0) continues the triangle's first side into the run
    // and brings the collinear pieces to 200000.
    Join(triangle[0]->GetEndVertex(), tail.front()->GetStartVertex());

    CFaceFinder finder(&Root());
    EXPECT_TRUE(finder.FindFacesFromEdge(triangle[0], false));
    ASSERT_EQ(finder.GetCreatedFaceCount(), 1);
    Root().AddEntity(finder.GetCreatedFace(0));
    ExpectSoundFace(finder.GetCreatedFace(0), 0.5);
}

TEST_F(FaceFinderTest, TiedBranchesAreTriedInOrder)
{
    // At the far corner a dead-end spur and the triangle's side leave in the same direction;
    // the spur is listed first and fails, the side closes the triangle.
    auto* a = new CVertex(CPoint3d(0, 0, 0));
    auto* b = new CVertex(CPoint3d(4, 0, 0));
    auto* top = new CVertex(CPoint3d(4, 2, 0));
    CEdge* base = Join(a, b);
    // The spur has to be joined before the side to the top vertex, as the order of these two calls
    // is what the test is about. Both leave b along +y.
    Join(b, new CVertex(CPoint3d(4, 1, 0)));
    Join(b, top);
    Join(top, a);
    CFaceFinder finder(&Root());
    EXPECT_TRUE(finder.FindFacesFromEdge(base, false));
    ASSERT_EQ(finder.GetCreatedFaceCount(), 1);
    Root().AddEntity(finder.GetCreatedFace(0));
    ExpectSoundFace(finder.GetCreatedFace(0), 4.0);
}

// Rectangle outlines with distinct coordinates, so that outlines cross only at points.
struct Outline
{
    // x0 < x1 and y0 < y1 hold, since the corners are sorted from distinct values.
    double x0, y0, x1, y1;
};

// Builds random overlapping rectangles as a planar graph and compares the number of faces found
// with Euler's formula. The expected count comes from the graph actually built, so it holds for
// whatever layout the shuffle gives.
TEST_F(FaceFinderTest, ArrangementsOfOutlinesGiveEdgesLessVerticesPlusComponentsFaces)
{
    std::mt19937 random(44);
    for (int round = 0; round < 8; ++round)
    {
        // Rounds run through 2, 3, 4 and 5 outlines twice, using at most 10 of the 40 shuffled
        // values on each axis.
        const int count = 2 + round % 4;
        std::vector<int> xs(40);
        std::vector<int> ys(40);
        std::iota(xs.begin(), xs.end(), 0);
        std::iota(ys.begin(), ys.end(), 0);
        std::shuffle(xs.begin(), xs.end(), random);
        std::shuffle(ys.begin(), ys.end(), random);
        std::vector<Outline> outlines;
        for (int i = 0; i < count; ++i)
        {
            // Earlier rounds stay in the root component. Coordinates stay below 40, so a shift of
            // 100 per round keeps the rounds apart.
            outlines.push_back({double(std::min(xs[2 * i], xs[2 * i + 1])) + 100.0 * round,
                                double(std::min(ys[2 * i], ys[2 * i + 1])),
                                double(std::max(xs[2 * i], xs[2 * i + 1])) + 100.0 * round,
                                double(std::max(ys[2 * i], ys[2 * i + 1]))});
        }
        // The sides as segments, cut at every crossing with another outline's side.
        struct Side
        {
            CPoint3d from, to;
            int owner;
        };
        std::vector<Side> sides;
        for (int i = 0; i < count; ++i)
        {
            const Outline& o = outlines[static_cast<size_t>(i)];
            sides.push_back({{o.x0, o.y0, 0}, {o.x1, o.y0, 0}, i});
            sides.push_back({{o.x1, o.y0, 0}, {o.x1, o.y1, 0}, i});
            sides.push_back({{o.x1, o.y1, 0}, {o.x0, o.y1, 0}, i});
            sides.push_back({{o.x0, o.y1, 0}, {o.x0, o.y0, 0}, i});
        }
        // Keyed by exact coordinates: two sides meet in one vertex only if both compute the same
        // doubles for their crossing.
        std::map<std::pair<double, double>, CVertex*> vertices;
        auto vertexAt = [&](const CPoint3d& p)
        {
            CVertex*& vertex = vertices[{p.x, p.y}];
            if (vertex == nullptr)
            {
                vertex = new CVertex(p);
            }
            return vertex;
        };
        std::vector<CEdge*> edges;
        std::map<int, int> parent;
        // Union-find with path compression: outlines that cross end up under one root, while an
        // outline merely nested in another keeps its own.
        std::function<int(int)> root = [&](int i)
        { return parent[i] == i ? i : parent[i] = root(parent[i]); };
        for (int i = 0; i < count; ++i)
        {
            parent[i] = i;
        }
        for (const Side& side : sides)
        {
            // The two ends are always cuts, so a side without crossings still yields one edge.
            std::vector<double> cuts{0.0, 1.0};
            for (const Side& other : sides)
            {
                const CVector3d d = side.to - side.from;
                const CVector3d e = other.to - other.from;
                const double denominator = d.x * e.y - d.y * e.x;
                // A zero denominator means parallel sides, which cannot cross at a single point.
                if (other.owner == side.owner || denominator == 0.0)
                {
                    continue;
                }
                const CVector3d w = other.from - side.from;
                // t is the position along this side and u along the other. For (0,3)-(10,3) and
                // (4,0)-(4,8) the denominator is 80, t = 32 / 80 = 0.4 and u = 30 / 80 = 0.375, so
                // they cross at (4,3).
                const double t = (w.x * e.y - w.y * e.x) / denominator;
                const double u = (w.x * d.y - w.y * d.x) / denominator;
                if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0)
                {
                    // Only this side is cut here; the other gets its cut when its own turn comes
                    // in the outer loop.
                    cuts.push_back(t);
                    parent[root(side.owner)] = root(other.owner);
                }
            }
            std::sort(cuts.begin(), cuts.end());
            for (size_t k = 0; k + 1 < cuts.size(); ++k)
            {
                const CVector3d d = side.to - side.from;
                edges.push_back(
                    Join(vertexAt(side.from + d * cuts[k]), vertexAt(side.from + d * cuts[k + 1])));
            }
        }
        std::set<int> components;
        for (int i = 0; i < count; ++i)
        {
            components.insert(root(i));
        }
        // Two outlines crossing at two points have 8 + 2 vertices and 8 + 4 edges in one
        // component, so 12 - 10 + 1 = 3 faces. Two that do not cross give 8 - 8 + 2 = 2.
        const auto expected = static_cast<int32_t>(edges.size()) -
                              static_cast<int32_t>(vertices.size()) +
                              static_cast<int32_t>(components.size());

        CFaceFinder finder(&Root());
        int32_t added = 0;
        for (CEdge* edge : edges)
        {
            finder.FindFacesFromEdge(edge, false);
            // New faces join the component before the next edge is searched, and the running index
            // keeps any from being added twice. Searching from every edge also shows that no face
            // is made again from another of its sides.
            for (; added < finder.GetCreatedFaceCount(); ++added)
            {
                Root().AddEntity(finder.GetCreatedFace(added));
            }
        }
        EXPECT_EQ(finder.GetCreatedFaceCount(), expected) << "round " << round;
        for (int32_t index = 0; index < finder.GetCreatedFaceCount(); ++index)
        {
            EXPECT_TRUE(finder.GetCreatedFace(index)->IsPlanar());
        }
    }
}

// Reaches the face search through a merge of the edges in m_new instead of calling the finder
// directly.
class FinderMergeTest : public FaceFinderTest
{
protected:
    bool Merge()
    {
        CMergeController controller(&Root(), m_new);
        return controller.Merge(false, false, true, nullptr);
    }
    int32_t FaceCount()
    {
        int32_t count = 0;
        for (int32_t index = 0; index < Root().GetCount(); ++index)
        {
            // Edges are entities of the root component too, so the type has to be checked.
            count += Root().GetAt(index)->GetEntityType() == etFace ? 1 : 0;
        }
        return count;
    }
};

TEST_F(FinderMergeTest, ClosedLoopDrawnOnAFaceSplitsIt)
{
    CFace* face = Face(kerneltest::Square(0, 10));
    // Only the outline is marked new; the face beneath it is existing geometry. The 4 by 4 hole
    // leaves 100 - 16 = 84.
    Polyline(kerneltest::Square(2, 6), true, true);
    EXPECT_TRUE(Merge());
    EXPECT_EQ(FaceCount(), 2);
    EXPECT_EQ(face->GetLoopCount(), 2);
    EXPECT_NEAR(face->GetArea(), 84.0, 1e-9);
}

TEST_F(FinderMergeTest, ClosedLoopInFreeSpaceMakesNoFace)
{
    Polyline(kerneltest::Square(2, 6), true, true);
    // The merge's return value is left open here; what counts is that no face appears without one
    // beneath the loop.
    Merge();
    EXPECT_EQ(FaceCount(), 0);
}

} // namespace
