/*
 * Turns a camera, a viewport and a clip range into a projection matrix and the values derived with
 * it, such as the view axes and the model units per pixel. The setters store their input and call
 * Rebuild, which recomputes these and marks the combined matrix stale; GetModelViewProjection
 * multiplies it again when next asked. The near and far distances are either set directly or
 * follow the depth of the model's box through UpdateClipRange. Explicit extents, when switched on,
 * replace the window that the camera would give.
 */
#include "scenes/CViewDefinition.h"

#include <cmath>

namespace orlend::scenes
{

using geometry::CBoundingBox3d;
using geometry::CTransformation;

namespace
{

// glFrustum's matrix, written in OpenGL column order (element (row r, column c) at 4c + r).
void SetFrustum(double* m, double l, double r, double b, double t, double n, double f)
{
    for (int i = 0; i < 16; ++i)
    {
        m[i] = 0.0;
    }
    // Opposite sides must differ, and so must near and far, since the differences are divisors.
    // With l = -1, r = 1 and n = 1, m[0] is 1 and m[8] is 0; a window off the axis makes m[8] or
    // m[9] nonzero.
    m[0] = 2.0 * n / (r - l);
    m[5] = 2.0 * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    // Makes w equal to -z, the depth in front of the eye, and dividing by it shrinks distant
    // things. With m[10] and m[14], depth n maps to -1 and depth f to 1.
    m[11] = -1.0;
    m[14] = -2.0 * f * n / (f - n);
}

// glOrtho's matrix in the same order.
void SetOrtho(double* m, double l, double r, double b, double t, double n, double f)
{
    for (int i = 0; i < 16; ++i)
    {
        m[i] = 0.0;
    }
    m[0] = 2.0 / (r - l);
    m[5] = 2.0 / (t - b);
    m[10] = -2.0 / (f - n);
    // The shifts sit in the last column: for l = 0 and r = 10, m[0] is 0.2 and m[12] is -1, so x
    // runs from -1 to 1. With w fixed at 1, size does not depend on depth.
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    m[15] = 1.0;
}

} // namespace

CViewDefinition::CViewDefinition(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up)
    : m_camera(eye, target, up)
{
}

void CViewDefinition::SetCamera(const CCamera& camera)
{
    m_camera.CopyFrom(camera);
    Rebuild();
}

void CViewDefinition::CopyCameraFrom(const CViewDefinition& other)
{
    SetCamera(other.m_camera);
}

void CViewDefinition::SetCameraEyeTargetUp(const CPoint3d& eye, const CPoint3d& target,
                                           const CVector3d& up)
{
    m_camera.SetEyeTargetUp(eye, target, up);
    Rebuild();
}

void CViewDefinition::SetEyeDirectionUp(const CPoint3d& eye, const CVector3d& direction,
                                        const CVector3d& up)
{
    m_camera.SetEyeDirectionUp(eye, direction, up);
    Rebuild();
}

void CViewDefinition::SetPerspective(bool perspective)
{
    m_camera.SetPerspective(perspective);
    Rebuild();
}

void CViewDefinition::SetFieldOfView(double degrees)
{
    m_camera.SetFieldOfView(degrees);
    Rebuild();
}

void CViewDefinition::SetFieldOfViewAndAxis(double degrees, bool vertical)
{
    m_camera.SetFieldOfView(degrees);
    m_camera.SetFovVertical(vertical);
    Rebuild();
}

void CViewDefinition::SetOrthoHeight(double height)
{
    m_camera.SetOrthoHeight(height);
    Rebuild();
}

void CViewDefinition::SetClipRange(double nearDistance, double farDistance, bool fixed)
{
    m_nearDistance = nearDistance;
    m_farDistance = farDistance;
    m_fixedClipRange = fixed;
    Rebuild();
}

void CViewDefinition::SetExplicitExtents(bool on, double left, double right, double bottom,
                                         double top)
{
    m_explicitExtents = on;
    m_explicitLeft = left;
    m_explicitRight = right;
    m_explicitBottom = bottom;
    m_explicitTop = top;
    Rebuild();
}

void CViewDefinition::SetImageShift(bool on, double scale, double x, double y)
{
    m_camera.SetImageShift(on, scale, x, y);
    Rebuild();
}

void CViewDefinition::SetImageShiftOn(bool on)
{
    m_camera.SetImageShiftOn(on);
    Rebuild();
}

void CViewDefinition::SetImageShiftScale(double scale)
{
    m_camera.SetImageShiftScale(scale);
    Rebuild();
}

void CViewDefinition::SetImageShiftX(double x)
{
    m_camera.SetImageShiftOffset(x, m_camera.GetImageShiftY());
    Rebuild();
}

void CViewDefinition::SetImageShiftY(double y)
{
    m_camera.SetImageShiftOffset(m_camera.GetImageShiftX(), y);
    Rebuild();
}

void CViewDefinition::SetImageShiftOffset(double x, double y)
{
    m_camera.SetImageShiftOffset(x, y);
    Rebuild();
}

void CViewDefinition::PanImageShiftByPixels(double dx, double dy)
{
    // The image shift counts a full viewport side as 2 units: 200 pixels in a viewport 800 wide
    // give 0.5. The stored sizes are divisors here and must be positive.
    m_camera.PanImageShift(2.0 * dx / m_viewportWidth, 2.0 * dy / m_viewportHeight);
    Rebuild();
}

void CViewDefinition::ZoomImageShiftAtPixel(double px, double py, double factor)
{
    // Maps the pixel to -1 to 1 on both axes, with y turned over because pixel rows count
    // downward. In an 800 by 600 viewport, pixel (600, 150) becomes (0.5, 0.5).
    m_camera.ZoomImageShiftAbout(2.0 * px / m_viewportWidth - 1.0,
                                 2.0 * (m_viewportHeight - py) / m_viewportHeight - 1.0, factor);
    Rebuild();
}

void CViewDefinition::ShiftAndScaleImageShiftAtPixel(double px, double py, double factor)
{
    m_camera.ShiftAndScaleImageShift(2.0 * px / m_viewportWidth - 1.0,
                                     2.0 * (m_viewportHeight - py) / m_viewportHeight - 1.0,
                                     factor);
    Rebuild();
}

void CViewDefinition::TransformCamera(const CTransformation& transformation)
{
    m_camera.Transform(transformation);
    Rebuild();
}

void CViewDefinition::ScaleCamera(double factor)
{
    m_camera.Scale(factor);
    Rebuild();
}

void CViewDefinition::ScaleCameraAbout(double factor, const CPoint3d& point)
{
    m_camera.ScaleAbout(factor, point);
    Rebuild();
}

void CViewDefinition::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_viewportX = x;
    m_viewportY = y;
    m_viewportWidth = width;
    m_viewportHeight = height;
    Rebuild();
}

void CViewDefinition::SetViewportSize(int32_t width, int32_t height)
{
    SetViewport(0, 0, width, height);
}

// The value is a field of view in degrees for a perspective camera and a view height in model
// units for a parallel one.
void CViewDefinition::SetViewportAndViewSize(double value, int32_t width, int32_t height)
{
    SetViewport(0, 0, width, height);
    if (m_camera.IsPerspective())
    {
        m_camera.SetFieldOfView(value);
    }
    else
    {
        m_camera.SetOrthoHeight(value);
    }
    // SetViewport has already rebuilt with the earlier field of view or height, so the new value
    // needs another pass.
    Rebuild();
}

// The order matters: the aspect feeds the height factor, and GetExtentsAt near the end reads both
// from the members.
void CViewDefinition::Rebuild()
{
    // A viewport without area has no shape: it counts as square, one pixel high, so that
    // no division by zero reaches the matrices.
    double height = m_viewportHeight;
    if (m_viewportHeight <= 0 || m_viewportWidth <= 0)
    {
        m_viewportAspect = 1.0;
        if (m_viewportHeight <= 0)
        {
            height = 1.0;
        }
    }
    else
    {
        // The cast keeps the fraction: 1920 by 1080 gives about 1.78, where an integer division
        // would give 1.
        m_viewportAspect = static_cast<double>(m_viewportWidth) / m_viewportHeight;
    }
    // The height seen at depth 1, so a multiplication by any depth gives the height there. A
    // vertical field of 90 degrees gives 2 * tan(45) = 2, hence 10 at depth 5.
    m_viewHeightFactor = 2.0 * std::tan(m_camera.GetEffectiveVerticalFov(m_viewportAspect) *
                                        kDegreesToRadians / 2.0);
    m_camera.MakeValid();

    const CPoint3d& eye = m_camera.GetEye();
    const CPoint3d& target = m_camera.GetTarget();
    // The back axis points from the target to the eye. Up is computed again from the other two, so
    // the three are perpendicular even when the camera's up vector leans. An eye on the positive z
    // axis with y up gives right = x and up = y.
    m_backAxis = CUnitVector3d(eye - target);
    m_rightAxis = CUnitVector3d(m_camera.GetUp().Cross(m_backAxis));
    m_upAxis = CUnitVector3d(m_backAxis.Cross(m_rightAxis));
    const double distance = eye.Distance(target);

    double viewHeight = 0.0;
    if (m_camera.IsPerspective())
    {
        // Measured at the target, so in perspective the units per pixel hold only at that depth. A
        // distance of 10 with a factor of 2 gives a height of 20, or 0.02 units per pixel at 1000
        // pixels.
        viewHeight = distance * m_viewHeightFactor;
    }
    else
    {
        viewHeight =
            m_explicitExtents ? m_explicitTop - m_explicitBottom : m_camera.GetOrthoHeight();
        m_orthoViewWidth = viewHeight * m_viewportAspect;
    }
    m_modelUnitsPerPixel = viewHeight / height;
    // The centre of the viewport rectangle itself, as GetViewportCenter answers it, so that
    // offset viewports (tiles, print bands) map about their own middle.
    m_screenCenterX = m_viewportX + m_viewportWidth / 2.0;
    m_screenCenterY = m_viewportY + m_viewportHeight / 2.0;

    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    // A frustum is defined by its window on the near plane, so the extents are taken at the near
    // distance, with image shift or explicit extents included.
    GetExtentsAt(m_nearDistance, left, right, bottom, top);
    if (m_camera.IsPerspective())
    {
        SetFrustum(m_projection.m, left, right, bottom, top, m_nearDistance, m_farDistance);
    }
    else
    {
        SetOrtho(m_projection.m, left, right, bottom, top, m_nearDistance, m_farDistance);
    }
    // The product is not formed here, so a run of setter calls costs no matrix multiplication
    // until someone asks for it.
    m_combinedStale = true;
    m_inverseStale = true;
}

void CViewDefinition::GetViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    x = m_viewportX;
    y = m_viewportY;
    width = m_viewportWidth;
    height = m_viewportHeight;
}

void CViewDefinition::GetViewportCenter(int32_t& x, int32_t& y) const
{
    // Integer halves: a width of 5 at x = 0 gives 2, while m_screenCenterX holds 2.5.
    x = m_viewportX + m_viewportWidth / 2;
    y = m_viewportY + m_viewportHeight / 2;
}

double CViewDefinition::GetViewHeight() const
{
    return m_explicitExtents ? m_explicitTop - m_explicitBottom : m_camera.GetOrthoHeight();
}

double CViewDefinition::GetViewHeightAtDepth(double depth) const
{
    // Treats the view as a perspective one. Explicit extents belong to the near distance, so a
    // height of 2 at near distance 1 becomes 20 at depth 10.
    if (m_explicitExtents)
    {
        return (m_explicitTop - m_explicitBottom) * depth / m_nearDistance;
    }
    return m_viewHeightFactor * depth;
}

void CViewDefinition::GetCameraExtentsAt(double depth, double& left, double& right, double& bottom,
                                         double& top, bool applyShift) const
{
    double h = 0.0;
    // In perspective the height comes from the camera alone; GetExtentsAt deals with explicit
    // extents before it calls this.
    if (m_camera.IsPerspective())
    {
        h = m_viewHeightFactor * depth;
    }
    else if (m_explicitExtents)
    {
        h = m_explicitTop - m_explicitBottom;
    }
    else
    {
        h = m_camera.GetOrthoHeight();
    }
    const double half = h / 2.0;
    if (applyShift && m_camera.HasImageShift())
    {
        // The scale sets the size of the window and the offsets slide it without resizing. With
        // half = 2, aspect 1, s = 1 and x = 0.5, left is -1 and right is 3: still 4 wide, with the
        // centre moved by 1.
        const double s = m_camera.GetImageShiftScale();
        const double x = m_camera.GetImageShiftX();
        const double y = m_camera.GetImageShiftY();
        left = -half * m_viewportAspect * (s - x);
        right = half * m_viewportAspect * (s + x);
        bottom = -half * (s - y);
        top = half * (s + y);
        return;
    }
    top = half;
    bottom = -half;
    right = m_viewportAspect * half;
    left = -right;
}

void CViewDefinition::GetExtentsAt(double depth, double& left, double& right, double& bottom,
                                   double& top) const
{
    if (!m_explicitExtents)
    {
        GetCameraExtentsAt(depth, left, right, bottom, top, true);
        return;
    }
    // Explicit extents lie at the near distance and scale with depth in perspective.
    const double scale = m_camera.IsPerspective() ? depth / m_nearDistance : 1.0;
    left = m_explicitLeft * scale;
    right = m_explicitRight * scale;
    bottom = m_explicitBottom * scale;
    top = m_explicitTop * scale;
}

void CViewDefinition::GetNearPlaneExtents(double& left, double& right, double& bottom, double& top,
                                          bool applyShift) const
{
    // Goes straight to the camera's extents, so a perspective view answers with the camera's own
    // window even while explicit extents are on.
    GetCameraExtentsAt(m_nearDistance, left, right, bottom, top, applyShift);
}

// The result tells whether the extents are explicit. Otherwise they are the camera's at the near
// distance, image shift included.
bool CViewDefinition::GetExtents(double& left, double& right, double& bottom, double& top) const
{
    if (m_explicitExtents)
    {
        left = m_explicitLeft;
        right = m_explicitRight;
        bottom = m_explicitBottom;
        top = m_explicitTop;
        return true;
    }
    GetExtentsAt(m_nearDistance, left, right, bottom, top);
    return false;
}

void CViewDefinition::GetClipRange(double& left, double& right, double& bottom, double& top,
                                   double& nearDistance, double& farDistance) const
{
    nearDistance = m_nearDistance;
    farDistance = m_farDistance;
    GetExtentsAt(m_nearDistance, left, right, bottom, top);
}

// Depths are measured along the current view direction. The camera setters do not call this, so
// the range follows a moved camera only after another call.
void CViewDefinition::UpdateClipRange(const CBoundingBox3d& box)
{
    double minimum = 0.0;
    double maximum = 0.0;
    if (box.IsEmpty())
    {
        m_modelBehindEye = false;
    }
    else
    {
        const CUnitVector3d direction = m_camera.GetDirection();
        const CPoint3d& eye = m_camera.GetEye();
        double smallest = 0.0;
        double largest = 0.0;
        // Depth is linear in position, so its extremes over a box lie at corners and eight tests
        // are enough. The first corner sets both values, because the initial zeros are not
        // measured depths.
        for (int i = 0; i < 8; ++i)
        {
            const double depth = (box.GetCorner(i) - eye).Dot(direction);
            if (i == 0 || depth < smallest)
            {
                smallest = depth;
            }
            if (i == 0 || depth > largest)
            {
                largest = depth;
            }
        }
        // True as soon as one corner lies behind the eye, not only when the whole box does. It is
        // set before the slack is added and before the early return below, so it stays current
        // when the range hardly changes.
        m_modelBehindEye = smallest < 0.0;
        // Half a unit of slack on both sides keeps faces that touch the box from clipping.
        minimum = smallest - 0.5;
        maximum = largest + 0.5;
    }
    // Compares with the depths of the last accepted box, slack included. Changes below 0.001 on
    // both sides do not touch the matrices.
    if (std::fabs(minimum - m_modelDepthMinimum) < 0.001 &&
        std::fabs(maximum - m_modelDepthMaximum) < 0.001)
    {
        return;
    }
    m_modelDepthMinimum = minimum;
    m_modelDepthMaximum = maximum;
    ComputeClipRange();
    Rebuild();
}

void CViewDefinition::ComputeClipRange()
{
    if (m_fixedClipRange)
    {
        return;
    }
    if (m_modelDepthMaximum > 0.01)
    {
        m_farDistance = m_modelDepthMaximum;
    }
    // A box that reaches the eye or lies partly behind it offers no usable near depth, so a
    // thousandth of the far distance stands in. Depths of 10 to 100 give near 9 and far 110.
    const double n = m_modelDepthMinimum > 0.01 ? m_modelDepthMinimum : m_farDistance / 1000.0;
    m_nearDistance = 0.9 * n;
    m_farDistance = 1.1 * m_farDistance;
    // A 24-bit depth buffer keeps enough steps only while far / near stays within 1000.
    if (m_farDistance / m_nearDistance > 1000.0)
    {
        m_nearDistance = m_farDistance / 1000.0;
    }
}

double CViewDefinition::GetModelViewTransform(CTransformation& out) const
{
    return m_camera.ComputeViewTransform(out, true);
}

const CViewDefinition::CMatrix4d& CViewDefinition::GetModelViewProjection() const
{
    // The reference returned is to a member that a later call may overwrite after a change.
    // Although const, the method fills that member, so concurrent calls after a change need
    // outside locking.
    if (m_combinedStale)
    {
        CTransformation view;
        m_camera.ComputeViewTransform(view, true);
        CMatrix4d modelView;
        view.ToMatrix4d(modelView.m);
        // CMatrix4d's product applies its right operand first, as OpenGL's does.
        m_combined = m_projection * modelView;
        m_combinedStale = false;
        m_inverseStale = true;
    }
    return m_combined;
}

bool CViewDefinition::HasSameCamera(const CViewDefinition& other) const
{
    // Compares the cameras only; viewport, clip range and explicit extents may differ.
    return m_camera.IsEqual(other.m_camera);
}

} // namespace orlend::scenes
