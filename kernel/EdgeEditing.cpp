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
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orlend::model
{

namespace
{

// The uses are copied into a vector so that callers may insert, re-attach or erase uses while they
// walk the result. The copy doesn't follow such changes: code that alters the uses and goes on
// must ask again, as HealUses and RemoveInnerLoops do after a change.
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

// Null when the entity has no parent or its parent is not a component; callers test for it before
// they add or remove entities.
CComponent* OwnerComponentOf(const CEntity* entity)
{
    return dynamic_cast<CComponent*>(entity->GetParent());
}

// A loop that runs along an arc curve, remembered before the curve's edges go: which way it
// runs and the use the new edges follow (null when the loop holds nothing but the curve).
struct LoopAlongCurve
{
    CLoop* loop = nullptr;
    bool forward = true;
    CEdgeUse* anchor = nullptr;
};

// The loop of a use of the curve's first edge. Its direction is read from the use itself;
// the anchor is the first use, walking backwards along the ring, that is not on the curve.
// A closed curve whose loop also runs along other edges is anchored the same way as an
// open one, so the new uses close the ring where the old ones were.
LoopAlongCurve RememberLoop(CEdgeUse* use, const CCurve* curve)
{
    LoopAlongCurve along;
    along.loop = use->GetLoop();
    along.forward = use->GetStartVertex() == curve->GetStartVertex();
    // The ring's own use count bounds the backward walk, so a ring that does not lead back to the
    // use still ends it. Without a loop the limit is 0 and the anchor stays null.
    const int32_t limit = along.loop != nullptr ? along.loop->GetEdgeUseCount() : 0;
    CEdgeUse* walk = use->GetPrevious();
    for (int32_t i = 0; walk != nullptr && walk != use && i < limit; ++i)
    {
        if (walk->GetEdge() == nullptr || walk->GetEdge()->GetCurve() != curve)
        {
            along.anchor = walk;
            break;
        }
        walk = walk->GetPrevious();
    }
    return along;
}

} // namespace

// Replaces the whole curve by count sub-arcs. The order matters: the loops are remembered while
// the old uses still exist, the old edges are erased, the parts are built, and the new uses are
// put into the remembered loops last. The new edges are appended to edges when the caller passes a
// list.
void CEdge::DivideArcCurve(CArcCurve* curve, int32_t count, std::vector<CEdge*>* edges)
{
    CComponent* component = OwnerComponentOf(this);
    std::vector<LoopAlongCurve> loops;
    for (CEdgeUse* use : UsesOf(curve->GetFirstEdge()))
    {
        loops.push_back(RememberLoop(use, curve));
    }
    // At most two loops run along a curve; a loop holding only the curve gets a ring of its
    // own, which a loop that holds the curve twice could not take.
    if (loops.size() > 2 || (loops.size() == 2 && loops[0].loop == loops[1].loop &&
                             (loops[0].anchor == nullptr || loops[1].anchor == nullptr)))
    {
        return;
    }
    COctree& octree = *GetOctreeFor(component);
    std::vector<CVertex*> vertices;
    curve->GetVertices(vertices);
    // The curve's present vertices go into the tree first, so that a lookup at one of their
    // positions finds the vertex already there instead of making a second one.
    for (CVertex* vertex : vertices)
    {
        octree.Insert(vertex);
    }
    // Both positions are copied by value because the end vertices may go with the old edges; they
    // are looked up again by position after the erasure.
    const geometry::CPoint3d startPosition = curve->GetStartVertex()->GetPosition();
    const geometry::CPoint3d endPosition = curve->GetEndVertex()->GetPosition();
    const geometry::CArc3d& arc = curve->GetArc();
    const double start = arc.GetStartAngle();
    const double span = arc.IsFullCircle(true) ? 2 * M_PI : arc.GetEndAngle() - start;
    // Rounded up, so a part has at least one edge: 24 edges divided into 5 parts ask for (24 + 4)
    // / 5 = 5 edges each, 25 in all.
    const int32_t perPart = (curve->GetEdgeCount() + count - 1) / count;
    const bool straightEdges = curve->HasStraightEdgeFlag();

    // The old curve goes with its edges: the sub-arcs are made from a copy of its arc, and
    // their edges take the appearance of the old first edge through a stand-in.
    auto* appearance = new CEdge;
    appearance->CopyPropertiesFrom(curve->GetFirstEdge());
    CArcCurve source;
    source.SetArc(arc);
    source.SetFirstEdge(appearance);
    // The edges are listed before the first is erased, since erasing changes the chain being read.
    // When Divide calls, this edge is among them, so nothing after the loop may use its members.
    std::vector<CEdge*> old;
    curve->GetEdges(old);
    for (CEdge* edge : old)
    {
        if (component != nullptr)
        {
            component->RemoveEntity(edge);
        }
        edge->Erase();
    }
    // A vertex that went with the old edges was replaced in the tree at its position.
    CVertex* startVertex = octree.FindOrCreateVertex(startPosition);
    CVertex* endVertex = octree.FindOrCreateVertex(endPosition);

    std::vector<CEdge*> made;
    double from = start;
    for (int32_t i = 1; i <= count; ++i)
    {
        // Each end angle is computed from the start rather than summed up, so rounding does not
        // build up. With a span of 180 degrees and count 4, the parts end 45, 90, 135 and 180
        // degrees after the start, and each begins at exactly the angle where the one before it
        // ended.
        const double to = start + i * span / count;
        CArcCurve* part = source.CreateSubArc(from, to, perPart, component, octree);
        from = to;
        if (part == nullptr)
        {
            continue;
        }
        SetEntityParent(part, component);
        part->SetStraightEdgeFlag(straightEdges);
        CEdge* first = part->GetFirstEdge();
        // The outer ends of the first and last part are tied to the vertices found at the old
        // curve's ends, so the edges that met the curve there still share a vertex with it.
        if (i == 1 && first->GetStartVertex() != startVertex)
        {
            first->ReplaceVertex(first->GetStartVertex(), startVertex);
        }
        CEdge* last = part->GetLastEdge();
        if (i == count && last->GetEndVertex() != endVertex)
        {
            last->ReplaceVertex(last->GetEndVertex(), endVertex);
        }
        std::vector<CEdge*> partEdges;
        part->GetEdges(partEdges);
        made.insert(made.end(), partEdges.begin(), partEdges.end());
    }
    if (edges != nullptr)
    {
        edges->insert(edges->end(), made.begin(), made.end());
    }
    source.SetFirstEdge(nullptr);
    appearance->Erase();
    ReleaseAllOctrees();

    for (const LoopAlongCurve& along : loops)
    {
        // Each new use is placed after the previous one, beginning at the anchor. For made edges
        // e0, e1, e2 a forward loop gets e0, e1, e2, and a backward loop gets e2, e1, e0 with the
        // reversed flag set. A null anchor means that the first use starts the ring.
        CEdgeUse* previous = along.anchor;
        for (size_t i = 0; i < made.size(); ++i)
        {
            CEdge* edge = along.forward ? made[i] : made[made.size() - 1 - i];
            previous = new CEdgeUse(edge, !along.forward, previous, along.loop);
        }
    }
}

// Returns the new edge from the vertex to the old end, or null with nothing changed when the
// vertex is an end of the edge or lies off the segment by more than the length tolerance. The new
// edge is not added to a component here; Divide does that itself.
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

// This edge keeps the part from its start to the vertex, and the returned edge takes the part from
// the vertex to the old end. The arguments are not checked; Split and SplitAt do that first.
CEdge* CEdge::SplitHere(CVertex* vertex, bool intoComponent)
{
    MarkChanged(true);
    CEntity* parent = GetParent();
    CCurve* curve = GetCurve();
    // Read before the ends change, because it decides which half becomes the curve's end edge. If
    // the edge runs A to B while the curve runs B to A, the half V to B comes first in the curve,
    // so a first edge hands that place to the new one.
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
    // Every loop that ran along the whole edge must now run along both halves, or its ring would
    // have a gap between the vertex and the old end.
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

// Splits at a vertex that may already have edges to either end, and merges each half with the edge
// it would duplicate. Only null and end vertices are refused; whether the vertex lies on the
// segment is not tested.
CEdge* CEdge::SplitAt(CVertex* vertex)
{
    if (m_start == nullptr || m_end == nullptr || vertex == nullptr || vertex == m_start ||
        vertex == m_end)
    {
        return nullptr;
    }
    // Looked up before the split: afterwards the halves themselves join the vertex to both ends
    // and could be found instead of the older edges.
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
        // The half survives and takes over the uses of the older edge, which is therefore erased
        // only after the merge.
        keeper->MergeWith(existing, component);
        if (component != nullptr)
        {
            component->RemoveEntity(existing);
        }
        existing->Erase();
    }
    return second;
}

// Does nothing for a count below 2. On a straight edge this edge stays as the first part and only
// the count - 1 new edges are listed; on an arc all edges are new and all are listed.
void CEdge::Divide(int32_t count, std::vector<CEdge*>* edges)
{
    if (count < 2 || m_start == nullptr || m_end == nullptr)
    {
        return;
    }
    if (CArcCurve* arc = GetArcCurve(); arc != nullptr && IsCircularArcCurve(arc))
    {
        // The whole arc is divided, once, through its last edge.
        if (arc->GetLastEdge() == this)
        {
            // The call erases the curve's old edges, this one included, so nothing of this edge
            // may be touched between here and the return.
            DivideArcCurve(arc, count, edges);
        }
        return;
    }
    CComponent* component = OwnerComponentOf(this);
    const geometry::CPoint3d start = GetStartPosition();
    const geometry::CPoint3d end = GetEndPosition();
    CEdge* remainder = this;
    for (int32_t i = 1; i < count; ++i)
    {
        // The fractions refer to the original ends, while the split is made on what remains. For
        // count 4 the vertices lie at 0.25, 0.5 and 0.75, and each split leaves a finished part
        // behind and passes on the rest. If a split fails, the parts made so far stay.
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

// Takes over the uses, flags and curve place of an edge between the same two vertices, in either
// direction; any other pair is left unchanged. The other edge is not erased here, so the caller
// must do that. The merged edge is hidden only if both were.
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
    if (CCurve* curve = other->GetCurve())
    {
        if (curve == GetCurve())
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
        // A use keeps its direction of travel. If the other edge runs B to A and this one A to B,
        // a use that was not reversed on the other must be reversed here.
        use->SetEdge(this, oppositeWay ? !use->IsReversed() : use->IsReversed());
    }
    HealUses(component);
}

// Repairs faces that use this edge more than once after a merge. A loop that passes it twice is
// split, and two loops of one face that meet at it are joined into one. Each change makes the list
// of uses stale, so the search starts again, at most as many times as there were uses at the
// beginning.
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

// Stretches this edge over the other one and erases the other: with A-B, B-C and shared vertex B,
// this edge becomes A-C. The shared vertex must have exactly two edges, since a third would lose
// its connection. That the edges are in line is not tested here.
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
    CCurve* curve = GetCurve();
    if (curve != nullptr || other->GetCurve() != nullptr)
    {
        if (!JoinCurveOf(other))
        {
            return false;
        }
    }
    // Material and layer are settled before the end moves, because both choices compare the
    // lengths of the two original edges.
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
    if (curve != nullptr)
    {
        // Other lies inside the joined chain now, where its erasure would dissolve the whole
        // curve: it leaves first, and the chain closes over this edge.
        other->SetCurve(nullptr);
        other->ResetCurveOrientation();
        curve->ReleaseEdgeRef();
        ResetCurveOrientation();
        curve->RebuildChain(this, curve->GetEdgeCount());
        curve->UpdateGeometry(true, false);
    }
    // With its uses gone, the other edge no longer leads to a face, so the erasure below does not
    // take away the faces that this edge still bounds.
    other->EraseEdgeUses();
    other->EraseAndHeal(component, true, heal);
    return true;
}

bool CEdge::JoinCurveOf(CEdge* other)
{
    CCurve* curve = GetCurve();
    CCurve* joined = other->GetCurve();
    if (curve == joined || !IsCircularArcCurve(curve) || !IsCircularArcCurve(joined))
    {
        return false;
    }
    // Only the circles are compared, not the angles, so two arcs over different stretches of the
    // same circle can become one curve.
    const geometry::CCircle3d& circle = static_cast<CArcCurve*>(curve)->GetArc();
    if (!(circle == static_cast<CArcCurve*>(joined)->GetArc()))
    {
        return false;
    }
    std::vector<CEdge*> moving;
    joined->GetEdges(moving);
    for (CEdge* edge : moving)
    {
        edge->SetCurve(nullptr);
        edge->ResetCurveOrientation();
        joined->ReleaseEdgeRef();
        edge->SetCurve(curve);
    }
    ResetCurveOrientation();
    curve->RebuildChain(this, curve->GetEdgeCount());
    curve->UpdateGeometry(true, false);
    return true;
}

// The longer edge's material wins, and on equal lengths this edge keeps its own. An edge without
// material takes the other's whatever the lengths.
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

// Removing a loop can take several uses with it, so the list is read afresh after each removal,
// until no use belongs to an inner loop.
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

// Merges coplanar faces across the edge, erases the faces that still use it, and then takes the
// edge from its curve and vertices. False with the edge kept when a face on a hidden layer still
// needs it; the edge then moves to that layer, and the visible faces are already gone.
bool CEdge::EraseAndHeal(CComponent* component, bool sameOrientation, bool healVertices)
{
    MarkChanged(true);
    if (GetCurve() != nullptr)
    {
        GetCurve()->MarkChanged(true);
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
        // A face can use the edge more than once, but it must be erased only once.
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
    if (CCurve* curve = GetCurve())
    {
        if (curve->GetFirstEdge() == this || curve->GetLastEdge() == this)
        {
            // An end edge can leave without breaking the chain, which is rebuilt from the opposite
            // end if edges remain. An edge from the middle would leave two pieces, so there the
            // curve is detached instead.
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
        // The edge leaves the vertex before the redundancy test, which would otherwise still find
        // it there. The bounds step above comes first because it needs the position of a vertex
        // that may now go.
        vertex->RemoveEdge(this, true);
        vertex->RemoveIfRedundant(component, healVertices);
        *end = nullptr;
    }
    return CDrawingElement::EraseFrom(component);
}

} // namespace orlend::model
