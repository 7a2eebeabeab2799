#pragma once

// A chain of edges drawn, picked and edited as one polyline, and the arc curve, whose chain
// approximates an arc or a full circle and which keeps the exact arc beside its edges. Each
// edge of the chain names its curve and caches which way it runs along it; the curve keeps
// its first and last edge and the number of edges naming it, and erases itself when that
// count falls from 1 to 0. The chain is not stored as a list: walks go from the first edge
// through the vertices, taking at each vertex the other edge of the same curve. Every walk
// is bounded by the edge count, so a corrupt chain that loops still ends.

#include "geometry/CArc3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CVector3d.h"
#include "kernel/CEntity.h"

#include <set>
#include <vector>

namespace orlend::model
{

class CEdge;
class COctree;
class CVertex;
class IEntityContainer;

class CCurve : public CEntity
{
    ORLEND_DECLARE_SERIAL(CCurve)

public:
    CCurve() = default;
    CCurve(const CCurve& other);
    CCurve& operator=(const CCurve&) = delete;
    ~CCurve() override = default;

    // The entity part, then by the save version: the straight-edge flag and the edge count
    // (4000 on), with the first and last edge before them for 3000. Reading by the stored
    // version: 4 flag and count, 3 first and last edge too, 2 the flag, 1 nothing, 0 two
    // edge references that are dropped.
    void Serialize(mfc::CArchive& archive) override;
    // Collects every edge of the chain as well.
    bool CollectDependents(CEntitySet& set) override;
    CEntity* Clone() const override { return new CCurve(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etCurve; }

    // 0 not in order, 1 the edge runs with the curve, 2 against it.
    virtual int32_t ComputeEdgeDirection(const CEdge* edge) const;
    virtual bool IsClosed(bool geometric) const;
    // The four points a quarter turn apart on the edges of a full circle.
    virtual bool GetQuadrantPoints(geometry::CPoint3d& /*p1*/, geometry::CPoint3d& /*p2*/,
                                   geometry::CPoint3d& /*p3*/, geometry::CPoint3d& /*p4*/) const
    {
        return false;
    }
    // Every face along the curve's edges lies in the arc's plane.
    virtual bool LiesInFacePlanes() const { return false; }
    virtual bool ReservedQuery() const { return false; }
    virtual void UpdateGeometry(bool /*allowFullMarker*/, bool /*radiusFromStart*/) {}
    // Bends an arc so that its chain of edges passes through the point.
    virtual void ReshapeThrough(const geometry::CPoint3d& /*point*/) {}
    // Resizes a full circle so that its edges pass through the point, measured along the
    // direction from the centre towards directionPoint.
    virtual void ResizeThrough(const geometry::CPoint3d& /*directionPoint*/,
                               const geometry::CPoint3d& /*point*/)
    {
    }
    // Drags the vertex (an end of the chain) to the position: the chain turns and scales
    // about its other end. The vertex's old position is written to oldPosition. A closed
    // curve does not move.
    virtual void MoveEnd(CVertex* vertex, geometry::CPoint3d& oldPosition,
                         const geometry::CPoint3d& position);
    virtual double GetLength() const;
    // The point of the edges halfway along an open arc.
    virtual bool GetMidPoint(geometry::CPoint3d& /*point*/) const { return false; }
    virtual bool IsPointOnCurve(const geometry::CPoint3d& /*point*/) const { return false; }
    virtual bool IsArc() const { return false; }
    // The plane z = 0 for a plain curve.
    virtual void GetPlane(geometry::CPlane3d& plane) const;
    // The normal of the least-squares plane through the vertices; +z when none fits.
    virtual void GetNormal(geometry::CVector3d& normal) const;
    // A new empty curve of the same kind and flag.
    virtual CCurve* CreateEmptyLike() const;

    CEdge* GetFirstEdge() const { return m_firstEdge; }
    CEdge* GetLastEdge() const { return m_lastEdge; }
    void SetFirstEdge(CEdge* edge) { m_firstEdge = edge; }
    void SetLastEdge(CEdge* edge) { m_lastEdge = edge; }
    int32_t GetEdgeCount() const { return m_edgeCount; }
    void SetEdgeCount(int32_t count) { m_edgeCount = count; }
    void AddEdgeRef();
    // Erases the curve when the count was 1.
    void ReleaseEdgeRef();
    bool HasStraightEdgeFlag() const { return m_straightEdges; }
    void SetStraightEdgeFlag(bool on);

    // The curve-start vertex of the first edge; the curve-end vertex of the last edge.
    CVertex* GetStartVertex() const;
    CVertex* GetEndVertex() const;
    // The first edge at the vertex, other than the given one, that names this curve.
    CEdge* FindOtherEdgeAt(const CVertex* vertex, const CEdge* edge) const;
    // The same when it is the only one; null for none or several.
    CEdge* FindUniqueOtherEdgeAt(const CVertex* vertex, const CEdge* edge) const;
    int32_t GetEdges(std::vector<CEdge*>& edges) const;
    int32_t GetVertices(std::vector<CVertex*>& vertices) const;
    int32_t CountChainEdges() const;
    // Every edge of this curve reachable from the vertex along edges of this curve; an
    // explicit stack, not recursion.
    int32_t CollectEdgesAt(CVertex* vertex, std::set<CEdge*>& edges) const;
    // At least two edges of this curve meet at the vertex where a hard edge of another
    // curve, or a hard edge towards an interior vertex of this curve, meets them too.
    bool IsBreakVertex(const CVertex* vertex) const;
    // The point is the curve's mid point or one of its quadrant points.
    bool IsKeyPoint(const geometry::CPoint3d& point) const;

    // Finds the first and last edge again from an edge of the chain.
    void RecomputeEnds(CEdge* edge);
    // Rebuilds the chain from an edge and expects count edges: the count found, 0 when the
    // chain does not hold exactly that many.
    int32_t RebuildChain(CEdge* edge, int32_t count);
    // Splits the curve at a vertex between its edges a and b.
    void SplitAtVertex(CVertex* vertex, CEdge* a, CEdge* b);
    // Repairs a curve whose edges do not form one simple chain: they are shared out among
    // new plain curves, one per simple chain, appended to curves (this curve erases itself
    // when its last edge leaves). False, with only the edge count set right, when the
    // edges already form one chain (or a ring) between the first and last edge.
    bool SplitIntoChains(std::vector<CCurve*>& curves);
    // Every edge of this curve in the component, and in the containers nested in it, is
    // marked changed and leaves the curve; the count is not released.
    void ClearFromEdges(IEntityContainer* component);
    // Every edge leaves the curve (back references hear event 5): those of the parent
    // container and those along the chain. Then the count becomes 0 and it erases itself.
    void Dissolve();
    // A new arc curve that takes over every edge when all vertices lie on the circle
    // through the first, middle and last vertex (this curve then erases itself); else this
    // curve.
    CCurve* ConvertToArc();

protected:
    // The curve's own tests after the protocol's opening; dissolved tells that a fix
    // dissolved (erased) the curve, which must not be touched afterwards.
    int32_t CheckCurve(int32_t mode, ValidityResultMap* results, bool& dissolved);
    // The edges of this curve at the vertex.
    int32_t CountEdgesAt(const CVertex* vertex) const;
    // Moves every vertex of the chain by the transformation (the curve's own geometry too).
    void TransformVertices(const std::vector<CVertex*>& vertices,
                           const geometry::CTransformation& transformation);

    // The curve-start vertex of an edge of this curve.
    CVertex* CurveStartOf(CEdge* edge) const;
    CVertex* CurveEndOf(CEdge* edge) const;

    CEdge* m_firstEdge = nullptr;
    CEdge* m_lastEdge = nullptr;
    int32_t m_edgeCount = 0;
    bool m_straightEdges = false;
};

class CArcCurve : public CCurve
{
    ORLEND_DECLARE_SERIAL(CArcCurve)

public:
    CArcCurve() = default;
    CArcCurve(const geometry::CPoint3d& center, const geometry::CVector3d& xAxis,
              const geometry::CVector3d& normal, double startAngle, double endAngle);
    CArcCurve(const CArcCurve& other) = default;
    CArcCurve& operator=(const CArcCurve&) = delete;
    ~CArcCurve() override = default;

    // The curve part, then the arc's 14 doubles; the y axis is read for stored versions
    // above 0 and made from the normal and x axis otherwise.
    void Serialize(mfc::CArchive& archive) override;
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CArcCurve(*this); }
    void Swap(CEntity* other) override;
    int32_t GetEntityType() const override { return etArcCurve; }

    // The CCurve check, then (outside mode 2, for a curve with edges not made by the open
    // undo operation) the ends, the radius and the plane against the edges.
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;

    int32_t ComputeEdgeDirection(const CEdge* edge) const override;
    bool IsClosed(bool geometric) const override { return m_arc.IsFullCircle(geometric); }
    bool GetQuadrantPoints(geometry::CPoint3d& p1, geometry::CPoint3d& p2, geometry::CPoint3d& p3,
                           geometry::CPoint3d& p4) const override;
    bool LiesInFacePlanes() const override;
    // Regenerates the arc from the chain's ends; an ellipse is worked on as the unit circle
    // it is the image of.
    void UpdateGeometry(bool allowFullMarker, bool radiusFromStart) override;
    // Both repeat until the edges pass through the target, at most kMaxFitRounds times, and
    // stop early when the radial projection onto the edges fails.
    void ReshapeThrough(const geometry::CPoint3d& point) override;
    void ResizeThrough(const geometry::CPoint3d& directionPoint,
                       const geometry::CPoint3d& point) override;
    // A full circle is resized, an interior vertex bends the arc through it; an end of an
    // open arc moves as on a plain curve.
    void MoveEnd(CVertex* vertex, geometry::CPoint3d& oldPosition,
                 const geometry::CPoint3d& position) override;
    double GetLength() const override;
    bool GetMidPoint(geometry::CPoint3d& point) const override;
    bool IsPointOnCurve(const geometry::CPoint3d& point) const override;
    bool IsArc() const override { return true; }
    void GetPlane(geometry::CPlane3d& plane) const override { plane = m_arc.GetPlane(); }
    void GetNormal(geometry::CVector3d& normal) const override { normal = m_arc.GetNormal(); }
    CCurve* CreateEmptyLike() const override;

    // Where the ray from the centre through the point (projected onto the arc's plane)
    // first crosses the chain of edges; false (out = the projected point) when the point
    // is the centre or the ray misses the edges.
    bool ProjectRadiallyOntoEdges(const geometry::CPoint3d& point, geometry::CPoint3d& out) const;

    static constexpr int32_t kMaxFitRounds = 100;

    const geometry::CArc3d& GetArc() const { return m_arc; }
    void SetArc(const geometry::CArc3d& arc) { m_arc = arc; }

    // A new arc curve over [a, b] of this arc with count edges between the octree's vertices,
    // each edge added to the container; null when the two end points coincide.
    CArcCurve* CreateSubArc(double a, double b, int32_t count, IEntityContainer* component,
                            COctree& octree) const;

private:
    // Sets the first count vertices to the arc's points from the start angle on, step apart.
    void PlaceVertices(const std::vector<CVertex*>& vertices, size_t count, double step);

    geometry::CArc3d m_arc;
};

// The curve is an arc curve whose circle is circular.
bool IsCircularArcCurve(const CCurve* curve);

} // namespace orlend::model
