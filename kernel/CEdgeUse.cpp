/*
 * Keeps each use of an edge in two circular lists, one along its loop and one around its edge.
 * Construction joins both, erasure leaves both, and moving a use to another edge changes the
 * edge's list alone. The loop and the edge each hold an entry pointer into their list, which has
 * to move on when the use it names goes away. Link changes made through the setters first mark the
 * use as changed, so that undo recording and listeners hear of them. The validity check and the
 * partner enumerator follow the same links.
 */
#include "kernel/CEdgeUse.h"

#include "components/CEntitySet.h"
#include "kernel/CArchive.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/ValidityProtocol.h"
#include "model/CVersionMap.h"

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CEdgeUse, CEntity, mfc::kSchemaVersionable | 1)
ORLEND_IMPLEMENT_POOLED(CEdgeUse)

// A model holds four uses per quad face: the entity part (16 bytes, the reversed flag in its
// spare room), the normal index and five links. Checked on 64-bit builds, where the layout is
// planned; a new field that breaks the packing shows here.
static_assert(sizeof(void*) != 8 || sizeof(CEdgeUse) == 64, "an edge use takes 64 bytes");

CEdgeUse::CEdgeUse() : m_previous(this), m_next(this), m_partner(this) {}

CEdgeUse::CEdgeUse(CEdge* edge, bool reversed, CEdgeUse* previous, CLoop* loop)
    : m_reversed(reversed), m_edge(edge), m_loop(loop), m_previous(this), m_next(this),
      m_partner(this)
{
    if (previous != nullptr)
    {
        // With a ring A, B and previous = A, the new use N ends up as A, N, B. When A is alone its
        // next is A itself, so N gets A on both sides and the two form a ring.
        m_previous = previous;
        m_next = previous->m_next != nullptr ? previous->m_next : previous;
        previous->SetNext(this);
        m_next->SetPrevious(this);
    }
    // Dereferences the edge, which is why this constructor can't take a null one.
    LinkToEdge();
    if (loop != nullptr && loop->GetFirstEdgeUse() == nullptr)
    {
        loop->SetFirstEdgeUse(this);
    }
}

CEdgeUse::CEdgeUse(const CEdgeUse& other)
    : CEntity(other), m_reversed(other.m_reversed), m_edge(other.m_edge), m_loop(other.m_loop),
      m_previous(other.m_previous), m_next(other.m_next), m_partner(other.m_partner)
{
}

void CEdgeUse::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::WriteObject(archive, m_edge);
        mfc::ArchiveWriteBool(archive, m_reversed);
        mfc::WriteObject(archive, m_loop);
        return;
    }
    // The edge may be read here first; its component lists it when the entities read on
    // reach it. One that nothing lists by the end of the read (the file stopped before its
    // place) is noted, so the read's owner erases it with the vertices only it used.
    m_edge = ArchiveReadEdge(archive);
    NoteUnheldReadEntity(m_edge);
    m_reversed = mfc::ArchiveReadBool(archive);
    m_loop = static_cast<CLoop*>(mfc::ReadObject(archive, CLoop::GetThisClass()));
    // Schema 0 stored two more references after the loop. They have to be read here, or whatever
    // follows in the archive would be read from the wrong place.
    if (GetLoadedSchema(GetThisClass()) == 0)
    {
        m_previous = static_cast<CEdgeUse*>(mfc::ReadObject(archive, GetThisClass()));
        m_next = static_cast<CEdgeUse*>(mfc::ReadObject(archive, GetThisClass()));
    }
    if (m_edge != nullptr)
    {
        LinkToEdge();
        // The edge may have been read before this use; it must not keep the use when a failed
        // read frees it.
        archive.UndoOnFailedRead(
            [](mfc::CObject* use) { static_cast<CEdgeUse*>(use)->UnlinkFromEdge(); }, this);
    }
}

void CEdgeUse::Erase()
{
    MarkChanged(true);
    // The neighbours are joined to each other: erasing B from A, B, C leaves A and C linked. For a
    // use alone in its ring both calls just store its own address again.
    if (m_previous != nullptr)
    {
        m_previous->SetNext(m_next);
    }
    if (m_next != nullptr)
    {
        m_next->SetPrevious(m_previous);
    }
    if (m_loop != nullptr && m_loop->GetFirstEdgeUse() == this)
    {
        // The loop's entry pointer must not stay on an erased use. It steps back to the previous
        // one, or becomes null when this was the last in the ring.
        m_loop->SetFirstEdgeUse(m_previous == this ? nullptr : m_previous);
    }
    // Has to come before the base erasure, which may delete this object.
    UnlinkFromEdge();
    CEntity::Erase();
}

// A false result means the use was in the set already and nothing was added, which is what ends
// walks that come back round.
bool CEdgeUse::CollectDependents(CEntitySet& set)
{
    if (!CEntity::CollectDependents(set))
    {
        return false;
    }
    if (m_edge != nullptr)
    {
        m_edge->CollectDependents(set);
    }
    // The rest of the ring by a loop, not by recursing along next: a ring of many uses
    // would otherwise nest as deep as it is long.
    for (CEdgeUse* use = m_next; use != nullptr && use != this; use = use->m_next)
    {
        // The qualified call runs the base version alone; the virtual one would start another walk
        // of the ring from this use. A use that is already listed ends the loop.
        if (!use->CEntity::CollectDependents(set))
        {
            break;
        }
        if (use->m_edge != nullptr)
        {
            use->m_edge->CollectDependents(set);
        }
    }
    return true;
}

// Exchanges the fields of the two objects only. The neighbours, loops and edges that point at
// either of them are not adjusted here.
void CEdgeUse::Swap(CEntity* other)
{
    CEntity::Swap(other);
    auto* use = static_cast<CEdgeUse*>(other);
    std::swap(m_edge, use->m_edge);
    std::swap(m_reversed, use->m_reversed);
    std::swap(m_loop, use->m_loop);
    std::swap(m_previous, use->m_previous);
    std::swap(m_next, use->m_next);
    std::swap(m_partner, use->m_partner);
    m_normalIndex = 0;
}

// The use's own parent wins, then the edge's, then the loop's. Null comes back only when none of
// the three gives one.
CEntity* CEdgeUse::GetParent() const
{
    if (CEntity* own = GetOwnParent())
    {
        return own;
    }
    if (m_edge != nullptr && m_edge->GetParent() != nullptr)
    {
        return m_edge->GetParent();
    }
    return m_loop != nullptr ? m_loop->GetParent() : nullptr;
}

CVertex* CEdgeUse::GetStartVertex() const
{
    return m_reversed ? m_edge->GetEndVertex() : m_edge->GetStartVertex();
}

CVertex* CEdgeUse::GetEndVertex() const
{
    return m_reversed ? m_edge->GetStartVertex() : m_edge->GetEndVertex();
}

CFace* CEdgeUse::GetFace() const
{
    return m_loop != nullptr ? m_loop->GetFace() : nullptr;
}

bool CEdgeUse::IsReversedOnFace() const
{
    return m_reversed != GetFace()->IsReversedSide();
}

void CEdgeUse::SetLoop(CLoop* loop)
{
    MarkChanged(true);
    m_loop = loop;
}

void CEdgeUse::SetPrevious(CEdgeUse* use)
{
    MarkChanged(true);
    m_previous = use;
}

void CEdgeUse::SetNext(CEdgeUse* use)
{
    MarkChanged(true);
    m_next = use;
}

void CEdgeUse::SetPartner(CEdgeUse* use)
{
    MarkChanged(true);
    m_partner = use;
}

void CEdgeUse::SetReversed(bool reversed)
{
    MarkChanged(true);
    m_reversed = reversed;
}

// Appends this use at the end of the partner ring. With A, B on the edge and C joining, the walk
// stops at B, whose partner is A; then C points to A and B to C. The walk also stops at a null or
// self-pointing partner, so a ring not yet closed gets closed here.
void CEdgeUse::LinkToEdge()
{
    CEdgeUse* first = m_edge->GetFirstEdgeUse();
    if (first == nullptr)
    {
        m_partner = this;
        m_edge->SetFirstEdgeUse(this);
        return;
    }
    CEdgeUse* last = first;
    while (last->m_partner != first && last->m_partner != nullptr && last->m_partner != last)
    {
        last = last->m_partner;
    }
    m_partner = first;
    last->SetPartner(this);
}

// The ring is singly linked, so the use before this one is found by walking right round from the
// partner. In a ring of A and B, taking out A leaves B pointing to itself.
void CEdgeUse::UnlinkFromEdge()
{
    if (m_partner != nullptr && m_partner != this)
    {
        CEdgeUse* before = m_partner;
        while (before->m_partner != this && before->m_partner != nullptr &&
               before->m_partner != before)
        {
            before = before->m_partner;
        }
        before->SetPartner(m_partner);
        if (m_edge != nullptr && m_edge->GetFirstEdgeUse() == this)
        {
            // The edge enters its ring through this pointer, so it moves on to the next partner
            // before this use lets go of it.
            m_edge->SetFirstEdgeUse(m_partner);
        }
    }
    else if (m_edge != nullptr && m_edge->GetFirstEdgeUse() == this)
    {
        m_edge->SetFirstEdgeUse(nullptr);
    }
    // Alone again, so a repeated call finds nothing left to undo. The edge pointer itself is kept.
    m_partner = this;
}

void CEdgeUse::SetEdge(CEdge* edge, bool reversed)
{
    // For the same edge the reversed argument is ignored as well; SetReversed changes the
    // direction alone.
    if (edge == m_edge)
    {
        return;
    }
    MarkChanged(true);
    if (m_edge != nullptr)
    {
        // Must run while m_edge still names the old edge, because it corrects that edge's first
        // use.
        UnlinkFromEdge();
    }
    m_edge = edge;
    m_reversed = reversed;
    if (edge != nullptr)
    {
        LinkToEdge();
    }
}

CEdgeUse* CEdgeUse::InsertUseOf(CEdge* edge)
{
    MarkChanged(true);
    // The constructor inserts after the use it is given. In P, this, Q a reversed use passes P and
    // gives P, new, this, Q; a forward one passes itself and gives P, this, new, Q. The new use
    // takes this one's direction.
    CEdgeUse* use = m_reversed ? new CEdgeUse(edge, true, m_previous, m_loop)
                               : new CEdgeUse(edge, false, this, m_loop);
    if (m_loop != nullptr && m_loop->GetFace() != nullptr)
    {
        m_loop->UpdateConvexity(m_loop->GetFace()->GetNormal(), false);
    }
    return use;
}

CEnumEdgeUsePartners* CEdgeUse::NewPartnerEnumerator() const
{
    return new CEnumEdgeUsePartners(this);
}

int32_t CEdgeUse::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CEdgeUse", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            // Records the failure under the offending object as well as under this use, so that a
            // later look at either finds it.
            auto fatal = [&](const char* message, CEntity* object)
            {
                AppendLocalizedValidityMessage(message, GetDescription(this).c_str());
                if (results != nullptr)
                {
                    (*results)[object] = kNotFixable;
                }
                return RecordValidityResult(kNotFixable, results);
            };
            if (m_edge == nullptr || !m_edge->IsKindOf(CEdge::GetThisClass()))
            {
                return fatal("The edge for %s is not valid\n", m_edge);
            }
            if (m_loop == nullptr || !m_loop->IsKindOf(CLoop::GetThisClass()))
            {
                return fatal("The loop for %s is not valid\n", m_loop);
            }
            // Both pointers are tested before either is followed further down.
            for (CEdgeUse* neighbour : {m_previous, m_next})
            {
                if (neighbour == nullptr || !neighbour->IsKindOf(GetThisClass()))
                {
                    return fatal("The previous or next edge use for %s is not valid\n", neighbour);
                }
            }
            int32_t result = kValid;
            auto checkNeighbour = [&](CEdgeUse* neighbour)
            {
                // The null map keeps the check one step deep: without a map a use doesn't check
                // its neighbours in turn, so the calls can't run round the ring.
                const int32_t child = neighbour->CheckValidity(mode, nullptr);
                if (child == kMustErase || child == kNotFixable)
                {
                    return child;
                }
                if (child == kProblemsLeft)
                {
                    result = kProblemsLeft;
                }
                // The callers test this value as a condition, so they rely on kValid being zero
                // and the failing results nonzero.
                return static_cast<int32_t>(kValid);
            };
            if (results != nullptr)
            {
                for (CEdgeUse* neighbour : {m_previous, m_next})
                {
                    if (neighbour == this)
                    {
                        continue;
                    }
                    if (const int32_t child = checkNeighbour(neighbour))
                    {
                        return RecordValidityResult(child, results);
                    }
                }
            }
            if (m_partner == nullptr || !m_partner->IsKindOf(GetThisClass()))
            {
                return fatal("The partner for %s is not valid\n", m_partner);
            }
            if (results != nullptr && m_partner != this)
            {
                if (const int32_t child = checkNeighbour(m_partner))
                {
                    return RecordValidityResult(child, results);
                }
            }
            return FinishValidityCheck(*this, result, results);
        });
}

CEnumEdgeUsePartners::CEnumEdgeUsePartners(const CEdgeUse* start) : m_start(start)
{
    Reset();
}

// Starts one past the start use. A use alone on its edge is its own partner, so the enumeration is
// empty at once, as it is for a null start.
void CEnumEdgeUsePartners::Reset()
{
    m_current = m_start != nullptr ? m_start->GetPartner() : nullptr;
}

bool CEnumEdgeUsePartners::Next(CEdgeUse*& use, bool /*forward*/)
{
    return NextEdgeUse(use);
}

bool CEnumEdgeUsePartners::NextEdgeUse(CEdgeUse*& use)
{
    if (m_current == nullptr || m_current == m_start)
    {
        return false;
    }
    use = m_current;
    // Stepping on before returning lets the caller unlink the use it was just given without
    // cutting the walk short.
    m_current = m_current->GetPartner();
    return true;
}

} // namespace orlend::model
