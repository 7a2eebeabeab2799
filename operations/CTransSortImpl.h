#pragma once

// The common part of the transparency sort strategies: the eye, the view plane (through the
// eye, its normal the viewing direction), the near plane and the perspective flag, in the
// coordinates of the component drawn; the distance key of a point; and the drawing of the
// entities in the strategy's order.

#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>
#include <vector>

namespace orlend::render
{
class IModelView;
}

namespace orlend::model
{

class CDrawingElement;
class CFace;

// The eye and planes of a sort, in the coordinates of the component drawn.
struct SortViewFrame
{
    geometry::CPoint3d eye;
    geometry::CPlane3d viewPlane{0.0, 0.0, 1.0, 0.0};
    geometry::CPlane3d nearPlane{0.0, 0.0, 1.0, 0.0};
    bool perspective = false;
};

// The frame of the view's camera, brought through the inverse of the view's drawing
// transformation when it has one; false (frame unchanged) without a view definition.
bool GetSortViewFrame(render::IModelView* view, SortViewFrame& frame);

class CTransSortImpl
{
public:
    explicit CTransSortImpl(const SortViewFrame& frame) : m_frame(frame) {}
    CTransSortImpl(const CTransSortImpl&) = delete;
    CTransSortImpl& operator=(const CTransSortImpl&) = delete;
    virtual ~CTransSortImpl() = default;

    // Exactly one of the two is given: a face, or an instance, group or image.
    virtual void Add(CFace* face, CDrawingElement* element) = 0;
    // The entities added, in drawing order (farthest first).
    virtual std::vector<CDrawingElement*> GetEntities() = 0;
    // Draws the entities in drawing order into the view.
    virtual void Draw(render::IModelView* view);

    // In perspective the distance from the eye, else the distance from the view plane.
    double DistanceKey(const geometry::CPoint3d& point) const;
    const SortViewFrame& GetFrame() const { return m_frame; }

protected:
    SortViewFrame m_frame;
};

} // namespace orlend::model
