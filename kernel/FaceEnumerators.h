#pragma once

// The face members of the enumerator family (see TopologyEnumerators.h): loops in array
// order, and the edge uses, edges and vertices of every loop in turn. A loop without uses
// is skipped, so that false always means the end of the walk.

#include "kernel/CTopologyArray.h"
#include "kernel/TopologyEnumerators.h"

namespace orlend::model
{

class CEnumEdgeUseLoop;
class CFace;

class CEnumLoopArray : public CEnumLoop
{
public:
    explicit CEnumLoopArray(const CLoopArray* loops) : m_loops(loops) {}
    explicit CEnumLoopArray(const CFace* face);
    void Reset() override { m_index = 0; }
    bool Next(CLoop*& loop) override;

private:
    const CLoopArray* m_loops;
    int32_t m_index = 0;
};

class CEnumEdgeUseFace : public CEnumEdgeUse
{
public:
    explicit CEnumEdgeUseFace(const CFace* face) : m_loops(face) {}
    ~CEnumEdgeUseFace() override;
    CEnumEdgeUseFace(const CEnumEdgeUseFace&) = delete;
    CEnumEdgeUseFace& operator=(const CEnumEdgeUseFace&) = delete;
    void Reset() override;
    bool Next(CEdgeUse*& use, bool forward) override;
    bool NextEdgeUse(CEdgeUse*& use) override { return Next(use, true); }

private:
    CEnumLoopArray m_loops;
    CEnumEdgeUseLoop* m_uses = nullptr;
    bool m_ended = false;
};

class CEnumEdgeFace : public CEnumEdge
{
public:
    explicit CEnumEdgeFace(const CFace* face) : m_uses(face) {}
    void Reset() override { m_uses.Reset(); }
    bool Next(CEdge*& edge) override;

private:
    CEnumEdgeUseFace m_uses;
};

class CEnumVertexFace : public CEnumVertex
{
public:
    explicit CEnumVertexFace(const CFace* face) : m_uses(face) {}
    void Reset() override { m_uses.Reset(); }
    bool Next(CVertex*& vertex) override;

private:
    CEnumEdgeUseFace m_uses;
};

} // namespace orlend::model
