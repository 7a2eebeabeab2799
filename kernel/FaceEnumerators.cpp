/*
 * Walks a face's boundary by pulling one item per call. The edge-use walk takes loops in array
 * order and opens a nested enumerator for each, which it owns and deletes once that loop is spent.
 * The edge and vertex walks draw on it and translate each use, so an edge used twice in the face
 * comes up twice.
 */
#include "kernel/FaceEnumerators.h"

#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"

namespace orlend::model
{

CEnumLoopArray::CEnumLoopArray(const CFace* face) : m_loops(&face->GetLoops()) {}

bool CEnumLoopArray::Next(CLoop*& loop)
{
    if (m_loops == nullptr || m_index >= m_loops->GetCount())
    {
        return false;
    }
    loop = m_loops->GetAt(m_index++);
    return true;
}

CEnumEdgeUseFace::~CEnumEdgeUseFace()
{
    delete m_uses;
}

void CEnumEdgeUseFace::Reset()
{
    m_loops.Reset();
    delete m_uses;
    m_uses = nullptr;
    m_ended = false;
}

bool CEnumEdgeUseFace::Next(CEdgeUse*& use, bool /*forward*/)
{
    // An exhausted or empty loop hands on to the next one, so false only ever means the
    // end of the face.
    while (!m_ended)
    {
        if (m_uses == nullptr)
        {
            CLoop* loop = nullptr;
            if (!m_loops.Next(loop))
            {
                // The end is remembered, so further calls keep returning false until Reset rewinds
                // the loops and drops the nested enumerator.
                m_ended = true;
                break;
            }
            m_uses = new CEnumEdgeUseLoop(loop);
        }
        if (m_uses->NextEdgeUse(use))
        {
            return true;
        }
        delete m_uses;
        m_uses = nullptr;
    }
    return false;
}

bool CEnumEdgeFace::Next(CEdge*& edge)
{
    CEdgeUse* use = nullptr;
    if (!m_uses.NextEdgeUse(use))
    {
        return false;
    }
    edge = use->GetEdge();
    return true;
}

bool CEnumVertexFace::Next(CVertex*& vertex)
{
    CEdgeUse* use = nullptr;
    if (!m_uses.NextEdgeUse(use))
    {
        return false;
    }
    vertex = use->GetStartVertex();
    return true;
}

} // namespace orlend::model
