/*
 * Maintains a viewing position and lens, and derives view matrices, field angles and picture
 * windows from them. Changes of position mostly run through one routine that separates eye and
 * target first and then makes up perpendicular to the resulting direction, so the order of those
 * steps matters. The lens formulas work on the tangent of half the field angle, which links angle,
 * view height and eye-target distance. The image shift is separate state that changes the window
 * of the picture and leaves the position alone.
 */
#include "scenes/CCamera.h"

#include "geometry/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace orlend::scenes
{

ORLEND_IMPLEMENT_SERIAL(CCamera, ::orlend::mfc::CObject,
                        ::orlend::mfc::kSchemaVersionable | kCameraSchema)

using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using geometry::kLengthTolerance;

namespace
{

// Film width assumed when the camera has none (a 35 mm frame).
constexpr double kDefaultImageWidth = 36.0;

double DistanceFromOrigin(const CPoint3d& p)
{
    return (p - CPoint3d()).Length();
}

// The second axis GetArbitraryAxes gives for d: the world z axis made perpendicular to d,
// or the world y axis when d lies along z.
CUnitVector3d PerpendicularUp(const CUnitVector3d& direction)
{
    CUnitVector3d xAxis;
    CUnitVector3d yAxis;
    direction.GetArbitraryAxes(xAxis, yAxis);
    return yAxis;
}

bool IsFinitePoint(const CPoint3d& p)
{
    return p.IsValid();
}

} // namespace

CCamera::CCamera(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up)
{
    SetEyeTargetUp(eye, target, up);
    // With the default field of view of 30 degrees and a distance of 10 the height is 2 * tan(15°)
    // * 10, about 5.36.
    m_orthoHeight = 2.0 * std::tan(m_fieldOfView * kDegreesToRadians / 2.0) * eye.Distance(target);
}

CCamera::CCamera(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up)
{
    SetEyeTargetUp(eye, eye + direction, up);
    m_orthoHeight = 2.0 * std::tan(m_fieldOfView * kDegreesToRadians / 2.0);
}

CCamera::CCamera(const CCamera& other) : mfc::CObject(other)
{
    // The default member values are already in place here; SetEyeTargetUp reads the old eye and
    // target before it replaces them.
    CopyFrom(other);
}

CCamera& CCamera::operator=(const CCamera& other)
{
    if (this != &other)
    {
        CopyFrom(other);
    }
    return *this;
}

void CCamera::CopyFrom(const CCamera& other)
{
    if (this == &other)
    {
        return;
    }
    SetEyeTargetUp(other.m_eye, other.m_target, other.m_up);
    m_nearClip = other.m_nearClip;
    m_farClip = other.m_farClip;
    m_perspective = other.m_perspective;
    m_fieldOfView = other.m_fieldOfView;
    m_orthoHeight = other.m_orthoHeight;
    m_aspectRatio = other.m_aspectRatio;
    m_fovIsVertical = other.m_fovIsVertical;
    m_secondFlag = other.m_secondFlag;
    m_auxiliaryPoint = other.m_auxiliaryPoint;
    m_text = other.m_text;
    m_imageWidth = other.m_imageWidth;
    m_imageShift = other.m_imageShift;
    m_imageShiftScale = other.m_imageShiftScale;
    m_imageShiftX = other.m_imageShiftX;
    m_imageShiftY = other.m_imageShiftY;
}

void CCamera::SetEyeTargetUp(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up)
{
    // Must be taken before the members are overwritten: it is the only trace of the former view
    // direction, needed when the new eye and target coincide.
    CVector3d back = m_eye - m_target;
    m_eye = eye;
    m_target = target;
    if (m_target.IsEqual(m_eye, kLengthTolerance))
    {
        // Coincident: step back the way the camera looked before, growing the step until
        // the two separate (a large eye needs a large step to change in floating point).
        if (back.LengthSquared() < 0.001)
        {
            back.Set(0.0, 0.0, 1.0);
        }
        // With the eye at z = 1e17 a step of 1 is lost in rounding, while the next step of 10
        // moves the target by 16, the spacing of doubles there.
        while (m_target.IsEqual(m_eye, kLengthTolerance))
        {
            m_target = m_eye + back;
            back *= 10.0;
        }
    }
    // Far from the origin a short eye-target distance loses the depth precision of the
    // projection, so the distance is kept at a tenth of the distance from the origin.
    const double minimum = 0.1 * std::max(DistanceFromOrigin(m_eye), DistanceFromOrigin(m_target));
    const CVector3d view = m_target - m_eye;
    // Only the target moves, along the view direction. Eye (100, 0, 0) and target (99, 0, 0) are 1
    // apart where the minimum is 10, so the target becomes (90, 0, 0).
    if (view.Length() < minimum)
    {
        m_target = m_eye + CUnitVector3d(view) * minimum;
    }
    m_up = up;
    // Comes last because it measures up against the final eye and target.
    OrthogonalizeUp();
}

void CCamera::OrthogonalizeUp()
{
    const CUnitVector3d direction(m_target - m_eye);
    // A zero or non-finite up would be "perpendicular" to everything and reach the
    // matrices as NaN: it takes the fallback axis as an up along the view direction does.
    const bool usable = m_up.IsValid();
    // An up that is already perpendicular is kept as it is, so repeated calls do not make it drift
    // by rounding.
    if (usable && direction.IsPerpendicularTo(m_up))
    {
        return;
    }
    if (usable)
    {
        const CUnitVector3d right(direction.Cross(m_up));
        if (right.IsValid())
        {
            // Removes the part of up that lies along the view. Direction (0, 0, -1) with up (0, 1,
            // 1) gives right (1, 0, 0) and the new up (0, 1, 0).
            m_up = CUnitVector3d(right.Cross(direction));
            return;
        }
    }
    m_up = PerpendicularUp(direction);
}

void CCamera::SetEyeDirectionUp(const CPoint3d& eye, const CVector3d& direction,
                                const CVector3d& up)
{
    // The distance is read from the old eye and target before they are replaced. The direction is
    // multiplied as given, so it has to be of unit length for that distance to be kept.
    SetEyeTargetUp(eye, eye + direction * GetTargetDistance(), up);
}

void CCamera::Set(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up, double nearClip,
                  double farClip, bool perspective, double fieldOfView, double orthoHeight)
{
    SetEyeTargetUp(eye, target, up);
    m_nearClip = nearClip;
    m_farClip = farClip;
    m_perspective = perspective;
    m_fieldOfView = fieldOfView;
    m_orthoHeight = orthoHeight;
    // Set clears this flag too, but leaves the aspect ratio, the meaning of the field of view, the
    // image width and the image shift as they were.
    m_secondFlag = false;
}

void CCamera::SetKeepingDistance(const CPoint3d& eye, const CVector3d& direction,
                                 const CVector3d& up, double nearClip, double farClip,
                                 bool perspective, double fieldOfView, double orthoHeight)
{
    const double distance = GetTargetDistance();
    Set(eye, eye + direction * distance, up, nearClip, farClip, perspective, fieldOfView,
        orthoHeight);
}

void CCamera::SetTargetDistance(double distance)
{
    CVector3d view = m_target - m_eye;
    // The target is written directly, without the minimum distance that SetEyeTargetUp applies. Up
    // stays valid because the target moves along the line of sight.
    if (view.SetLength(distance))
    {
        m_target = m_eye + view;
    }
}

void CCamera::Transform(const CTransformation& transformation)
{
    // Taken before eye and target move, so that direction and up are turned by the same
    // transformation from the same starting state.
    CUnitVector3d direction(m_target - m_eye);
    m_eye = transformation.TransformPoint(m_eye);
    m_target = transformation.TransformPoint(m_target);
    m_up = transformation.TransformUnitVector(m_up);
    direction = transformation.TransformUnitVector(direction);
    // The two cross products restore the right angle between up and direction, which a
    // transformation that is not a pure rotation, or rounding, may have disturbed.
    m_up = CUnitVector3d(CUnitVector3d(direction.Cross(m_up)).Cross(direction));
}

void CCamera::ScaleAbout(double factor, const CPoint3d& point)
{
    // A factor near zero would pull eye and target together and lose the view direction.
    if (std::fabs(factor) < 0.001)
    {
        return;
    }
    Transform(CTransformation::ScalingAbout(point, factor));
}

void CCamera::Scale(double factor)
{
    ScaleAbout(factor, CPoint3d());
}

double CCamera::ComputeViewTransform(CTransformation& out, bool fromEye) const
{
    const CUnitVector3d back(m_eye - m_target);
    const CUnitVector3d right(m_up.Cross(back));
    // A zero cross product means up is parallel to the view and gives no right axis. The result -1
    // cannot be mistaken for a distance, which is not negative.
    if (!right.IsNonZero())
    {
        return -1.0;
    }
    const CVector3d trueUp = back.Cross(right);
    // Rows of the rotation are the camera axes; the values go in OpenGL column order.
    const double rotation[16] = {right.x, trueUp.x, back.x, 0.0, right.y, trueUp.y, back.y, 0.0,
                                 right.z, trueUp.z, back.z, 0.0, 0.0,     0.0,      0.0,    1.0};
    CTransformation turn;
    turn.SetFromMatrix4d(rotation);
    const CPoint3d& origin = fromEye ? m_eye : m_target;
    CTransformation shift;
    shift.SetToTranslation(CPoint3d(-origin.x, -origin.y, -origin.z));
    // The origin is shifted away first and the axes are turned afterwards. For the default camera
    // the model origin lands at (0, 0, -1) measured from the eye, and at (0, 0, 0) measured from
    // the target.
    out = turn * shift;
    return GetTargetDistance();
}

void CCamera::SetPerspective(bool perspective)
{
    if (perspective == m_perspective)
    {
        return;
    }
    // The member still holds the old mode here, so this is the switch from perspective to
    // orthographic. In the other direction the lens values stay as they are.
    if (m_perspective)
    {
        m_orthoHeight =
            2.0 * std::tan(m_fieldOfView * kDegreesToRadians / 2.0) * GetTargetDistance();
    }
    m_perspective = perspective;
}

double CCamera::GetEffectiveVerticalFov(double viewportAspect) const
{
    // Half the picture's extent at distance 1, along the height or the width depending on
    // m_fovIsVertical. The viewport aspect is a divisor below and must be above zero.
    const double t = std::tan(m_fieldOfView * kDegreesToRadians / 2.0);
    const double frame = m_aspectRatio;
    if (m_fovIsVertical)
    {
        // A frame wider than the viewport is limited by its width, so the vertical angle has to
        // grow. With 30 degrees, frame 2 and viewport 1, the half height is 0.268 * 2 / 1 = 0.536,
        // which gives about 56.4 degrees.
        if (frame > 0.0 && frame > viewportAspect)
        {
            return 2.0 * std::atan(t * frame / viewportAspect) * kRadiansToDegrees;
        }
        return m_fieldOfView;
    }
    // In a viewport at least as wide as the frame, the frame's height fills the viewport. With 30
    // degrees across and frame 2, the half height is 0.268 / 2 = 0.134, about 15.3 degrees.
    if (frame > 0.0 && viewportAspect >= frame)
    {
        return 2.0 * std::atan(t / frame) * kRadiansToDegrees;
    }
    // Without a frame, or with one wider than the viewport, the horizontal angle spans the
    // viewport's full width. At viewport == frame this agrees with the branch above.
    return 2.0 * std::atan(t / viewportAspect) * kRadiansToDegrees;
}

double CCamera::FocalLengthFromFOV(double fieldOfView) const
{
    const double width = m_imageWidth < 0.1 ? kDefaultImageWidth : m_imageWidth;
    // Half of 180 degrees is where the tangent diverges and the focal length tends to 0. Below
    // that, a width of 36 and 30 degrees give 18 / tan(15°), about 67.2 mm.
    if (fieldOfView >= 180.0)
    {
        return 0.0;
    }
    return (width / 2.0) / std::tan(fieldOfView * kDegreesToRadians / 2.0);
}

double CCamera::FOVFromFocalLength(double focalLength) const
{
    const double width = m_imageWidth < 0.1 ? kDefaultImageWidth : m_imageWidth;
    // Mirrors the limit in FocalLengthFromFOV and avoids dividing by zero. A focal length of 18
    // with width 36 gives 2 * atan(1) = 90 degrees.
    if (focalLength < 1e-6)
    {
        return 180.0;
    }
    return 2.0 * std::atan((width / 2.0) / focalLength) * kRadiansToDegrees;
}

double CCamera::GetFocalLength() const
{
    // An orthographic camera has no focal length; 1000 mm stands for "very long".
    return m_perspective ? FocalLengthFromFOV(m_fieldOfView) : 1000.0;
}

void CCamera::SetFocalLength(double focalLength)
{
    // Ignored for an orthographic camera, so writing back the 1000 that GetFocalLength reports
    // leaves the field of view intact.
    if (m_perspective)
    {
        m_fieldOfView = FOVFromFocalLength(focalLength);
    }
}

void CCamera::SetImageShift(bool on, double scale, double x, double y)
{
    m_imageShift = on;
    m_imageShiftScale = scale;
    m_imageShiftX = x;
    m_imageShiftY = y;
}

void CCamera::SetImageShiftOffset(double x, double y)
{
    m_imageShiftX = x;
    m_imageShiftY = y;
}

void CCamera::CopyImageShift(const CCamera& other)
{
    SetImageShift(other.m_imageShift, other.m_imageShiftScale, other.m_imageShiftX,
                  other.m_imageShiftY);
}

void CCamera::PanImageShift(double dx, double dy)
{
    // The movement is relative to the visible window: at scale 0.5 a dx of 0.2 shifts the offset
    // by 0.1.
    m_imageShiftX += dx * m_imageShiftScale;
    m_imageShiftY += dy * m_imageShiftScale;
}

void CCamera::ZoomImageShiftAbout(double px, double py, double factor)
{
    // Keeps the picture point under (px, py) in place, and needs the old scale, so the scale
    // changes last. The factor is a relative change: from scale 1 and offset 0, px 0.5 and factor
    // -0.5 give offset 0.25 and scale 0.5, and 0.25 + 0.5 * 0.5 is still 0.5.
    m_imageShiftX -= m_imageShiftScale * factor * px;
    m_imageShiftY -= m_imageShiftScale * factor * py;
    m_imageShiftScale *= 1.0 + factor;
}

void CCamera::ShiftAndScaleImageShift(double px, double py, double factor)
{
    // Moves the window's centre to (px, py), measured in the old scale, then resizes. Unlike in
    // ZoomImageShiftAbout the factor is a plain multiplier, so 1 keeps the size.
    m_imageShiftX += px * m_imageShiftScale;
    m_imageShiftY += py * m_imageShiftScale;
    m_imageShiftScale *= factor;
}

bool CCamera::IsImageShiftNeutral() const
{
    // True only while the shift is switched on yet has practically no effect; a shift that is off
    // answers false.
    return m_imageShift && std::fabs(m_imageShiftScale - 1.0) < 0.001 &&
           std::fabs(m_imageShiftX) < 0.001 && std::fabs(m_imageShiftY) < 0.001;
}

bool CCamera::IsEqual(const CCamera& other) const
{
    // The clip distances, second flag, auxiliary point, text and image width do not change
    // the picture and are not compared.
    const auto near = [](double a, double b) { return std::fabs(a - b) < kLengthTolerance; };
    if (!m_eye.IsEqual(other.m_eye, kLengthTolerance) ||
        !m_target.IsEqual(other.m_target, kLengthTolerance) || m_up != other.m_up ||
        m_perspective != other.m_perspective || !near(m_aspectRatio, other.m_aspectRatio) ||
        !near(m_fieldOfView, other.m_fieldOfView) || m_fovIsVertical != other.m_fovIsVertical)
    {
        return false;
    }
    // The ortho height has no effect on a perspective picture, so it counts only when both cameras
    // are orthographic.
    if (!m_perspective && !near(m_orthoHeight, other.m_orthoHeight))
    {
        return false;
    }
    if (m_imageShift != other.m_imageShift)
    {
        return false;
    }
    // With the shift off in both cameras, leftover scale and offsets do not make them differ.
    return !m_imageShift ||
           (near(m_imageShiftScale, other.m_imageShiftScale) &&
            near(m_imageShiftX, other.m_imageShiftX) && near(m_imageShiftY, other.m_imageShiftY));
}

bool CCamera::IsValid() const
{
    using geometry::IsValidDouble;
    // Checks the values one by one, not how they fit together: a coincident eye and target is left
    // for MakeValid to find.
    return m_eye.IsValid() && m_target.IsValid() && m_auxiliaryPoint.IsValid() && m_up.IsValid() &&
           IsValidDouble(m_nearClip) && IsValidDouble(m_farClip) && IsValidDouble(m_fieldOfView) &&
           IsValidDouble(m_orthoHeight) && IsValidDouble(m_aspectRatio) &&
           IsValidDouble(m_imageWidth);
}

bool CCamera::MakeValid()
{
    // A non-finite eye, target or up (from a damaged file) would make every later step
    // NaN, so all three go back to the default view first.
    if (!IsFinitePoint(m_eye) || !IsFinitePoint(m_target) ||
        !IsFinitePoint(CPoint3d(m_up.x, m_up.y, m_up.z)))
    {
        m_eye = CPoint3d(0.0, 0.0, 1.0);
        m_target = CPoint3d(0.0, 0.0, 0.0);
        m_up = CUnitVector3d(0.0, 1.0, 0.0);
        return false;
    }
    bool unchanged = true;
    CVector3d view = m_target - m_eye;
    if (view.Length() < kLengthTolerance)
    {
        // Looks down z by default, but along y when up lies on the z axis, so that the chosen view
        // does not run parallel to up and up can be kept.
        view = m_up.IsParallelTo(CVector3d(0.0, 0.0, -1.0)) ? CVector3d(0.0, 1.0, 0.0)
                                                            : CVector3d(0.0, 0.0, -1.0);
        m_target = m_eye + view;
        unchanged = false;
    }
    const CUnitVector3d direction(view);
    // Uses the view as repaired above. An up that is merely slanted is left alone; only a zero or
    // parallel one is replaced.
    if (!m_up.IsNonZero() || m_up.IsParallelTo(direction))
    {
        m_up = PerpendicularUp(direction);
        unchanged = false;
    }
    return unchanged;
}

} // namespace orlend::scenes
