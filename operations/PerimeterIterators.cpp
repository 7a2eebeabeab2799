/*
 * Walks edge and face lists through a borrowed pointer and an index that moves past an entry
 * before the entry is judged, so the list must outlive the walk and each call resumes behind the
 * last entry examined.
 */
#include "operations/PerimeterIterators.h"

#include "kernel/CEdge.h"
#include "kernel/CFace.h"

namespace orlend::model
{

bool CEnumUnusedEdges::Next(CEntity*& entity)
{
    while (m_position < m_edges->size())
    {
        CEdge* edge = (*m_edges)[m_position++];
        if (edge != nullptr && edge->GetUseCount() == 0)
        {
            entity = edge;
            return true;
        }
    }
    entity = nullptr;
    return false;
}

bool CEnumMultiUseEdges::Next(CEntity*& entity)
{
    while (m_position < m_edges->size())
    {
        CEdge* edge = (*m_edges)[m_position++];
        if (edge == nullptr || edge->GetUseCount() <= 1)
        {
            continue;
        }
        if (edge->GetUseCount() > 2)
        {
            // An edge of three faces or more cannot be resolved: the walk ends here.
            m_position = m_edges->size();
            break;
        }
        entity = edge;
        return true;
    }
    entity = nullptr;
    return false;
}

bool CIterateFaces::Next(CEntity*& entity)
{
    if (m_position >= m_faces->size())
    {
        entity = nullptr;
        return false;
    }
    // A null entry is still handed out with true, so callers test the pointer as well as the
    // result.
    entity = (*m_faces)[m_position++];
    return true;
}

} // namespace orlend::model
