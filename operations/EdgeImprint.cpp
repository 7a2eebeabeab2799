#include "operations/EdgeImprint.h"

#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"
#include "operations/CMergeController.h"
#include "operations/CSolidShell.h"

#include <map>
#include <memory>
#include <set>

namespace orlend::model
{

void ImprintEdges(CComponent& component, const std::vector<CEdge*>& edges)
{
    CEntitySet added;
    for (CEdge* edge : edges)
    {
        component.AddEntity(edge);
        added.Insert(edge);
    }
    {
        CMergeController controller(&component, added);
        controller.SetAddCreatedFaces(true);
        controller.Merge(false, false, true, nullptr);
    }
    for (CFace* face : CollectFaces(component))
    {
        if (face->HasSelfTouchingLoop())
        {
            std::vector<CFace*> faces;
            std::vector<CEdge*> madeEdges;
            face->SplitNonPlanar(&component, nullptr, faces, madeEdges, true);
        }
    }
}

std::vector<CFace*> CollectFaces(CComponent& component)
{
    std::vector<CEntity*> entities;
    component.CollectEntities(entities);
    std::vector<CFace*> faces;
    for (CEntity* entity : entities)
    {
        if (entity->GetEntityType() == etFace)
        {
            faces.push_back(static_cast<CFace*>(entity));
        }
    }
    return faces;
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
