// Where a background picture lies in the view: the placement area, the map into it, the
// view's bounds and the camera's image shift.

#include "appearance/CBackgroundImage.h"
#include "appearance/CDib.h"
#include "scenes/CCamera.h"
#include "scenes/CViewDefinition.h"

#include <cmath>

namespace orlend::model
{

void CBackgroundImage::GetPictureSize(int32_t& width, int32_t& height, bool& full) const
{
    full = m_source.m_fullImage != nullptr;
    width = m_source.m_width;
    height = m_source.m_height;
    // The recorded size wins while the full image is held. A reduced image replaces it only when
    // it is the sole image, and with no image at all the recorded size is still what comes back,
    // possibly 0.
    if (!full && m_source.m_reducedImage != nullptr)
    {
        width = m_source.m_reducedImage->GetWidth();
        height = m_source.m_reducedImage->GetHeight();
    }
}

double CBackgroundImage::GetPictureAspect() const
{
    int32_t width = 0;
    int32_t height = 0;
    bool full = false;
    GetPictureSize(width, height, full);
    // A height of 0 gives a square picture, which keeps this division and the placement built on
    // it finite.
    return height == 0 ? 1.0 : static_cast<double>(width) / height;
}

double CBackgroundImage::GetAspectRatio() const
{
    // The area is centred on the view centre, so it must reach the picture's far edge on both
    // sides: each axis grows by twice the offset. With r = 1.5 and offset (0.25, -0.5) it is 2
    // wide and 2 high, an aspect of 1.
    return (GetPictureAspect() + 2.0 * std::fabs(m_offset.x)) / (2.0 * std::fabs(m_offset.y) + 1.0);
}

PlacementTransform CBackgroundImage::GetPlacementTransform() const
{
    const double dx = m_offset.x;
    const double dy = m_offset.y;
    const double aspect = GetAspectRatio();
    PlacementTransform transform;
    transform.scale = 1.0 / (2.0 * std::fabs(dy) + 1.0);
    // Only a negative offset leaves spare room to the left of or below the picture, so only then
    // is the corner moved by it. With r = 1.5 and offset (0.25, -0.5), scale is 0.5, tx is -0.5
    // and ty is 0, which puts the view centre (1, 0) on the origin.
    transform.tx = (dx < 0.0 ? 2.0 * std::fabs(dx) * transform.scale : 0.0) - aspect / 2.0;
    transform.ty = (dy < 0.0 ? 2.0 * std::fabs(dy) * transform.scale : 0.0) - 0.5;
    return transform;
}

void CBackgroundImage::GetViewPlacement(double viewAspect, double& scale, double& shiftX,
                                        double& shiftY) const
{
    const double r = GetPictureAspect();
    const double aspect = GetAspectRatio();
    const PlacementTransform transform = GetPlacementTransform();
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    transform.Apply(0.0, 0.0, x0, y0);
    transform.Apply(r, 1.0, x1, y1);
    transform.Apply(r / 2.0, 0.5, cx, cy);
    const double height = y1 - y0;
    const double width = x1 - x0;
    const double e = viewAspect;
    // The view holds the whole area: it is 1 high and e wide when the area is narrower, else
    // aspect wide and aspect / e high. Scale is the picture's share of the view's height when e >=
    // r, else of its width. Shifts are the picture centre in half view sizes, hence the factor 2.
    if (aspect <= e)
    {
        scale = e >= r ? height : width / e;
        shiftX = 2.0 * cx / e;
        shiftY = 2.0 * cy;
    }
    else
    {
        scale = (e >= r ? e * height : width) / aspect;
        shiftX = 2.0 * cx / aspect;
        shiftY = 2.0 * e * cy / aspect;
    }
}

void CBackgroundImage::ApplyToCamera(scenes::CCamera& camera) const
{
    camera.SetImageShiftOn(true);
    camera.SetAspectRatio(GetAspectRatio());
}

void CBackgroundImage::GetViewExtents(const scenes::CViewDefinition& view, double& left,
                                      double& right, double& bottom, double& top) const
{
    const int32_t viewportHeight = view.GetViewportHeight();
    const double e =
        viewportHeight > 0 ? static_cast<double>(view.GetViewportWidth()) / viewportHeight : 0.0;
    // A viewport without width or height has no usable aspect, and the wider-area branch below
    // would divide by it.
    if (e == 0.0)
    {
        left = right = bottom = top = 0.0;
        return;
    }
    const double aspect = GetAspectRatio();
    if (aspect <= e)
    {
        left = -e / 2.0;
        right = e / 2.0;
        bottom = -0.5;
        top = 0.5;
    }
    else
    {
        // The area is wider than the view, so its width fills the view and the height grows to
        // keep the view's aspect: aspect 1.5 with e = 1 gives -0.75 to 0.75 both ways.
        left = -aspect / 2.0;
        right = aspect / 2.0;
        bottom = -aspect / (2.0 * e);
        top = aspect / (2.0 * e);
    }
    // A view zoomed by explicit extents zooms the picture with it.
    double current[4] = {};
    double frustum[4] = {};
    view.GetExtents(current[0], current[1], current[2], current[3]);
    view.GetNearPlaneExtents(frustum[0], frustum[1], frustum[2], frustum[3], true);
    double* bounds[4] = {&left, &right, &bottom, &top};
    // Each side is scaled by its own ratio, so an off-centre zoom is followed too. A side whose
    // ratio cannot be formed keeps its fitted bound.
    for (int side = 0; side < 4; ++side)
    {
        if (frustum[side] != 0.0 && std::isfinite(current[side] / frustum[side]))
        {
            *bounds[side] *= current[side] / frustum[side];
        }
    }
}

} // namespace orlend::model
