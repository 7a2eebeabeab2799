#pragma once

// A planar face bounded by one outer loop and any number of inner loops (holes). This is
// the face's data model as the topology walks it: the plane (its normal points to the front
// side), the loop array (entry 0 the outer loop; the face owns the loops), the reversed
// marker and the cached bounding box of the outer loop. The file form, the validity check,
// splitting and drawing belong to the face's own operations and are not part of this class
// yet: Serialize throws the not-supported exception rather than write a partial record.

#include "components/CDrawingElement.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"
#include "kernel/CTopologyArray.h"

namespace orlend::model
{

class CEdge;
class CEnumEdgeFace;
class CEnumEdgeUseFace;
class CEnumLoopArray;
class CEnumVertexFace;
class CLoop;

class CFace : public CDrawingElement
{
    ORLEND_DECLARE_SERIAL(CFace)

public:
    // Plane (0, 0, 1, 0), no loops.
    CFace();
    // The loop becomes the outer loop; the plane is reversed when the loop does not run
    // counter-clockwise about it.
    CFace(const geometry::CPlane3d& plane, CLoop* outer);
    // One outer loop built from an ordered edge array.
    CFace(int32_t count, CEdge* const* edges, const geometry::CPlane3d& plane);
    // The same loop pointers (not copies); empty bounds.
    CFace(const CFace& other);
    CFace& operator=(const CFace&) = delete;
    ~CFace() override = default;

    void Serialize(mfc::CArchive& archive) override;
    // Erases the loops (and so their rings), then the drawing-element part.
    void Erase() override;
    bool CollectDependents(CEntitySet& set) override;
    void Transform(const geometry::CTransformation& transformation) override;
    CEntity* Clone() const override { return new CFace(*this); }
    void Swap(CEntity* other) override;
    int32_t GetEntityType() const override { return etFace; }
    void GetTransformedBounds(const geometry::CTransformation& transformation,
                              geometry::CBoundingBox3d& box) const override;
    void GetBounds(geometry::CBoundingBox3d& box) const override;

    int32_t GetLoopCount() const { return m_loops.GetCount(); }
    // Null out of range.
    CLoop* GetLoopAt(int32_t index) const
    {
        return index >= 0 && index < m_loops.GetCount() ? m_loops.GetAt(index) : nullptr;
    }
    CLoop* GetOuterLoop() const { return GetLoopAt(0); }
    bool HasLoop(const CLoop* loop) const { return m_loops.Find(loop) >= 0; }
    const CTopologyArray<CLoop>& GetLoops() const { return m_loops; }
    void SetOuterLoop(CLoop* loop);
    // Appends an inner loop: clears its outer flag and reverses it when it runs
    // counter-clockwise. False when the array is full.
    bool AddLoop(CLoop* loop);
    void RemoveLoop(CLoop* loop, bool erase);
    int32_t GetEdgeUseCount() const;

    const geometry::CPlane3d& GetPlane() const { return m_plane; }
    geometry::CVector3d GetNormal() const { return m_plane.GetNormal(); }
    void SetPlane(const geometry::CPlane3d& plane);
    void ReversePlane();
    // Negates the plane, toggles the reversed marker, reverses every loop and tells the
    // back references (event 7).
    void Reverse();
    bool IsReversedSide() const { return m_reversedSide; }
    // 1 when |a| is the largest normal component, else 2 when |b| >= |c|, else 0.
    int32_t GetProjectionAxis() const;
    // The point classification of the face's loops: outside the outer loop or inside a
    // hole is outside.
    int32_t ClassifyPoint(const geometry::CPoint3d& point, double tolerance) const;

    // The cached box of the outer loop's positions, computed when empty.
    const geometry::CBoundingBox3d& GetCachedBoundingBox() const;
    void InvalidateBounds() { m_bounds.SetEmpty(); }

    CEnumLoopArray* NewLoopEnumerator() const;
    CEnumEdgeUseFace* NewEdgeUseEnumerator() const;
    CEnumEdgeFace* NewEdgeEnumerator() const;
    CEnumVertexFace* NewVertexEnumerator() const;

private:
    geometry::CPlane3d m_plane{0.0, 0.0, 1.0, 0.0};
    CTopologyArray<CLoop> m_loops;
    bool m_reversedSide = false;
    mutable geometry::CBoundingBox3d m_bounds;
};

} // namespace orlend::model
