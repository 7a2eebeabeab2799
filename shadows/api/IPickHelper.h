#pragma once

// One pick in a model view, as drawing elements see it. The view walks the model as when
// drawing, but each element receives the pick helper and asks it whether its points,
// segments, lines and boxes fall inside the pick volume; an element that is hit reports
// itself with AddHit. The helper keeps the traversal's transformation and instance stacks
// (pushes pair with pops within the element's call), the pick ray and the hits.
//
// Test results: 0 miss, 1 hit (bit 0), 2 the geometry is cut away by the section planes
// (callers treat it as a miss and look no further).

#include "render/api/IDrawingBase.h"

namespace orlend::geometry
{
class CBoundingBox3d;
class CLine3d;
class CLineInterval;
} // namespace orlend::geometry

namespace orlend::model
{
class CDrawingElement;
class CEntity;
} // namespace orlend::model

namespace orlend::render
{
class IModelView;
}

namespace orlend::shadows
{

// Pick modes (GetPickMode).
enum PickMode : int32_t
{
    kPickUnset = 0,
    kPickPoint = 1,
    kPickWindow = 2,
    kPickCrossing = 3,
    kPickSelectAll = 4,
};

// Hit kinds stored with hits added with the current kind (section planes).
enum PickHitKind : int32_t
{
    kHitOrdinary = 0,
    kHitBorder = 1,
    kHitInterior = 2,
};

class IPickHelper : public virtual render::IDrawingBase
{
public:
    ~IPickHelper() override = default;

    // The inherited PushTransform and PopTransform push an instance transformation (the GL
    // flag is ignored) and carry the pick ray into the new coordinates; the other drawing
    // context operations are those of the view's drawing base.

    // PickMode.
    virtual int GetPickMode() const = 0;
    virtual bool IsRectanglePick() const = 0;
    // A flag drawing elements keep during a pick; the helper does not use it.
    virtual bool GetClientFlag() const = 0;
    virtual void SetClientFlag(bool flag) = 0;
    // The pick ray in model coordinates, and in the current coordinates.
    virtual const geometry::CLine3d& GetWorldPickRay() const = 0;
    virtual const geometry::CLine3d& GetPickRay() const = 0;

    // Tests against the pick volume (the view's current geometry filter) and the section
    // clip set. TestLine takes a line with start and end parameters, either of which may be
    // infinite (at or beyond -1e30 / 1e30).
    virtual int TestLine(const geometry::CLineInterval& line) = 0;
    virtual int TestSegment(const geometry::CPoint3d& start, const geometry::CPoint3d& end) = 0;
    // Whether the box can contain a hit.
    virtual bool TestBox(const geometry::CBoundingBox3d& box) = 0;
    // 0 without a pick volume, 2 when the clip set cuts the point away, else the volume's
    // point test.
    virtual int TestPoint(const geometry::CPoint3d& point) = 0;

    // The element's own shown-in-view test with the helper's view.
    virtual bool IsShownInView(const model::CDrawingElement* element) = 0;
    virtual render::IModelView* GetView() const = 0;
    // The instance stack of the traversal (the pick path).
    virtual void PushInstance(model::CEntity* instance) = 0;
    virtual void PopInstance() = 0;
    // False for finders that test an instance's box corners instead of its definition.
    virtual bool DescendIntoInstances() const = 0;
    virtual bool GetSecondaryFlag() const = 0;
    // While false, soft edges are pickable only inside a transformation and by window.
    virtual bool GetEdgeFlagOverride() const = 0;
    virtual void SetEdgeFlagOverride(bool ignoresDisplayFilter) = 0;

    // Records a hit with the current instance path. ignoreDepthRange keeps a hit outside the
    // near and far range; useCurrentHitKind stores the kind last set with SetHitKind.
    virtual void AddHit(model::CEntity* entity, bool ignoreDepthRange, bool useCurrentHitKind) = 0;
    virtual void SetHitKind(int kind) = 0;
    // A value drawing elements keep during a pick.
    virtual int GetClientValue() const = 0;
    virtual void SetClientValue(int value) = 0;
    // Unsigned distance of the point from a plane (0 to 5) of the pick volume; 0.001 when
    // there is no such plane.
    virtual double DistanceToVolumePlane(const geometry::CPoint3d& point, int plane) const = 0;
    // The four aperture corners on the near plane in the current coordinates: (x min, y max),
    // (x max, y max), (x min, y min), (x max, y min), screen y growing downwards.
    virtual void GetApertureCorners(geometry::CPoint3d corners[4]) const = 0;

    // What component, edge and face picking asks of the helper beyond the operations above.
    virtual bool IsPickingInsideDefinition() const = 0;
    virtual bool AcceptsNearHits() const = 0;
    // The element's visible-in-view test with the helper's view.
    virtual bool IsVisible(const model::CDrawingElement* element) = 0;
    // Tests the segment (after section clipping) and records a hit for the element when it
    // passes; the TestSegment result.
    virtual int PickSegment(model::CEntity* element, const geometry::CPoint3d& start,
                            const geometry::CPoint3d& end) = 0;
};

} // namespace orlend::shadows
