// The ring operations of loops: splitting along a chain and at an edge, merging along a
// run of shared edges, joining a hole in through a bridge, and the removal of repeated and
// zero-length edges, each followed by the ring checker, with the enclosed area kept.

#include "geometry/CPlane3d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// Edits the rings of edge uses that bound faces and checks after each edit that the links are
// whole and the area is as expected. Each test builds edges and loops, runs one operation, then
// compares use counts, signed area and the ring checker's text, where an empty string means no
// complaint. Loops that belong to no face are kept in a separate list, because the topology does
// not know them. Areas are measured against this upward normal, so a positive value also shows
// that the ring still runs counterclockwise seen from above.
const CVector3d kUp(0, 0, 1);

// A topology whose edges and loops are all listed for the ring checker.
struct Rings
{
    // Joins the faces' loops with the loose ones, so that a loop just split off is checked
    // together with the ring it came from.
    std::string Check() const
    {
        std::vector<CLoop*> all = topology.Loops();
        all.insert(all.end(), loose.begin(), loose.end());
        return CheckRings(all, topology.edges);
    }
    // The body of a destructor runs before the members are destroyed, so the loose loops are
    // erased while the topology and its edges still exist.
    ~Rings()
    {
        for (CLoop* loop : loose)
        {
            loop->Erase();
        }
    }
    Topology topology;
    std::vector<CLoop*> loose;
};

TEST(LoopEditing, SplitAlongAChainKeepsTheArea)
{
    for (const bool throughMiddle : {false, true})
    {
        Rings rings;
        CFace* face = BuildPolygonFace(rings.topology, Square(0, 10));
        CLoop* outer = face->GetOuterLoop();
        CVertex* a = VertexAt(outer, CPoint3d(0, 0, 0));
        CVertex* c = VertexAt(outer, CPoint3d(10, 10, 0));
        std::vector<CEdge*> chain;
        if (throughMiddle)
        {
            auto* middle = new CVertex(CPoint3d(5, 5, 0));
            chain = {new CEdge(a, middle, false), new CEdge(middle, c, false)};
        }
        else
        {
            // The single edge runs from c to a, while the longer chain runs from a to c, so the
            // split is tried with the chain given from either end.
            chain = {new CEdge(c, a, false)};
        }
        rings.topology.edges.insert(rings.topology.edges.end(), chain.begin(), chain.end());
        CLoop* created = outer->SplitAlongEdges(static_cast<int32_t>(chain.size()), chain.data());
        ASSERT_NE(created, nullptr);
        // The new loop has no face, so it is listed here both to be checked and to be erased at
        // the end.
        rings.loose.push_back(created);
        EXPECT_EQ(rings.Check(), "");
        // Each half keeps two sides of the square and gains one use for each chain edge: 2 + 1 = 3
        // for the diagonal, 2 + 2 = 4 through the middle.
        const int32_t uses = throughMiddle ? 4 : 3;
        EXPECT_EQ(outer->GetEdgeUseCount(), uses);
        EXPECT_EQ(created->GetEdgeUseCount(), uses);
        EXPECT_NEAR(outer->GetSignedArea(kUp), 50.0, 1e-9);
        EXPECT_NEAR(created->GetSignedArea(kUp), 50.0, 1e-9);
        EXPECT_EQ(created->GetFace(), nullptr);
    }
}

TEST(LoopEditing, AChainEndingWhereItStartsSplitsNothing)
{
    Rings rings;
    CFace* face = BuildPolygonFace(rings.topology, Square(0, 10));
    CLoop* outer = face->GetOuterLoop();
    // The description is taken before the chain exists, and the chain is listed in the topology
    // only after the second comparison. Listed earlier, its edges could make the two texts differ
    // even if the loop was left alone.
    const std::string before = Describe(rings.topology);
    CVertex* a = VertexAt(outer, CPoint3d(0, 0, 0));
    auto* middle = new CVertex(CPoint3d(5, 5, 0));
    std::vector<CEdge*> chain = {new CEdge(a, middle, false), new CEdge(middle, a, false)};
    EXPECT_EQ(outer->SplitAlongEdges(2, chain.data()), nullptr);
    EXPECT_EQ(Describe(rings.topology), before);
    rings.topology.edges.insert(rings.topology.edges.end(), chain.begin(), chain.end());
    EXPECT_EQ(rings.Check(), "");
}

// Two faces sharing the edges b-c and c-d: a (0,0), b (2,0), c (2,1), d (2,2), e (0,2) and
// f (4,0), g (4,2).
struct TwoFaces
{
    TwoFaces()
    {
        const CPoint3d points[7] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0},
                                    {0, 2, 0}, {4, 0, 0}, {4, 2, 0}};
        for (const CPoint3d& point : points)
        {
            v.push_back(new CVertex(point));
        }
        auto edge = [&](int from, int to)
        {
            rings.topology.edges.push_back(new CEdge(v[from], v[to], false));
            return rings.topology.edges.back();
        };
        CEdge* ab = edge(0, 1);
        bc = edge(1, 2);
        cd = edge(2, 3);
        CEdge* de = edge(3, 4);
        CEdge* ea = edge(4, 0);
        CEdge* bf = edge(1, 5);
        CEdge* fg = edge(5, 6);
        CEdge* gd = edge(6, 3);
        const CPlane3d plane(CPoint3d(), kUp);
        CEdge* left[5] = {ab, bc, cd, de, ea};
        // The right ring passes the shared edges against their own direction, from d over c to b,
        // as two faces lying side by side must.
        CEdge* right[5] = {bf, fg, gd, cd, bc};
        first = new CFace(5, left, plane);
        second = new CFace(5, right, plane);
        rings.topology.faces = {first, second};
    }
    Rings rings;
    std::vector<CVertex*> v;
    CEdge* bc = nullptr;
    CEdge* cd = nullptr;
    CFace* first = nullptr;
    CFace* second = nullptr;
};

TEST(LoopEditing, MergeAlongARunOfSharedEdges)
{
    TwoFaces faces;
    CLoop* kept = faces.first->GetOuterLoop();
    CLoop* merged = faces.second->GetOuterLoop();
    EXPECT_EQ(faces.rings.Check(), "");
    // Only b-c is named, but the merge has to follow the shared run on to c-d. Otherwise that edge
    // would stay behind as a spike inside the joined ring.
    kept->MergeWith(merged, faces.bc);
    // The other loop keeps only its part of the shared run.
    EXPECT_EQ(merged->GetEdgeUseCount(), 2);
    faces.second->RemoveLoop(merged, true);
    // Each ring gives its three unshared edges, and the two areas of 4 add up to 8.
    EXPECT_EQ(kept->GetEdgeUseCount(), 6);
    EXPECT_NEAR(kept->GetSignedArea(kUp), 8.0, 1e-9);
    EXPECT_FALSE(faces.bc->HasEdgeUses());
    EXPECT_FALSE(faces.cd->HasEdgeUses());
    EXPECT_EQ(CheckRings({kept}, {}), "");
    // The second face is taken off the topology's list before it is erased, so that the list keeps
    // no pointer to it.
    faces.rings.topology.faces = {faces.first};
    faces.second->Erase();
}

TEST(LoopEditing, MergingTwoSidesOfOneRingChangesNothing)
{
    Rings rings;
    CFace* front = BuildPolygonFace(rings.topology, Square(0, 1));
    std::vector<CEdge*> edges = rings.topology.edges;
    // The same four edges in reverse order bound the back of the square. The shared run is then
    // the whole ring, and a merge would leave nothing, so it must refuse.
    CEdge* backEdges[4] = {edges[3], edges[2], edges[1], edges[0]};
    auto* back = new CFace(4, backEdges, CPlane3d(CPoint3d(), CVector3d(0, 0, -1)));
    rings.topology.faces.push_back(back);
    const std::string before = Describe(rings.topology);
    front->GetOuterLoop()->MergeWith(back->GetOuterLoop(), edges[0]);
    EXPECT_EQ(Describe(rings.topology), before);
    EXPECT_EQ(rings.Check(), "");
}

// A square 0..10 whose ring runs out from (10, 0) to a spike tip and straight back.
struct SpikedSquare
{
    // Builds a ring of six uses over five edges, because the spike is passed once on the way out
    // and once on the way back. The loop is made without a face and listed as loose.
    explicit SpikedSquare(bool splitCorner)
    {
        CVertex* corners[4];
        const std::vector<CPoint3d> square = Square(0, 10);
        for (int i = 0; i < 4; ++i)
        {
            corners[i] = new CVertex(square[static_cast<size_t>(i)]);
        }
        tip = new CVertex(CPoint3d(15, 0, 0));
        // With splitCorner the ring comes back from the tip to a second vertex at the corner.
        twin = splitCorner ? new CVertex(square[1]) : corners[1];
        spike = new CEdge(corners[1], tip, false);
        CEdge* edges[6] = {new CEdge(corners[0], corners[1], false),
                           spike,
                           spike,
                           new CEdge(twin, corners[2], false),
                           new CEdge(corners[2], corners[3], false),
                           new CEdge(corners[3], corners[0], false)};
        for (CEdge* edge : edges)
        {
            // The spike occurs twice in a row in the array. On its second turn it is already the
            // last edge listed, so it is skipped and the topology holds it once. The empty test
            // comes before the call to back(), which needs at least one element.
            if (edge != spike || rings.topology.edges.empty() ||
                rings.topology.edges.back() != spike)
            {
                rings.topology.edges.push_back(edge);
            }
        }
        loop = new CLoop(kUp, 6, edges);
        rings.loose.push_back(loop);
        corner = corners[1];
    }
    Rings rings;
    CLoop* loop = nullptr;
    CEdge* spike = nullptr;
    CVertex* tip = nullptr;
    CVertex* corner = nullptr;
    CVertex* twin = nullptr;
};

TEST(LoopEditing, SplittingAtANeighbouringSeamRemovesItsBacktracks)
{
    SpikedSquare spiked(false);
    EXPECT_EQ(spiked.rings.Check(), "");
    // The two uses of the spike follow each other, so no second ring lies between them. The result
    // is null, and both uses are removed, which leaves 4 of 6. The area stays 100, as a spike
    // encloses nothing.
    EXPECT_EQ(spiked.loop->SplitAtEdge(spiked.spike), nullptr);
    EXPECT_EQ(spiked.loop->GetEdgeUseCount(), 4);
    EXPECT_FALSE(spiked.spike->HasEdgeUses());
    EXPECT_NEAR(spiked.loop->GetSignedArea(kUp), 100.0, 1e-9);
    EXPECT_EQ(spiked.rings.Check(), "");
}

TEST(LoopEditing, RepeatedEdgesGoAndTheCornerIsMerged)
{
    SpikedSquare spiked(true);
    // The report collects messages across calls, so it is cleared for the exact comparison below.
    ClearValidityReport();
    // With the spike gone, one side ends at the first corner vertex and the next starts at its
    // twin in the same place. The ring closes only if the two become one.
    spiked.loop->RemoveDegenerateUses();
    EXPECT_EQ(GetValidityReport().ToUtf8(),
              "Repeated edge (" + CEntity::GetDescription(spiked.spike).ToUtf8() +
                  ") removed from " + CEntity::GetDescription(spiked.loop).ToUtf8() + "\n");
    EXPECT_EQ(spiked.loop->GetEdgeUseCount(), 4);
    // The second corner vertex was absorbed: the ring closes through one vertex again.
    EXPECT_EQ(spiked.rings.Check(), "");
    EXPECT_NEAR(spiked.loop->GetSignedArea(kUp), 100.0, 1e-9);
}

TEST(LoopEditing, ZeroLengthEdgesGo)
{
    Rings rings;
    CVertex* v[5] = {new CVertex(CPoint3d(0, 0, 0)), new CVertex(CPoint3d(10, 0, 0)),
                     new CVertex(CPoint3d(10, 0.0001, 0)), new CVertex(CPoint3d(10, 10, 0)),
                     new CVertex(CPoint3d(0, 10, 0))};
    CEdge* edges[5];
    for (int i = 0; i < 5; ++i)
    {
        // The modulo joins the last vertex back to the first. Edge 1, from (10, 0) to (10,
        // 0.0001), is the one short enough to count as zero length.
        edges[i] = new CEdge(v[i], v[(i + 1) % 5], false);
        rings.topology.edges.push_back(edges[i]);
    }
    CLoop* loop = new CLoop(kUp, 5, edges);
    rings.loose.push_back(loop);
    ClearValidityReport();
    loop->RemoveDegenerateUses();
    EXPECT_EQ(GetValidityReport().ToUtf8(),
              "zero length edge (" + CEntity::GetDescription(edges[1]).ToUtf8() +
                  ") removed from " + CEntity::GetDescription(loop).ToUtf8() + "\n");
    EXPECT_EQ(loop->GetEdgeUseCount(), 4);
    EXPECT_EQ(CheckRings({loop}, {}), "");
    // The tolerance also shows which vertex survives: had the ring kept (10, 0.0001) instead of
    // (10, 0), the area would be short by 10 * 0.0001 / 2 = 0.0005.
    EXPECT_NEAR(loop->GetSignedArea(kUp), 100.0, 1e-6);
}

TEST(LoopEditing, JoiningAHoleThroughABridge)
{
    Rings rings;
    CFace* face = BuildPolygonFace(rings.topology, Square(0, 10), {Square(4, 6)});
    CLoop* outer = face->GetOuterLoop();
    CLoop* hole = face->GetLoopAt(1);
    CVertex* a = VertexAt(outer, CPoint3d(0, 0, 0));
    CVertex* b = VertexAt(hole, CPoint3d(4, 4, 0));
    auto* bridge = new CEdge(a, b, false);
    rings.topology.edges.push_back(bridge);
    // The same bridge is passed for the way into the hole and the way back, so it ends up with two
    // uses in the one ring.
    ASSERT_TRUE(outer->JoinWith(a, bridge, b, bridge, hole));
    // The hole's uses have moved to the outer loop. The empty loop itself stays with the face
    // until it is removed below.
    EXPECT_EQ(hole->GetFirstEdgeUse(), nullptr);
    face->RemoveLoop(hole, true);
    // Four outer sides, four hole sides and the bridge twice make 10. The bridge encloses nothing,
    // so the area is 100 - 4 = 96.
    EXPECT_EQ(outer->GetEdgeUseCount(), 10);
    EXPECT_EQ(bridge->GetUseCount(), 2);
    EXPECT_NEAR(outer->GetSignedArea(kUp), 96.0, 1e-9);
    EXPECT_EQ(rings.Check(), "");
}

TEST(LoopEditing, SwappedRingsFollowTheirLoops)
{
    Rings rings;
    CFace* small = BuildPolygonFace(rings.topology, Square(0, 1));
    CFace* large = BuildPolygonFace(rings.topology, Square(0, 3));
    // The loops stay with their faces and only their rings change places, so the small face now
    // reports 9 and the large one 1. The checker then confirms that the uses link to their new
    // loops.
    small->GetOuterLoop()->SwapRings(large->GetOuterLoop());
    EXPECT_NEAR(small->GetOuterLoop()->GetSignedArea(kUp), 9.0, 1e-9);
    EXPECT_NEAR(large->GetOuterLoop()->GetSignedArea(kUp), 1.0, 1e-9);
    EXPECT_EQ(rings.Check(), "");
}

} // namespace
} // namespace kerneltest
