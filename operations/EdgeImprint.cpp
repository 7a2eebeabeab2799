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

#include <cmath>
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
        geometry::CBoundingBox3d box = face->GetCachedBoundingBox();
        box.Grow(geometry::kLengthTolerance);
        if (box.Contains(point) &&
            face->GetPlane().DistanceTo(point) < geometry::kLengthTolerance &&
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

// Marks the faces there before an imprint, so that the faces it makes are told apart.
constexpr uint32_t kKnownFaceMark = 1u << 13;

bool IsKnown(const CFace* face)
{
    return (face->GetSolidMarks() & kKnownFaceMark) != 0;
}

void SetKnown(CFace* face, bool known)
{
    const uint32_t marks = face->GetSolidMarks() & ~kKnownFaceMark;
    face->SetSolidMarks(known ? marks | kKnownFaceMark : marks);
}

// The face turned as the source counts turned, so that both face the same way.
void TakeSide(CFace* face, const CFace* source, double dot)
{
    face->SetReversedSide(source->IsReversedSide() != (dot < 0.0));
}

// A face that is not known yet takes its side from a known face in its plane across one of
// its edges: a piece of a split face keeps the side of the face it was cut from. (Faces of two
// solids lying on each other within one component cannot be told apart this way; a solid
// intersected with itself gets its sides from its shells afterwards.)
bool TakeSideFromNeighbour(CFace* face)
{
    const geometry::CPoint3d point = face->GetFirstVertexPosition();
    std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
    CEdge* edge = nullptr;
    while (edges->Next(edge))
    {
        std::unique_ptr<CEnumFaceEdge> neighbours(edge->NewFaceEnumerator());
        CFace* neighbour = nullptr;
        while (neighbours->Next(neighbour))
        {
            if (neighbour == face || !IsKnown(neighbour))
            {
                continue;
            }
            const double dot = face->GetNormal().Dot(neighbour->GetNormal());
            if (std::fabs(dot) > 1.0 - 1e-9 &&
                neighbour->GetPlane().DistanceTo(point) < geometry::kLengthTolerance)
            {
                TakeSide(face, neighbour, dot);
                SetKnown(face, true);
                return true;
            }
        }
    }
    return false;
}

void GiveNewFacesTheirSides(CComponent& component)
{
    std::vector<CFace*> pending;
    for (CFace* face : CollectFaces(component))
    {
        if (!IsKnown(face))
        {
            pending.push_back(face);
        }
    }
    bool progress = true;
    while (progress && !pending.empty())
    {
        progress = false;
        std::vector<CFace*> left;
        for (CFace* face : pending)
        {
            if (TakeSideFromNeighbour(face))
            {
                progress = true;
            }
            else
            {
                left.push_back(face);
            }
        }
        pending.swap(left);
    }
}

} // namespace

bool SplitFaceKeepingSide(CComponent& component, CFace* face)
{
    const bool reversed = face->IsReversedSide();
    const geometry::CVector3d normal = face->GetNormal();
    std::vector<CFace*> pieces;
    std::vector<CEdge*> madeEdges;
    if (!face->SplitNonPlanar(&component, nullptr, pieces, madeEdges, true))
    {
        return false;
    }
    for (CFace* piece : pieces)
    {
        piece->SetReversedSide(reversed != (piece->GetNormal().Dot(normal) < 0.0));
    }
    return true;
}

void ImprintEdges(CComponent& component, const std::vector<CEdge*>& edges)
{
    const std::set<CEdge*> looseBefore = EdgesWithoutUses(component);
    for (CFace* face : CollectFaces(component))
    {
        SetKnown(face, true);
    }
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
    GiveNewFacesTheirSides(component);
    for (CFace* face : CollectFaces(component))
    {
        SetKnown(face, false);
        if (face->HasSelfTouchingLoop())
        {
            SplitFaceKeepingSide(component, face);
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
