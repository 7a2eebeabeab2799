// The ring operations of loops that the face operations cut, join and clean rings with:
// inserting edges, exchanging rings, removing backtracks and degenerate uses, replacing a
// run of uses, splitting at an edge or along a chain, merging along shared edges and
// joining an inner loop in.

#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/ValidityReport.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orlend::model
{

namespace
{

// Gives every use of the ring through the first use the loop.
void AssignRing(CEdgeUse* first, CLoop* loop, int32_t limit)
{
    // The walk ends back at the first use, at a null link, or when the step count passes the
    // limit, so a damaged ring that never returns to its first use cannot hang it.
    CEdgeUse* use = first;
    int32_t steps = 0;
    while (use != nullptr)
    {
        use->SetLoop(loop);
        use = use->GetNext();
        if (use == first || ++steps > limit)
        {
            break;
        }
    }
}

// A null use matches nothing, but a use matches itself, so callers walking a ring of one use must
// test for that case.
bool SameEdge(const CEdgeUse* a, const CEdgeUse* b)
{
    return a != nullptr && b != nullptr && a->GetEdge() == b->GetEdge();
}

} // namespace

// A loop without a face gets +z, so winding and convexity can still be worked out for it.
geometry::CVector3d CLoop::GetFaceNormal() const
{
    return m_face != nullptr ? m_face->GetNormal() : geometry::CVector3d(0.0, 0.0, 1.0);
}

// Appends a use per edge, each after the one before, and returns the last one, or use itself when
// count is zero. The edges must come in walking order from the end of use, because directions are
// worked out from the vertices.
CEdgeUse* CLoop::InsertEdgesAfter(CEdgeUse* use, int32_t count, CEdge* const* edges)
{
    MarkChanged(true);
    CEdgeUse* previous = use;
    for (int32_t i = 0; i < count; ++i)
    {
        CEdge* edge = edges[i];
        // An edge whose end vertex is where the ring now stands must be walked backwards. If the
        // previous use ends at B and the edge runs from A to B, its use is reversed and the ring
        // goes on to A. With no previous use the first edge is taken forwards.
        const bool reversed =
            previous != nullptr && edge->GetEndVertex() == previous->GetEndVertex();
        previous = new CEdgeUse(edge, reversed, previous, this);
    }
    return previous;
}

CEdgeUse* CLoop::InsertEdgesAfterReversed(CEdgeUse* use, int32_t count, CEdge* const* edges)
{
    // Just the order is turned round; InsertEdgesAfter finds each direction anew from the
    // vertices. A negative count becomes an empty list.
    std::vector<CEdge*> reversed(edges, edges + std::max(count, 0));
    std::reverse(reversed.begin(), reversed.end());
    return InsertEdgesAfter(use, count, reversed.data());
}

// Follows a chain known by its two end edges instead of an array: from vertex over first to its
// other vertex, then to the other edge there, until last has been inserted. A dead end or the step
// limit also stops it. Returns the last use made, or use when there was none.
CEdgeUse* CLoop::InsertEdgeChainAfter(CEdgeUse* use, CVertex* vertex, CEdge* first, CEdge* last)
{
    MarkChanged(true);
    CEdgeUse* previous = use;
    CVertex* current = vertex;
    CEdge* edge = first;
    const int32_t limit = GetStepLimit();
    for (int32_t steps = 0; edge != nullptr && current != nullptr && steps <= limit; ++steps)
    {
        previous = new CEdgeUse(edge, current == edge->GetEndVertex(), previous, this);
        if (edge == last)
        {
            break;
        }
        current = edge->GetOtherVertex(current);
        edge = current->GetOtherEdge(edge);
    }
    return previous;
}

// Exchanges the rings of two loops while the loop objects keep their faces and outer flags.
// Splitting uses this to let this loop keep the ring that suits its role.
void CLoop::SwapRings(CLoop* other)
{
    MarkChanged(true);
    other->MarkChanged(true);
    CEdgeUse* mine = m_firstUse;
    SetFirstEdgeUse(other->m_firstUse);
    other->SetFirstEdgeUse(mine);
    // Each ring now belongs to the other loop, so the larger limit is used for both walks.
    const int32_t limit = std::max(GetStepLimit(), other->GetStepLimit());
    AssignRing(m_firstUse, this, limit);
    AssignRing(other->m_firstUse, other, limit);
}

// Removes places around use where the ring goes along an edge and straight back. It first looks
// backwards from use, moving on to the next use after each removal; once the previous use has
// another edge, it looks forwards and steps back instead. For a ring a b b' a' c, with b' the way
// back over b, starting at either b or b' removes both pairs and returns 2.
int32_t CLoop::RemoveBacktracks(CEdgeUse* use)
{
    if (use == nullptr)
    {
        return 0;
    }
    int32_t removed = 0;
    CEdgeUse* u = use;
    for (;;)
    {
        CEdgeUse* p = u->GetPrevious();
        if (SameEdge(p, u))
        {
            // Read before erasing, as the links of an erased use cannot be relied on.
            CEdgeUse* n = u->GetNext();
            // In a ring of one, the use is its own previous and matches itself, so it must be
            // erased just once.
            const bool alone = p == u;
            u->Erase();
            if (!alone)
            {
                p->Erase();
            }
            ++removed;
            // The next use was one of those just erased, so the ring had one or two uses and
            // nothing is left to look at.
            if (n == u || n == p)
            {
                return removed;
            }
            u = n;
            continue;
        }
        for (;;)
        {
            CEdgeUse* n = u->GetNext();
            if (!SameEdge(n, u))
            {
                return removed;
            }
            CEdgeUse* q = u->GetPrevious();
            u->Erase();
            n->Erase();
            ++removed;
            if (q == nullptr || q == u || q == n)
            {
                return removed;
            }
            u = q;
        }
    }
}

CLoop* CLoop::RemoveDegenerateUses()
{
    MarkChanged(true);
    const utils::orlend_ustring self = GetDescription(this);
    const int32_t limit = GetStepLimit();
    // Each removal changes the links and possibly the vertices, so the scan starts again from the
    // loop's first use; it ends after a pass that removes nothing.
    for (bool changed = true; changed;)
    {
        changed = false;
        CEdgeUse* first = m_firstUse;
        CEdgeUse* use = first;
        for (int32_t steps = 0; use != nullptr && steps <= limit; ++steps)
        {
            CVertex* start = use->GetStartVertex();
            CVertex* end = use->GetEndVertex();
            if (start == end ||
                (start != nullptr && end != nullptr &&
                 start->GetPosition().IsEqual(end->GetPosition(), geometry::kLengthTolerance)))
            {
                AppendLocalizedValidityMessage("zero length edge (%s) removed from %s\n",
                                               GetDescription(use->GetEdge()).c_str(),
                                               self.c_str());
                // Distinct vertices at nearly one place are merged before the use goes, so that
                // its two neighbours meet at a single vertex.
                if (start != end)
                {
                    start->Merge(end);
                }
                use->Erase();
                changed = true;
                break;
            }
            CEdgeUse* previous = use->GetPrevious();
            // The first test keeps a ring of one use from being taken for a repeated edge.
            if (previous != use && SameEdge(previous, use))
            {
                AppendLocalizedValidityMessage("Repeated edge (%s) removed from %s\n",
                                               GetDescription(use->GetEdge()).c_str(),
                                               self.c_str());
                CEdgeUse* next = use->GetNext();
                use->Erase();
                previous->Erase();
                // In a ring of two the next use is the erased previous one, so there is no
                // neighbour left to join.
                if (next != use && next != previous)
                {
                    // The use now before next is the one that preceded the erased pair. Its end
                    // and the start of next may be different vertices at the same place, which are
                    // merged to close the ring.
                    CVertex* joined = next->GetPrevious()->GetEndVertex();
                    CVertex* loose = next->GetStartVertex();
                    if (joined != loose && joined != nullptr && loose != nullptr &&
                        joined->GetPosition().IsEqual(loose->GetPosition(),
                                                      geometry::kLengthTolerance))
                    {
                        joined->Merge(loose);
                    }
                }
                changed = true;
                break;
            }
            use = use->GetNext();
            if (use == first)
            {
                break;
            }
        }
    }
    return this;
}

// Cuts the uses first to last out of this ring and puts in the run runStart to runEnd of another
// ring, walked backwards. A source run e1 e2 e3, all forwards, arrives as e3 e2 e1, all reversed.
// The source uses are read after the erasing, so they must not lie in the run being cut out.
// Returns what UpdateConvexity finds for the new ring.
bool CLoop::ReplaceRun(CEdgeUse* first, CEdgeUse* last, CEdgeUse* runEnd, CEdgeUse* runStart)
{
    MarkChanged(true);
    CEdgeUse* before = first->GetPrevious();
    const int32_t limit = GetStepLimit();
    CEdgeUse* use = first;
    for (int32_t steps = 0; steps <= limit; ++steps)
    {
        CEdgeUse* next = use->GetNext();
        // Decided before the erase, while the links still hold; a use that is its own next is the
        // last one in the ring.
        const bool done = use == last || next == use;
        use->Erase();
        if (done)
        {
            break;
        }
        use = next;
    }
    CEdgeUse* previous = before;
    CEdgeUse* source = runEnd;
    for (int32_t steps = 0; source != nullptr && steps <= limit; ++steps)
    {
        previous = new CEdgeUse(source->GetEdge(), !source->IsReversed(), previous, this);
        if (source == runStart)
        {
            break;
        }
        source = source->GetPrevious();
    }
    if (m_face != nullptr)
    {
        m_face->InvalidateBounds();
    }
    return UpdateConvexity(GetFaceNormal(), false);
}

// Grows a pair of uses of one edge, p and q in two rings, to the longest shared run, and returns
// its number of edges. On return p to r is the run in the first ring, with q matching p and s
// matching r. For rings holding a b c and c' b' a', starting at b and b', it returns 3 with p at
// a, r at c, q at a' and s at c'.
int32_t ExtendSharedRun(CEdgeUse*& p, CEdgeUse*& q, CEdgeUse*& r, CEdgeUse*& s)
{
    const bool opposite = p->IsReversed() != q->IsReversed();
    r = p;
    s = q;
    // These are the uses a backward walk reaches last, so arriving at either one means that a
    // whole ring has been covered.
    CEdgeUse* const p1 = p->GetNext();
    CEdgeUse* const q1 = opposite ? q->GetPrevious() : q->GetNext();
    if (p->GetNext() == p)
    {
        return 1;
    }
    const int32_t limit = p->GetLoop() != nullptr ? p->GetLoop()->GetStepLimit() : 10000;
    int32_t n = 1;
    while (q != q1 && n <= limit)
    {
        CEdgeUse* d = p->GetPrevious();
        CEdgeUse* e = opposite ? q->GetNext() : q->GetPrevious();
        if (!SameEdge(d, e))
        {
            break;
        }
        p = d;
        q = e;
        ++n;
        if (p == p1)
        {
            break;
        }
    }
    // With a whole ring covered, a forward walk would count the same edges again.
    if (p == p1 || q == q1)
    {
        return n;
    }
    while (n <= limit)
    {
        CEdgeUse* d = r->GetNext();
        CEdgeUse* e = opposite ? s->GetPrevious() : s->GetNext();
        if (!SameEdge(d, e))
        {
            break;
        }
        r = d;
        s = e;
        ++n;
    }
    return n;
}

// Joins the other loop's ring into this one across the run of edges around shared that both use.
// With a ring ab bc cd da and another cb be ef fc sharing bc, this loop becomes ab be ef fc cd da.
// The other loop is not erased here; it is left holding its own uses of the shared run. If either
// loop does not use the edge, the rings stay as they are.
void CLoop::MergeWith(CLoop* other, CEdge* shared)
{
    MarkChanged(true);
    CEdgeUse* u = shared->FindEdgeUseInLoop(this);
    CEdgeUse* v = shared->FindEdgeUseInLoop(other);
    if (u == nullptr || v == nullptr)
    {
        return;
    }
    bool reversedOther = false;
    // The relinking needs the two rings to pass the shared edges in opposite directions, so the
    // other ring is turned when they agree.
    if (u->IsReversed() == v->IsReversed())
    {
        other->Reverse();
        reversedOther = true;
    }
    CEdgeUse* p = u;
    CEdgeUse* q = v;
    CEdgeUse* r = nullptr;
    CEdgeUse* s = nullptr;
    const int32_t n = ExtendSharedRun(p, q, r, s);
    CEdgeUse* xs = p;
    CEdgeUse* xe = r;
    CEdgeUse* ys = s;
    CEdgeUse* ye = q;
    if (n == GetEdgeUseCount())
    {
        // Both rings consist of the shared run, so joining would leave nothing; the other loop is
        // turned back if it was reversed above.
        if (n == other->GetEdgeUseCount())
        {
            if (reversedOther)
            {
                other->Reverse();
            }
            return;
        }
        // The whole of this ring is shared: the run to cut out lies in the other loop.
        std::swap(xs, ys);
        std::swap(xe, ye);
    }
    // The outer neighbours of both runs are read before any link changes, since the relinking
    // below overwrites them.
    CEdgeUse* xsPrevious = xs->GetPrevious();
    CEdgeUse* yeNext = ye->GetNext();
    CEdgeUse* xeNext = xe->GetNext();
    CEdgeUse* ysPrevious = ys->GetPrevious();
    // The old first use may lie in the run being cut out, so the ring is now held by a use outside
    // it.
    SetFirstEdgeUse(xsPrevious);
    other->MarkChanged(true);
    other->SetFirstEdgeUse(ye);
    xsPrevious->SetNext(yeNext);
    yeNext->SetPrevious(xsPrevious);
    xeNext->SetPrevious(ysPrevious);
    ysPrevious->SetNext(xeNext);
    xs->SetPrevious(xe);
    xe->SetNext(xs);
    ye->SetNext(ys);
    ys->SetPrevious(ye);
    const int32_t limit = std::max(GetStepLimit(), other->GetStepLimit());
    AssignRing(m_firstUse, this, limit);
    AssignRing(other->m_firstUse, other, limit);
    // The cut-out run is a ring of its own now.
    CEdgeUse* use = xs;
    for (int32_t steps = 0; steps <= limit; ++steps)
    {
        CEdgeUse* next = use->GetNext();
        const bool alone = next == use;
        use->Erase();
        if (alone)
        {
            break;
        }
        use = next;
    }
    UpdateConvexity(GetFaceNormal(), false);
}

// Splits a ring that passes the same edge twice. Passages in the same direction are kept, one in
// each ring; opposite ones form a seam, and both are erased. Returns the new loop, or null when no
// second ring worth keeping results, though this loop may have been changed by then.
CLoop* CLoop::SplitAtEdge(CEdge* edge)
{
    MarkChanged(true);
    CEdgeUse* u = edge->FindEdgeUseInLoop(this);
    if (u == nullptr)
    {
        return nullptr;
    }
    CEdgeUse* v = nullptr;
    CEnumEdgeUsePartners partners(u);
    CEdgeUse* partner = nullptr;
    while (partners.NextEdgeUse(partner))
    {
        if (partner->GetLoop() == this)
        {
            v = partner;
            break;
        }
    }
    if (v == nullptr)
    {
        return nullptr;
    }
    CEdgeUse* up = u->GetPrevious();
    CEdgeUse* un = u->GetNext();
    CEdgeUse* vp = v->GetPrevious();
    CEdgeUse* vn = v->GetNext();
    const bool sameDirection = u->IsReversed() == v->IsReversed();
    CLoop* created = nullptr;
    if (sameDirection)
    {
        // Each passage goes on where the other one did. A ring u a b v c d becomes u c d here and
        // v a b in the new loop.
        u->SetNext(vn);
        vn->SetPrevious(u);
        v->SetNext(un);
        un->SetPrevious(v);
        SetFirstEdgeUse(u);
        created = new CLoop(v, m_face);
    }
    else
    {
        // A seam: both passages go.
        u->Erase();
        v->Erase();
        // The two passages were neighbours, a spur rather than a seam between two rings. Erasing
        // them leaves one ring at most, which just needs further backtracks taken out.
        if (v == up)
        {
            if (v != un)
            {
                RemoveBacktracks(un);
            }
            return nullptr;
        }
        if (v == un)
        {
            RemoveBacktracks(up);
            return nullptr;
        }
        // Crosses the links over the gap: a ring u a b v c d becomes c d here and a b in the new
        // loop.
        up->SetNext(vn);
        vn->SetPrevious(up);
        vp->SetNext(un);
        un->SetPrevious(vp);
        created = new CLoop(vp, m_face);
        SetFirstEdgeUse(up);
    }
    // The cut can bring two uses of one edge together, so both rings are cleaned from the place of
    // the cut.
    RemoveBacktracks(up);
    created->RemoveBacktracks(vp);
    const int32_t mine = GetEdgeUseCount();
    const int32_t theirs = created->GetEdgeUseCount();
    // Fewer than three uses are not accepted as a ring of their own.
    if (mine >= 3 && theirs >= 3)
    {
        const geometry::CVector3d normal = GetFaceNormal();
        const bool counterClockwise = IsCounterClockwise(normal);
        const bool createdCounterClockwise = created->IsCounterClockwise(normal);
        if (sameDirection)
        {
            if (!createdCounterClockwise)
            {
                created->Reverse();
            }
            created->MarkChanged(true);
            // Splitting at passages of equal direction gives two separate areas, so the new loop
            // is an outer one too, turned counter-clockwise where needed.
            created->SetOuter(true);
        }
        else if (IsOuter() && !counterClockwise)
        {
            // Cutting the bridge between an outline and its hole can leave this outer loop with
            // the hole's ring; the swap gives it the outline back, and the new loop becomes the
            // inner one.
            if (createdCounterClockwise)
            {
                SwapRings(created);
            }
            created->MarkChanged(true);
            created->SetOuter(false);
        }
        else if (!createdCounterClockwise)
        {
            created->MarkChanged(true);
            created->SetOuter(false);
        }
        UpdateConvexity(normal, false);
        created->UpdateConvexity(normal, false);
        return created;
    }
    // This loop came out with the degenerate ring, so it takes the good one before the new loop is
    // erased.
    if (mine < 3 && theirs >= 3)
    {
        SwapRings(created);
    }
    created->Erase();
    return nullptr;
}

// Cuts the ring in two along a chain of edges between two of its vertices. For a square AB BC CD
// DA and the chain AC, this loop gets DA AC CD and the new one BC CA AB. Returns null when the
// chain does not fit or when one side has no real area; in the latter case this loop keeps the
// ring that has area.
CLoop* CLoop::SplitAlongEdges(int32_t count, CEdge* const* edges)
{
    MarkChanged(true);
    if (count < 1)
    {
        return nullptr;
    }
    CVertex* a = edges[0]->GetStartVertex();
    CVertex* b = edges[0]->GetEndVertex();
    if (count > 1)
    {
        CVertex* common = edges[0]->GetCommonVertex(edges[1]);
        if (common == nullptr)
        {
            return nullptr;
        }
        // The chain's free ends are the vertices that its first and last edges do not share with
        // their neighbours in the chain.
        a = edges[0]->GetOtherVertex(common);
        CEdge* lastEdge = edges[count - 1];
        CVertex* lastCommon = lastEdge->GetCommonVertex(edges[count - 2]);
        b = lastCommon != nullptr ? lastEdge->GetOtherVertex(lastCommon)
                                  : lastEdge->GetStartVertex();
    }
    // A closed chain touches the ring at one vertex and has no two ends to cut between.
    if (a == b)
    {
        return nullptr;
    }
    CEdgeUse* ai = nullptr;
    CEdgeUse* ao = nullptr;
    CEdgeUse* bi = nullptr;
    CEdgeUse* bo = nullptr;
    if (!FindUsesAtVertex(a, ai, ao) || !FindUsesAtVertex(b, bi, bo) || ai == nullptr ||
        ao == nullptr || bi == nullptr || bo == nullptr)
    {
        return nullptr;
    }
    // The ring is first closed into two at a and b, and the chain is then inserted into both gaps:
    // forwards here, backwards in the new loop.
    ai->SetNext(bo);
    bo->SetPrevious(ai);
    bi->SetNext(ao);
    ao->SetPrevious(bi);
    // Made without a face, so the normal for both areas below comes from this loop.
    auto* created = new CLoop(bi, nullptr);
    SetFirstEdgeUse(ai);
    InsertEdgesAfter(ai, count, edges);
    created->InsertEdgesAfterReversed(bi, count, edges);
    const geometry::CVector3d normal = GetFaceNormal();
    double mine = GetSignedArea(normal);
    double theirs = created->GetSignedArea(normal);
    const double tolerance = geometry::kLengthTolerance;
    if (std::fabs(theirs) >= tolerance && std::fabs(mine) >= tolerance)
    {
        if (IsOuter() && mine < 0.0)
        {
            Reverse();
        }
        else if (!IsOuter() && mine > 0.0)
        {
            // An inner loop needs the ring of negative area. If a hole of area -10 splits into 4
            // here and -14 in the new loop, the swap gives this loop the -14 and the new loop the
            // 4; the two numbers are exchanged to match.
            SwapRings(created);
            std::swap(mine, theirs);
        }
        if (theirs < 0.0)
        {
            created->Reverse();
        }
        UpdateConvexity(normal, false);
        created->UpdateConvexity(normal, false);
        return created;
    }
    if (std::fabs(theirs) >= tolerance)
    {
        SwapRings(created);
    }
    created->Erase();
    return nullptr;
}

// Joins the other loop's ring into this one over a bridge of edges that is walked out and back.
// The joined ring runs to vertex, over the bridge, round the other ring from otherVertex, back
// over the bridge and on. The other ring keeps its direction, and the other loop is left empty but
// not erased. Returns false, with nothing changed, when either vertex has no suitable uses.
bool CLoop::JoinWith(CVertex* vertex, CEdge* firstBridge, CVertex* otherVertex, CEdge* lastBridge,
                     CLoop* other)
{
    CEdgeUse* ai = nullptr;
    CEdgeUse* ao = nullptr;
    CEdgeUse* bi = nullptr;
    CEdgeUse* bo = nullptr;
    if (!FindUsesAtVertex(vertex, ai, ao) || !other->FindUsesAtVertex(otherVertex, bi, bo) ||
        ai == nullptr || bi == nullptr || bo == nullptr)
    {
        return false;
    }
    MarkChanged(true);
    // Both passages go in as one backtrack after ai; the other ring is spliced in at its turning
    // point below.
    CEdgeUse* there = InsertEdgeChainAfter(ai, vertex, firstBridge, lastBridge);
    InsertEdgeChainAfter(there, otherVertex, lastBridge, firstBridge);
    // Done while the other ring is still closed on itself, so the walk covers just that ring.
    AssignRing(other->m_firstUse, this, std::max(GetStepLimit(), other->GetStepLimit()));
    other->MarkChanged(true);
    other->SetFirstEdgeUse(nullptr);
    // The start of the way back must be read before the next link of there is replaced.
    CEdgeUse* back = there->GetNext();
    there->SetNext(bo);
    bo->SetPrevious(there);
    bi->SetNext(back);
    back->SetPrevious(bi);
    // A ring that passes its bridge twice is not convex, so the flag is cleared without a test.
    ClearConvex();
    return true;
}

} // namespace orlend::model
