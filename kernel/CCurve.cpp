/*
 * Holds a run of connected edges as one curve through its two end edges, an edge count and a
 * straight flag. The order of the edges is not stored: the walks pass from an edge through its
 * vertex to a neighbour whose GetCurve is this curve, so the edges' curve pointers must be right
 * before a walk starts. RebuildChain finds the ends again after those pointers change, checked
 * against a count that RecomputeEnds supplies. SplitAtVertex moves one side into a new curve, and
 * Dissolve detaches the edges and erases the curve.
 */
#include "kernel/CCurve.h"

#include "components/CEntitySet.h"
#include "geometry/CTransformation.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"
#include "model/CVersionMap.h"
#include "model/IEntityContainer.h"
#include "model/SaveVersion.h"

#include <cmath>

namespace orlend::model
{

// Schema 4 is the layout read by case 4 in Serialize. A changed layout needs a new number here and
// a new case there, with the old cases kept so that older files still load.
ORLEND_IMPLEMENT_SERIAL(CCurve, CEntity, mfc::kSchemaVersionable | 4)

namespace
{

// A chain end of the old curve forms. The edge may be read here first; its component lists
// it when the entities read on reach it. An edge that nothing lists by the end of the read
// (the file stopped before its place, or never names it there) is noted, so the read's owner
// erases it with the vertices only it used.
CEdge* ReadChainEnd(mfc::CArchive& archive)
{
    CEdge* edge = ArchiveReadEdge(archive);
    NoteUnheldReadEntity(edge);
    return edge;
}

} // namespace

CCurve::CCurve(const CCurve& other)
    : CEntity(other), m_firstEdge(other.m_firstEdge), m_lastEdge(other.m_lastEdge),
      m_edgeCount(other.m_edgeCount), m_straightEdges(other.m_straightEdges)
{
}

void CCurve::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        const int32_t saveVersion = GetSaveVersion();
        // Version 3000 puts the two end edges ahead of the flag and the count, the order case 3
        // reads. Versions from 4000 on write the flag and the count alone, as case 4 reads them.
        // For other versions nothing follows the base data.
        if (saveVersion == 3000)
        {
            mfc::WriteObject(archive, m_firstEdge);
            mfc::WriteObject(archive, m_lastEdge);
        }
        if (saveVersion == 3000 || IsSaveVersion4000OrLater(saveVersion))
        {
            mfc::ArchiveWriteBool(archive, m_straightEdges);
            mfc::ArchiveWriteInt32(archive, m_edgeCount);
        }
        return;
    }
    switch (GetLoadedSchema(CCurve::GetThisClass()))
    {
    // This layout has no end edges, so they have to be set by a rebuild once the edges point at
    // the curve.
    case 4:
        m_straightEdges = mfc::ArchiveReadBool(archive);
        m_edgeCount = mfc::ArchiveReadInt32(archive);
        break;
    case 3:
        m_firstEdge = ReadChainEnd(archive);
        m_lastEdge = ReadChainEnd(archive);
        m_straightEdges = mfc::ArchiveReadBool(archive);
        m_edgeCount = mfc::ArchiveReadInt32(archive);
        break;
    case 2:
        m_straightEdges = mfc::ArchiveReadBool(archive);
        break;
    case 0:
        // The chain ends of the oldest files are rebuilt from the edges instead.
        ReadChainEnd(archive);
        // Both edges are read to move the archive past them, though the pointers are dropped here.
        ReadChainEnd(archive);
        break;
    default:
        break;
    }
}

bool CCurve::CollectDependents(CEntitySet& set)
{
    if (!CEntity::CollectDependents(set))
    {
        return false;
    }
    std::vector<CEdge*> edges;
    GetEdges(edges);
    for (CEdge* edge : edges)
    {
        edge->CollectDependents(set);
    }
    return true;
}

// The cast is unchecked, so other must be a CCurve. The edges' own curve pointers are not
// exchanged here.
void CCurve::Swap(CEntity* other)
{
    CEntity::Swap(other);
    auto* curve = static_cast<CCurve*>(other);
    std::swap(m_firstEdge, curve->m_firstEdge);
    std::swap(m_lastEdge, curve->m_lastEdge);
    std::swap(m_edgeCount, curve->m_edgeCount);
    std::swap(m_straightEdges, curve->m_straightEdges);
}

void CCurve::AddEdgeRef()
{
    MarkChanged(true);
    ++m_edgeCount;
}

void CCurve::ReleaseEdgeRef()
{
    MarkChanged(true);
    // Only the step from 1 to 0 erases the curve, so the previous count is tested.
    const int32_t previous = m_edgeCount--;
    if (previous == 1)
    {
        Erase();
    }
}

void CCurve::SetStraightEdgeFlag(bool on)
{
    if (on != m_straightEdges)
    {
        MarkChanged(true);
        m_straightEdges = on;
    }
}

// Orientation 2 means that the edge runs against the curve, so its end vertex comes first along
// the curve. Other values are treated as forward.
CVertex* CCurve::CurveStartOf(CEdge* edge) const
{
    return edge->GetCurveOrientation() == 2 ? edge->GetEndVertex() : edge->GetStartVertex();
}

CVertex* CCurve::CurveEndOf(CEdge* edge) const
{
    return edge->GetCurveOrientation() == 2 ? edge->GetStartVertex() : edge->GetEndVertex();
}

CVertex* CCurve::GetStartVertex() const
{
    return m_firstEdge != nullptr ? CurveStartOf(m_firstEdge) : nullptr;
}

CVertex* CCurve::GetEndVertex() const
{
    return m_lastEdge != nullptr ? CurveEndOf(m_lastEdge) : nullptr;
}

// Takes the first match in the vertex's list, even where several edges of the curve meet;
// FindUniqueOtherEdgeAt gives up there.
CEdge* CCurve::FindOtherEdgeAt(const CVertex* vertex, const CEdge* edge) const
{
    for (int32_t i = 0; i < CVertex::GetEdgeCount(vertex); ++i)
    {
        CEdge* listed = vertex->GetEdgeAt(i);
        if (listed != edge && listed != nullptr && listed->GetCurve() == this)
        {
            return listed;
        }
    }
    return nullptr;
}

// Null stands for two cases: no other edge of the curve at the vertex, or more than one. A walk
// built on this stops at a branch instead of picking a direction.
CEdge* CCurve::FindUniqueOtherEdgeAt(const CVertex* vertex, const CEdge* edge) const
{
    CEdge* found = nullptr;
    for (int32_t i = 0; i < CVertex::GetEdgeCount(vertex); ++i)
    {
        CEdge* listed = vertex->GetEdgeAt(i);
        if (listed != edge && listed != nullptr && listed->GetCurve() == this)
        {
            if (found != nullptr)
            {
                return nullptr;
            }
            found = listed;
        }
    }
    return found;
}

int32_t CCurve::GetEdges(std::vector<CEdge*>& edges) const
{
    edges.clear();
    if (m_firstEdge == nullptr)
    {
        return 0;
    }
    edges.push_back(m_firstEdge);
    CEdge* edge = m_firstEdge;
    CVertex* vertex = CurveEndOf(edge);
    // At most as many steps as the curve has edges: a corrupt chain that loops still ends.
    const int32_t bound = std::max(m_edgeCount, 1);
    // The first edge is already in the list, so with a count of 4 at most three more are added. A
    // missing neighbour ends the walk early with the edges found so far.
    while (edge != m_lastEdge && static_cast<int32_t>(edges.size()) < bound)
    {
        CEdge* next = FindOtherEdgeAt(vertex, edge);
        if (next == nullptr)
        {
            break;
        }
        edges.push_back(next);
        vertex = next->GetOtherVertex(vertex);
        edge = next;
    }
    return static_cast<int32_t>(edges.size());
}

int32_t CCurve::GetVertices(std::vector<CVertex*>& vertices) const
{
    vertices.clear();
    std::vector<CEdge*> edges;
    if (GetEdges(edges) == 0)
    {
        return 0;
    }
    CVertex* vertex = CurveStartOf(edges[0]);
    vertices.push_back(vertex);
    // Each edge adds its far vertex, so three edges give four vertices. In a chain closed at a
    // shared vertex, that vertex is both first and last.
    for (CEdge* edge : edges)
    {
        vertex = edge->GetOtherVertex(vertex);
        vertices.push_back(vertex);
    }
    return static_cast<int32_t>(vertices.size());
}

int32_t CCurve::CountChainEdges() const
{
    if (m_firstEdge == nullptr)
    {
        return 0;
    }
    int32_t count = 1;
    CEdge* edge = m_firstEdge;
    CVertex* vertex = CurveEndOf(edge);
    // The limit lets the result go one past m_edgeCount: with 3 stored, a longer chain returns 4,
    // so it can be told from a match.
    while (edge != m_lastEdge && count <= m_edgeCount)
    {
        CEdge* next = FindUniqueOtherEdgeAt(vertex, edge);
        if (next == nullptr)
        {
            break;
        }
        ++count;
        vertex = next->GetOtherVertex(vertex);
        edge = next;
    }
    return count;
}

int32_t CCurve::CollectEdgesAt(CVertex* vertex, std::set<CEdge*>& edges) const
{
    // Depth first through an explicit stack: a long chain would nest as deep as it is long.
    std::vector<CVertex*> stack{vertex};
    while (!stack.empty())
    {
        CVertex* current = stack.back();
        stack.pop_back();
        if (current == nullptr)
        {
            continue;
        }
        for (int32_t i = current->GetEdgeCount() - 1; i >= 0; --i)
        {
            CEdge* edge = current->GetEdgeAt(i);
            // The insertion doubles as the visited test, which ends loops. An edge the caller had
            // already put in the set is not followed either.
            if (edge != nullptr && edge->GetCurve() == this && edges.insert(edge).second)
            {
                stack.push_back(edge->GetOtherVertex(current));
            }
        }
    }
    return static_cast<int32_t>(edges.size());
}

// Walks from the edge's start vertex, away from the edge. Coming out at m_firstEdge means that the
// edge runs with the curve (1), otherwise against it (2). The result is 0 when the ends or the
// count are unusable, or when the walk takes m_edgeCount steps without finishing.
int32_t CCurve::ComputeEdgeDirection(const CEdge* edge) const
{
    if (m_firstEdge == nullptr || m_lastEdge == nullptr || m_firstEdge->GetCurve() != this ||
        m_lastEdge->GetCurve() != this || m_edgeCount <= 0)
    {
        return 0;
    }
    const CEdge* current = edge;
    CVertex* vertex = edge->GetStartVertex();
    int32_t steps = 0;
    for (;;)
    {
        CEdge* step = FindOtherEdgeAt(vertex, current);
        if (step == nullptr)
        {
            break;
        }
        if (step == m_lastEdge)
        {
            // Meeting m_lastEdge in a longer chain leaves current either on the edge before it,
            // which gives 2, or on the first edge of a closed chain, which gives 1. In an open
            // chain of two, current is the first edge although its start faces the last one, so 2
            // must be returned here.
            if (m_edgeCount == 2)
            {
                return 2;
            }
            break;
        }
        vertex = step->GetOtherVertex(vertex);
        if (++steps >= m_edgeCount)
        {
            return 0;
        }
        current = step;
    }
    return current == m_firstEdge ? 1 : 2;
}

bool CCurve::IsClosed(bool geometric) const
{
    if (!geometric)
    {
        return false;
    }
    // Positions are compared, not vertex pointers, so two separate end vertices within
    // kLengthTolerance of each other count as closed.
    CVertex* start = GetStartVertex();
    CVertex* end = GetEndVertex();
    return start != nullptr && end != nullptr &&
           start->GetPosition().IsEqual(end->GetPosition(), geometry::kLengthTolerance);
}

double CCurve::GetLength() const
{
    std::vector<CEdge*> edges;
    GetEdges(edges);
    double length = 0.0;
    for (const CEdge* edge : edges)
    {
        length += edge->GetLength();
    }
    return length;
}

// Carries over the straight flag alone; in SplitAtVertex the new curve gets its ends and count
// from RecomputeEnds.
CCurve* CCurve::CreateEmptyLike() const
{
    auto* curve = new CCurve;
    curve->m_straightEdges = m_straightEdges;
    return curve;
}

// Finds the ends by walking both ways from edge, which must already point at this curve; count is
// the number of edges the chain must have. For a chain a, b, c, d entered at c, the backward walk
// finds b and a and the forward walk d, so found is 4. If count differs, or a branch cuts the walk
// short of it, both ends are left null, 0 is returned and m_edgeCount keeps its value.
int32_t CCurve::RebuildChain(CEdge* edge, int32_t count)
{
    m_firstEdge = nullptr;
    m_lastEdge = nullptr;
    if (edge == nullptr || edge->GetCurve() != this)
    {
        return 0;
    }
    CEdge* junction = nullptr;
    int32_t found = 1;
    // Backwards from the edge's curve-start side.
    CVertex* far = edge->GetCurveOrientation() == 2 ? edge->GetStartVertex() : edge->GetEndVertex();
    CVertex* vertex =
        edge->GetCurveOrientation() == 2 ? edge->GetEndVertex() : edge->GetStartVertex();
    CEdge* current = edge;
    bool closed = false;
    for (;;)
    {
        // Remembers the first edge on the way back whose vertex also carries a non-soft edge
        // outside this curve. Only a closed chain uses it, as the place to start, since a loop has
        // no end of its own.
        if (junction == nullptr && vertex->GetEdgeCount() != 2)
        {
            for (int32_t i = 0; i < vertex->GetEdgeCount(); ++i)
            {
                CEdge* listed = vertex->GetEdgeAt(i);
                if (listed != nullptr && listed->GetCurve() != this && !listed->IsSoft())
                {
                    junction = current;
                    break;
                }
            }
        }
        CEdge* next = FindUniqueOtherEdgeAt(vertex, current);
        if (next == nullptr)
        {
            break;
        }
        if (next == edge)
        {
            closed = true;
            break;
        }
        if (++found > count)
        {
            return 0;
        }
        vertex = next->GetOtherVertex(vertex);
        current = next;
        // Arriving at the far side of the starting edge closes the loop. Stopping here keeps the
        // forward walk from counting the same edges again.
        if (vertex == far)
        {
            closed = true;
            break;
        }
    }
    if (closed)
    {
        m_firstEdge = junction != nullptr ? junction : edge;
        m_firstEdge->ResetCurveOrientation();
        m_lastEdge = m_firstEdge;
        // The last edge is the other edge of the curve at the first edge's start side.
        if (CEdge* other = FindUniqueOtherEdgeAt(m_firstEdge->GetStartVertex(), m_firstEdge))
        {
            m_lastEdge = other;
        }
    }
    else
    {
        m_firstEdge = current;
        CVertex* forward = far;
        CEdge* last = edge;
        while (CEdge* next = FindUniqueOtherEdgeAt(forward, last))
        {
            if (++found > count)
            {
                // The first end was set above and must not outlive a failed rebuild.
                m_firstEdge = nullptr;
                return 0;
            }
            forward = next->GetOtherVertex(forward);
            last = next;
        }
        m_lastEdge = last;
    }
    if (found != count)
    {
        m_firstEdge = nullptr;
        m_lastEdge = nullptr;
        return 0;
    }
    m_firstEdge->ResetCurveOrientation();
    m_lastEdge->ResetCurveOrientation();
    m_edgeCount = count;
    return count;
}

void CCurve::RecomputeEnds(CEdge* edge)
{
    MarkChanged(true);
    // The collected set includes branches, while RebuildChain stops at a branch. With three edges
    // in line and a fourth off the side, the count is 4, the walk finds fewer, and the curve is
    // left without ends.
    std::set<CEdge*> edges;
    CollectEdgesAt(edge->GetStartVertex(), edges);
    RebuildChain(edge, static_cast<int32_t>(edges.size()));
    UpdateGeometry(true, false);
}

void CCurve::SplitAtVertex(CVertex* vertex, CEdge* a, CEdge* b)
{
    MarkChanged(true);
    if (IsClosed(true))
    {
        if (IsClosed(false))
        {
            const bool aFirst = (vertex == a->GetStartVertex() && a->GetCurveOrientation() == 1) ||
                                (vertex == a->GetEndVertex() && a->GetCurveOrientation() == 2);
            m_firstEdge = aFirst ? a : b;
            m_lastEdge = aFirst ? b : a;
            m_firstEdge->ResetCurveOrientation();
            m_lastEdge->ResetCurveOrientation();
            UpdateGeometry(false, false);
            return;
        }
        // The vertex is already where the two ends meet, so the curve stays whole.
        if (m_firstEdge != nullptr && m_lastEdge != nullptr &&
            m_firstEdge->GetCommonVertex(m_lastEdge) == vertex)
        {
            return;
        }
    }
    // The edges from a outward go to the new curve. For e1 to e5 split between e2 and e3 with a =
    // e2, the loop moves e2 and e1, the count falls from 5 to 3, and it stops because e1 is an end
    // edge.
    CCurve* part = CreateEmptyLike();
    CEdge* edge = a;
    CVertex* from = vertex;
    // Bounded by the count held at the start: a chain that loops back is not walked twice.
    for (int32_t steps = m_edgeCount; edge != nullptr && steps > 0; --steps)
    {
        const bool end = edge == m_firstEdge || edge == m_lastEdge;
        CVertex* far = edge->GetOtherVertex(from);
        // The neighbour and the last-reference test are taken before ReleaseEdgeRef, which lowers
        // the count and erases the curve when it reaches zero.
        CEdge* next = FindUniqueOtherEdgeAt(far, edge);
        const bool lastRef = m_edgeCount == 1;
        ReleaseEdgeRef();
        edge->SetCurve(part);
        if (lastRef || end)
        {
            break;
        }
        edge = next;
        from = far;
    }
    // If the walk came round to b and moved it too, this curve is not rebuilt.
    if (b->GetCurve() == this)
    {
        RecomputeEnds(b);
        UpdateGeometry(false, false);
    }
    // The moved edges point at part by now, which RebuildChain requires; a successful rebuild also
    // gives part its count.
    part->RecomputeEnds(a);
    part->UpdateGeometry(false, false);
}

void CCurve::ClearFromEdges(IEntityContainer* component)
{
    if (component == nullptr)
    {
        return;
    }
    // Nested containers are walked from an explicit list, each once.
    std::vector<IEntityContainer*> pending{component};
    std::set<IEntityContainer*> seen{component};
    while (!pending.empty())
    {
        IEntityContainer* container = pending.back();
        pending.pop_back();
        for (int32_t i = 0; i < container->GetCount(); ++i)
        {
            CEntity* entity = container->GetAt(i);
            if (entity == nullptr)
            {
                continue;
            }
            if (entity->GetEntityType() == etEdge)
            {
                auto* edge = static_cast<CEdge*>(entity);
                if (edge->GetCurve() == this)
                {
                    // The curve's edge count is not adjusted in this method; Dissolve sets it
                    // afterwards.
                    edge->MarkChanged(true);
                    edge->SetCurve(nullptr);
                }
            }
            else if (auto* nested = dynamic_cast<IEntityContainer*>(entity))
            {
                if (seen.insert(nested).second)
                {
                    pending.push_back(nested);
                }
            }
        }
    }
}

void CCurve::Dissolve()
{
    ClearFromEdges(dynamic_cast<IEntityContainer*>(GetOwnParent()));
    // Edges along the chain that no container of the curve's parent holds.
    std::set<CEdge*> edges;
    // The edges are gathered in full before one is detached, because CollectEdgesAt follows only
    // edges that still point at this curve. If the container pass already detached the first edge,
    // the chain is not walked.
    if (m_firstEdge != nullptr && m_firstEdge->GetCurve() == this)
    {
        CollectEdgesAt(m_firstEdge->GetStartVertex(), edges);
        CollectEdgesAt(m_firstEdge->GetEndVertex(), edges);
        edges.insert(m_firstEdge);
    }
    for (CEdge* edge : edges)
    {
        edge->MarkChanged(true);
        edge->SetCurve(nullptr);
    }
    // Set directly instead of through ReleaseEdgeRef for each edge, so that Erase is called from
    // here once.
    m_edgeCount = 0;
    Erase();
}

} // namespace orlend::model
