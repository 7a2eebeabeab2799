#pragma once

// The straight segment between two vertices, and a drawing element of its component. An
// edge holds its vertices (not owned; they list the edge in turn), the curve it belongs to
// (not owned), which way it runs along that curve (worked out on first use), and one member
// of the ring of edge uses along it (the uses own the ring and set this field). Flag bits of
// the drawing element that edges give a meaning: 0 hidden, 3 soft, 4 smooth, 5 locked,
// 6 highlighted.

#include "components/CDrawingElement.h"
#include "geometry/CLine3d.h"
#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "kernel/BlockPool.h"

#include <vector>

namespace orlend::geometry
{
class CPlane3d;
}

namespace orlend::appearance
{
class CRenderingOptions;
}

namespace orlend::render
{
class IDrawingBase;
}

namespace orlend::model
{

class CArcCurve;
class CComponent;
class CCurve;
class CEdgeUse;
class CEnumEdgeUseEdge;
class CEnumFaceEdge;
class CEnumLoopEdge;
class CFace;
class CLoop;
class CVertex;

// What an edge offers as a line.
class ILineProvider
{
public:
    virtual ~ILineProvider() = default;
    virtual geometry::CLine3d GetLine() const = 0;
};

class CEdge : public CDrawingElement, public ILineProvider
{
    ORLEND_DECLARE_SERIAL(CEdge)
    ORLEND_DECLARE_POOLED(CEdge)

public:
    CEdge() = default;
    // Adds itself to the start vertex and then to the end vertex (each when not null); with
    // splitCurve a curve running through either vertex is split there.
    CEdge(CVertex* start, CVertex* end, bool splitCurve);
    // The same pointers; neither the vertices nor the ring of uses are told.
    CEdge(const CEdge& other);
    CEdge& operator=(const CEdge&) = delete;
    ~CEdge() override;

    // The drawing-element part, then start vertex, end vertex and curve as object
    // references. Reading attaches the edge to its vertices and enters its curve in the
    // curve load list; a vertex whose list is full fails the load (cause 1).
    void Serialize(mfc::CArchive& archive) override;
    void Erase() override;
    bool CollectDependents(CEntitySet& set) override;
    // The vertices move by themselves; the faces along the edge lose their cached bounds.
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CEdge(*this); }
    void Swap(CEntity* other) override;
    int32_t CheckValidity(int32_t mode, ValidityResultMap* results) override;
    int32_t GetEntityType() const override { return etEdge; }
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    void GetBounds(geometry::CBoundingBox3d& box) const override;

    // The line through the start towards the end; the +z line through the origin when a
    // vertex is missing.
    geometry::CLine3d GetLine() const override;

    CVertex* GetStartVertex() const { return m_start; }
    CVertex* GetEndVertex() const { return m_end; }
    CVertex* GetVertex(bool atEnd) const { return atEnd ? m_end : m_start; }
    CVertex* GetOppositeVertex(bool atEnd) const { return atEnd ? m_start : m_end; }
    geometry::CPoint3d GetStartPosition() const;
    geometry::CPoint3d GetEndPosition() const;
    // The end vertex for the start vertex, else the start vertex (the argument is not
    // tested).
    CVertex* GetOtherVertex(const CVertex* vertex) const
    {
        return vertex == m_start ? m_end : m_start;
    }
    bool HasVertex(const CVertex* vertex) const { return vertex == m_start || vertex == m_end; }
    CVertex* GetCommonVertex(const CEdge* other) const;
    // Moves the edge's end to another vertex: detaches from the old one (with arc merging,
    // erasing it when it is left without edges) and attaches to the new one. False when the
    // new vertex's list is full (the edge then has no vertex at that end).
    bool SetStartVertex(CVertex* vertex, bool splitCurve);
    bool SetEndVertex(CVertex* vertex, bool splitCurve);
    bool ReplaceVertex(CVertex* oldVertex, CVertex* newVertex);
    // Nulls the ends equal to the vertex, nothing else (a vertex's erasure uses it).
    void DetachVertex(const CVertex* vertex);

    double GetLength() const;
    geometry::CPoint3d GetMidpoint() const;
    bool IsPointOnEdge(const geometry::CPoint3d& point) const;

    CEdgeUse* GetFirstEdgeUse() const { return m_firstUse; }
    bool HasEdgeUses() const { return m_firstUse != nullptr; }
    void SetFirstEdgeUse(CEdgeUse* use);
    // The uses of the ring, counted without passing the first use twice.
    int32_t GetUseCount() const;
    CEdgeUse* FindEdgeUseInLoop(const CLoop* loop) const;
    bool IsUsedByLoop(const CLoop* loop) const { return FindEdgeUseInLoop(loop) != nullptr; }
    CEdgeUse* FindEdgeUseOnFace(const CFace* face) const;
    bool IsUsedByFace(const CFace* face) const { return FindEdgeUseOnFace(face) != nullptr; }
    CLoop* FindLoopOnFace(const CFace* face) const;
    bool IsFirstFace(const CFace* face) const;
    CFace* FindCommonFace(const CEdge* other) const;
    bool FindCoplanarFaces(CFace*& face1, CFace*& face2, bool sameOrientation) const;
    int32_t CountUsesInPlane(const geometry::CPlane3d& plane) const;
    // Erases uses until the edge has none.
    void EraseEdgeUses();
    CEnumEdgeUseEdge* NewEdgeUseEnumerator() const;
    CEnumLoopEdge* NewLoopEnumerator() const;
    CEnumFaceEdge* NewFaceEnumerator() const;

    // The flag bits; with rendering options whose soft-edge (smooth-edge) switch is off no
    // edge counts as soft (smooth).
    bool IsSoft(const appearance::CRenderingOptions* options = nullptr) const;
    bool IsSmooth(const appearance::CRenderingOptions* options = nullptr) const;
    void SetSoftAndSmooth(bool soft, bool smooth);

    CCurve* GetCurve() const { return m_curveAside ? FindAsideCurve() : nullptr; }
    // Joins the curve (or none): notifies back references (event 5), resets the orientation
    // and raises the new curve's count. The old curve's count is the caller's to release.
    void SetCurve(CCurve* curve);
    // 0 unknown, 1 with the curve, 2 against it; asked of the curve on first use.
    int32_t GetCurveOrientation();
    bool IsReversedInCurve() { return GetCurveOrientation() == 2; }
    void ResetCurveOrientation() { m_curveOrientation = 0; }
    CArcCurve* GetArcCurve() const;
    // Clears the curve and the orientation, nothing else (a curve dissolved after a load).
    void ClearCurveOnLoad()
    {
        StoreCurveLink(nullptr);
        m_curveOrientation = 0;
    }
    // Dissolves the whole curve the edge belongs to; its edges become plain edges.
    void DetachCurve();
    int32_t GetCurveEdges(std::vector<CEdge*>& edges) const;
    CEdge* GetCurveFirstEdge() const;
    CEdge* GetCurveLastEdge() const;
    bool IsFirstInCurve() const { return m_curveAside && GetCurveFirstEdge() == this; }
    bool IsLastInCurve() const { return m_curveAside && GetCurveLastEdge() == this; }
    // Sets the curve's straight-edge flag when it is clear.
    void MarkCurveFlag();
    // The curve's key point that lies on this edge and is not one of its ends: 1 the mid
    // point of an open curve, 2 to 5 the first of the quadrant points of a closed one; 0
    // (point untouched) when there is none.
    int32_t GetCurveKeyPoint(geometry::CPoint3d& point) const;
    // The direction of the edge (the arc's tangent there for an arc drawn as an arc),
    // reversed when the point is the edge's end (for an arc, the curve's end).
    geometry::CVector3d GetDirectionFrom(const geometry::CPoint3d& point) const;
    bool HasFreeEnd() const;
    // Moves the free end (the end vertex when only this edge meets it, else the start
    // vertex when only this edge meets that) to the given distance from the other end,
    // along the edge. Answers the moved vertex, or null when neither end is free.
    CVertex* SetLengthAtFreeEnd(double length);

    // Topology changes around the edge.
    //
    // Splits the edge at a vertex on it (not one of its ends); the new second part (not in
    // any component), or null when nothing was done. The uses, the curve and the
    // appearance follow.
    CEdge* Split(CVertex* vertex);
    // Splits at the vertex without testing where it lies, adds the new part to the owner
    // component and merges either part with an edge that already joins the same vertices.
    CEdge* SplitAt(CVertex* vertex);
    // Equal parts from the start, the new ones added to the owner component (and listed).
    // An edge of a circular arc curve divides the whole arc into count sub-arcs, when it is
    // the curve's last edge: the old edges give way to the sub-arcs' edges (all listed), and
    // the loops along the curve take the new edges in their place.
    void Divide(int32_t count, std::vector<CEdge*>* edges);
    // Absorbs an edge that joins the same two vertices: its uses (loops split or merged
    // where they meet on one face), visibility and curve place. The caller erases it.
    void MergeWith(CEdge* other, CComponent* component);
    // Absorbs a plain neighbour that continues it through a vertex where only the two meet;
    // the neighbour is erased with healing.
    bool MergeCollinear(CEdge* other, CVertex* shared, CComponent* component, bool heal);
    // Erases the edge from the component after merging or splitting the faces along it,
    // removing its holes and the faces it bounds, and healing its vertices. False, with the
    // edge kept on that layer, while a face on a hidden layer still uses it.
    bool EraseAndHeal(CComponent* component, bool sameOrientation, bool healVertices);
    bool EraseFrom(CComponent* component) override { return EraseAndHeal(component, true, true); }
    void InheritMaterial(const CEdge* other);
    void InheritLayer(const CEdge* other);
    // Removes every inner loop that runs along the edge.
    void RemoveInnerLoops();

    // Drawing and picking in a model view (EdgeDrawing.cpp). Draw chooses the drawing mode:
    // 1 plain line only, 2 styled drawing only, 3 plain line then styled drawing.
    void Draw(render::IModelView* view) override;
    bool IsShownInView(render::IModelView* view) override;
    void GetVisibleColor(utils::CColor& color, render::IModelView* view);
    int32_t Pick(shadows::IPickHelper* helper) override;
    bool IntersectRay(const geometry::CLineInterval& ray, double scale, geometry::CPoint3d& hit,
                      CInstancePath* path, bool visibleOnly) override;
    bool GetDepthRange(shadows::IPickHelper* helper, double& nearDistance,
                       double& farDistance) override;
    void DrawSegment(render::IModelView* view, int mode);
    void DrawSegmentInView(render::IModelView* view, geometry::CPoint3d start,
                           geometry::CPoint3d end, int mode);
    void DrawStyledSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                           double width, render::IModelView* view, int style, bool highlight,
                           bool locked, bool inHighlightedPath);
    void DrawEffectSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                           double width, render::IModelView* view);
    void DrawJitteredSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end,
                             double width, render::IModelView* view);
    void ExtendEnds(geometry::CPoint3d& start, geometry::CPoint3d& end, render::IModelView* view);
    // A silhouette: the faces along the edge turn opposite sides to the viewer (the
    // directions of the view's drawing base, or of the given one).
    bool IsProfile(render::IModelView* view, render::IDrawingBase* base = nullptr);
    bool FacesOneSide(const geometry::CVector3d& direction) const;
    bool IsDrawable(render::IModelView* view);

    int16_t GetShadowCount() const { return m_shadowCount; }
    void SetShadowCount(int16_t count) { m_shadowCount = count; }

private:
    // Divide of an arc curve's edges, through the owner component's vertex octree.
    void DivideArcCurve(CArcCurve* curve, int32_t count, std::vector<CEdge*>* edges);
    // Every edge of other's arc curve joins this edge's arc curve, when the two are different
    // curves on one circle; false otherwise.
    bool JoinCurveOf(CEdge* other);
    bool AttachToVertices(bool splitCurve);
    // Takes the edge out of its vertices' edge lists.
    void DetachFromVertices();
    // The split itself; intoComponent adds the new part to the owner component and leaves
    // the old end with arc merging.
    CEdge* SplitHere(CVertex* vertex, bool intoComponent);
    // Splits or merges the loops of one face that meet along the edge.
    void HealUses(CComponent* component);

    // The curve link: most edges of a model are on no curve, so the curve is kept outside
    // the edge, in a table keyed by it, and m_curveAside tells whether the edge has an entry.
    CCurve* FindAsideCurve() const;
    // Stores the curve (null: none) without marking the edge changed.
    void StoreCurveLink(CCurve* curve);

    CVertex* m_start = nullptr;
    CVertex* m_end = nullptr;
    CEdgeUse* m_firstUse = nullptr;
    int32_t m_curveOrientation = 0;
    int16_t m_shadowCount = 0;
    bool m_curveAside = false;
};

// ReadObject with the CEdge record.
CEdge* ArchiveReadEdge(mfc::CArchive& archive);

// The two end positions of an edge (optionally transformed) with the edge.
class CEdgeSegment
{
public:
    CEdgeSegment() = default;
    explicit CEdgeSegment(const CEdge* edge,
                          const geometry::CTransformation* transformation = nullptr);
    void Refresh();
    geometry::CBoundingBox3d GetBoundingBox() const;

    geometry::CPoint3d m_start;
    geometry::CPoint3d m_end;
    const CEdge* m_edge = nullptr;
};

} // namespace orlend::model
