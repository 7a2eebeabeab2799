// The clean-up steps of the merge: degenerate and doubled edges, loops left too short,
// curves split where other edges branch off, coplanar faces lying on top of each other and
// the loop repair of the faces the merge touched.

#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "geometry/SegmentTests.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "operations/CMergeController.h"
#include "operations/CSolidShell.h"

#include <algorithm>
#include <map>

namespace orlend::model
{

using geometry::kLengthTolerance;

namespace
{

// Copies the ring of partner uses, so that callers can change the topology while they walk the
// copy. The walk ends at a null partner or back at the first use; the size limit stops a ring that
// never returns there.
std::vector<CEdgeUse*> UsesAlong(const CEdge* edge)
{
    std::vector<CEdgeUse*> uses;
    CEdgeUse* first = edge->GetFirstEdgeUse();
    for (CEdgeUse* use = first; use != nullptr;)
    {
        uses.push_back(use);
        use = use->GetPartner();
        if (use == first || uses.size() > 100000)
        {
            break;
        }
    }
    return uses;
}

// A loop is listed once per use, so one that passes along the edge twice appears twice;
// RepairLoops copes with the repeats.
std::vector<CLoop*> LoopsAlong(const CEdge* edge)
{
    std::vector<CLoop*> loops;
    for (CEdgeUse* use : UsesAlong(edge))
    {
        if (use->GetLoop() != nullptr)
        {
            loops.push_back(use->GetLoop());
        }
    }
    return loops;
}

bool IsDegenerate(const CEdge* edge)
{
    const CVertex* start = edge->GetStartVertex();
    const CVertex* end = edge->GetEndVertex();
    return start == end || start == nullptr || end == nullptr ||
           (start->GetPosition() - end->GetPosition()).Length() < kLengthTolerance;
}

// The mark goes into the face's flag bits and into the solid operations' own marks, which
// the shells classify by.
void SetOperandMark(CFace* face, uint32_t flags)
{
    // The work field gets all bits from bit 7 up, the operand mark only the lowest three of them:
    // flags 0x480 gives 9 in the field and 1 in the mark. The qualified name below selects the
    // namespace's own function, not this one.
    face->SetWorkField7(static_cast<int32_t>(flags >> 7));
    model::SetOperandMark(face, static_cast<int32_t>((flags >> 7) & 7u));
}

} // namespace

// Removes loops with fewer than three edges, which bound no area: a short outer loop takes its
// whole face with it, a short inner loop only itself. Null entries are allowed, and the caller's
// list is changed.
void CMergeController::RepairLoops(std::vector<CLoop*>& loops)
{
    for (size_t index = 0; index < loops.size(); ++index)
    {
        CLoop* loop = loops[index];
        if (loop == nullptr)
        {
            continue;
        }
        // Later entries for the same loop are cleared before it can be removed, so that no second
        // visit uses a loop that is gone.
        std::replace(loops.begin() + static_cast<std::ptrdiff_t>(index) + 1, loops.end(), loop,
                     static_cast<CLoop*>(nullptr));
        CFace* face = loop->GetFace();
        if (face != nullptr)
        {
            face->InvalidateBounds();
        }
        if (loop->GetEdgeUseCount() >= 3)
        {
            continue;
        }
        if (face == nullptr)
        {
            continue;
        }
        if (face->GetOuterLoop() == loop)
        {
            EraseFromComponent(face);
        }
        else
        {
            face->RemoveLoop(loop, true);
        }
    }
}

// Erases touched edges without length, taking them out of curves that have other edges first, then
// gives a curve that lost an end new ends from one of its sound edges.
void CMergeController::RemoveDegenerateEdges(std::set<CCurve*>& remembered)
{
    std::map<CCurve*, CEdge*> soundEdgeOf;
    // The loop runs over a copy because it erases from the set; the membership test skips an edge
    // that has left the set in the meantime.
    const std::vector<CEdge*> touched(m_touchedEdges.begin(), m_touchedEdges.end());
    for (CEdge* edge : touched)
    {
        if (m_touchedEdges.count(edge) == 0)
        {
            continue;
        }
        if (!IsDegenerate(edge))
        {
            if (edge->GetCurve() != nullptr)
            {
                soundEdgeOf.emplace(edge->GetCurve(), edge);
            }
            continue;
        }
        // The loops are listed while the edge still has its uses; once it is erased they could no
        // longer be found from it.
        std::vector<CLoop*> loops = LoopsAlong(edge);
        if (CCurve* curve = edge->GetCurve(); curve != nullptr && curve->GetEdgeCount() > 1)
        {
            // The null first edge marks the ends as stale, also when it was the last edge that
            // went. The pass after the loop looks for this mark, when no edge about to be erased
            // can become an end.
            if (curve->GetFirstEdge() == edge || curve->GetLastEdge() == edge)
            {
                curve->SetFirstEdge(nullptr);
            }
            edge->SetCurve(nullptr);
            curve->ReleaseEdgeRef();
        }
        m_touchedEdges.erase(edge);
        EraseFromComponent(edge);
        RepairLoops(loops);
    }
    for (const auto& [curve, edge] : soundEdgeOf)
    {
        if (m_touchedEdges.count(edge) != 0 && curve->GetFirstEdge() == nullptr)
        {
            curve->RecomputeEnds(edge);
        }
        remembered.insert(curve);
    }
}

// Merges a touched edge into another edge joining the same two vertices. The survivor need not be
// in the touched set; if it is, its own turn may still come, so three edges between the same
// vertices are reduced one at a time.
void CMergeController::AbsorbDoubledEdges()
{
    const std::vector<CEdge*> touched(m_touchedEdges.begin(), m_touchedEdges.end());
    for (CEdge* edge : touched)
    {
        if (m_touchedEdges.count(edge) == 0)
        {
            continue;
        }
        CVertex* start = edge->GetStartVertex();
        CVertex* end = edge->GetEndVertex();
        CEdge* survivor = nullptr;
        for (int32_t index = 0; start != nullptr && index < start->GetEdgeCount(); ++index)
        {
            CEdge* other = start->GetEdgeAt(index);
            if (other != edge && other != nullptr && other->GetOtherVertex(start) == end)
            {
                survivor = other;
                break;
            }
        }
        if (survivor == nullptr)
        {
            continue;
        }
        if (CCurve* curve = edge->GetCurve())
        {
            if (survivor->GetCurve() != nullptr)
            {
                edge->DetachCurve();
            }
            else
            {
                // The survivor takes the absorbed edge's place in its curve.
                survivor->SetCurve(curve);
            }
        }
        std::vector<CLoop*> loops = LoopsAlong(survivor);
        const std::vector<CLoop*> absorbedLoops = LoopsAlong(edge);
        loops.insert(loops.end(), absorbedLoops.begin(), absorbedLoops.end());
        std::vector<CFace*> faces;
        for (CLoop* loop : loops)
        {
            faces.push_back(loop->GetFace());
        }
        // The members point at these local lists only while MergeWith runs and must be reset
        // before the lists go out of scope. The lists are parallel: faces[i] is the face that
        // loops[i] had before the merge.
        m_loopList = &loops;
        m_faceList = &faces;
        // Read before the merge changes anything. If the absorbed edge lacks the flag, the
        // survivor loses it too, along with its smooth setting.
        const bool absorbedSoft = edge->GetFlagBit3();
        survivor->MergeWith(edge, m_component);
        m_loopList = nullptr;
        m_faceList = nullptr;
        if (!absorbedSoft)
        {
            survivor->SetFlagBit3(false);
            survivor->SetSmooth(false);
        }
        if (CCurve* curve = survivor->GetCurve())
        {
            curve->RecomputeEnds(survivor);
        }
        m_touchedEdges.erase(edge);
        EraseFromComponent(edge);
        std::vector<CLoop*> held;
        for (size_t index = 0; index < loops.size(); ++index)
        {
            // An entry cleared during the merge, or a loop no longer in its recorded face, is
            // passed over.
            if (loops[index] != nullptr && faces[index] != nullptr &&
                loops[index]->GetFace() == faces[index])
            {
                held.push_back(loops[index]);
            }
        }
        RepairLoops(held);
    }
}

void CMergeController::CleanEdges()
{
    m_touchedEdges.clear();
    for (CVertex* vertex : m_mergedVertices)
    {
        for (int32_t index = 0; index < vertex->GetEdgeCount(); ++index)
        {
            if (CEdge* edge = vertex->GetEdgeAt(index))
            {
                m_touchedEdges.insert(edge);
            }
        }
    }
    std::set<CCurve*> curves;
    // Edges without length go first, so that the touched edges compared in the second pass have
    // two distinct vertices.
    RemoveDegenerateEdges(curves);
    AbsorbDoubledEdges();
}

// Splits the curve at the first vertex where another edge counts as a branch, queues the pieces
// and stops, because the vertex list describes neither piece. With vertices 0 to 4 and branches at
// 1 and 3, the first call gives 0-1 and 1-4, and a later call splits 1-4 at 3.
bool CMergeController::SplitCurveAtFirstBranch(CCurve* curve, std::vector<CCurve*>& pending)
{
    std::vector<CVertex*> vertices;
    curve->GetVertices(vertices);
    for (size_t index = 1; index < vertices.size(); ++index)
    {
        CVertex* vertex = vertices[index];
        if (vertex->GetEdgeCount() <= 2)
        {
            continue;
        }
        std::vector<CEdge*> own;
        bool counts = false;
        for (int32_t at = 0; at < vertex->GetEdgeCount(); ++at)
        {
            CEdge* edge = vertex->GetEdgeAt(at);
            if (edge->GetCurve() == curve)
            {
                own.push_back(edge);
                continue;
            }
            if (edge->GetFlagBit3())
            {
                continue;
            }
            // An edge without a curve and with at most two uses that leads to the interior of
            // another curve merely links the two curves, so it does not count as a branch.
            CEdge* first = nullptr;
            CEdge* second = nullptr;
            CVertex* far = edge->GetOtherVertex(vertex);
            const bool towardsOtherCurve =
                far != nullptr && far->IsCurveInterior(first, second) && first->GetCurve() != curve;
            if (edge->GetUseCount() <= 2 && edge->GetCurve() == nullptr && towardsOtherCurve)
            {
                continue;
            }
            counts = true;
        }
        // Two own edges mean that the vertex lies inside the curve; at an end there is only one,
        // and nothing to split.
        if (own.size() != 2 || !counts)
        {
            continue;
        }
        curve->SplitAtVertex(vertex, own[0], own[1]);
        CCurve* before = own[0]->GetCurve();
        CCurve* after = own[1]->GetCurve();
        // With both edges still in the same curve the split gave no separate pieces, so the search
        // goes on.
        if (before == after)
        {
            continue;
        }
        for (CCurve* piece : {before, after})
        {
            if (piece != nullptr)
            {
                pending.push_back(piece);
            }
        }
        return true;
    }
    return false;
}

void CMergeController::SplitCurves()
{
    std::vector<CCurve*> pending;
    std::set<CCurve*> listed;
    for (CDrawingElement* element : m_nearby)
    {
        if (element == nullptr || element->GetEntityType() != etEdge)
        {
            continue;
        }
        auto* edge = static_cast<CEdge*>(element);
        // All edges at both ends are looked at, not just the nearby edge itself, so a plain edge
        // that ends on a curve brings that curve in.
        for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
        {
            for (int32_t index = 0; vertex != nullptr && index < vertex->GetEdgeCount(); ++index)
            {
                CCurve* curve = vertex->GetEdgeAt(index)->GetCurve();
                if (curve != nullptr && listed.insert(curve).second)
                {
                    pending.push_back(curve);
                }
            }
        }
    }
    while (!pending.empty())
    {
        CCurve* curve = pending.back();
        pending.pop_back();
        // Pieces go straight to pending without passing through listed, so a curve that was split
        // is examined again even if a piece is the same object.
        SplitCurveAtFirstBranch(curve, pending);
    }
}

void CMergeController::MergeOverlappingFacesAt(CEdge* edge)
{
    std::vector<CEdgeUse*> uses = UsesAlong(edge);
    if (uses.size() < 2)
    {
        return;
    }
    for (size_t a = 0; a < uses.size(); ++a)
    {
        for (size_t b = a + 1; b < uses.size(); ++b)
        {
            CEdgeUse* first = uses[a];
            CEdgeUse* second = uses[b];
            if (first == nullptr || second == nullptr)
            {
                continue;
            }
            CFace* faceA = first->GetFace();
            CFace* faceB = second->GetFace();
            if (faceA == nullptr || faceB == nullptr || faceA == faceB ||
                !faceA->GetPlane().IsEqual(faceB->GetPlane(), false, kLengthTolerance))
            {
                continue;
            }
            // Two faces lie on the same side of the edge when direction and normal both agree or
            // both differ. Ordinary neighbours with equal normals run along the edge in opposite
            // directions: sameWay is false, sameNormal is true, and the pair is left alone.
            const bool sameWay = first->IsReversed() == second->IsReversed();
            const bool sameNormal = faceA->GetNormal().Dot(faceB->GetNormal()) > 0;
            if (sameWay != sameNormal)
            {
                continue;
            }
            // If just one of the two faces is outside the merge's entities, it is passed first.
            // The order matters when both loops share all their edges, since the face passed first
            // is then erased.
            const bool firstIsOld = !m_entities->Contains(faceA);
            const bool merged = firstIsOld ? MergeOverlappingFaces(first, second)
                                           : MergeOverlappingFaces(second, first);
            if (!merged)
            {
                continue;
            }
            // What was used up leaves the scan; the uses are listed again from the edge.
            const std::vector<CEdgeUse*> left = UsesAlong(edge);
            for (CEdgeUse*& use : uses)
            {
                if (use != nullptr && std::find(left.begin(), left.end(), use) == left.end())
                {
                    use = nullptr;
                }
            }
            // With use a gone there is nothing left to pair; if only b went, the scan moves on to
            // the next b.
            if (uses[a] == nullptr)
            {
                break;
            }
        }
    }
}

bool CMergeController::IsPathInsideFace(CEdgeUse* from, CEdgeUse* to, CFace* face) const
{
    // A single use has no vertex between its ends to test, so its midpoint stands for it.
    if (from == to)
    {
        return face->ClassifyPoint(from->GetEdge()->GetMidpoint(), kLengthTolerance) ==
               geometry::kPointInside;
    }
    int32_t guard = 0;
    for (CEdgeUse* use = from; use != to && use != nullptr; use = use->GetNext())
    {
        if (++guard > 100000 || face->ClassifyPoint(use->GetEndVertex()->GetPosition(),
                                                    kLengthTolerance) != geometry::kPointInside)
        {
            return false;
        }
    }
    return true;
}

// Resolves two faces that share a run of edges around the given uses. A face whose whole loop is
// shared is erased; otherwise the shared run in one loop can give way to the rest of the other.
// When the answer is false, face2 has been turned back if it was turned.
bool CMergeController::MergeOverlappingFaces(CEdgeUse* first, CEdgeUse* second)
{
    CLoop* loop1 = first->GetLoop();
    CLoop* loop2 = second->GetLoop();
    CFace* face1 = first->GetFace();
    CFace* face2 = second->GetFace();
    // Worked out before face2 may be turned, so the mark describes the faces as they came in. It
    // goes to the face that remains or whose loop is left as it was.
    const bool agree = (first->IsReversed() != face1->IsReversedSide()) ==
                       (second->IsReversed() != face2->IsReversedSide());
    const uint32_t mark = agree ? kSameFacingMark : kOppositeFacingMark;
    const bool reversed = first->IsReversed() != second->IsReversed();
    // The shared run is found by comparing next with next and previous with previous, which needs
    // both loops to run the same way. After the turn the use is looked up again by its edge.
    if (reversed)
    {
        face2->Reverse();
        second = first->GetEdge()->FindEdgeUseInLoop(loop2);
        if (second == nullptr)
        {
            face2->Reverse();
            return false;
        }
    }
    const int32_t count1 = loop1->GetEdgeUseCount();
    const int32_t count2 = loop2->GetEdgeUseCount();
    // The run of edges both loops share around the edge.
    CEdgeUse* firstA = first;
    CEdgeUse* firstB = second;
    CEdgeUse* lastA = first;
    CEdgeUse* lastB = second;
    // The run grows forward, then backward, and stops at the length of the shorter loop so that no
    // edge is counted twice. If loops of 4 and 6 edges share three in a row and the walk starts at
    // the middle one, each direction adds one and shared ends at 3.
    int32_t shared = 1;
    while (shared < count1 && shared < count2 &&
           lastA->GetNext()->GetEdge() == lastB->GetNext()->GetEdge())
    {
        lastA = lastA->GetNext();
        lastB = lastB->GetNext();
        ++shared;
    }
    while (shared < count1 && shared < count2 &&
           firstA->GetPrevious()->GetEdge() == firstB->GetPrevious()->GetEdge())
    {
        firstA = firstA->GetPrevious();
        firstB = firstB->GetPrevious();
        ++shared;
    }
    if (shared == count1)
    {
        // The first face is a copy of part of the second one's boundary.
        EraseFromComponent(face1);
        if (reversed)
        {
            face2->Reverse();
        }
        SetOperandMark(face2, mark);
        return true;
    }
    if (shared == count2)
    {
        EraseFromComponent(face2);
        SetOperandMark(face1, mark);
        return true;
    }
    CEdgeUse* rest1 = lastA->GetNext();
    CEdgeUse* rest2 = lastB->GetNext();
    if (IsPathInsideFace(rest1, firstA, face2))
    {
        // The rest of loop1 is handed over from its last use back to its first, since it must lead
        // from the start of the shared run to its end. With 4 uses in loop1, 6 in loop2 and one
        // shared, loop2 ends with 6 - 1 + 3 = 8.
        loop2->ReplaceRun(firstB, lastB, firstA->GetPrevious(), rest1);
        SetOperandMark(face1, mark);
        face2->InvalidateBounds();
        if (reversed)
        {
            face1->Reverse();
            face2->Reverse();
        }
        return true;
    }
    if (IsPathInsideFace(rest2, firstB, face1))
    {
        loop1->ReplaceRun(firstA, lastA, firstB->GetPrevious(), rest2);
        SetOperandMark(face2, mark);
        face1->InvalidateBounds();
        if (reversed)
        {
            face2->Reverse();
        }
        return true;
    }
    if (reversed)
    {
        face2->Reverse();
    }
    return false;
}

// Collects the faces among the merge's entities, their coplanar neighbours across shared edges and
// the faces along its edges, then cleans the loops of each face once.
void CMergeController::RepairFaces()
{
    std::vector<CFace*> faces;
    std::set<CFace*> listed;
    const auto add = [&](CFace* face)
    {
        if (face != nullptr && listed.insert(face).second)
        {
            faces.push_back(face);
        }
    };
    for (CEntity* entity : *m_entities)
    {
        if (entity->GetEntityType() == etFace)
        {
            auto* face = static_cast<CFace*>(entity);
            add(face);
            for (CLoop* loop : face->GetLoops())
            {
                CEdgeUse* begin = loop->GetFirstEdgeUse();
                int32_t guard = 0;
                for (CEdgeUse* use = begin; use != nullptr && guard++ < 100000;)
                {
                    for (CEdgeUse* along : UsesAlong(use->GetEdge()))
                    {
                        CFace* other = along->GetFace();
                        if (other != nullptr && other != face &&
                            other->GetPlane().IsEqual(face->GetPlane(), false, kLengthTolerance))
                        {
                            add(other);
                        }
                    }
                    use = use->GetNext();
                    if (use == begin)
                    {
                        break;
                    }
                }
            }
        }
        else if (entity->GetEntityType() == etEdge)
        {
            for (CEdgeUse* use : UsesAlong(static_cast<CEdge*>(entity)))
            {
                add(use->GetFace());
            }
        }
    }
    // Cleaning waits until the collection is finished, because it may change the loops and rings
    // walked above.
    for (CFace* face : faces)
    {
        face->CleanUpLoops();
    }
}

} // namespace orlend::model
