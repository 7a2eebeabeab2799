#pragma once

// The enumerators of the topology. Five small interfaces walk edge uses, edges, vertices,
// loops and faces; each entity that can be walked creates the members that belong to it
// (CEdge::NewFaceEnumerator, CVertex::NewEdgeEnumerator ...), and the caller deletes them.
//
// Contract: a new enumerator stands before its first element; Next stores the next element
// and answers true, or answers false at the end (and keeps answering false until Reset).
// Enumerators do not own what they yield.
//
// Live walkers (the edge-use ring of an edge, a vertex's edge array) read the topology at
// every step; snapshot walkers (the loops and faces around a vertex) collect once at
// creation and do not see later changes.

#include "components/CEntitySet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orlend::model
{

class CEdge;
class CEdgeUse;
class CFace;
class CLoop;
class CVertex;
class CEntity;

class CEnumEdgeUse
{
public:
    virtual ~CEnumEdgeUse() = default;
    virtual void Reset() = 0;
    // forward serves the loop's walker; the others ignore it.
    virtual bool Next(CEdgeUse*& use, bool forward) = 0;
    virtual bool NextEdgeUse(CEdgeUse*& use) = 0;
};

class CEnumEdge
{
public:
    virtual ~CEnumEdge() = default;
    virtual void Reset() = 0;
    virtual bool Next(CEdge*& edge) = 0;
};

// Usable by itself as the empty vertex enumerator.
class CEnumVertex
{
public:
    virtual ~CEnumVertex() = default;
    virtual void Reset() {}
    virtual bool Next(CVertex*& /*vertex*/) { return false; }
};

class CEnumLoop
{
public:
    virtual ~CEnumLoop() = default;
    virtual void Reset() = 0;
    virtual bool Next(CLoop*& loop) = 0;
};

class CEnumFace
{
public:
    virtual ~CEnumFace() = default;
    virtual void Reset() = 0;
    virtual bool Next(CFace*& face) = 0;
};

// The uses along an edge: its first use, then each use's partner until the ring comes back
// to the first. The ring must keep that first use while the walk runs.
class CEnumEdgeUseEdge : public CEnumEdgeUse
{
public:
    explicit CEnumEdgeUseEdge(const CEdge* edge);
    void Reset() override { m_current = nullptr; }
    bool Next(CEdgeUse*& use, bool forward) override;
    bool NextEdgeUse(CEdgeUse*& use) override;

private:
    CEdgeUse* m_first;
    CEdgeUse* m_current = nullptr;
    bool m_done = false;
};

// The loop of each use along the edge, once per use (null for a use without loop).
class CEnumLoopEdge : public CEnumLoop
{
public:
    explicit CEnumLoopEdge(const CEdge* edge) : m_uses(edge) {}
    void Reset() override { m_uses.Reset(); }
    bool Next(CLoop*& loop) override;

private:
    CEnumEdgeUseEdge m_uses;
};

// The face of each use along the edge, once per use (null for a use without loop).
class CEnumFaceEdge : public CEnumFace
{
public:
    explicit CEnumFaceEdge(const CEdge* edge) : m_uses(edge) {}
    void Reset() override { m_uses.Reset(); }
    bool Next(CFace*& face) override;

private:
    CEnumEdgeUseEdge m_uses;
};

// A vertex's edges in list order, reading the current count at every step: edges appended
// during the walk are visited, a removal skips the entry after it.
class CEnumEdgeArray : public CEnumEdge
{
public:
    explicit CEnumEdgeArray(const CVertex* vertex) : m_vertex(vertex) {}
    void Reset() override { m_index = 0; }
    bool Next(CEdge*& edge) override;

private:
    const CVertex* m_vertex;
    int32_t m_index = 0;
};

// The distinct loops around a vertex in order of first appearance (edges in list order,
// uses in ring order), collected at creation.
class CEnumLoopVertex : public CEnumLoop
{
public:
    explicit CEnumLoopVertex(const CVertex* vertex);
    void Reset() override { m_cursor = 0; }
    bool Next(CLoop*& loop) override;
    int32_t GetCount() const { return static_cast<int32_t>(m_loops.size()); }

private:
    std::vector<CLoop*> m_loops;
    size_t m_cursor = 0;
};

// The distinct faces around a vertex, collected like the loops.
class CEnumFaceVertex : public CEnumFace
{
public:
    explicit CEnumFaceVertex(const CVertex* vertex);
    void Reset() override { m_cursor = 0; }
    bool Next(CFace*& face) override;
    int32_t GetCount() const { return static_cast<int32_t>(m_faces.size()); }

private:
    std::vector<CFace*> m_faces;
    size_t m_cursor = 0;
};

// The members of an entity set in the set's order: each a vertex, or null for a member that
// is not one.
class CEnumVertexSet : public CEnumVertex
{
public:
    explicit CEnumVertexSet(const CEntitySet* set);
    void Reset() override;
    bool Next(CVertex*& vertex) override;

private:
    const CEntitySet* m_set;
    CEntitySet::Entities::const_iterator m_cursor;
};

} // namespace orlend::model
