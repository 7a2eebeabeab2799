// The edge's topology changes: splitting at a vertex, dividing into equal parts, merging
// with an edge that joins the same vertices or continues it, and erasing with the faces
// and vertices around it healed.

#include "components/CComponent.h"
#include "geometry/SegmentTests.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CLayer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orlend::model
{

namespace
{

std::vector<CEdgeUse*> UsesOf(const CEdge* edge)
{
    std::vector<CEdgeUse*> uses;
    CEnumEdgeUseEdge enumerator(edge);
    CEdgeUse* use = nullptr;
    while (enumerator.NextEdgeUse(use))
    {
        uses.push_back(use);
    }
    return uses;
}

CComponent* OwnerComponentOf(const CEntity* entity)
{
    return dynamic_cast<CComponent*>(entity->GetParent());
}

} // namespace

CEdge* CEdge::Split(CVertex* vertex)
{
    if (m_start == nullptr || m_end == nullptr || vertex == nullptr || vertex == m_start ||
        vertex == m_end ||
        !geometry::IsPointOnSegment(GetStartPosition(), GetEndPosition(), vertex->GetPosition(),
                                    geometry::kLengthTolerance))
    {
        return nullptr;
    }
    return SplitHere(vertex, false);
}

CEdge* CEdge::SplitHere(CVertex* vertex, bool intoComponent)
{
    MarkChanged(true);
    CEntity* parent = GetParent();
    CCurve* curve = m_curve;
    const bool againstCurve = curve != nullptr && IsReversedInCurve();
    CVertex* oldEnd = m_end;
    oldEnd->RemoveEdge(this, intoComponent);
    m_end = vertex;
    vertex->AddEdge(this, false);
    auto* second = new CEdge(vertex, oldEnd, false);
    if (intoComponent)
    {
        if (auto* component = dynamic_cast<CComponent*>(parent))
        {
            component->AddEntity(second);
        }
    }
    if (curve != nullptr)
    {
        second->SetCurve(curve);
        SetEntityParent(curve, parent);
        if (curve->GetFirstEdge() == this && againstCurve)
        {
            curve->SetFirstEdge(second);
        }
        else if (curve->GetLastEdge() == this && !againstCurve)
        {
            curve->SetLastEdge(second);
        }
    }
    for (CEdgeUse* use : UsesOf(this))
    {
        use->InsertUseOf(second);
    }
    second->CopyPropertiesFrom(this);
    if (curve != nullptr)
    {
        curve->RecomputeEnds(this);
    }
    return second;
}

CEdge* CEdge::SplitAt(CVertex* vertex)
{
    if (m_start == nullptr || m_end == nullptr || vertex == nullptr || vertex == m_start ||
        vertex == m_end)
    {
        return nullptr;
    }
    CEdge* toStart = vertex->FindEdgeTo(m_start);
    CEdge* toEnd = vertex->FindEdgeTo(m_end);
    GetCurveOrientation();
    CEdge* second = SplitHere(vertex, true);
    CComponent* component = OwnerComponentOf(this);
    for (const auto& [keeper, existing] : {std::pair{this, toStart}, std::pair{second, toEnd}})
    {
        if (existing == nullptr || existing == keeper)
        {
            continue;
        }
        keeper->MergeWith(existing, component);
        if (component != nullptr)
        {
            component->RemoveEntity(existing);
        }
        existing->Erase();
    }
    return second;
}

void CEdge::Divide(int32_t count, std::vector<CEdge*>* edges)
{
    if (count < 2 || m_start == nullptr || m_end == nullptr)
    {
        return;
    }
    // Arcs drawn as curves are divided by their curve's own regeneration, which is not
    // modelled here: only straight edges (and edges of other curves) are divided.
    if (GetArcCurve() != nullptr)
    {
        return;
    }
    CComponent* component = OwnerComponentOf(this);
    const geometry::CPoint3d start = GetStartPosition();
    const geometry::CPoint3d end = GetEndPosition();
    CEdge* remainder = this;
    for (int32_t i = 1; i < count; ++i)
    {
        const double t = static_cast<double>(i) / count;
        auto* vertex = new CVertex(start + (end - start) * t);
        CEdge* part = remainder->Split(vertex);
        if (part == nullptr)
        {
            vertex->Erase();
            return;
        }
        if (component != nullptr)
        {
            component->AddEntity(part);
        }
        if (edges != nullptr)
        {
            edges->push_back(part);
        }
        remainder = part;
    }
}

void CEdge::MergeWith(CEdge* other, CComponent* component)
{
    if (other == nullptr || other == this)
    {
        return;
    }
    const bool sameWay = m_start == other->m_start && m_end == other->m_end;
    const bool oppositeWay = m_start == other->m_end && m_end == other->m_start;
    if (!sameWay && !oppositeWay)
    {
        return;
    }
    NotifyBackReferences(other, kBackReferenceMerged, this);
    if (!other->HasHiddenFlag())
    {
        SetHidden(false);
    }
    if (other->GetExtraFlag())
    {
        SetExtraFlag(true);
    }
    MarkChanged(true);
    if (CCurve* curve = other->m_curve)
    {
        if (curve == m_curve)
        {
            if (curve->GetFirstEdge() == other)
            {
                curve->SetFirstEdge(this);
            }
            if (curve->GetLastEdge() == other)
            {
                curve->SetLastEdge(this);
            }
            other->SetCurve(nullptr);
            curve->ReleaseEdgeRef();
            ResetCurveOrientation();
        }
        else
        {
            other->DetachCurve();
        }
    }
    for (CEdgeUse* use : UsesOf(other))
    {
        use->SetEdge(this, oppositeWay ? !use->IsReversed() : use->IsReversed());
    }
    HealUses(component);
}

void CEdge::HealUses(CComponent* component)
{
    const int32_t passes = GetUseCount();
    bool changed = true;
    for (int32_t pass = 0; pass < passes && changed; ++pass)
    {
        changed = false;
        const std::vector<CEdgeUse*> uses = UsesOf(this);
        for (size_t i = 0; i < uses.size() && !changed; ++i)
        {
            for (size_t j = i + 1; j < uses.size() && !changed; ++j)
            {
                CLoop* a = uses[i]->GetLoop();
                CLoop* b = uses[j]->GetLoop();
                CFace* face = a != nullptr ? a->GetFace() : nullptr;
                if (face == nullptr || b == nullptr || b->GetFace() != face)
                {
                    continue;
                }
                if (a == b)
                {
                    CFace* created = nullptr;
                    if (face->SplitAtEdge(this, &created) != nullptr)
                    {
                        changed = true;
                        if (created != nullptr && component != nullptr)
                        {
                            component->AddEntity(created);
                        }
                    }
                    else
                    {
                        for (int32_t l = 0; l < face->GetLoopCount(); ++l)
                        {
                            CLoop* loop = face->GetLoopAt(l);
                            if (loop->GetFirstEdgeUse() == nullptr)
                            {
                                face->RemoveLoop(loop, true);
                                break;
                            }
                        }
                        if (GetParent() == nullptr && !HasEdgeUses())
                        {
                            Erase();
                            return;
                        }
                    }
                    if (face->GetEdgeUseCount() < 3 && component != nullptr)
                    {
                        component->EraseEntity(face);
                    }
                }
                else
                {
                    face->MergeLoopsAtEdge(uses[i], uses[j]);
                    changed = true;
                }
            }
        }
    }
}

bool CEdge::MergeCollinear(CEdge* other, CVertex* shared, CComponent* component, bool heal)
{
    if (other == nullptr || other == this)
    {
        return false;
    }
    if (shared == nullptr)
    {
        shared = GetCommonVertex(other);
    }
    if (shared == nullptr || shared->GetEdgeCount() != 2)
    {
        return false;
    }
    // Edges of curves are merged by their curves; two plain edges merge here.
    if (m_curve != nullptr || other->m_curve != nullptr)
    {
        return false;
    }
    InheritMaterial(other);
    InheritLayer(other);
    CEnumFaceEdge faces(this);
    CFace* face = nullptr;
    while (faces.Next(face))
    {
        if (face != nullptr)
        {
            face->InvalidateBounds();
        }
    }
    CVertex* far = other->GetOtherVertex(shared);
    const bool sharedAtStart = m_start == shared;
    shared->RemoveEdge(this, true);
    far->AddEdge(this, false);
    MarkChanged(true);
    (sharedAtStart ? m_start : m_end) = far;
    other->MarkChanged(true);
    other->EraseEdgeUses();
    other->EraseAndHeal(component, true, heal);
    return true;
}

void CEdge::InheritMaterial(const CEdge* other)
{
    if (other->GetMaterial() != nullptr &&
        (GetMaterial() == nullptr || GetLength() < other->GetLength()))
    {
        SetMaterial(other->GetMaterial());
    }
}

void CEdge::InheritLayer(const CEdge* other)
{
    if (!other->IsOnDefaultLayer() && (IsOnDefaultLayer() || GetLength() < other->GetLength()))
    {
        SetLayer(other->GetLayer());
    }
}

void CEdge::RemoveInnerLoops()
{
    for (bool found = true; found;)
    {
        found = false;
        for (CEdgeUse* use : UsesOf(this))
        {
            CLoop* loop = use->GetLoop();
            if (loop == nullptr || loop->IsOuter())
            {
                continue;
            }
            if (CFace* face = loop->GetFace())
            {
                face->RemoveLoop(loop, true);
            }
            else
            {
                loop->Erase();
            }
            found = true;
            break;
        }
    }
}

bool CEdge::EraseAndHeal(CComponent* component, bool sameOrientation, bool healVertices)
{
    MarkChanged(true);
    if (m_curve != nullptr)
    {
        m_curve->MarkChanged(true);
    }
    CFace* first = nullptr;
    CFace* second = nullptr;
    if (FindCoplanarFaces(first, second, sameOrientation))
    {
        if (first == second)
        {
            CFace* created = nullptr;
            first->SplitAtEdge(this, &created);
            if (created != nullptr && component != nullptr)
            {
                component->AddEntity(created);
            }
        }
        else if (!first->IsLayerHidden(nullptr) && !second->IsLayerHidden(nullptr))
        {
            first->MergeWith(second, this);
            if (component != nullptr)
            {
                second->EraseFrom(component);
            }
            else
            {
                second->Erase();
            }
        }
    }
    RemoveInnerLoops();
    std::vector<CFace*> faces;
    for (CEdgeUse* use : UsesOf(this))
    {
        CFace* face = use->GetFace();
        if (face != nullptr && std::find(faces.begin(), faces.end(), face) == faces.end())
        {
            faces.push_back(face);
        }
    }
    CFace* onHiddenLayer = nullptr;
    for (CFace* face : faces)
    {
        if (face->IsLayerHidden(nullptr))
        {
            onHiddenLayer = onHiddenLayer != nullptr ? onHiddenLayer : face;
        }
        else if (component != nullptr)
        {
            component->EraseEntity(face);
        }
        else
        {
            face->Erase();
        }
    }
    if (onHiddenLayer != nullptr)
    {
        SetLayer(onHiddenLayer->GetLayer());
        return false;
    }
    if (CCurve* curve = m_curve)
    {
        if (curve->GetFirstEdge() == this || curve->GetLastEdge() == this)
        {
            CEdge* otherEnd =
                curve->GetFirstEdge() == this ? curve->GetLastEdge() : curve->GetFirstEdge();
            SetCurve(nullptr);
            ResetCurveOrientation();
            curve->ReleaseEdgeRef();
            if (curve->GetEdgeCount() > 0 && otherEnd != nullptr && otherEnd != this)
            {
                curve->RebuildChain(otherEnd, curve->GetEdgeCount());
            }
        }
        else
        {
            DetachCurve();
        }
    }
    for (CVertex** end : {&m_start, &m_end})
    {
        CVertex* vertex = *end;
        if (vertex == nullptr)
        {
            continue;
        }
        if (component != nullptr)
        {
            component->InvalidateBoundsUnlessInside(vertex->GetPosition());
        }
        vertex->RemoveEdge(this, true);
        vertex->RemoveIfRedundant(component, healVertices);
        *end = nullptr;
    }
    return CDrawingElement::EraseFrom(component);
}

} // namespace orlend::model
