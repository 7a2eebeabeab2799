// Face editing: splitting along a chain of edges and at an edge, merging neighbours, stray
// inner loops, the hole a face fills, line pieces, orienting neighbours and soft-edge
// regions. Each change is followed by the ring checker and a validity check of the faces,
// with the sum of the areas (by the shoelace formula) kept.

#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "tests/kernel/TopologyBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

using namespace orlend::model;
using orlend::geometry::CLine3d;
using orlend::geometry::CPlane3d;
using orlend::geometry::CPoint3d;
using orlend::geometry::CVector3d;

// Every face of the topology checks clean in mode 0 and the rings hold.
void ExpectSound(const Topology& topology)
{
    EXPECT_EQ(CheckRings(topology), "");
    SkipValidityChecksScope checks(true);
    // The report is shared state outside this function, so text left by earlier work would make
    // the final comparison fail.
    ClearValidityReport();
    ValidityResultMap results;
    for (CFace* face : topology.faces)
    {
        EXPECT_EQ(face->CheckValidity(kCheckOnly, &results), kValid);
    }
    EXPECT_EQ(GetValidityReport().ToUtf8(), "");
}

// Face areas are net of their holes, so the sum can be compared with outline minus holes worked
// out from the coordinates alone.
double TotalArea(const Topology& topology)
{
    double area = 0.0;
    for (const CFace* face : topology.faces)
    {
        area += face->GetArea();
    }
    return area;
}

TEST(FaceEditing, SplitByEdgesMovesTheHoleThatLeavesTheFace)
{
    CTestComponent component;
    Topology topology;
    // The points (5, 0) and (5, 10) lie in the middle of straight sides. They are there so that
    // the cut can run between vertices the outline already has.
    const std::vector<CPoint3d> outline = {{0, 0, 0},   {5, 0, 0},  {10, 0, 0},
                                           {10, 10, 0}, {5, 10, 0}, {0, 10, 0}};
    CFace* face = BuildPolygonFace(topology, outline, {Square(7, 8)});
    CLoop* outer = face->GetOuterLoop();
    CLoop* hole = face->GetLoopAt(1);
    auto* cut =
        new CEdge(VertexAt(outer, CPoint3d(5, 0, 0)), VertexAt(outer, CPoint3d(5, 10, 0)), false);
    topology.edges.push_back(cut);
    // The chain is passed as an array with its length, here a single edge. The face returned is
    // not yet in the topology, so it is added by hand for the area sum and the checks to cover
    // both halves.
    CFace* created = face->SplitByEdges(1, &cut, outer);
    ASSERT_NE(created, nullptr);
    topology.faces.push_back(created);
    topology.AddTo(component);
    // The outline gives 100 and the hole 1, so both halves together must keep 99.
    EXPECT_NEAR(TotalArea(topology), ShoelaceArea(outline) - ShoelaceArea(Square(7, 8)), 1e-9);
    // The hole ends on the face whose outline holds it.
    CFace* right = face->ClassifyPoint(CPoint3d(9, 9, 0), 0.001) == kPointInside ? face : created;
    // Which half stays with the original face is left open. The point (9, 9) lies right of the cut
    // and outside the hole at 7 to 8, so it tells the right half from the left one.
    EXPECT_EQ(hole->GetFace(), right);
    EXPECT_EQ(right->GetLoopCount(), 2);
    EXPECT_EQ((right == face ? created : face)->GetLoopCount(), 1);
    // One use for each of the two faces that now meet along the cut.
    EXPECT_EQ(cut->GetUseCount(), 2);
    EXPECT_TRUE(created->GetNormal().IsEqual(CVector3d(0, 0, 1), 1e-9));
    ExpectSound(topology);
}

TEST(FaceEditing, SplittingHandsGluedEntitiesToTheFaceUnderThem)
{
    // Entities glued to the square over its right half, over its left half, straddling the
    // cut (centre on the left) and beside the square; the cut runs along x = 5.
    Topology topology;
    CFace* face = BuildPolygonFace(
        topology, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}});
    // Makes a loose edge on two new vertices and lists it in the topology captured by reference,
    // so it may be called only until that topology is moved away below.
    const auto glued = [&](CPoint3d a, CPoint3d b)
    {
        auto* edge = new CEdge(new CVertex(a), new CVertex(b), false);
        topology.edges.push_back(edge);
        return edge;
    };
    CEdge* right = glued({7, 2, 0}, {8, 3, 0});
    CEdge* left = glued({2, 2, 0}, {3, 3, 0});
    CEdge* across = glued({3, 6, 0}, {6, 6, 0});
    CEdge* beside = glued({12, 2, 0}, {13, 3, 0});
    CLoop* outer = face->GetOuterLoop();
    auto* cut =
        new CEdge(VertexAt(outer, CPoint3d(5, 0, 0)), VertexAt(outer, CPoint3d(5, 10, 0)), false);
    topology.edges.push_back(cut);
    // The topology is moved from here. The raw pointers to the face and edges are still used, but
    // later additions, such as the created face, go through the held component.
    ComponentTopology held(std::move(topology));
    std::vector<CRelationship*> relationships;
    for (CEdge* edge : {right, left, across, beside})
    {
        // The face is the driving side and the edge the driven one. The list keeps the order
        // right, left, across, beside, which the indices 0 to 3 below rely on.
        relationships.push_back(new CRelationship(face, edge));
        held.component->GetRelationshipMap()->Add(relationships.back());
    }
    CFace* created = face->SplitByEdges(1, &cut, outer);
    ASSERT_NE(created, nullptr);
    held.component->Add(created);
    CFace* rightFace =
        created->ClassifyPoint(CPoint3d(9, 9, 0), 0.001) == kPointInside ? created : face;
    CFace* leftFace = rightFace == created ? face : created;
    EXPECT_EQ(relationships[0]->GetDriving(), rightFace);
    EXPECT_EQ(relationships[1]->GetDriving(), leftFace);
    // This edge runs from x = 3 to x = 6, so its centre at 4.5 lies left of the cut at 5 and
    // decides the face, although its end reaches over the right half.
    EXPECT_EQ(relationships[2]->GetDriving(), leftFace);
    // The edge at x = 12 to 13 lies over neither half, so its relationship stays with the original
    // face, whichever half that has become.
    EXPECT_EQ(relationships[3]->GetDriving(), face) << "nothing takes what lies off both";
    // The split re-points the existing relationships; it must neither add nor drop one.
    EXPECT_EQ(held.component->GetRelationshipMap()->GetCount(), 4);
    EXPECT_EQ(held.Check(), "");
}

TEST(FaceEditing, MergeWithTakesTheNeighbourAndItsHoles)
{
    CTestComponent component;
    Topology grid = BuildGrid(2);
    CFace* kept = grid.faces[0];
    CFace* absorbed = grid.faces[1];
    // A hole in the face that is absorbed.
    Topology holes;
    // The triangle is first built as the outline of a face of its own, then detached and handed to
    // the absorbed face as an inner loop. The loop must outlive its removal, since the same
    // pointer is added next.
    CFace* holder = BuildPolygonFace(holes, {{1.4, 0.4, 0}, {1.6, 0.4, 0}, {1.6, 0.6, 0}});
    CLoop* hole = holder->GetOuterLoop();
    holder->RemoveLoop(hole, false);
    ASSERT_TRUE(absorbed->AddLoop(hole));
    CEdge* shared = kept->FindSharedEdge(absorbed);
    ASSERT_NE(shared, nullptr);
    // Taken before the merge, while both faces still have their own loops. The triangular hole
    // lowers the sum by 0.2 * 0.2 / 2 = 0.02.
    const double before = kept->GetArea() + absorbed->GetArea();

    kept->MergeWith(absorbed, shared);
    // The absorbed face leaves the list before it is erased, so that the later checks do not visit
    // it. The shared edge goes the same way, after the merge has taken its last use.
    std::erase(grid.faces, absorbed);
    absorbed->Erase();
    EXPECT_FALSE(shared->HasEdgeUses());
    std::erase(grid.edges, shared);
    shared->Erase();
    // The hole's edges now belong with the grid. Clearing the other topology keeps them, and the
    // holder erased next, from being listed in two places.
    grid.edges.insert(grid.edges.end(), holes.edges.begin(), holes.edges.end());
    holes.edges.clear();
    holes.faces.clear();
    holder->Erase();
    grid.AddTo(component);

    EXPECT_EQ(kept->GetLoopCount(), 2);
    EXPECT_EQ(hole->GetFace(), kept);
    EXPECT_NEAR(kept->GetArea(), before, 1e-9);
    // Two squares of four edges each lose the shared one: 4 + 4 - 2 = 6. Collinear neighbours
    // along the outline stay separate edges.
    EXPECT_EQ(kept->GetOuterLoop()->GetEdgeUseCount(), 6);
    ExpectSound(grid);
}

TEST(FaceEditing, AMergedFaceHandsOnItsRelationships)
{
    ComponentTopology held(BuildGrid(2));
    const std::vector<CFace*> faces = held.Faces();
    CFace* kept = faces[0];
    CFace* absorbed = faces[1];
    // The glued edge borders the absorbed face but is not the one erased below, so it is still
    // there as the driven side after the merge.
    CEdge* glued = absorbed->FindSharedEdge(faces[3]);
    auto* relationship = new CRelationship(absorbed, glued);
    held.component->GetRelationshipMap()->Add(relationship);
    // Erasing the edge between the two faces merges them, and the relationship must then name the
    // face that is kept.
    EXPECT_TRUE(kept->FindSharedEdge(absorbed)->EraseAndHeal(held.component, true, true));
    ASSERT_EQ(held.component->GetRelationshipMap()->GetCount(), 1);
    EXPECT_EQ(relationship->GetDriving(), kept);
    EXPECT_EQ(relationship->GetDriven(), glued);
    EXPECT_EQ(held.Check(), "");
}

TEST(FaceEditing, SplitAtABridgeGivesTheHoleBack)
{
    CTestComponent component;
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    CLoop* outer = face->GetOuterLoop();
    CLoop* hole = face->GetLoopAt(1);
    CVertex* a = VertexAt(outer, CPoint3d(0, 0, 0));
    CVertex* b = VertexAt(hole, CPoint3d(4, 4, 0));
    auto* bridge = new CEdge(a, b, false);
    topology.edges.push_back(bridge);
    // The bridge is passed for both ends, since the joined loop runs along it once out to the hole
    // and once back. That leaves one loop which touches itself.
    ASSERT_TRUE(face->JoinLoops(a, bridge, outer, b, bridge, hole));
    EXPECT_EQ(face->GetLoopCount(), 1);
    EXPECT_TRUE(face->HasSelfTouchingLoop());

    CFace* created = nullptr;
    // Taking the bridge out makes the single loop fall apart into outline and hole. The hole comes
    // back as a loop of the same face, so no second face is created and the output pointer stays
    // null.
    CLoop* split = face->SplitAtEdge(bridge, &created);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(face->GetLoopCount(), 2);
    EXPECT_FALSE(split->IsOuter());
    EXPECT_FALSE(bridge->HasEdgeUses());
    EXPECT_FALSE(face->HasSelfTouchingLoop());
    // The bridge has lost its uses by now, so it can leave the list and be erased before the
    // remaining edges go to the component.
    std::erase(topology.edges, bridge);
    bridge->Erase();
    topology.AddTo(component);
    // The 10 by 10 square less the 2 by 2 hole: 100 - 4 = 96.
    EXPECT_NEAR(face->GetArea(), 96.0, 1e-9);
    ExpectSound(topology);
}

TEST(FaceEditing, StrayInnerLoopsAreSortedAndRemoved)
{
    Topology topology;
    // Three inner loops: a proper hole from 2 to 8, one nested in that hole, and one beyond the
    // outline. They keep this order as loops 1 to 3, after the outer loop at 0.
    CFace* face =
        BuildPolygonFace(topology, Square(0, 10), {Square(2, 8), Square(4, 6), Square(20, 22)});
    CLoop* big = face->GetLoopAt(1);
    CLoop* nested = face->GetLoopAt(2);
    CLoop* away = face->GetLoopAt(3);
    CFace::InnerLoopLists lists;
    face->ClassifyInnerLoops(lists, true);
    EXPECT_EQ(lists.outside, std::vector<CLoop*>{away});
    EXPECT_EQ(lists.insideHole, std::vector<CLoop*>{nested});
    EXPECT_TRUE(lists.coincident.empty());
    // The same lists are passed again on purpose: with the flag off, the loop found outside before
    // must be gone from the result, not left over.
    face->ClassifyInnerLoops(lists, false);
    EXPECT_TRUE(lists.outside.empty());
    // Both the nested and the outside loop go, which leaves the outline and the big hole. Their
    // pointers are not used after this.
    face->RemoveStrayInnerLoops();
    EXPECT_EQ(face->GetLoopCount(), 2);
    EXPECT_EQ(face->GetLoopAt(1), big);
    EXPECT_EQ(CheckRings(topology), "");
}

TEST(FaceEditing, AFaceOverAHoleFillsIt)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    // The builder appends the edges of the outline first and those of the hole after them, so the
    // last four are the hole's.
    std::vector<CEdge*> holeEdges(topology.edges.end() - 4, topology.edges.end());
    // The filler is built on the very same edge objects as the hole, not on copies at equal
    // positions, so the two faces are connected along its whole rim.
    auto* filler = new CFace(4, holeEdges.data(), CPlane3d(CPoint3d(), CVector3d(0, 0, 1)));
    topology.faces.push_back(filler);
    EXPECT_EQ(filler->FindHoleFilledBy(), face->GetLoopAt(1));
    // The relation runs one way: the face that has the hole does not itself fill one.
    EXPECT_EQ(face->FindHoleFilledBy(), nullptr);
    EXPECT_EQ(CheckRings(topology), "");
}

TEST(FaceEditing, LinePiecesAcrossAFaceWithAHole)
{
    Topology topology;
    CFace* face = BuildPolygonFace(topology, Square(0, 10), {Square(4, 6)});
    std::set<double> pieces;
    // The pieces are distances along the line from its start at x = -1. The outline at x = 0 and
    // 10 gives 1 and 11, the hole at 4 and 6 gives 5 and 7, so the line is on the face from 1 to 5
    // and from 7 to 11.
    EXPECT_TRUE(face->GetLinePieces(CLine3d(CPoint3d(-1, 5, 0), CVector3d(1, 0, 0)), pieces));
    const std::vector<double> across(pieces.begin(), pieces.end());
    ASSERT_EQ(across.size(), 4u);
    const double expected[4] = {1, 5, 7, 11};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(across[i], expected[i], 1e-9);
    }
    // Along the boundary the collinear stretch counts; outside nothing does.
    pieces.clear();
    // At y = 0 the line misses the hole, so only the ends of the bottom side remain: x = 0 and 10,
    // or 1 and 11 along the line.
    EXPECT_TRUE(face->GetLinePieces(CLine3d(CPoint3d(-1, 0, 0), CVector3d(1, 0, 0)), pieces));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(*pieces.begin(), 1.0, 1e-9);
    EXPECT_NEAR(*pieces.rbegin(), 11.0, 1e-9);
    pieces.clear();
    EXPECT_FALSE(face->GetLinePieces(CLine3d(CPoint3d(-1, 20, 0), CVector3d(1, 0, 0)), pieces));
}

TEST(FaceEditing, NeighboursAreTurnedToAgree)
{
    Topology grid = BuildGrid(2);
    grid.faces[1]->Reverse();
    grid.faces[3]->Reverse();
    // The walk starts from a face that was not reversed, so its orientation is the one the others
    // must take on.
    std::deque<CFace*> queue{grid.faces[0]};
    std::set<CFace*> visited;
    while (!queue.empty())
    {
        CFace* face = queue.front();
        queue.pop_front();
        visited.insert(face);
        // Feeds the queue with the neighbours to go on from, so the loop ends only if finished
        // faces stop being queued. The fourth face touches the first at a corner only and is
        // reached through another one.
        face->OrientNeighbours(queue);
    }
    EXPECT_EQ(visited.size(), 4u);
    for (CFace* face : grid.faces)
    {
        EXPECT_TRUE(face->GetNormal().IsEqual(CVector3d(0, 0, 1), 1e-9));
        // The winding is checked along with the normal, as turning a face has to change both
        // together.
        EXPECT_TRUE(face->GetOuterLoop()->IsCounterClockwise(face->GetNormal()));
    }
    EXPECT_EQ(CheckRings(grid), "");
}

TEST(FaceEditing, ConnectedFacesAreOrientedLikeTheFirst)
{
    // A cube with three faces turned inside out becomes closed and outward again; with the
    // first face's edges about to be erased the walk goes nowhere.
    for (const bool eraseEdges : {false, true})
    {
        Topology cube = BuildCube();
        // Copied before any face is reversed, to serve as the reference for the result.
        std::vector<CVector3d> outward;
        for (CFace* face : cube.faces)
        {
            outward.push_back(face->GetNormal());
        }
        // Face 0 is left out, because the walk starts there and takes its orientation as the right
        // one.
        const std::set<size_t> turned = {1, 3, 4};
        for (const size_t i : turned)
        {
            cube.faces[i]->Reverse();
        }
        CEntitySet erased;
        if (eraseEdges)
        {
            for (CEdge* edge : cube.edges)
            {
                // Collects the four sides of the first face. With them counted as erased there is
                // no edge left to cross, so the reversed faces must stay reversed.
                if (cube.faces[0]->GetOuterLoop()->UsesEdge(edge))
                {
                    erased.Insert(edge);
                }
            }
        }
        cube.faces[0]->OrientConnectedFaces(erased);
        for (size_t i = 0; i < cube.faces.size(); ++i)
        {
            const bool stillTurned = eraseEdges && turned.count(i) != 0;
            EXPECT_TRUE(
                cube.faces[i]->GetNormal().IsEqual(stillTurned ? -outward[i] : outward[i], 1e-9))
                << i;
        }
        EXPECT_EQ(CheckRings(cube), "");
    }

    // A grid of four squares with an upright fin on the edge between the first two: the walk
    // goes on into the flat neighbour only.
    Topology grid = BuildGrid(2);
    CFace* first = grid.faces[0];
    CFace* second = grid.faces[1];
    CEdge* shared = first->FindSharedEdge(second);
    CVertex* s = shared->GetStartVertex();
    CVertex* e = shared->GetEndVertex();
    auto* eUp = new CVertex(e->GetPosition() + CVector3d(0, 0, 1));
    auto* sUp = new CVertex(s->GetPosition() + CVector3d(0, 0, 1));
    // The fin stands on the shared edge, which thereby gets a third face. That edge is already in
    // the grid, so only the three new ones are appended to its list.
    CEdge* finEdges[4] = {shared, new CEdge(e, eUp, false), new CEdge(eUp, sUp, false),
                          new CEdge(sUp, s, false)};
    grid.edges.insert(grid.edges.end(), finEdges + 1, finEdges + 4);
    // A horizontal vector square to the edge, the normal of the upright fin. For an edge along (0,
    // 1, 0) the product with (0, 0, 1) is (1, 0, 0).
    const CVector3d across = (e->GetPosition() - s->GetPosition()).Cross(CVector3d(0, 0, 1));
    auto* fin = new CFace(4, finEdges, CPlane3d(s->GetPosition(), across));
    grid.faces.push_back(fin);
    // The fin runs the same way as the first face along the edge, so a walk into it would
    // turn it.
    if (shared->FindEdgeUseInLoop(fin->GetOuterLoop())->IsReversed() !=
        shared->FindEdgeUseInLoop(first->GetOuterLoop())->IsReversed())
    {
        fin->Reverse();
    }
    // Read after the possible reversal above, since this is the direction the walk must leave
    // alone.
    const CVector3d finNormal = fin->GetNormal();
    // Gives the walk something to correct across the edge with three faces: the flat neighbour
    // must be turned back while the fin stays as it is.
    second->Reverse();
    first->OrientConnectedFaces(CEntitySet());
    EXPECT_TRUE(fin->GetNormal().IsEqual(finNormal, 1e-9));
    // Stops at the four squares; the fin is the fifth face and was checked on its own.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(grid.faces[i]->GetNormal().IsEqual(CVector3d(0, 0, 1), 1e-9)) << i;
    }
    EXPECT_EQ(CheckRings(grid), "");
}

TEST(FaceEditing, FacesAcrossSoftEdges)
{
    Topology grid = BuildGrid(2);
    CEntitySet set;
    // The starting face counts itself, so the result is 1 while no edge is soft.
    EXPECT_EQ(CollectFacesAcrossSoftEdges(grid.faces[0], set), 1);
    grid.faces[0]->FindSharedEdge(grid.faces[1])->SetSoftAndSmooth(true, false);
    grid.faces[1]->FindSharedEdge(grid.faces[3])->SetSoftAndSmooth(true, false);
    set.Clear();
    // The walk goes from face 0 to 1 and from there to 3, which makes three. Face 2 adjoins this
    // region over edges that are still hard and stays out.
    EXPECT_EQ(CollectFacesAcrossSoftEdges(grid.faces[0], set), 3);
    EXPECT_FALSE(set.Contains(grid.faces[2]));
}

} // namespace
} // namespace kerneltest
