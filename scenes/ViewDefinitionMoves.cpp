// Camera moves of a view definition (orbit, turn, move, zoom) and the viewport changes of
// printing.

#include "scenes/CViewDefinition.h"

#include <cmath>

namespace orlend::scenes
{

using geometry::CTransformation;

void CViewDefinition::OrbitAbout(const CPoint3d& pivot, const CUnitVector3d& axis, double radians)
{
    CTransformation turn;
    turn.SetToRotation(pivot, axis, radians);
    const CPoint3d eye = turn.TransformPoint(m_camera.GetEye());
    const CUnitVector3d up = turn.TransformUnitVector(m_camera.GetUp());
    m_camera.SetEyeTargetUp(eye, pivot, up);
    Rebuild();
}

void CViewDefinition::RotateAboutCameraAxis(int which, double degrees)
{
    const CUnitVector3d& axis = which == 1 ? m_rightAxis : which == 2 ? m_upAxis : m_backAxis;
    const CPoint3d target = m_camera.GetTarget();
    CTransformation turn;
    turn.SetToRotation(target, axis, degrees * kDegreesToRadians);
    m_camera.SetEyeTargetUp(turn.TransformPoint(m_camera.GetEye()), target,
                            turn.TransformUnitVector(m_camera.GetUp()));
    Rebuild();
}

void CViewDefinition::MoveBy(const CVector3d& offset)
{
    m_camera.SetEyeTargetUp(m_camera.GetEye() - offset, m_camera.GetTarget() - offset,
                            m_camera.GetUp());
    Rebuild();
}

void CViewDefinition::Zoom(double distance, double factor)
{
    if (m_camera.HasImageShift())
    {
        m_camera.SetImageShiftScale((1.0 + factor) * m_camera.GetImageShiftScale());
    }
    else if (m_camera.IsPerspective())
    {
        // A positive factor backs away from the target.
        CVector3d step = m_camera.GetTarget() - m_camera.GetEye();
        step.SetLength(distance * factor);
        m_camera.SetEyeTargetUp(m_camera.GetEye() - step, m_camera.GetTarget() - step,
                                m_camera.GetUp());
    }
    else
    {
        m_camera.SetOrthoHeight((1.0 + factor) * GetViewHeight());
    }
    Rebuild();
}

void CViewDefinition::ZoomAboutScreenPoint(int32_t px, int32_t py, double distance, double factor)
{
    if (!m_camera.IsPerspective())
    {
        // Moving the eye towards the point by the same factor as the view grows keeps the
        // point under the cursor in place.
        const CPoint3d& eye = m_camera.GetEye();
        const CVector3d step = (eye - ScreenToPlaneThroughPoint(px, py, eye)) * factor;
        m_camera.SetEyeTargetUp(eye + step, m_camera.GetTarget() + step, m_camera.GetUp());
        if (factor > -1.0)
        {
            m_camera.SetOrthoHeight((1.0 + factor) * GetViewHeight());
        }
        Rebuild();
        return;
    }
    if (m_camera.HasImageShift())
    {
        ZoomImageShiftAtPixel(px, py, factor);
        return;
    }
    const CVector3d step = GetPickRay(px, py).GetDirection() * (distance * factor);
    m_camera.SetEyeTargetUp(m_camera.GetEye() - step, m_camera.GetTarget() - step,
                            m_camera.GetUp());
    Rebuild();
}

double CViewDefinition::SetViewportSizeKeepingWidth(int32_t width, int32_t height)
{
    const bool perspective = m_camera.IsPerspective();
    const double old = perspective ? m_camera.GetFieldOfView() : m_camera.GetOrthoHeight();
    // Sizes without area have no shape to keep.
    if (width > 0 && height > 0 && m_viewportWidth > 0 && m_viewportHeight > 0)
    {
        const double e = static_cast<double>(height) / width;
        const double f = static_cast<double>(m_viewportHeight) / m_viewportWidth;
        if (e > f)
        {
            if (perspective)
            {
                const double t = std::tan(old * kDegreesToRadians / 2.0);
                m_camera.SetFieldOfView(2.0 * std::atan(t / f * e) * kRadiansToDegrees);
            }
            else
            {
                m_camera.SetOrthoHeight(old * e / f);
            }
        }
    }
    SetViewport(0, 0, width, height);
    return old;
}

double CViewDefinition::SetViewportSizeForFrame(int32_t width, int32_t height)
{
    const double frame = m_camera.GetAspectRatio();
    if (!(frame > 0.0))
    {
        return SetViewportSizeKeepingWidth(width, height);
    }
    const bool perspective = m_camera.IsPerspective();
    const double old = perspective ? m_camera.GetFieldOfView() : m_camera.GetOrthoHeight();
    // In perspective Rebuild already widens the field of view by GetEffectiveVerticalFov
    // for the new viewport's shape, which keeps the whole frame visible. The orthographic
    // height has no such rule, so the same widening is applied to it here: a viewport
    // narrower than the frame grows the height until the frame's width fits.
    if (!perspective && width > 0 && height > 0)
    {
        const double aspect = static_cast<double>(width) / height;
        if (frame > aspect)
        {
            m_camera.SetOrthoHeight(old * frame / aspect);
        }
    }
    SetViewport(0, 0, width, height);
    return old;
}

} // namespace orlend::scenes
