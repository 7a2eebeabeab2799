// The view's zoom extents: the view extents finder fits the camera to the given entities
// (the visible model without any), or, for a camera with an image shift, the shift is set
// so that their camera-space extents fill the image.

#include "components/CEntitySet.h"
#include "geometry/CBoundingBox2d.h"
#include "geometry/CBoundingBox3d.h"
#include "model/IEntityContainer.h"
#include "render/CMorrelView.h"
#include "shadows/picking/CViewExtentsFinder.h"

#include <algorithm>
#include <memory>

namespace orlend::render
{

namespace
{
// Room left around the extents in an image-shift fit.
constexpr double kImageShiftMargin = 1.05;
} // namespace

void CMorrelView::ZoomExtents(const model::CEntitySet* entities,
                              const geometry::CBoundingBox3d* bounds)
{
    BeginCameraChange();
    const int drawMode = GetDrawMode();
    SetDrawMode(4);
    {
        shadows::CViewExtentsFinder finder(this);
        if (bounds != nullptr)
        {
            finder.ExtraBox() = *bounds;
        }
        std::unique_ptr<model::IEntityIterator> iterator;
        if (entities != nullptr)
        {
            iterator.reset(const_cast<model::CEntitySet*>(entities)->CreateIterator());
        }
        if (m_viewDefinition.GetCamera().HasImageShift())
        {
            geometry::CBoundingBox2d extents;
            double left = 0.0;
            double right = 0.0;
            double bottom = 0.0;
            double top = 0.0;
            m_viewDefinition.GetNearPlaneExtents(left, right, bottom, top, false);
            if (finder.ComputeExtents(extents, iterator.get()) && !extents.x.IsEmpty() &&
                right - left > 0.0 && top - bottom > 0.0)
            {
                const double w =
                    std::max(0.0, extents.x.GetMax() - extents.x.GetMin()) / (right - left);
                const double h =
                    std::max(0.0, extents.y.GetMax() - extents.y.GetMin()) / (top - bottom);
                m_viewDefinition.SetImageShift(
                    true, std::max(w, h) * kImageShiftMargin,
                    (extents.x.GetMin() + extents.x.GetMax()) / (right - left),
                    (extents.y.GetMin() + extents.y.GetMax()) / (top - bottom));
            }
        }
        else
        {
            finder.ZoomExtents(iterator.get());
        }
    }
    SetDrawMode(drawMode);
    StoreCamera();
    EndCameraChange(0);
    Invalidate(false);
}

} // namespace orlend::render
