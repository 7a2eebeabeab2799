#pragma once

// One passage of a loop along an edge. Every use sits in two rings: the loop ring (previous
// and next, in the loop's direction of travel) and the partner ring (partner, around the
// edge, entered through the edge's first edge use). The loop owns its uses; a use owns
// nothing. A use alone in a ring points to itself.

#include "kernel/BlockPool.h"
#include "kernel/CEntity.h"
#include "kernel/TopologyEnumerators.h"

namespace orlend::model
{

class CEdge;
class CFace;
class CLoop;
class CVertex;

class CEdgeUse : public CEntity
{
    ORLEND_DECLARE_SERIAL(CEdgeUse)
    ORLEND_DECLARE_POOLED(CEdgeUse)

public:
    // No edge, no loop; alone in both rings.
    CEdgeUse();
    // The working constructor: inserted after previous in the loop ring (alone without
    // one), last before the edge's first use in the partner ring, and the loop's first use
    // when the loop has none. The edge must not be null.
    CEdgeUse(CEdge* edge, bool reversed, CEdgeUse* previous, CLoop* loop);
    // Copies every link verbatim; no ring holds the copy until a caller relinks it.
    CEdgeUse(const CEdgeUse& other);
    CEdgeUse& operator=(const CEdgeUse&) = delete;
    ~CEdgeUse() override = default;

    // The entity part, the edge reference, the reversed byte and the loop reference; the
    // rings are not stored. Reading version 0 also reads previous and next. Reading joins the
    // edge's partner ring.
    void Serialize(mfc::CArchive& archive) override;
    // Leaves both rings (its own links keep their old values), then erases the entity part.
    void Erase() override;
    // Collects the edge and the rest of the loop ring, without recursing along it.
    bool CollectDependents(CEntitySet& set) override;
    CEntity* Clone() const override { return new CEdgeUse(*this); }
    void Swap(CEntity* other) override;
    CEntity* GetParent() const override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etEdgeUse; }

    CEdge* GetEdge() const { return m_edge; }
    bool IsReversed() const { return m_reversed; }
    CLoop* GetLoop() const { return m_loop; }
    CEdgeUse* GetPrevious() const { return m_previous; }
    CEdgeUse* GetNext() const { return m_next; }
    CEdgeUse* GetPartner() const { return m_partner; }
    CEdgeUse* GetNeighbour(bool previous) const { return previous ? m_previous : m_next; }
    // In the loop's direction: the edge's end vertex when reversed, else its start.
    CVertex* GetStartVertex() const;
    CVertex* GetEndVertex() const;
    CFace* GetFace() const;
    // The reversed flag exclusive-or the face's reversed marker; the use lies in a loop of a
    // face.
    bool IsReversedOnFace() const;
    int32_t GetNormalIndex() const { return m_normalIndex; }
    void SetNormalIndex(int32_t index) { m_normalIndex = index; }

    // Each marks the use changed and stores; none keeps an invariant by itself.
    void SetLoop(CLoop* loop);
    void SetPrevious(CEdgeUse* use);
    void SetNext(CEdgeUse* use);
    void SetPartner(CEdgeUse* use);
    void SetReversed(bool reversed);

    void LinkToEdge();
    void UnlinkFromEdge();
    // Moves the use to another edge's partner ring; nothing for its own edge.
    void SetEdge(CEdge* edge, bool reversed);
    // A new use of the edge in this loop, right before this use when it runs reversed, else
    // right after it.
    CEdgeUse* InsertUseOf(CEdge* edge);

    class CEnumEdgeUsePartners* NewPartnerEnumerator() const;

private:
    // The small fields first: the flag takes a byte of the room the entity part leaves after
    // the identifier, the index packs before the references.
    bool m_reversed = false;
    int32_t m_normalIndex = 0;
    CEdge* m_edge = nullptr;
    CLoop* m_loop = nullptr;
    CEdgeUse* m_previous;
    CEdgeUse* m_next;
    CEdgeUse* m_partner;
};

// The other uses of the start use's edge, in partner order from its partner until the ring
// comes back to it.
class CEnumEdgeUsePartners : public CEnumEdgeUse
{
public:
    explicit CEnumEdgeUsePartners(const CEdgeUse* start);
    void Reset() override;
    bool Next(CEdgeUse*& use, bool forward) override;
    bool NextEdgeUse(CEdgeUse*& use) override;

private:
    const CEdgeUse* m_start;
    CEdgeUse* m_current;
};

} // namespace orlend::model
