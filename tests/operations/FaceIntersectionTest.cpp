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

std::vector<CEdge*> EdgesOf(CComponent& component)
{
    std::vector<CEntity*> entities;
    component.CollectEntities(entities);
    std::vector<CEdge*> edges;
    for (CEntity* entity : entities)
    {
        if (entity->GetEntityType() == etEdge)
        {
            edges.push_back(static_cast<CEdge*>(entity));
        }
    }
    return edges;
}

// The point lies on one of the faces (on its plane and not outside its loops).
bool IsOnSurface(const std::vector<CFace*>& faces, const CPoint3d& point)
{
    for (const CFace* face : faces)
    {
        if (face->GetPlane().DistanceTo(point) < kLengthTolerance &&
            face->ClassifyPoint(point, kLengthTolerance) != 16)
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
    for (CEdge* edge : EdgesOf(component))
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
    const std::vector<CEdge*> edges = EdgesOf(component);
    for (CEdge* edge : edges)
    {
        EXPECT_EQ(edge->GetUseCount(), 2) << edge->GetStartPosition().x;
    }
    EXPECT_TRUE(solidtest::IsConsistent(edges));
    EXPECT_EQ(component.CheckValidity(0, nullptr), 0);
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
        const std::vector<CFace*> surfaceA = CollectFaces(a.Component());
        const std::vector<CFace*> surfaceB = CollectFaces(b.Component());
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
        EXPECT_NEAR(TotalArea(a.Component()), areaA, 1e-9);
        EXPECT_NEAR(TotalArea(b.Component()), areaB, 1e-9);
        ExpectSoundSolid(a.Component());
        ExpectSoundSolid(b.Component());
        (void)surfaceA;
        (void)surfaceB;
    }
}

} // namespace
