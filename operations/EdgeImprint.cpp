#include "operations/EdgeImprint.h"

#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"
#include "operations/CFaceFinder.h"
#include "operations/CMergeController.h"
#include "operations/CSolidShell.h"

#include <map>
#include <memory>
#include <set>

namespace orlend::model
{

namespace
{

// The face of the component whose inside (not its boundary) holds the point.
CFace* FaceAround(CComponent& component, const geometry::CPoint3d& point)
{
    for (CFace* face : CollectFaces(component))
    {
        if (face->GetPlane().DistanceTo(point) < geometry::kLengthTolerance &&
            face->ClassifyPoint(point, geometry::kLengthTolerance) == kPointInside)
        {
            return face;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> ElementsOfType(CComponent& component, int32_t type)
{
    std::vector<CEntity*> entities;
    component.CollectEntities(entities);
    std::vector<T*> elements;
    for (CEntity* entity : entities)
    {
        if (entity->GetEntityType() == type)
        {
            elements.push_back(static_cast<T*>(entity));
        }
    }
    return elements;
}

CEdge* EdgeThrough(CComponent& component, const geometry::CPoint3d& point)
{
    for (CEdge* edge : CollectEdges(component))
    {
        if (edge->IsPointOnEdge(point))
        {
            return edge;
        }
    }
    return nullptr;
}

std::set<CEdge*> EdgesWithoutUses(CComponent& component)
{
    std::set<CEdge*> loose;
    for (CEdge* edge : CollectEdges(component))
    {
        if (!edge->HasEdgeUses())
        {
            loose.insert(edge);
        }
    }
    return loose;
}

// A new edge that the merge joined with an edge already there leaves the faces it crosses
// whole: the merge looks for faces only from edges without uses. Where a face still runs
// across an imprinted segment, the faces are searched from the edge lying there.
void CutFacesAlongExistingEdges(CComponent& component,
                                const std::vector<geometry::CPoint3d>& midpoints)
{
    for (const geometry::CPoint3d& midpoint : midpoints)
    {
        if (FaceAround(component, midpoint) == nullptr)
        {
            continue;
        }
        CEdge* edge = EdgeThrough(component, midpoint);
        if (edge == nullptr)
        {
            continue;
        }
        CFaceFinder finder(&component);
        finder.FindFacesFromEdge(edge, true);
        for (int32_t index = 0; index < finder.GetCreatedFaceCount(); ++index)
        {
            component.AddEntity(finder.GetCreatedFace(index));
        }
    }
}

} // namespace

void ImprintEdges(CComponent& component, const std::vector<CEdge*>& edges)
{
    const std::set<CEdge*> looseBefore = EdgesWithoutUses(component);
    CEntitySet added;
    std::vector<geometry::CPoint3d> midpoints;
    for (CEdge* edge : edges)
    {
        component.AddEntity(edge);
        added.Insert(edge);
        midpoints.push_back(edge->GetMidpoint());
    }
    {
        CMergeController controller(&component, added);
        controller.SetAddCreatedFaces(true);
        controller.Merge(false, false, true, nullptr);
    }
    CutFacesAlongExistingEdges(component, midpoints);
    for (CFace* face : CollectFaces(component))
    {
        if (face->HasSelfTouchingLoop())
        {
            std::vector<CFace*> faces;
            std::vector<CEdge*> madeEdges;
            face->SplitNonPlanar(&component, nullptr, faces, madeEdges, true);
        }
    }
    // A stretch where the other solid only touches a face from inside it (along an edge of
    // the other solid ending inside the face) bounds no face: such edges would stay behind as
    // loose lines on the surface.
    for (CEdge* edge : EdgesWithoutUses(component))
    {
        if (looseBefore.count(edge) == 0)
        {
            component.EraseEntity(edge);
        }
    }
}

std::vector<CFace*> CollectFaces(CComponent& component)
{
    return ElementsOfType<CFace>(component, etFace);
}

std::vector<CEdge*> CollectEdges(CComponent& component)
{
    return ElementsOfType<CEdge>(component, etEdge);
}

void SetOperandMark(CComponent& component, int32_t mark)
{
    for (CFace* face : CollectFaces(component))
    {
        SetOperandMark(face, mark);
    }
}

void ReverseAllFaces(CComponent& component)
{
    for (CFace* face : CollectFaces(component))
    {
        face->Reverse();
    }
}

int32_t CollectConnectedFaces(std::vector<CFace*>& faces, CFace* seed)
{
    SetFaceVisited(seed, true);
    faces.push_back(seed);
    for (size_t index = faces.size() - 1; index < faces.size(); ++index)
    {
        std::unique_ptr<CEnumEdgeFace> edges(faces[index]->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (edges->Next(edge))
        {
            std::unique_ptr<CEnumFaceEdge> neighbours(edge->NewFaceEnumerator());
            CFace* neighbour = nullptr;
            while (neighbours->Next(neighbour))
            {
                if (!IsFaceVisited(neighbour))
                {
                    SetFaceVisited(neighbour, true);
                    faces.push_back(neighbour);
                }
            }
        }
    }
    return static_cast<int32_t>(faces.size());
}

int32_t CollectShells(CComponent& component, std::vector<std::vector<CFace*>>& shells)
{
    ClearFaceRuntimeFlags(component);
    shells.clear();
    for (CFace* face : CollectFaces(component))
    {
        if (!IsFaceVisited(face))
        {
            shells.emplace_back();
            CollectConnectedFaces(shells.back(), face);
        }
    }
    return static_cast<int32_t>(shells.size());
}

std::vector<CEdge*> CollectBorderFaceEdges(CComponent& component, int32_t mark)
{
    std::vector<CEdge*> order;
    std::map<CEdge*, int32_t> uses;
    for (CFace* face : CollectFaces(component))
    {
        if (GetOperandMark(face) != mark)
        {
            continue;
        }
        std::unique_ptr<CEnumEdgeUseFace> faceUses(face->NewEdgeUseEnumerator());
        CEdgeUse* use = nullptr;
        while (faceUses->NextEdgeUse(use))
        {
            if (uses[use->GetEdge()]++ == 0)
            {
                order.push_back(use->GetEdge());
            }
        }
    }
    std::vector<CEdge*> border;
    for (CEdge* edge : order)
    {
        if (uses[edge] < 2)
        {
            border.push_back(edge);
        }
    }
    return border;
}

} // namespace orlend::model
