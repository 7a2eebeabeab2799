// The edge and face utilities of the face finder and the gluing code: the faces shared by a
// set of edges, coincident edges merged, and back-tracking spikes cut from an outer loop.

#include "components/CComponent.h"
#include "geometry/CLine3d.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "operations/CFaceOutline2d.h"

#include <algorithm>
#include <memory>

namespace orlend::model
{

namespace
{

void CollectFaces(const CEdge* edge, std::vector<CFace*>& faces)
{
    faces.clear();
    std::unique_ptr<CEnumFaceEdge> enumerator(edge->NewFaceEnumerator());
    CFace* face = nullptr;
    while (enumerator != nullptr && enumerator->Next(face))
    {
        if (face != nullptr)
        {
            faces.push_back(face);
        }
    }
}

// Moves every use of a onto b (which runs between the same two vertices) and erases a once
// nothing uses it.
void AbsorbCoincidentEdge(CEdge* a, CComponent* component, CEdge* b)
{
    const bool flipped = a->GetStartVertex() != b->GetStartVertex();
    for (int32_t guard = a->GetUseCount(); guard > 0 && a->HasEdgeUses(); --guard)
    {
        CEdgeUse* use = a->GetFirstEdgeUse();
        use->SetEdge(b, use->IsReversed() != flipped);
    }
    if (a->GetUseCount() != 0)
    {
        return;
    }
    if (component != nullptr)
    {
        component->EraseEntity(a);
    }
    else
    {
        a->Erase();
    }
}

// Splits the edge at the vertex (which lies on it): the edge keeps its start and ends at the
// vertex, a new edge runs from the vertex to the old end, used beside every use of the edge.
CEdge* SplitEdgeAt(CEdge* edge, CVertex* vertex)
{
    CVertex* end = edge->GetEndVertex();
    if (vertex == end || vertex == edge->GetStartVertex())
    {
        return nullptr;
    }
    std::vector<CEdgeUse*> uses;
    CEdgeUse* first = edge->GetFirstEdgeUse();
    for (CEdgeUse* use = first; use != nullptr && uses.size() < 4096;)
    {
        uses.push_back(use);
        use = use->GetPartner();
        if (use == first)
        {
            break;
        }
    }
    edge->SetEndVertex(vertex, false);
    auto* piece = new CEdge(vertex, end, false);
    piece->CopyPropertiesFrom(edge);
    for (CEdgeUse* use : uses)
    {
        use->InsertUseOf(piece);
    }
    return piece;
}

// The spike of the previous use P (a to b) and the current use U (b to c) removed.
void RemoveSpike(CFace* face, CComponent* component, CEdgeUse* previous, CEdgeUse* current)
{
    face->InvalidateBounds();
    CVertex* a = previous->GetStartVertex();
    CVertex* b = current->GetStartVertex();
    CVertex* c = current->GetEndVertex();
    if (a != c)
    {
        // The longer leg is split at the far end of the shorter; the part of it beside the
        // bend then covers the same segment as the shorter leg.
        const bool splitPrevious = b->GetPosition().Distance(c->GetPosition()) <
                                   a->GetPosition().Distance(b->GetPosition());
        CEdge* piece = splitPrevious ? SplitEdgeAt(previous->GetEdge(), c)
                                     : SplitEdgeAt(current->GetEdge(), a);
        if (piece == nullptr)
        {
            return;
        }
        if (component != nullptr)
        {
            component->AddEntity(piece);
        }
        if (splitPrevious)
        {
            previous = current->GetPrevious();
        }
        else
        {
            current = previous->GetNext();
        }
    }
    CEdge* kept = previous->GetEdge();
    CEdge* absorbed = current->GetEdge();
    previous->Erase();
    current->Erase();
    if (kept != absorbed)
    {
        AbsorbCoincidentEdge(absorbed, component, kept);
    }
}

geometry::CVector3d UnitDirection(const geometry::CPoint3d& from, const geometry::CPoint3d& to)
{
    geometry::CVector3d d = to - from;
    d.Normalize();
    return d;
}

// The next spike of the outer loop: the use that doubles back along the line of the one
// before it.
CEdgeUse* FindSpike(const CLoop* outer)
{
    CEdgeUse* first = outer->GetFirstEdgeUse();
    if (first == nullptr)
    {
        return nullptr;
    }
    CEdgeUse* last = first->GetPrevious();
    geometry::CPoint3d linePoint = last->GetStartVertex()->GetPosition();
    geometry::CVector3d lineDirection =
        UnitDirection(linePoint, last->GetEndVertex()->GetPosition());
    CEdgeUse* use = first;
    const int32_t limit = outer->GetStepLimit();
    for (int32_t step = 0; step < limit; ++step)
    {
        const geometry::CPoint3d s = use->GetStartVertex()->GetPosition();
        const geometry::CPoint3d e = use->GetEndVertex()->GetPosition();
        const geometry::CVector3d d = UnitDirection(s, e);
        if (lineDirection.Dot(d) < 0.0 && e.IsOnLine(linePoint, lineDirection))
        {
            return use;
        }
        linePoint = e;
        lineDirection = d;
        use = use->GetNext();
        if (use == first || use == nullptr)
        {
            break;
        }
    }
    return nullptr;
}

} // namespace

int32_t FindFacesSharedByEdges(int32_t count, CEdge* const* edges, std::vector<CFace*>& faces)
{
    faces.clear();
    if (count < 1 || edges == nullptr || edges[0] == nullptr)
    {
        return 0;
    }
    CollectFaces(edges[0], faces);
    std::vector<CFace*> others;
    for (int32_t index = 1; index < count && !faces.empty(); ++index)
    {
        if (edges[index] == nullptr)
        {
            faces.clear();
            break;
        }
        CollectFaces(edges[index], others);
        if (others.empty())
        {
            faces.clear();
            break;
        }
        std::erase_if(faces, [&](CFace* face)
                      { return std::find(others.begin(), others.end(), face) == others.end(); });
    }
    return static_cast<int32_t>(faces.size());
}

void MergeEdgesIfDistinct(CEdge* a, CComponent* component, CEdge* b)
{
    if (a == nullptr || b == nullptr || a == b || !a->HasVertex(b->GetStartVertex()) ||
        !a->HasVertex(b->GetEndVertex()))
    {
        return;
    }
    AbsorbCoincidentEdge(a, component, b);
}

bool RemoveOuterLoopSpikes(CFace* face, CComponent* component)
{
    CLoop* outer = face != nullptr ? face->GetOuterLoop() : nullptr;
    if (outer == nullptr)
    {
        return false;
    }
    // Each removal takes at least one use out of the loop, so the loop's length bounds the
    // passes.
    for (int32_t pass = outer->GetEdgeUseCount(); pass > 0 && outer->GetEdgeUseCount() > 2; --pass)
    {
        CEdgeUse* spike = FindSpike(outer);
        if (spike == nullptr)
        {
            break;
        }
        RemoveSpike(face, component, spike->GetPrevious(), spike);
        face->InvalidateBounds();
    }
    return outer->GetEdgeUseCount() > 2;
}

} // namespace orlend::model
