// Intersecting and imprinting the faces of solids: boxes in general position, sharing part of
// a face, touching along an edge, a face cut into pieces, and one component intersected with
// itself.

#include "operations/FaceIntersection.h"

#include "components/CComponent.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/UndoRecording.h"
#include "operations/EdgeImprint.h"
#include "operations/SolidOrientation.h"
#include "tests/components/ComponentTestSupport.h"
#include "tests/kernel/TopologyBuilders.h"
#include "tests/operations/SolidBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace
{

using namespace orlend;
using namespace orlend::model;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using geometry::kLengthTolerance;

// A box solid of its own component, moved by the transformation.
struct BoxSolid
{
    BoxSolid(const CPoint3d& lo, const CPoint3d& hi,
             const CTransformation& placement = CTransformation())
        : faces(boxes.AddBox(lo, hi)), solid(std::move(boxes.topology))
    {
        solid.component->Transform(placement);
    }
    CComponent& Component() { return *solid.component; }

    solidtest::BoxBuilder boxes;
    std::vector<CFace*> faces;
    kerneltest::ComponentTopology solid;
};

// The point lies on one of the faces (on its plane and not outside its loops).
bool IsOnSurface(const std::vector<CFace*>& faces, const CPoint3d& point)
{
    for (const CFace* face : faces)
    {
        if (face->GetPlane().DistanceTo(point) < kLengthTolerance &&
            face->ClassifyPoint(point, kLengthTolerance) != kPointOutside)
        {
            return true;
        }
    }
    return false;
}

// The edges of the component that lie on the other solid's surface.
std::vector<CEdge*> EdgesOnSurface(CComponent& component, const std::vector<CFace*>& surface)
{
    std::vector<CEdge*> found;
    for (CEdge* edge : CollectEdges(component))
    {
        if (IsOnSurface(surface, edge->GetStartPosition()) &&
            IsOnSurface(surface, edge->GetEndPosition()) &&
            IsOnSurface(surface, edge->GetMidpoint()))
        {
            found.push_back(edge);
        }
    }
    return found;
}

// The number of closed loops the edges form; -1 when a vertex has other than two of them.
int CountClosedLoops(const std::vector<CEdge*>& edges)
{
    std::map<CVertex*, std::vector<CEdge*>> around;
    for (CEdge* edge : edges)
    {
        around[edge->GetStartVertex()].push_back(edge);
        around[edge->GetEndVertex()].push_back(edge);
    }
    for (const auto& [vertex, touching] : around)
    {
        if (touching.size() != 2)
        {
            return -1;
        }
    }
    std::set<CEdge*> seen;
    int loops = 0;
    for (CEdge* first : edges)
    {
        if (seen.count(first) != 0)
        {
            continue;
        }
        ++loops;
        CEdge* edge = first;
        CVertex* vertex = first->GetStartVertex();
        while (seen.insert(edge).second)
        {
            vertex = edge->GetOtherVertex(vertex);
            const std::vector<CEdge*>& next = around[vertex];
            edge = next[0] == edge ? next[1] : next[0];
        }
    }
    return loops;
}

// Every face planar, every edge used twice in opposite directions, and the component's
// validity check finding nothing.
void ExpectSoundSolid(CComponent& component)
{
    for (CFace* face : CollectFaces(component))
    {
        EXPECT_TRUE(face->IsPlanar());
    }
    const std::vector<CEdge*> edges = CollectEdges(component);
    for (CEdge* edge : edges)
    {
        EXPECT_EQ(edge->GetUseCount(), 2) << edge->GetStartPosition().x;
    }
    EXPECT_TRUE(solidtest::IsConsistent(edges));
    EXPECT_EQ(component.CheckValidity(0, nullptr), 0);
}

// Moves every entity of one component into the other.
void MoveEntities(CComponent& from, CComponent& to)
{
    std::vector<CEntity*> entities;
    from.CollectEntities(entities);
    for (CEntity* entity : entities)
    {
        from.RemoveEntity(entity);
        to.AddEntity(entity);
    }
}

double TotalArea(CComponent& component)
{
    double area = 0.0;
    for (CFace* face : CollectFaces(component))
    {
        area += face->GetArea();
    }
    return area;
}

class FaceIntersectionTest : public ::testing::Test
{
protected:
    // Intersects and imprints both solids; the number of edges made for each.
    std::pair<size_t, size_t> Imprint(CComponent& a, CComponent& b)
    {
        std::vector<CEdge*> edgesA;
        std::vector<CEdge*> edgesB;
        IntersectComponentFaces(a, b, edgesA, &edgesB);
        ImprintEdges(a, edgesA);
        ImprintEdges(b, edgesB);
        return {edgesA.size(), edgesB.size()};
    }

    componenttest::KernelServicesScope m_kernel;
    UndoRecordingSuspender m_suspender;
};

TEST_F(FaceIntersectionTest, BoxesInGeneralPositionGetClosedLoopsOnBothSurfaces)
{
    const struct
    {
        const char* name;
        CPoint3d lo;
        CPoint3d hi;
        CTransformation placement;
        size_t loopEdges;
    } cases[] = {
        {"offset", {1, 0.5, 1.5}, {3, 2.5, 3.5}, CTransformation(), 6},
        {"turned",
         {0.5, 0.5, 0.5},
         {2.5, 2.5, 2.5},
         CTransformation::Rotation(CPoint3d(1.5, 1.5, 1.5), CUnitVector3d(CVector3d(1, 2, 3)), 0.4),
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxSolid a(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
        BoxSolid b(c.lo, c.hi, c.placement);
        const double areaA = TotalArea(a.Component());
        const double areaB = TotalArea(b.Component());
        const auto made = Imprint(a.Component(), b.Component());
        EXPECT_GT(made.first, 0u);
        EXPECT_GT(made.second, 0u);

        // Against copies of the original surfaces, unchanged by the imprint.
        BoxSolid originalA(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
        BoxSolid originalB(c.lo, c.hi, c.placement);
        const std::vector<CEdge*> onB = EdgesOnSurface(a.Component(), originalB.faces);
        const std::vector<CEdge*> onA = EdgesOnSurface(b.Component(), originalA.faces);
        EXPECT_EQ(CountClosedLoops(onB), 1);
        EXPECT_EQ(CountClosedLoops(onA), 1);
        if (c.loopEdges != 0)
        {
            EXPECT_EQ(onB.size(), c.loopEdges);
            EXPECT_EQ(onA.size(), c.loopEdges);
        }
        if (c.loopEdges != 0)
        {
            // Three faces of each box cut in two.
            EXPECT_EQ(CollectFaces(a.Component()).size(), 9u);
            EXPECT_EQ(CollectFaces(b.Component()).size(), 9u);
        }
        EXPECT_NEAR(TotalArea(a.Component()), areaA, 1e-9);
        EXPECT_NEAR(TotalArea(b.Component()), areaB, 1e-9);
        ExpectSoundSolid(a.Component());
        ExpectSoundSolid(b.Component());
    }
}

// The faces of the component in the plane x = value, by area.
std::multiset<double> AreasAtX(CComponent& component, double x)
{
    std::multiset<double> areas;
    for (CFace* face : CollectFaces(component))
    {
        if (std::fabs(std::fabs(face->GetNormal().x) - 1.0) < 1e-12 &&
            face->GetPlane().DistanceTo(CPoint3d(x, 0, 0)) < 1e-12)
        {
            areas.insert(std::round(face->GetArea() * 1e9) / 1e9);
        }
    }
    return areas;
}

TEST_F(FaceIntersectionTest, OverlapOfCoplanarFacesCutsEachIntoPiecesOfTheSameArea)
{
    BoxSolid a(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
    BoxSolid b(CPoint3d(1, 0.5, 0.5), CPoint3d(2, 1.5, 1.5));
    Imprint(a.Component(), b.Component());
    // The shared square of 0.25 and the rest of each unit face.
    EXPECT_EQ(AreasAtX(a.Component(), 1.0), (std::multiset<double>{0.25, 0.75}));
    EXPECT_EQ(AreasAtX(b.Component(), 1.0), (std::multiset<double>{0.25, 0.75}));
    EXPECT_EQ(CollectFaces(a.Component()).size(), 7u);
    EXPECT_EQ(CollectFaces(b.Component()).size(), 7u);
    EXPECT_NEAR(TotalArea(a.Component()), 6.0, 1e-9);
    EXPECT_NEAR(TotalArea(b.Component()), 6.0, 1e-9);
    ExpectSoundSolid(a.Component());
    ExpectSoundSolid(b.Component());
}

TEST_F(FaceIntersectionTest, BoxesMeetingOnlyAlongExistingEdgesGetNoEdge)
{
    const struct
    {
        const char* name;
        CPoint3d lo;
        CPoint3d hi;
    } cases[] = {
        {"sharing a face", {1, 0, 0}, {2, 1, 1}},
        {"touching along an edge", {1, 1, 0}, {2, 2, 1}},
        {"touching at a corner", {1, 1, 1}, {2, 2, 2}},
        {"apart", {3, 0, 0}, {4, 1, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxSolid a(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
        BoxSolid b(c.lo, c.hi);
        const auto made = Imprint(a.Component(), b.Component());
        EXPECT_EQ(made.first, 0u);
        EXPECT_EQ(made.second, 0u);
        EXPECT_EQ(CollectFaces(a.Component()).size(), 6u);
        EXPECT_EQ(CollectEdges(b.Component()).size(), 12u);
    }
}

TEST_F(FaceIntersectionTest, SolidIntersectedWithItselfIsCutAlongOneLoop)
{
    solidtest::BoxBuilder boxes;
    const std::vector<CFace*> first = boxes.AddBox(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
    const std::vector<CFace*> second = boxes.AddBox(CPoint3d(1, 0.5, 1.5), CPoint3d(3, 2.5, 3.5));
    kerneltest::ComponentTopology solid(std::move(boxes.topology));
    CComponent& component = *solid.component;

    std::vector<CEdge*> edges;
    EXPECT_TRUE(IntersectComponentFaces(component, component, edges, nullptr));
    // Each crossing once: three faces of each box cross three of the other, two by two.
    EXPECT_EQ(edges.size(), 6u);
    ImprintEdges(component, edges);

    BoxSolid originalFirst(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
    BoxSolid originalSecond(CPoint3d(1, 0.5, 1.5), CPoint3d(3, 2.5, 3.5));
    // The edges on both boxes' surfaces.
    std::vector<CEdge*> crossing;
    for (CEdge* edge : EdgesOnSurface(component, originalFirst.faces))
    {
        if (IsOnSurface(originalSecond.faces, edge->GetStartPosition()) &&
            IsOnSurface(originalSecond.faces, edge->GetEndPosition()) &&
            IsOnSurface(originalSecond.faces, edge->GetMidpoint()))
        {
            crossing.push_back(edge);
        }
    }
    EXPECT_EQ(CountClosedLoops(crossing), 1);
    EXPECT_EQ(crossing.size(), 6u);
    for (CEdge* edge : crossing)
    {
        EXPECT_EQ(edge->GetUseCount(), 4);
    }
    EXPECT_EQ(CollectFaces(component).size(), 18u);
    EXPECT_NEAR(TotalArea(component), 48.0, 1e-9);
    for (CFace* face : CollectFaces(component))
    {
        EXPECT_TRUE(face->IsPlanar());
    }
    EXPECT_TRUE(solidtest::IsConsistent(CollectEdges(component)));
    EXPECT_EQ(component.CheckValidity(0, nullptr), 0);
}

TEST_F(FaceIntersectionTest, EdgeOfOneBoxLyingAcrossAFaceOfTheOtherCutsItWithinOneSolid)
{
    solidtest::BoxBuilder boxes;
    const std::vector<CFace*> below = boxes.AddBox(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
    kerneltest::ComponentTopology solid(std::move(boxes.topology));
    CComponent& component = *solid.component;
    // A slanted box resting on the top face with its edge from (0, 1, 2) to (2, 1, 2): the edge
    // ends on the top face's boundary and its end faces stand in neither side plane.
    BoxSolid above(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1),
                   CTransformation(CVector3d(2, 0, 0), CVector3d(0.3, 0.7, 0.7),
                                   CVector3d(-0.4, -0.7, 0.7), CPoint3d(0, 1, 2)));
    const double slantedArea = TotalArea(above.Component());
    MoveEntities(above.Component(), component);

    std::vector<CEdge*> edges;
    EXPECT_TRUE(IntersectComponentFaces(component, component, edges, nullptr));
    ImprintEdges(component, edges);
    // The top face is cut in two along the resting edge, which four faces now use.
    const CFace* top = below[1];
    EXPECT_NEAR(top->GetArea(), 2.0, 1e-9);
    EXPECT_EQ(CollectFaces(component).size(), 13u);
    int fourUses = 0;
    for (CEdge* edge : CollectEdges(component))
    {
        fourUses += edge->GetUseCount() == 4 ? 1 : 0;
    }
    EXPECT_EQ(fourUses, 1);
    EXPECT_NEAR(TotalArea(component), 24.0 + slantedArea, 1e-9);
    EXPECT_TRUE(solidtest::IsConsistent(CollectEdges(component)));
    EXPECT_EQ(component.CheckValidity(0, nullptr), 0);
}

std::multiset<double> RoundedAreas(const std::vector<CFace*>& faces)
{
    std::multiset<double> areas;
    for (const CFace* face : faces)
    {
        areas.insert(std::round(face->GetArea() * 1e9) / 1e9);
    }
    return areas;
}

TEST_F(FaceIntersectionTest, CornersTouchingTheBoundaryOfACutFaceLeaveNoLooseEdges)
{
    BoxSolid a(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
    // A box turned 45 degrees about z through the top face, its vertical edges touching the
    // four sides of the top face and running down the side faces of a.
    const double half = std::sqrt(0.5);
    BoxSolid b(CPoint3d(-half, -half, 1), CPoint3d(half, half, 3),
               CTransformation(CVector3d(1, 1, 0)) *
                   CTransformation::Rotation(CPoint3d(0, 0, 0), CUnitVector3d(CVector3d(0, 0, 1)),
                                             std::numbers::pi / 4));
    Imprint(a.Component(), b.Component());
    // The top face: the square of b's section and the four corners left over.
    std::vector<CFace*> top;
    for (CFace* face : CollectFaces(a.Component()))
    {
        if (face->GetPlane().DistanceTo(CPoint3d(0, 0, 2)) < 1e-12 && face->GetNormal().z > 0.5)
        {
            top.push_back(face);
        }
    }
    EXPECT_EQ(RoundedAreas(top), (std::multiset<double>{0.5, 0.5, 0.5, 0.5, 2.0}));
    // Each side of b cut where it leaves a.
    EXPECT_EQ(CollectFaces(b.Component()).size(), 10u);
    EXPECT_NEAR(TotalArea(a.Component()), 24.0, 1e-9);
    EXPECT_NEAR(TotalArea(b.Component()), 4.0 + 8.0 * std::sqrt(2.0), 1e-9);
    ExpectSoundSolid(a.Component());
    ExpectSoundSolid(b.Component());
}

TEST_F(FaceIntersectionTest, CoplanarOverlapWithinOneSolidCutsBothFaces)
{
    solidtest::BoxBuilder boxes;
    boxes.AddBox(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1));
    boxes.AddBox(CPoint3d(1, 0.5, 0.5), CPoint3d(2, 1.5, 1.5));
    kerneltest::ComponentTopology solid(std::move(boxes.topology));
    CComponent& component = *solid.component;
    std::vector<CEdge*> edges;
    IntersectComponentFaces(component, component, edges, nullptr);
    ImprintEdges(component, edges);
    // Both faces in x = 1 cut into the shared square and the rest; the square's outline is
    // used by the two squares and the two rests.
    EXPECT_EQ(AreasAtX(component, 1.0), (std::multiset<double>{0.25, 0.25, 0.75, 0.75}));
    int fourUses = 0;
    for (CEdge* edge : CollectEdges(component))
    {
        fourUses += edge->GetUseCount() == 4 ? 1 : 0;
    }
    EXPECT_EQ(fourUses, 4);
    EXPECT_NEAR(TotalArea(component), 12.0, 1e-9);
    EXPECT_TRUE(solidtest::IsConsistent(CollectEdges(component)));
    EXPECT_EQ(component.CheckValidity(0, nullptr), 0);
}

TEST_F(FaceIntersectionTest, PiecesKeepTheSideOfTheFaceTheyWereCutFrom)
{
    const double half = std::sqrt(0.5);
    const CTransformation diamond =
        CTransformation(CVector3d(1, 1, 0)) *
        CTransformation::Rotation(CPoint3d(0, 0, 0), CUnitVector3d(CVector3d(0, 0, 1)),
                                  std::numbers::pi / 4);
    const struct
    {
        const char* name;
        CPoint3d lo;
        CPoint3d hi;
        CTransformation placement;
    } solids[] = {
        {"offset", {1, 0.5, 1.5}, {3, 2.5, 3.5}, CTransformation()},
        {"diamond", {-half, -half, 1}, {half, half, 3}, diamond},
    };
    // Turned by the side flags alone, or by the stored planes and loops with the flags set.
    for (const bool flagsOnly : {true, false})
    {
        for (const auto& c : solids)
        {
            SCOPED_TRACE(c.name);
            BoxSolid a(CPoint3d(0, 0, 0), CPoint3d(2, 2, 2));
            BoxSolid b(c.lo, c.hi, c.placement);
            for (CComponent* component : {&a.Component(), &b.Component()})
            {
                flagsOnly ? ToggleFaceSides(*component) : ReverseAllFaces(*component);
            }
            const double volumeA = ComputeSignedVolume(a.Component());
            const double volumeB = ComputeSignedVolume(b.Component());
            Imprint(a.Component(), b.Component());
            EXPECT_NEAR(ComputeSignedVolume(a.Component()), volumeA, 1e-9);
            EXPECT_NEAR(ComputeSignedVolume(b.Component()), volumeB, 1e-9);
            EXPECT_TRUE(solidtest::IsConsistent(CollectEdges(a.Component())));
            EXPECT_TRUE(solidtest::IsConsistent(CollectEdges(b.Component())));
        }
    }
}

TEST_F(FaceIntersectionTest, RandomlyTurnedBoxesStaySound)
{
    // Sized so that no piece falls below the area a loop split keeps (0.001).
    const double size = 100.0;
    const CPoint3d lo(-0.7 * size, -0.6 * size, -0.9 * size);
    const CPoint3d hi(0.8 * size, 0.5 * size, 0.6 * size);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        const CVector3d axis(unit(random), unit(random), unit(random) + 2.0);
        const CVector3d centre((1.0 + 0.8 * unit(random)) * size, (1.0 + 0.8 * unit(random)) * size,
                               (1.0 + 0.8 * unit(random)) * size);
        const CTransformation placement =
            CTransformation(centre) *
            CTransformation::Rotation(CPoint3d(0, 0, 0), CUnitVector3d(axis), 3.0 * unit(random));
        BoxSolid a(CPoint3d(0, 0, 0), CPoint3d(2 * size, 2 * size, 2 * size));
        BoxSolid b(lo, hi, placement);
        const double areaA = TotalArea(a.Component());
        const double areaB = TotalArea(b.Component());
        Imprint(a.Component(), b.Component());
        BoxSolid originalA(CPoint3d(0, 0, 0), CPoint3d(2 * size, 2 * size, 2 * size));
        BoxSolid originalB(lo, hi, placement);
        const int loopsOnB = CountClosedLoops(EdgesOnSurface(a.Component(), originalB.faces));
        EXPECT_GE(loopsOnB, 1);
        EXPECT_EQ(CountClosedLoops(EdgesOnSurface(b.Component(), originalA.faces)), loopsOnB);
        EXPECT_NEAR(TotalArea(a.Component()), areaA, 1e-9 * areaA);
        EXPECT_NEAR(TotalArea(b.Component()), areaB, 1e-9 * areaB);
        ExpectSoundSolid(a.Component());
        ExpectSoundSolid(b.Component());

        // The same two boxes in one component, intersected with itself: the crossing edges
        // take the uses of both surfaces.
        BoxSolid both(CPoint3d(0, 0, 0), CPoint3d(2 * size, 2 * size, 2 * size));
        MoveEntities(originalB.Component(), both.Component());
        std::vector<CEdge*> edges;
        IntersectComponentFaces(both.Component(), both.Component(), edges, nullptr);
        ImprintEdges(both.Component(), edges);
        EXPECT_NEAR(TotalArea(both.Component()), areaA + areaB, 1e-9 * (areaA + areaB));
        for (CEdge* edge : CollectEdges(both.Component()))
        {
            EXPECT_TRUE(edge->GetUseCount() == 2 || edge->GetUseCount() == 4);
        }
        for (CFace* face : CollectFaces(both.Component()))
        {
            EXPECT_TRUE(face->IsPlanar());
        }
        EXPECT_TRUE(solidtest::IsConsistent(CollectEdges(both.Component())));
        EXPECT_EQ(both.Component().CheckValidity(0, nullptr), 0);
    }
}

TEST_F(FaceIntersectionTest, SegmentOnFaceBoundary)
{
    kerneltest::Topology topology;
    // A square with an extra vertex halfway along its lower side.
    const CFace* face = kerneltest::BuildPolygonFace(
        topology, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    const struct
    {
        CPoint3d start;
        CPoint3d end;
        bool onBoundary;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, true},      // over the middle vertex, forwards
        {{2, 0, 0}, {0, 0, 0}, true},      // the same backwards
        {{1, 0, 0}, {2, 0, 0}, true},      // one edge
        {{2, 0, 0}, {0, 2, 0}, false},     // across the face
        {{0, 0, 0}, {0.5, 0, 0}, false},   // ends inside an edge
        {{0.5, 0, 0}, {2, 0, 0}, false},   // starts inside an edge
        {{0, 0, 0}, {2, 2, 0}, false},     // a diagonal between corners
        {{0, 0.0004, 0}, {0, 2, 0}, true}, // within the tolerance
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsSegmentOnFaceBoundary(face, c.end, c.start), c.onBoundary)
            << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
    }
}

TEST_F(FaceIntersectionTest, OnlyFacesFartherFromTheirPlaneThanATenthOfTheToleranceAreSplit)
{
    for (const double lift : {0.00005, 0.01})
    {
        SCOPED_TRACE(lift);
        kerneltest::Topology topology;
        kerneltest::BuildPolygonFace(topology, {{0, 0, 0}, {2, 0, 0}, {2, 2, lift}, {0, 2, 0}});
        kerneltest::ComponentTopology held(std::move(topology));
        ToggleFaceSides(*held.component);
        const bool split = lift > kLengthTolerance * 0.1;
        EXPECT_EQ(SplitNonPlanarFaces(*held.component), split);
        const std::vector<CFace*> faces = CollectFaces(*held.component);
        EXPECT_EQ(faces.size(), split ? 2u : 1u);
        for (CFace* face : faces)
        {
            EXPECT_TRUE(!split || face->IsPlanar());
            EXPECT_TRUE(face->IsReversedSide());
        }
    }
}

} // namespace
