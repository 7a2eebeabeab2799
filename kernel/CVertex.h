#pragma once

// The point where edges meet. A vertex holds its position and the list of the edges that
// start or end at it, in the order they were attached; it owns neither the edges nor their
// list entries. Vertices are in no component's entity set and are written only as the
// references of the edges that use them: each edge read attaches itself again, so the edge
// list is never stored. A vertex lives while some edge uses it; the operations that detach
// the last edge erase it.
//
// The list holds at most 65535 edges (its count is 16 bits); a further edge is refused.

#include "geometry/CPoint3d.h"
#include "kernel/BlockPool.h"
#include "kernel/CEntity.h"
#include "kernel/CTopologyArray.h"

namespace orlend::geometry
{
class CPlane3d;
class CVector3d;
} // namespace orlend::geometry

namespace orlend::model
{

class CComponent;
class CEdge;
class CEdgeUse;
class CEnumEdgeArray;
class CEnumFaceVertex;
class CEnumLoopVertex;
class CFace;
class CLoop;
class IEntityIterator;

class CVertex : public CEntity
{
    ORLEND_DECLARE_SERIAL(CVertex)
    ORLEND_DECLARE_POOLED(CVertex)

public:
    // The edge list: the first four edges are held in the vertex itself (a vertex of a mesh
    // of quads or of a box has four or three), more in a heap array.
    using EdgeArray = CTopologyArray<CEdge, uint16_t, 4>;

    CVertex() = default;
    explicit CVertex(const geometry::CPoint3d& position) : m_position(position) {}
    // The entity part, the position and the same edge pointers; the faces around it lose
    // their cached bounds.
    CVertex(const CVertex& other);
    CVertex& operator=(const CVertex&) = delete;
    // Tells the live vertex octrees, so that none keeps the deleted vertex.
    ~CVertex() override;

    // The entity part, then the position (three doubles). The edge list is not stored.
    void Serialize(mfc::CArchive& archive) override;
    // Clears every listed edge's reference to this vertex, then erases the entity part.
    void Erase() override;
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CVertex(*this); }
    void Swap(CEntity* other) override;
    // The own parent, else the parent of the first listed edge that has one.
    CEntity* GetParent() const override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etVertex; }

    const geometry::CPoint3d& GetPosition() const { return m_position; }
    void SetPosition(const geometry::CPoint3d& position);
    // Empties the cached bounds of every face around the vertex.
    void InvalidateFaceBounds();

    // The index of GetEdgeAt is not range-tested; callers stay below GetEdgeCount.
    int32_t GetEdgeCount() const { return m_edges.GetCount(); }
    CEdge* GetEdgeAt(int32_t index) const { return m_edges.GetAt(index); }
    bool HasEdges() const { return !m_edges.IsEmpty(); }
    // The same for a vertex that may be null (0, null, false).
    static int32_t GetEdgeCount(const CVertex* vertex)
    {
        return vertex != nullptr ? vertex->GetEdgeCount() : 0;
    }
    static CEdge* GetEdgeAt(const CVertex* vertex, int32_t index)
    {
        return vertex != nullptr ? vertex->GetEdgeAt(index) : nullptr;
    }
    static bool HasEdges(const CVertex* vertex) { return vertex != nullptr && vertex->HasEdges(); }
    int32_t GetEdgeCapacity() const { return m_edges.GetCapacity(); }
    bool HasEdge(const CEdge* edge) const { return m_edges.Find(edge) >= 0; }
    bool IsFirstEdge(const CEdge* edge) const
    {
        return !m_edges.IsEmpty() && m_edges.GetAt(0) == edge;
    }
    // The first listed edge joining this vertex and the other one.
    CEdge* FindEdgeTo(const CVertex* other) const;
    // The first listed edge that is not the given one.
    CEdge* GetOtherEdge(const CEdge* edge) const;
    bool IsEndOf(const CEdge* edge) const;

    // Appends the edge; with splitCurve a curve running through here is first split between
    // its two edges, since a third edge joins. Duplicates are not refused (the check finds
    // them); false when the list is full and the edge was not added.
    bool AddEdge(CEdge* edge, bool splitCurve);
    // Removes the first occurrence, keeping the others' order; with mergeArcs two arcs of one
    // circle that now meet here end to start become one arc curve.
    void RemoveEdge(CEdge* edge, bool mergeArcs);
    // True when exactly two listed edges belong to a curve and it is the same curve; the
    // first two such edges are returned.
    bool IsCurveInterior(CEdge*& first, CEdge*& second) const;
    // Takes every listed edge out of its curve, releasing the curve's count once each.
    void DetachCurves();

    CEnumEdgeArray* NewEdgeEnumerator() const;
    CEnumLoopVertex* NewLoopEnumerator() const;
    CEnumFaceVertex* NewFaceEnumerator() const;
    int32_t GetLoopCount() const;
    int32_t GetFaceCount() const;
    CEdgeUse* FindEdgeUseInLoop(const CLoop* loop) const;
    CEdgeUse* FindEdgeUseOnFace(const CFace* face) const;
    bool IsUsedByFace(const CFace* face) const;

    // When the positions are equal within the tolerance, moves every edge of the other
    // vertex here (which erases it); otherwise changes nothing.
    void Merge(CVertex* other);
    // Erases a vertex without edges (true); heals a collinear vertex between two edges when
    // asked (the edge merge's result); false otherwise.
    bool RemoveIfRedundant(CComponent* component, bool healCollinear);

    // The direction in which the edges leave the vertex within the plane perpendicular to
    // normal; false when those directions are not all parallel or there is none.
    bool GetEdgeDirectionInPlane(const geometry::CVector3d& normal, geometry::CVector3d* out) const;

private:
    void CompactEdges();

    geometry::CPoint3d m_position;
    EdgeArray m_edges;
};

// ReadObject with the CVertex record.
CVertex* ArchiveReadVertex(mfc::CArchive& archive);

// 1 for fewer than three vertices, 2 when the first three define no plane, 3 at the first
// further vertex off that plane, 0 when all lie on it (the plane is returned).
int32_t TestVerticesCoplanar(IEntityIterator* vertices, geometry::CPlane3d* plane);

} // namespace orlend::model
