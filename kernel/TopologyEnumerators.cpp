/*
 * Implements the walks over the uses, loops and faces of an edge, the edges, loops and faces of a
 * vertex, and the vertices of a set. The ring walk of CEnumEdgeUseEdge is the base of the others
 * around edges: the edge walkers map each use to its loop or face, and the vertex snapshots run it
 * for each edge in turn.
 */
#include "kernel/TopologyEnumerators.h"

#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"

#include <algorithm>

namespace orlend::model
{

// The first use is read once here; Reset goes back to it without asking the edge again.
CEnumEdgeUseEdge::CEnumEdgeUseEdge(const CEdge* edge)
    : m_first(edge != nullptr ? edge->GetFirstEdgeUse() : nullptr)
{
}

bool CEnumEdgeUseEdge::Next(CEdgeUse*& use, bool /*forward*/)
{
    return NextEdgeUse(use);
}

bool CEnumEdgeUseEdge::NextEdgeUse(CEdgeUse*& use)
{
    if (m_first == nullptr)
    {
        return false;
    }
    CEdgeUse* next = m_current == nullptr ? m_first : m_current->GetPartner();
    // The ring ends at the first use, at a null partner or at a use that is its own partner. Uses
    // A, B, C linked back to A give A, B, C; a lone use gives itself once. m_current stays on the
    // last use, so further calls answer false too.
    if (m_current != nullptr && (next == m_first || next == nullptr || next == m_current))
    {
        return false;
    }
    m_current = next;
    use = next;
    return true;
}

bool CEnumLoopEdge::Next(CLoop*& loop)
{
    CEdgeUse* use = nullptr;
    if (!m_uses.NextEdgeUse(use))
    {
        return false;
    }
    loop = use->GetLoop();
    return true;
}

bool CEnumFaceEdge::Next(CFace*& face)
{
    CEdgeUse* use = nullptr;
    if (!m_uses.NextEdgeUse(use))
    {
        return false;
    }
    face = use->GetFace();
    return true;
}

bool CEnumEdgeArray::Next(CEdge*& edge)
{
    if (m_vertex == nullptr || m_index >= m_vertex->GetEdgeCount())
    {
        return false;
    }
    edge = m_vertex->GetEdgeAt(m_index++);
    return true;
}

namespace
{

// Every use of every listed edge in list and ring order.
template <class Visit>
void ForEachUseAround(const CVertex* vertex, Visit visit)
{
    for (int32_t i = 0; i < CVertex::GetEdgeCount(vertex); ++i)
    {
        // A null edge gives an empty walk.
        CEnumEdgeUseEdge uses(vertex->GetEdgeAt(i));
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            visit(use);
        }
    }
}

template <class T>
void AddOnce(std::vector<T*>& items, T* item)
{
    // The search keeps the order of first appearance; null stands for a use without a loop or
    // face.
    if (item != nullptr && std::find(items.begin(), items.end(), item) == items.end())
    {
        items.push_back(item);
    }
}

} // namespace

CEnumLoopVertex::CEnumLoopVertex(const CVertex* vertex)
{
    // One slot per edge is only a starting size: an edge with several uses can add more loops.
    m_loops.reserve(static_cast<size_t>(CVertex::GetEdgeCount(vertex)));
    ForEachUseAround(vertex, [this](CEdgeUse* use) { AddOnce(m_loops, use->GetLoop()); });
}

bool CEnumLoopVertex::Next(CLoop*& loop)
{
    if (m_cursor >= m_loops.size())
    {
        return false;
    }
    loop = m_loops[m_cursor++];
    return true;
}

CEnumFaceVertex::CEnumFaceVertex(const CVertex* vertex)
{
    m_faces.reserve(static_cast<size_t>(CVertex::GetEdgeCount(vertex)));
    ForEachUseAround(vertex, [this](CEdgeUse* use) { AddOnce(m_faces, use->GetFace()); });
}

bool CEnumFaceVertex::Next(CFace*& face)
{
    if (m_cursor >= m_faces.size())
    {
        return false;
    }
    face = m_faces[m_cursor++];
    return true;
}

CEnumVertexSet::CEnumVertexSet(const CEntitySet* set) : m_set(set)
{
    // With a null set the cursor is left unset, so Next tests the set before the cursor.
    Reset();
}

void CEnumVertexSet::Reset()
{
    if (m_set != nullptr)
    {
        m_cursor = m_set->begin();
    }
}

bool CEnumVertexSet::Next(CVertex*& vertex)
{
    if (m_set == nullptr || m_cursor == m_set->end())
    {
        vertex = nullptr;
        return false;
    }
    // The cursor moves on before the type test, so a member that is no vertex still answers true,
    // with null; callers must test the pointer.
    CEntity* member = *m_cursor++;
    vertex = member != nullptr && member->GetEntityType() == etVertex
                 ? static_cast<CVertex*>(member)
                 : nullptr;
    return true;
}

} // namespace orlend::model
