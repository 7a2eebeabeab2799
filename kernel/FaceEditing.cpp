// The face's editing operations: adding inner loops, splitting along a chain of edges or
// at an edge, merging with a neighbour across a shared edge, merging and joining loops,
// sorting out stray inner loops, orienting neighbours, and the pieces of a line that lie
// on the face.

#include "components/CEntitySet.h"
#include "geometry/CPolygon2d.h"
#include "geometry/SegmentTests.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/CLayer.h"
#include "operations/CFaceOutline2d.h"

#include <cmath>
#include <deque>
#include <iterator>
#include <set>
#include <vector>

namespace orlend::model
{

namespace
{

// The mask covers a field of three bits, and the pattern is the value 1 in that field. Marking
// flags of 0x1805 clears the field to leave 0x0005, then gives 0x0405; the bits outside the field
// are kept.
constexpr uint32_t kVisitedMask = 0x1C00u;
constexpr uint32_t kVisitedPattern = 0x400u;

// Loops must be projected onto the same plane for their polygons to be comparable, which is why
// the callers pass the face's own plane.
geometry::CPolygon2d PolygonOf(const CLoop* loop, const geometry::CPlane3d& plane)
{
    geometry::CPolygon2d polygon;
    loop->ToPolygon2d(plane, polygon);
    return polygon;
}

// Inserts the value, or removes a present value within kLengthToleranceSquared of it.
void ToggleLineParameter(std::set<double>& values, double value)
{
    // Adding the same parameter twice cancels it. From {2, 5}, adding 5 again leaves {2}. The
    // search starts one tolerance below the value so that a near match on either side is found.
    const double tolerance = geometry::kLengthToleranceSquared;
    auto found = values.lower_bound(value - tolerance);
    if (found != values.end() && *found <= value + tolerance)
    {
        values.erase(found);
        return;
    }
    values.insert(value);
}

// Adds the collinear stretches that no stretch of the result covers.
void MergeLinePieces(const std::set<double>& collinear, std::set<double>& result)
{
    const double tolerance = geometry::kLengthToleranceSquared;
    // Coverage is judged against a copy, so that changes made for one stretch do not affect the
    // next. With result {0, 4, 6, 9} and collinear {1, 3, 4, 6}, the stretch 1 to 3 is covered by
    // 0 to 4. The stretch 4 to 6 is not, and toggling its ends removes them, which joins
    // everything into {0, 9}.
    const std::vector<double> pieces(result.begin(), result.end());
    // Entries are taken in pairs, start and end. The check on the following entry keeps the step
    // of two from running past the end, and a last single entry is ignored.
    for (auto it = collinear.begin(); it != collinear.end() && std::next(it) != collinear.end();
         std::advance(it, 2))
    {
        const double a = *it;
        const double b = *std::next(it);
        bool covered = false;
        for (size_t i = 0; i + 1 < pieces.size(); i += 2)
        {
            if (a > pieces[i] - tolerance && b < pieces[i + 1] + tolerance)
            {
                covered = true;
                break;
            }
        }
        if (!covered)
        {
            ToggleLineParameter(result, a);
            ToggleLineParameter(result, b);
        }
    }
}

} // namespace

// Makes the loop a hole of this face. Returns false, with nothing changed, when the loop list is
// full. A loop without a face, or already set to this one, is used directly; one from another face
// is copied.
bool CFace::AddLoop(CLoop* loop)
{
    if (m_loops.IsFull())
    {
        return false;
    }
    MarkChanged(true);
    CFace* former = loop->GetFace();
    if (former != nullptr && former != this)
    {
        // The loop stays with its face; this face takes a copy of its ring.
        loop = new CLoop(loop);
        // The former face is turned if its normal differs, so that both faces point the same way.
        if (!(former->GetNormal() == GetNormal()))
        {
            former->Reverse();
        }
    }
    loop->SetFace(this);
    // Holes run clockwise about the face normal, opposite to the outer loop, so a
    // counter-clockwise one is turned.
    if (loop->IsCounterClockwise(GetNormal()))
    {
        loop->Reverse();
    }
    loop->SetOuter(false);
    m_loops.Append(loop);
    InvalidateBounds();
    // The former face takes over this face's properties, not the other way round, and
    // relationships are shared out again between the two.
    if (former != nullptr && former != this)
    {
        former->CopyPropertiesFrom(this);
        ReattachGluedRelationships(former);
    }
    return true;
}

// Splits one loop along the edges and builds a new face from the part split off. Returns null if
// the loop could not be split; the face has been marked as changed by then.
CFace* CFace::SplitByEdges(int32_t count, CEdge* const* edges, CLoop* loop)
{
    MarkChanged(true);
    // This is recorded before the split, which changes the loop.
    const bool wasOuter = loop == GetOuterLoop();
    CLoop* created = loop->SplitAlongEdges(count, edges);
    if (created == nullptr)
    {
        return nullptr;
    }
    auto* face = new CFace(m_plane, created);
    // Both faces start from the old plane, and each then recomputes it from its own loop.
    RecomputePlane(nullptr, true);
    face->RecomputePlane(nullptr, true);
    // Only a split of the outer loop can leave a hole outside this face's new outline; such holes
    // go to the new face.
    if (wasOuter)
    {
        MoveOutsideInnerLoops(face);
    }
    ReattachGluedRelationships(face);
    face->CopyPropertiesFrom(this);
    NotifyBackReferences(this, kBackReferenceSplit, face);
    InvalidateBounds();
    return face;
}

// Returns the loop split off, or null if the edge has no loop on this face or does not split it.
// The newFace pointer may be null; otherwise it is cleared first and set only when a face is made.
CLoop* CFace::SplitAtEdge(CEdge* edge, CFace** newFace)
{
    if (newFace != nullptr)
    {
        *newFace = nullptr;
    }
    CLoop* loop = edge->FindLoopOnFace(this);
    CLoop* split = loop != nullptr ? loop->SplitAtEdge(edge) : nullptr;
    if (split == nullptr)
    {
        return nullptr;
    }
    // An outer part needs a face of its own, while any other part stays here as a hole.
    if (split->IsOuter())
    {
        auto* face = new CFace(m_plane, split);
        MoveOutsideInnerLoops(face);
        ReattachGluedRelationships(face);
        face->CopyPropertiesFrom(this);
        if (newFace != nullptr)
        {
            *newFace = face;
        }
    }
    else
    {
        AddLoop(split);
    }
    return split;
}

// Hands over the holes that the current outline no longer contains. Needs at least one hole and an
// outer loop, else it does nothing; the outer loop sits at index 0.
void CFace::MoveOutsideInnerLoops(CFace* other)
{
    CLoop* outer = GetOuterLoop();
    if (m_loops.GetCount() < 2 || outer == nullptr)
    {
        return;
    }
    // The outline is built once, before any hole moves, so that all holes are tested against the
    // same shape.
    const CFaceOutline2d outline(this);
    std::vector<CLoop*> marked;
    for (int32_t i = 1; i < m_loops.GetCount(); ++i)
    {
        CLoop* loop = m_loops.GetAt(i);
        if (loop->IsOuter())
        {
            continue;
        }
        CEnumVertexLoop vertices(loop);
        CVertex* vertex = nullptr;
        while (vertices.Next(vertex))
        {
            // One corner outside is enough to move the hole. A corner on the outline is not
            // outside, so a hole that merely touches it stays.
            if (outline.ClassifyPoint(vertex->GetPosition()) == geometry::kPointOutside)
            {
                marked.push_back(loop);
                break;
            }
        }
    }
    if (marked.empty())
    {
        return;
    }
    MarkChanged(true);
    other->MarkChanged(true);
    // Loops are moved only after the search, so the index loop above never runs over a list that
    // is changing.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
    {
        m_loops.Remove(*it);
        other->m_loops.Append(*it);
        (*it)->SetFace(other);
    }
    InvalidateBounds();
    other->InvalidateBounds();
}

// Takes the other face's loops into this one across the shared edge. The other face is not erased
// here.
void CFace::MergeWith(CFace* other, CEdge* shared)
{
    MarkChanged(true);
    // Materials and layer are settled first because they depend on comparing the two areas; once
    // the loops are joined, this face's area would include the other's.
    InheritMaterials(other);
    InheritLayer(other);
    other->ReplaceInRelationships(this);
    CLoop* mine = shared->FindLoopOnFace(this);
    CLoop* theirs = shared->FindLoopOnFace(other);
    if (mine != nullptr && theirs != nullptr)
    {
        mine->MergeWith(theirs, shared);
    }
    std::vector<CLoop*> moved;
    // Their loop at the shared edge has been merged already and outer loops are skipped, so what
    // remains are the holes. They are collected first because the moves below shorten the list.
    for (int32_t i = other->m_loops.GetCount() - 1; i >= 0; --i)
    {
        CLoop* loop = other->m_loops.GetAt(i);
        if (loop != theirs && !loop->IsOuter())
        {
            moved.push_back(loop);
        }
    }
    if (!moved.empty())
    {
        other->MarkChanged(true);
    }
    for (CLoop* loop : moved)
    {
        other->m_loops.Remove(loop);
        // Clearing the face makes AddLoop take the loop itself. With the old face still set it
        // would make a copy and treat the old face as one that lives on.
        loop->SetFace(nullptr);
        AddLoop(loop);
    }
    other->InvalidateBounds();
    // The plane is recomputed once all loops are in place.
    RecomputePlane(nullptr, true);
    NotifyBackReferences(other, kBackReferenceMerged, this);
}

void CFace::InheritMaterials(const CFace* other)
{
    const double area = GetArea();
    const double otherArea = other->GetArea();
    // The larger face wins, but only over a material that is already there. With areas 3 and 5
    // this face takes the other's material, even if that is null; with equal areas, or no material
    // of its own, it keeps its state. The texture coordinates go with the material.
    if (GetMaterial() != nullptr && area < otherArea)
    {
        SetMaterial(other->GetMaterial());
        CopyTextureCoordsFrom(other, true);
    }
    if (GetBackMaterial() != nullptr && area < otherArea)
    {
        SetBackMaterial(other->GetBackMaterial());
        CopyTextureCoordsFrom(other, false);
    }
}

// A default layer on the other face never replaces this one's. Otherwise the other's layer wins if
// this face is on the default layer, whatever the sizes, or if this face is smaller.
void CFace::InheritLayer(const CFace* other)
{
    if (other->IsOnDefaultLayer())
    {
        return;
    }
    if (IsOnDefaultLayer() || GetArea() < other->GetArea())
    {
        SetLayer(other->GetLayer());
    }
}

CLoop* CFace::MergeLoopsAtEdge(CEdgeUse* use, CEdgeUse* other)
{
    CLoop* survivor = use->GetLoop();
    CLoop* absorbed = other->GetLoop();
    // An outer loop must survive when it meets a hole, because the loop absorbed is removed from
    // the face.
    if (!survivor->IsOuter() && absorbed->IsOuter())
    {
        std::swap(survivor, absorbed);
    }
    survivor->MergeWith(absorbed, use->GetEdge());
    MarkChanged(true);
    RemoveLoop(absorbed, true);
    return survivor;
}

// Joins two loops through a pair of vertices and bridge edges, with the same preference for the
// outer loop as MergeLoopsAtEdge. On failure it returns false and removes neither loop.
bool CFace::JoinLoops(CVertex* vertex, CEdge* bridge, CLoop* loop, CVertex* otherVertex,
                      CEdge* otherBridge, CLoop* otherLoop)
{
    MarkChanged(true);
    if (!loop->IsOuter() && otherLoop->IsOuter())
    {
        // The vertices and bridges change places together with the loops, so each bridge stays
        // with the loop it belongs to.
        if (!otherLoop->JoinWith(otherVertex, otherBridge, vertex, bridge, loop))
        {
            return false;
        }
        RemoveLoop(loop, true);
        return true;
    }
    if (!loop->JoinWith(vertex, bridge, otherVertex, otherBridge, otherLoop))
    {
        return false;
    }
    RemoveLoop(otherLoop, true);
    return true;
}

// Merges loops that share an edge, one pair per pass, and searches afresh each time because a
// merge changes the list. Stray holes are cleared only if something was merged.
void CFace::MergeTouchingLoops()
{
    bool merged = false;
    while (m_loops.GetCount() > 1)
    {
        CEdgeUse* use = nullptr;
        CEdgeUse* partner = nullptr;
        bool found = false;
        for (CLoop* loop : m_loops)
        {
            if (loop->FindSharedEdgeUse(use, partner))
            {
                found = true;
                break;
            }
        }
        if (!found)
        {
            break;
        }
        CLoop* survivor = MergeLoopsAtEdge(use, partner);
        merged = true;
        // A merge can leave a loop whose two parts are held together by one edge; splitting there
        // separates them so that each can be judged alone.
        CEdge* separating = survivor->FindSeparatingEdge();
        CLoop* split = separating != nullptr ? survivor->SplitAtEdge(separating) : nullptr;
        if (split == nullptr)
        {
            continue;
        }
        const geometry::CPolygon2d kept = PolygonOf(survivor, m_plane);
        const geometry::CPolygon2d off = PolygonOf(split, m_plane);
        // A part lying inside the survivor becomes a hole if the survivor is the outer loop.
        // Inside another hole it has no meaning and is erased.
        if (kept.ContainsPolygon(off, true))
        {
            if (survivor == GetOuterLoop())
            {
                AddLoop(split);
            }
            else
            {
                split->Erase();
            }
        }
        else if (off.ContainsPolygon(kept, true) && !split->IsOuter())
        {
            RemoveLoop(survivor, true);
            AddLoop(split);
        }
        else
        {
            split->Erase();
        }
    }
    if (merged)
    {
        RemoveStrayInnerLoops();
    }
}

// Sorts the holes into the lists and changes no loop. Lists are emptied first, so old contents do
// not survive even when the face has no holes.
void CFace::ClassifyInnerLoops(InnerLoopLists& lists, bool withOutside) const
{
    lists.outside.clear();
    lists.insideHole.clear();
    lists.coincident.clear();
    if (m_loops.GetCount() < 2)
    {
        return;
    }
    std::vector<geometry::CPolygon2d> polygons;
    // The outer loop is included, so that polygon indices match loop indices and polygon 0 is the
    // outline.
    for (const CLoop* loop : m_loops)
    {
        polygons.push_back(PolygonOf(loop, m_plane));
    }
    std::vector<int32_t> remaining;
    for (int32_t i = 1; i < m_loops.GetCount(); ++i)
    {
        if (withOutside && !polygons[0].ContainsPolygon(polygons[static_cast<size_t>(i)], false))
        {
            lists.outside.push_back(m_loops.GetAt(i));
            continue;
        }
        remaining.push_back(i);
    }
    if (remaining.size() < 2)
    {
        return;
    }
    // A loop already listed is neither compared again nor listed twice. If loop 2 lies inside loop
    // 1 and loop 3 equals loop 1, the pass for 1 lists 2 as inside and 3 as coincident, and loop 1
    // itself appears in no list.
    std::set<int32_t> dropped;
    for (const int32_t i : remaining)
    {
        if (dropped.count(i) != 0)
        {
            continue;
        }
        for (const int32_t j : remaining)
        {
            if (j == i || dropped.count(j) != 0)
            {
                continue;
            }
            const geometry::CPolygon2d& outer = polygons[static_cast<size_t>(i)];
            const geometry::CPolygon2d& inner = polygons[static_cast<size_t>(j)];
            if (outer.ContainsPolygon(inner, true) && !(outer == inner))
            {
                lists.insideHole.push_back(m_loops.GetAt(j));
                dropped.insert(j);
            }
            else if (outer == inner)
            {
                lists.coincident.push_back(m_loops.GetAt(j));
                dropped.insert(j);
            }
        }
    }
}

void CFace::RemoveStrayInnerLoops()
{
    InnerLoopLists lists;
    ClassifyInnerLoops(lists, true);
    // Coincident loops are left alone. The two lists share no loop, because one found outside is
    // not compared further, so no loop is removed twice.
    for (const std::vector<CLoop*>* list : {&lists.outside, &lists.insideHole})
    {
        for (CLoop* loop : *list)
        {
            RemoveLoop(loop, true);
        }
    }
}

// Finds a hole in another coplanar face that uses all the edges of this face's outer loop. The
// first edge supplies the candidates and each later edge strikes out those that lack it; null is
// returned as soon as none is left.
CLoop* CFace::FindHoleFilledBy() const
{
    CLoop* outer = GetOuterLoop();
    if (outer == nullptr)
    {
        return nullptr;
    }
    std::vector<CLoop*> candidates;
    bool first = true;
    CEnumEdgeUseLoop uses(outer);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        if (first)
        {
            CEnumEdgeUsePartners partners(use);
            CEdgeUse* partner = nullptr;
            while (partners.NextEdgeUse(partner))
            {
                CLoop* loop = partner->GetLoop();
                const CFace* face = loop != nullptr ? loop->GetFace() : nullptr;
                if (face != nullptr && face != this && !loop->IsOuter() &&
                    face->GetPlane().IsEqual(m_plane, false, geometry::kLengthTolerance))
                {
                    candidates.push_back(loop);
                }
            }
            first = false;
        }
        else
        {
            std::erase_if(candidates,
                          [&](const CLoop* loop) { return !loop->UsesEdge(use->GetEdge()); });
        }
        if (candidates.empty())
        {
            return nullptr;
        }
    }
    return candidates.empty() ? nullptr : candidates.front();
}

bool CFace::HasSelfTouchingLoop() const
{
    for (const CLoop* loop : m_loops)
    {
        // The set is made anew for each loop, so a corner shared by two different loops does not
        // count. Starts A, B, C, B report a touch at the second B.
        std::set<const CVertex*> starts;
        CEnumEdgeUseLoop uses(loop);
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            if (!starts.insert(use->GetStartVertex()).second)
            {
                return true;
            }
        }
    }
    return false;
}

// Turns the direct neighbours to agree with this face and queues them, so the caller carries the
// walk on from the queue. The visited marks stay set, and a face still marked from an earlier walk
// is skipped.
void CFace::OrientNeighbours(std::deque<CFace*>& queue)
{
    m_flags = (m_flags & ~kVisitedMask) | kVisitedPattern;
    CEnumEdgeUseFace uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        CEdge* edge = use->GetEdge();
        if (edge->GetUseCount() < 2)
        {
            continue;
        }
        CEnumEdgeUsePartners partners(use);
        CEdgeUse* partner = nullptr;
        while (partners.NextEdgeUse(partner))
        {
            CFace* face = partner->GetFace();
            if (face == nullptr || face == this ||
                (face->m_flags & kVisitedMask) == kVisitedPattern)
            {
                continue;
            }
            // Two faces agree when they run along their common edge in opposite directions. The
            // same direction means one of them is turned over.
            if (partner->IsReversed() == use->IsReversed())
            {
                face->Reverse();
            }
            // The mark is set when the face is queued, not when it is handled, so it cannot be
            // queued or turned a second time.
            face->m_flags = (face->m_flags & ~kVisitedMask) | kVisitedPattern;
            queue.push_back(face);
        }
    }
}

// Walks all faces reachable from this one and turns them to agree with it. Visits are kept in a
// local set, so the visited flags are not touched; erased edges stop the walk.
void CFace::OrientConnectedFaces(const CEntitySet& erasedEdges)
{
    std::deque<CFace*> work{this};
    std::set<CFace*> seen{this};
    while (!work.empty())
    {
        CFace* current = work.front();
        work.pop_front();
        // A face is turned before it is queued, so the normal read here is already its final one.
        const geometry::CVector3d normal = current->GetNormal();
        CEnumEdgeUseFace uses(current);
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            CEdge* edge = use->GetEdge();
            if (edge == nullptr || edge->GetUseCount() < 2 || erasedEdges.Contains(edge))
            {
                continue;
            }
            // Through an edge of three or more faces the walk goes on only into the one
            // that, turned to agree with this face, lies flattest against it.
            const bool choose = edge->GetUseCount() > 2;
            CEdgeUse* next = nullptr;
            // This starts above any angle between two normals, so the first candidate is always
            // taken.
            double smallest = 2 * M_PI;
            CEnumEdgeUsePartners partners(use);
            CEdgeUse* partner = nullptr;
            while (partners.NextEdgeUse(partner))
            {
                CFace* face = partner->GetFace();
                if (face == nullptr || face == current)
                {
                    continue;
                }
                if (!choose)
                {
                    next = partner;
                    break;
                }
                // A neighbour running the edge the same way would be turned, so its normal is
                // compared as it would be afterwards. A flat neighbour facing the wrong way has
                // its normal negated and gives an angle of 0.
                const bool sameWay = partner->IsReversed() == use->IsReversed();
                const geometry::CVector3d agreeing =
                    sameWay ? -face->GetNormal() : face->GetNormal();
                const double angle = normal.AngleTo(agreeing);
                if (angle < smallest)
                {
                    smallest = angle;
                    next = partner;
                }
            }
            // A face already seen keeps the direction it was given by the first route that reached
            // it.
            if (next == nullptr || !seen.insert(next->GetFace()).second)
            {
                continue;
            }
            if (next->IsReversed() == use->IsReversed())
            {
                next->GetFace()->Reverse();
            }
            work.push_back(next->GetFace());
        }
    }
}

int32_t CollectFacesAcrossSoftEdges(CFace* face, CEntitySet& set)
{
    std::deque<CFace*> work{face};
    // Visits are tracked apart from the caller's set, so faces already in that set do not block
    // the walk.
    std::set<CFace*> seen{face};
    set.Insert(face);
    while (!work.empty())
    {
        CFace* current = work.front();
        work.pop_front();
        CEnumEdgeFace edges(current);
        CEdge* edge = nullptr;
        while (edges.Next(edge))
        {
            // Only an edge with exactly two uses is crossed, so the walk does not spread where
            // three or more faces meet.
            if (!edge->IsSoft() || edge->GetUseCount() != 2)
            {
                continue;
            }
            CEdgeUse* first = edge->GetFirstEdgeUse();
            for (CEdgeUse* use : {first, first->GetPartner()})
            {
                CFace* next = use->GetFace();
                if (next != nullptr && next != current && seen.insert(next).second)
                {
                    set.Insert(next);
                    work.push_back(next);
                }
            }
        }
    }
    // The count covers the whole set: the starting face and whatever the caller had put in
    // beforehand.
    return set.GetCount();
}

// Collects the parameters where the line enters and leaves the face; read in order, each pair
// bounds one piece. The result is not emptied first, so values already in it would take part in
// the toggling.
bool CFace::GetLinePieces(const geometry::CLine3d& line, std::set<double>& result) const
{
    const geometry::CPoint3d& p = line.GetPoint();
    const geometry::CVector3d d = line.GetDirection();
    const geometry::CVector3d n = GetNormal();
    const double tolerance = geometry::kLengthTolerance;
    std::set<double> collinear;
    for (const CLoop* loop : m_loops)
    {
        CEnumEdgeUseLoop uses(loop);
        CEdgeUse* use = nullptr;
        bool started = false;
        double s = 0.0;
        while (uses.NextEdgeUse(use))
        {
            const geometry::CPoint3d start = use->GetStartVertex()->GetPosition();
            const geometry::CPoint3d end = use->GetEndVertex()->GetPosition();
            if (!started)
            {
                // This is the signed offset of a corner from the line, measured in the face's
                // plane; its sign tells the side.
                s = (start - p).Cross(d).Dot(n);
                started = true;
            }
            const double e = (end - p).Cross(d).Dot(n);
            const double ts = d.Dot(start - p);
            const double te = d.Dot(end - p);
            const bool startOn = std::fabs(s) < tolerance;
            const bool endOn = std::fabs(e) < tolerance;
            // Interpolates by the offsets: with s = 3, e = -1, ts = 2 and te = 6 it gives 2 + 3/4
            // * 4 = 5. It is used only where the ends lie on opposite sides, so s - e is not zero
            // there.
            const double crossing = ts + s / (s - e) * (te - ts);
            // A corner on the line counts only for an edge whose other end has a positive offset.
            // A line crossing at the corner is thus counted once. If both edges lie on the
            // positive side the two counts cancel, and on the negative side there are none.
            if (startOn)
            {
                if (endOn)
                {
                    // Edges lying along the line are kept apart, since they bound no crossing;
                    // MergeLinePieces adds them once all loops are done.
                    ToggleLineParameter(collinear, ts);
                    ToggleLineParameter(collinear, te);
                }
                else if (e > 0.0)
                {
                    ToggleLineParameter(result, ts);
                }
            }
            else if (s > 0.0)
            {
                if (endOn)
                {
                    ToggleLineParameter(result, te);
                }
                else if (e <= 0.0)
                {
                    ToggleLineParameter(result, crossing);
                }
            }
            else if (!endOn && e > 0.0)
            {
                ToggleLineParameter(result, crossing);
            }
            // The end's offset becomes the next start's, so both edges at a corner judge it by the
            // same value and cannot disagree through rounding.
            s = e;
        }
    }
    MergeLinePieces(collinear, result);
    return !result.empty();
}

} // namespace orlend::model
