#pragma once

// A drawing context as the model's drawing and picking code sees it: a stack of
// transformations relative to the model (with the eye point and view direction carried into
// the current coordinates), a stack of geometry filters for selection, and the section clip
// set that cuts what is drawn. Views and pick helpers implement it; pushes and pops pair
// within the call that made them.

#include <memory>

namespace orlend::geometry
{
class CPoint3d;
class CTransformation;
class CVector3d;
class IGeomFilter;
} // namespace orlend::geometry

namespace orlend::model
{
class CSectionClipPlanes;
class CSectionPlane;
} // namespace orlend::model

namespace orlend::render
{

class IDrawingBase
{
public:
    virtual ~IDrawingBase() = default;

    // Pushes the transformation relative to the current one (and onto the clip set); when
    // applyToGL is set also pushes the GL model-view matrix and multiplies it on.
    virtual void PushTransform(const geometry::CTransformation& transform, bool applyToGL) = 0;
    // Undoes the last push (popping the GL matrix when applyToGL is set).
    virtual void PopTransform(bool applyToGL) = 0;
    // The transform stack is not empty.
    virtual bool HasTransform() const = 0;
    // The accumulated current transformation and its inverse (identity when none).
    virtual const geometry::CTransformation& GetTransform() const = 0;
    virtual const geometry::CTransformation& GetInverseTransform() const = 0;
    // The eye point and the view direction in the current coordinates ((0, 0, 0) and
    // (0, 0, 1) when unset); also called the eye position and the view direction.
    virtual geometry::CPoint3d GetOrigin() const = 0;
    virtual geometry::CVector3d GetNormal() const = 0;
    virtual void ResetOriginAndNormal(const geometry::CPoint3d& origin,
                                      const geometry::CVector3d& normal) = 0;

    // The top geometry filter, null when none.
    virtual geometry::IGeomFilter* GetGeometryFilter() const = 0;
    // Pops and deletes every filter.
    virtual void ClearGeometryFilters() = 0;
    // The stack owns the filter (which may be null); on a non-empty stack the pushed entry
    // combines a copy of the top with it, so a pop restores the previous filter.
    virtual void PushGeometryFilter(std::unique_ptr<geometry::IGeomFilter> filter) = 0;
    virtual void PopGeometryFilter() = 0;

    // The section clip set: a section plane is pushed before a pass that it cuts and popped
    // after it (also called adding a clip plane and removing the last clip entry).
    virtual void AddClipPlane(model::CSectionPlane* plane) = 0;
    virtual void RemoveClipPlane() = 0;
    // Suspends clipping (both the clip set's flag and the context's own); while set,
    // clipping passes everything.
    virtual void SetClippingSuspended(bool suspended) = 0;
    // The clip set; null when the context has none.
    virtual model::CSectionClipPlanes* GetClipSet() const = 0;
};

} // namespace orlend::render
