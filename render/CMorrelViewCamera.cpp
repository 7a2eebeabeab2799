// The camera operations of the model view: zooming, projection, image shift and two-point
// perspective, standard and isometric views, the camera's name, selection volumes and the
// ground-shadow growth of fitted bounds.

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CComponent.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/LocalizedString.h"
#include "foundation/NotificationNames.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CGeomFilterSelectAll.h"
#include "geometry/CGeomFilterVolume.h"
#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint2d.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/Tolerance.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/api/IDrawingHelper.h"
#include "shadows/api/ICameraFinders.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace orlend::render
{

using geometry::CPlane3d;
using geometry::CPoint2d;
using geometry::CPoint3d;
using geometry::CVector3d;
using geometry::kLengthTolerance;

namespace
{
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// Expects a unit vector: only its z is looked at, so (0, 0, -1) and (0, 0, 1) both count as
// vertical, while a longer vector would give a wrong answer.
bool IsVertical(const CVector3d& direction)
{
    return std::fabs(std::fabs(direction.z) - 1.0) < kLengthTolerance;
}

// Compares component by component within the length tolerance, so rounding in a normalised vector
// does not make two equal directions differ.
bool Equal(const CVector3d& a, const CVector3d& b)
{
    return std::fabs(a.x - b.x) < kLengthTolerance && std::fabs(a.y - b.y) < kLengthTolerance &&
           std::fabs(a.z - b.z) < kLengthTolerance;
}

CVector3d Direction(const scenes::CCamera& camera)
{
    return CVector3d(camera.GetDirection());
}
} // namespace

// A true result also guarantees that m_model is not null; callers use the model directly after
// this test.
bool CMorrelView::HasMatchedPhoto()
{
    return m_model != nullptr && m_model->GetBackgroundImage() != nullptr;
}

// Gives a point in every case, so zooming needs no failure path. Where nothing is picked, the
// centre of the root component's bounds, or the origin without a root, is projected onto the
// pixel's ray and stands in at a plausible depth.
CPoint3d CMorrelView::PointUnderCursor(int x, int y)
{
    CPoint3d point;
    if (shadows::ICameraFinders* finders = shadows::GetCameraFinders())
    {
        if (finders->PickPoint(*this, x, y, point))
        {
            return point;
        }
    }
    const geometry::CLine3d ray = m_viewDefinition.GetPickRay(x, y);
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    const CPoint3d centre = root != nullptr ? root->GetBoundsCenter() : CPoint3d(0.0, 0.0, 0.0);
    return centre.ProjectToLine(ray);
}

// --- Zooming

bool CMorrelView::ZoomAboutPoint(const CPoint2d& pixel, double factor)
{
    // A copy, because the return value compares the camera before and after the zoom.
    const scenes::CCamera before = m_viewDefinition.GetCamera();
    const int x = static_cast<int>(pixel.x);
    const int y = static_cast<int>(pixel.y);
    double distance = 1.0;
    if (before.IsPerspective())
    {
        const CVector3d toPoint = PointUnderCursor(x, y) - before.GetEye();
        const CVector3d direction = Direction(before);
        // The distance is the depth along the view direction, not the straight line to the point.
        // The floor of 1.0 keeps a zoom step from shrinking to nothing, or turning negative, when
        // the point is very close to the eye or behind it.
        distance = std::max(1.0, toPoint.x * direction.x + toPoint.y * direction.y +
                                     toPoint.z * direction.z);
    }
    m_viewDefinition.ZoomAboutScreenPoint(x, y, distance, factor);
    return !m_viewDefinition.GetCamera().IsEqual(before);
}

bool CMorrelView::OnMouseWheel(int delta, const CPoint2d& pixel)
{
    // A notch (120) zooms by a tenth; turning the wheel towards the user backs away.
    const double factor = -0.1 * static_cast<double>(delta) / 120.0;
    // Minus zero compares equal to 0.0, so a delta of 0 ends here before any picking. Smaller
    // deltas still count, since the division is done in double: 30 gives -0.025.
    if (factor == 0.0)
    {
        return false;
    }
    const scenes::CCamera before = m_viewDefinition.GetCamera();
    const int x = static_cast<int>(pixel.x);
    const int y = static_cast<int>(pixel.y);
    double distance = 1.0;
    if (before.IsPerspective())
    {
        const CVector3d toPoint = PointUnderCursor(x, y) - before.GetEye();
        const CVector3d direction = Direction(before);
        // Same depth as in ZoomAboutPoint, but the floor here is the near distance instead of 1.0.
        distance =
            std::max(m_viewDefinition.GetNearDistance(),
                     toPoint.x * direction.x + toPoint.y * direction.y + toPoint.z * direction.z);
    }
    m_viewDefinition.ZoomAboutScreenPoint(x, y, distance, factor);
    return !m_viewDefinition.GetCamera().IsEqual(before);
}

// Perspective zooms by changing the field of view; the eye stays where it is. Parallel projection
// always reports a change, perspective only when the angle really moves.
bool CMorrelView::Zoom(double factor)
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    if (!camera.IsPerspective())
    {
        m_viewDefinition.Zoom(1.0, factor);
        return true;
    }
    const double old = camera.GetFieldOfView();
    // A factor of 0.1 turns 60 degrees into 66. At 100 degrees a factor of 0.5 would give 150 and
    // is held at 120; a further call then finds no difference and returns false.
    const double wanted = std::clamp(old * (factor + 1.0), 1.0, 120.0);
    if (std::fabs(wanted - old) < kLengthTolerance)
    {
        return false;
    }
    m_viewDefinition.SetFieldOfView(wanted);
    return true;
}

// Brings a screen rectangle to fill the viewport. The corners may come in any order. There are
// three ways: a camera with image shift only has its shift zoomed, a parallel one slides and
// changes its height, and a perspective one moves its eye. Each of them stores the camera at the
// end.
void CMorrelView::ZoomWindow(const CPoint2d& corner1, const CPoint2d& corner2)
{
    const int x1 = static_cast<int>(corner1.x);
    const int y1 = static_cast<int>(corner1.y);
    const int x2 = static_cast<int>(corner2.x);
    const int y2 = static_cast<int>(corner2.y);
    const int width = std::abs(x2 - x1);
    const int height = std::abs(y2 - y1);
    const int viewportWidth = m_viewDefinition.GetViewportWidth();
    const int viewportHeight = m_viewDefinition.GetViewportHeight();
    // A degenerate rectangle or viewport leaves the camera alone.
    if (width == 0 || height == 0 || viewportWidth <= 0 || viewportHeight <= 0)
    {
        return;
    }
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    const double viewportAspect = static_cast<double>(viewportWidth) / viewportHeight;
    const scenes::CCamera camera = m_viewDefinition.GetCamera();

    if (camera.HasImageShift())
    {
        // Takes the larger of the two ratios so that the whole rectangle stays visible. A
        // rectangle of 200 by 100 in a viewport of 800 by 600 has the aspect 2 against 1.33, so
        // the factor is 200 / 800 = 0.25 and the zoom receives -0.75.
        const double factor = static_cast<double>(width) / height > viewportAspect
                                  ? static_cast<double>(width) / viewportWidth
                                  : static_cast<double>(height) / viewportHeight;
        m_viewDefinition.ZoomImageShiftAtPixel(cx, cy, factor - 1.0);
        StoreCamera();
        return;
    }

    // The rectangle's height, widened to the viewport's shape when it is relatively wider.
    double rectangleHeight = height;
    if (static_cast<double>(width) / height > viewportAspect)
    {
        rectangleHeight = width / viewportAspect;
    }
    // The part of the present view height that is to fill the viewport. For 200 by 100 pixels in
    // 800 by 600 the height is widened to 200 / 1.333 = 150, and the share is 0.25.
    const double share = rectangleHeight / viewportHeight;
    const CPoint3d eye = camera.GetEye();
    const CVector3d toTarget = camera.GetTarget() - eye;
    const CVector3d direction = Direction(camera);
    const geometry::CLine3d ray = m_viewDefinition.GetPickRay(cx, cy);

    CPoint3d newEye;
    if (!camera.IsPerspective())
    {
        // Eye and target move by the same offset, so the view direction and the target distance
        // are kept; in parallel projection the size comes from the orthographic height, which is
        // scaled separately below.
        newEye = m_viewDefinition.ScreenToPlaneThroughPoint(cx, cy, eye);
        m_viewDefinition.SetCameraEyeTargetUp(newEye, newEye + toTarget, CVector3d(camera.GetUp()));
        m_viewDefinition.SetOrthoHeight(m_viewDefinition.GetCamera().GetOrthoHeight() * share);
    }
    else
    {
        // The camera's target serves as the aim when nothing is picked inside the rectangle. The
        // pick takes ordered corners, hence the min and max.
        CPoint3d aim = camera.GetTarget();
        if (shadows::ICameraFinders* finders = shadows::GetCameraFinders())
        {
            CPoint3d hit;
            if (finders->PickInRectangle(*this, std::min(x1, x2), std::min(y1, y2),
                                         std::max(x1, x2), std::max(y1, y2), hit))
            {
                aim = hit;
            }
        }
        // Moving the aim onto the ray through the rectangle's centre puts that centre on the new
        // view axis, because the new eye is set straight back from the aim.
        aim = aim.ProjectToLine(ray);
        const CVector3d toAim = aim - eye;
        const double depth = toAim.x * direction.x + toAim.y * direction.y + toAim.z * direction.z;
        const double halfHeight = m_viewDefinition.GetViewHeightAtDepth(depth) * share / 2.0;
        const double fov = camera.GetEffectiveVerticalFov(viewportAspect) * kDegreesToRadians;
        // Half the height to be shown, divided by the tangent of half the angle, is the distance
        // that shows it. With 90 degrees and a view height of 10 at depth 5, a share of 0.25 gives
        // a half height of 1.25 and a distance of 1.25, a quarter of the old depth.
        const double back = halfHeight / std::tan(fov / 2.0);
        newEye = aim - direction * back;
        m_viewDefinition.SetCameraEyeTargetUp(newEye, newEye + toTarget, CVector3d(camera.GetUp()));
    }
    StoreCamera();
}

// --- Projection and image shift

void CMorrelView::SetPerspective(bool perspective)
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    // A camera with image shift goes on even if the projection already matches, since SwitchTo3D
    // below must still remove the shift. TwoPointPerspectiveCommand relies on this to leave
    // two-point perspective.
    if (camera.IsPerspective() == perspective && !camera.HasImageShift())
    {
        return;
    }
    BeginCameraChange();
    SwitchTo3D(-1, -1);
    if (m_viewDefinition.GetCamera().IsPerspective() && !perspective)
    {
        // On the way from perspective to parallel the target distance is first set to the distance
        // of the view centre found in the scene. This has to happen while the camera is still in
        // perspective; a centre that coincides with the eye is ignored, as it gives no usable
        // distance.
        CPoint3d centre;
        shadows::ICameraFinders* finders = shadows::GetCameraFinders();
        if (finders != nullptr && finders->FindViewCenter(*this, centre))
        {
            scenes::CCamera adjusted = m_viewDefinition.GetCamera();
            const double distance = adjusted.GetEye().Distance(centre);
            if (distance > kLengthTolerance)
            {
                adjusted.SetTargetDistance(distance);
                m_viewDefinition.SetCamera(adjusted);
            }
        }
    }
    m_viewDefinition.SetPerspective(perspective);
    EndCameraChange(0);
}

// Turns a camera with image shift into a plain one that looks through the given pixel, keeping eye
// and up vector; (-1, -1) stands for the middle of the viewport. Returns false, with nothing
// changed, if there is no shift. A matched photo is taken off the model as well.
bool CMorrelView::SwitchTo3D(int x, int y)
{
    const scenes::CCamera camera = m_viewDefinition.GetCamera();
    if (!camera.HasImageShift())
    {
        return false;
    }
    const int width = m_viewDefinition.GetViewportWidth();
    const int height = m_viewDefinition.GetViewportHeight();
    if (x == -1 && y == -1)
    {
        x = width / 2;
        y = height / 2;
    }
    // The pick and the near-plane point below depend on the shifted view, so both must be taken
    // before the camera is changed.
    const CPoint3d point = PointUnderCursor(x, y);
    const CPoint3d eye = camera.GetEye();
    // The camera turns towards the pixel: its new direction runs from the eye through the
    // pixel's point on the shifted near plane.
    CVector3d direction = m_viewDefinition.ScreenPointToNearPlane(x, y) - eye;
    if (!direction.Normalize())
    {
        direction = Direction(camera);
    }
    const CVector3d toPoint = point - eye;
    // The depth of the picked point along the new direction, scaled by the image shift: depth 10
    // at scale 0.5 gives a target distance of 5. If the camera's frame is relatively wider than
    // the viewport, the aspect ratio multiplies it, so a frame of 2.0 makes it 10 again.
    double distance =
        (toPoint.x * direction.x + toPoint.y * direction.y + toPoint.z * direction.z) *
        camera.GetImageShiftScale();
    if (camera.GetAspectRatio() > m_viewDefinition.GetViewportAspect())
    {
        distance *= camera.GetAspectRatio();
    }
    // A point at the eye or behind it gives a distance of zero or less, which would collapse or
    // reverse the view; the old target distance is used instead.
    if (distance < kLengthTolerance)
    {
        distance = camera.GetTargetDistance();
    }
    m_viewDefinition.SetCameraEyeTargetUp(eye, eye + direction * distance,
                                          CVector3d(camera.GetUp()));
    m_viewDefinition.SetImageShiftOn(false);

    if (HasMatchedPhoto())
    {
        {
            // The inner braces end the suspender's life before kChangedTo3D is posted below, so
            // that notification is not held back with the ones from removing the image.
            CNotificationSuspender quiet;
            m_model->SetBackgroundImage(nullptr);
        }
        scenes::CCamera free = m_viewDefinition.GetCamera();
        // An aspect ratio of 0 means no fixed frame: DrawCameraFrame draws no bars for it.
        free.SetAspectRatio(0.0);
        m_viewDefinition.SetCamera(free);
        GetNotificationCenter().PostNotification(notifications::kChangedTo3D, m_model);
    }
    Invalidate(false);
    return true;
}

// --- Two-point perspective

bool CMorrelView::CanApplyPlanCamera()
{
    // Looking straight up or down there is no horizontal direction to level to.
    return !IsVertical(Direction(m_viewDefinition.GetCamera())) && !HasMatchedPhoto();
}

// Two-point perspective is not stored as a mode but recognised from the camera: perspective,
// shifted and not vertical. The photo test is needed because a matched photo's camera can carry an
// image shift too.
bool CMorrelView::IsPlanCamera()
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    return camera.IsPerspective() && camera.HasImageShift() && !IsVertical(Direction(camera)) &&
           !HasMatchedPhoto();
}

// With alongX the shift goes back to scale 1 and no offset; otherwise scale and offset are those
// that place the photo in the viewport's present shape. Without a matched photo nothing happens.
void CMorrelView::AdjustPhotoCamera(bool alongX)
{
    if (!HasMatchedPhoto())
    {
        return;
    }
    BeginCameraChange();
    double scale = 1.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    if (!alongX)
    {
        m_model->GetBackgroundImage()->GetViewPlacement(m_viewDefinition.GetViewportAspect(), scale,
                                                        shiftX, shiftY);
    }
    m_viewDefinition.SetImageShiftScale(scale);
    m_viewDefinition.SetImageShiftOffset(shiftX, shiftY);
    StoreCamera();
    EndCameraChange(0);
    Invalidate(false);
}

// True when the shift differs from the photo's placement in scale or either offset, that is, when
// AdjustPhotoCamera(false) would change something.
bool CMorrelView::CanAdjustPhotoCamera()
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    if (!HasMatchedPhoto() || !camera.HasImageShift())
    {
        return false;
    }
    double scale = 1.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    m_model->GetBackgroundImage()->GetViewPlacement(m_viewDefinition.GetViewportAspect(), scale,
                                                    shiftX, shiftY);
    return std::fabs(camera.GetImageShiftScale() - scale) >= kLengthTolerance ||
           std::fabs(camera.GetImageShiftX() - shiftX) >= kLengthTolerance ||
           std::fabs(camera.GetImageShiftY() - shiftY) >= kLengthTolerance;
}

void CMorrelView::ApplyPlanCamera()
{
    if (!CanApplyPlanCamera())
    {
        return;
    }
    BeginCameraChange();
    m_viewDefinition.SetPerspective(true);
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    const CVector3d direction = Direction(camera);
    // Levelling drops the z part and keeps the eye: (0.6, 0, -0.8) becomes (0.6, 0, 0), which is
    // no longer of unit length. The check at the top ensures that a horizontal part remains.
    m_viewDefinition.SetEyeDirectionUp(camera.GetEye(), CVector3d(direction.x, direction.y, 0.0),
                                       CVector3d(camera.GetUp()));
    m_viewDefinition.SetImageShift(true, 1.0, 0.0, 0.0);
    StoreCamera();
    EndCameraChange(0);
    Invalidate(false);
}

// Toggles the projection, except that two-point perspective goes to parallel. PerspectiveCommand
// differs only in that case, where it goes to ordinary perspective.
void CMorrelView::ParallelProjectionCommand()
{
    SetPerspective(IsPlanCamera() ? false : !IsPerspective());
    StoreCamera();
    Invalidate(false);
}

void CMorrelView::PerspectiveCommand()
{
    SetPerspective(IsPlanCamera() ? true : !IsPerspective());
    StoreCamera();
    Invalidate(false);
}

void CMorrelView::TwoPointPerspectiveCommand()
{
    // Used a second time, the command leaves two-point perspective again and returns to an
    // ordinary perspective camera.
    if (IsPlanCamera())
    {
        SetPerspective(true);
        StoreCamera();
        Invalidate(false);
        return;
    }
    ApplyPlanCamera();
}

// --- Standard views

void CMorrelView::SetStandardView(const CVector3d& direction, const CVector3d& up)
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    CVector3d unit = direction;
    if (!unit.Normalize())
    {
        return;
    }
    // The direction is normalised before this comparison, but up is compared as given, so it
    // should be a unit vector. A match returns before SwitchTo3D and so leaves an image shift in
    // place.
    if (Equal(Direction(camera), unit) && Equal(CVector3d(camera.GetUp()), up))
    {
        return;
    }
    SwitchTo3D(-1, -1);
    BeginCameraChange();
    // Read again after SwitchTo3D, which may have given the camera a new direction and target.
    const scenes::CCamera& current = m_viewDefinition.GetCamera();
    CPoint3d centre = current.GetTarget();
    if (shadows::ICameraFinders* finders = shadows::GetCameraFinders())
    {
        CPoint3d found;
        if (finders->FindViewCenter(*this, found))
        {
            centre = found;
        }
    }
    // Keeping the eye's distance to the centre turns the camera around the model at the same
    // range. With distance 10 and direction (0, 0, -1) the eye ends 10 above the centre.
    double distance = current.GetEye().Distance(centre);
    if (distance < kLengthTolerance)
    {
        distance = current.GetTargetDistance();
    }
    m_viewDefinition.SetCameraEyeTargetUp(centre - unit * distance, centre, up);
    EndCameraChange(0);
    StoreCamera();
    Invalidate(false);
}

// Chooses, among the eight directions to the corners of a cube, the one closest to the present
// view, so that the camera turns as little as possible.
void CMorrelView::SetIsometricView()
{
    const CVector3d current = Direction(m_viewDefinition.GetCamera());
    CVector3d best;
    // Any start above pi works, since acos returns no more than that and the first candidate is
    // then always taken.
    double bestAngle = 10.0;
    for (double x : {-1.0, 1.0})
    {
        for (double y : {1.0, -1.0})
        {
            for (double z : {-1.0, 1.0})
            {
                CVector3d candidate(x, y, z);
                candidate.Normalize();
                // Rounding can push the product of two unit vectors slightly past 1, where acos
                // would return NaN and the candidate would never win.
                const double cosine = std::clamp(candidate.x * current.x + candidate.y * current.y +
                                                     candidate.z * current.z,
                                                 -1.0, 1.0);
                const double angle = std::acos(cosine);
                // A later candidate must be better by more than the tolerance, so ties go to the
                // first in loop order. Looking straight down, four candidates lie about 54.7
                // degrees away and (-1, 1, -1) is chosen.
                if (angle < bestAngle - kLengthTolerance)
                {
                    bestAngle = angle;
                    best = CVector3d(x, y, z);
                }
            }
        }
    }
    if (m_viewDefinition.GetCamera().IsPerspective())
    {
        // Doubling x and y flattens the view in perspective: the slope against the horizontal
        // falls from about 35.3 to 19.5 degrees. SetStandardView normalises the result.
        best.x *= 2.0;
        best.y *= 2.0;
    }
    SetStandardView(best, CVector3d(0.0, 0.0, 1.0));
}

// Looks squarely at a face, with the middle of its extents as target and the eye's distance kept.
// A null face, or one without an outer loop or edges, leaves the camera alone.
void CMorrelView::AlignViewToFace(const model::CFace* face)
{
    const model::CLoop* outer = face != nullptr ? face->GetOuterLoop() : nullptr;
    const int count = outer != nullptr ? outer->GetEdgeUseCount() : 0;
    if (count <= 0)
    {
        return;
    }
    // GetVertexPositions writes into this array, so it must be sized from the loop's edge use
    // count beforehand.
    std::vector<CPoint3d> corners(static_cast<size_t>(count));
    outer->GetVertexPositions(corners.data());

    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    CVector3d normal = face->GetNormal();
    const CVector3d view = Direction(camera);
    // The face is seen from the side its normal points to.
    if (normal.x * view.x + normal.y * view.y + normal.z * view.z > 0.0)
    {
        // A normal running along the view points away from the viewer. Turning it round keeps the
        // camera from jumping to the face's other side.
        normal = -normal;
    }
    const geometry::CUnitVector3d unit(normal);
    geometry::CUnitVector3d across;
    geometry::CUnitVector3d up;
    unit.GetArbitraryAxes(across, up);

    const CPoint3d origin = corners.front();
    // The extents can start at 0 because they are measured from the first corner, whose own offset
    // is 0.
    double minA = 0.0;
    double maxA = 0.0;
    double minB = 0.0;
    double maxB = 0.0;
    for (const CPoint3d& corner : corners)
    {
        const CVector3d offset = corner - origin;
        const double a = offset.x * across.x + offset.y * across.y + offset.z * across.z;
        const double b = offset.x * up.x + offset.y * up.y + offset.z * up.z;
        minA = std::min(minA, a);
        maxA = std::max(maxA, a);
        minB = std::min(minB, b);
        maxB = std::max(maxB, b);
    }
    // The middle of the extents, not the average of the corners, so many corners crowded on one
    // side do not pull the target there. Extents from -2 to 6 put it at 2.
    const CPoint3d target =
        origin + CVector3d(across) * ((minA + maxA) / 2.0) + CVector3d(up) * ((minB + maxB) / 2.0);
    double distance = camera.GetEye().Distance(target);
    if (distance < kLengthTolerance)
    {
        distance = camera.GetTargetDistance();
    }
    BeginCameraChange();
    m_viewDefinition.SetCameraEyeTargetUp(target + CVector3d(unit) * distance, target,
                                          CVector3d(up));
    StoreCamera();
    EndCameraChange(0);
    Invalidate(false);
}

// The photo and two-point states take precedence over the direction, which is expected to be a
// unit vector. It is the direction of looking, hence looking up along +z names the bottom view.
// Other directions give an empty string.
utils::orlend_ustring CMorrelView::GetCameraName(const CVector3d& direction)
{
    if (HasMatchedPhoto())
    {
        return utils::GetLocalizedString("Match Photo");
    }
    if (IsPlanCamera())
    {
        return utils::GetLocalizedString("Two Point\nPerspective");
    }
    const auto near = [](double value, double wanted)
    { return std::fabs(value - wanted) < kLengthTolerance; };
    if (near(direction.z, 1.0))
    {
        return utils::GetLocalizedString("Bottom");
    }
    if (near(direction.z, -1.0))
    {
        return utils::GetLocalizedString("Top");
    }
    if (near(direction.x, 1.0))
    {
        return utils::GetLocalizedString("Left");
    }
    if (near(direction.x, -1.0))
    {
        return utils::GetLocalizedString("Right");
    }
    if (near(direction.y, 1.0))
    {
        return utils::GetLocalizedString("Front");
    }
    if (near(direction.y, -1.0))
    {
        return utils::GetLocalizedString("Back");
    }
    return {};
}

// --- Selection volumes

void CMorrelView::PushInsideRectFilter(double xMin, double xMax, double yMin, double yMax)
{
    CPlane3d planes[6];
    m_viewDefinition.GetPickPlanes(xMin, xMax, yMin, yMax, planes);
    PushGeometryFilter(std::make_unique<geometry::CGeomFilterInsideVolume>(planes));
}

// The volume is built around a single pixel with the given size; the filter is of the same kind as
// in PushCrossingRectFilter.
void CMorrelView::PushCrossingPolygonFilter(int x, int y, int size)
{
    CPlane3d planes[6];
    m_viewDefinition.GetPickPlanesAround(x, y, size, planes);
    PushGeometryFilter(std::make_unique<geometry::CGeomFilterCrossingVolume>(planes));
}

void CMorrelView::PushCrossingRectFilter(double xMin, double xMax, double yMin, double yMax)
{
    CPlane3d planes[6];
    m_viewDefinition.GetPickPlanes(xMin, xMax, yMin, yMax, planes);
    PushGeometryFilter(std::make_unique<geometry::CGeomFilterCrossingVolume>(planes));
}

namespace
{
// The screen rectangle covered by the box under the transformation; false when a corner
// cannot be projected.
bool ScreenRectangleOf(const scenes::CViewDefinition& definition,
                       const geometry::CBoundingBox3d& box,
                       const geometry::CTransformation& transform, double& xMin, double& xMax,
                       double& yMin, double& yMax)
{
    if (box.IsEmpty())
    {
        return false;
    }
    // Starting values beyond any screen position, so the first projected corner sets all four
    // limits.
    xMin = yMin = 1e300;
    xMax = yMax = -1e300;
    // All eight corners are needed, since after rotation and projection any of them can be the
    // outermost on screen.
    for (int i = 0; i < 8; ++i)
    {
        CPoint3d screen;
        if (!definition.ModelToScreen(transform * box.GetCorner(i), screen))
        {
            // The limits may already hold values from earlier corners here, so callers must not
            // use them after a false result; both callers set them to 0.
            return false;
        }
        xMin = std::min(xMin, screen.x);
        xMax = std::max(xMax, screen.x);
        yMin = std::min(yMin, screen.y);
        yMax = std::max(yMax, screen.y);
    }
    return true;
}
} // namespace

// The filter is made from the box's rectangle on the screen, not from the box itself, so it also
// takes in what appears beside the box within that rectangle.
void CMorrelView::PushInsideBoxFilter(const geometry::CBoundingBox3d& box,
                                      const geometry::CTransformation& transform)
{
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    if (!ScreenRectangleOf(m_viewDefinition, box, transform, xMin, xMax, yMin, yMax))
    {
        // Nothing can lie inside a box that cannot be seen: a volume without room.
        xMin = xMax = yMin = yMax = 0.0;
    }
    PushInsideRectFilter(xMin, xMax, yMin, yMax);
}

void CMorrelView::PushCrossingBoxFilter(const geometry::CBoundingBox3d& box,
                                        const geometry::CTransformation& transform)
{
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    if (!ScreenRectangleOf(m_viewDefinition, box, transform, xMin, xMax, yMin, yMax))
    {
        // A filter is pushed even when the box cannot be projected, so each call adds exactly one.
        xMin = xMax = yMin = yMax = 0.0;
    }
    PushCrossingRectFilter(xMin, xMax, yMin, yMax);
}

void CMorrelView::PushSelectAllFilter()
{
    PushGeometryFilter(std::make_unique<geometry::CGeomFilterSelectAll>());
}

void CMorrelView::PushViewFrustumFilter()
{
    PushCrossingRectFilter(0.0, m_viewDefinition.GetViewportWidth(), 0.0,
                           m_viewDefinition.GetViewportHeight());
}

// --- The camera's frame

void CMorrelView::DrawCameraFrame()
{
    IDrawingHelper* helper = m_drawingHelper;
    const int width = m_viewDefinition.GetViewportWidth();
    const int height = m_viewDefinition.GetViewportHeight();
    // An empty viewport has no shape to compare: no bars (and no division by 0).
    if (helper == nullptr || width <= 0 || height <= 0)
    {
        return;
    }
    const double frame = m_viewDefinition.GetCamera().GetAspectRatio();
    const double viewport = static_cast<double>(width) / height;
    // Bars are needed only for a frame whose shape differs from the viewport's; a ratio below 0.1,
    // including the 0 of a camera without a frame, counts as none.
    if (frame < 0.1 || std::fabs(viewport - frame) < kLengthTolerance || HasMatchedPhoto())
    {
        return;
    }
    appearance::CRenderingOptions* options = GetRenderingOptions();
    const utils::CColor color =
        options != nullptr ? options->GetBandColor() : utils::CColor(0.0, 0.0, 0.0, 0.5);

    helper->PushMatrix(gl::kProjection);
    helper->LoadIdentity(gl::kProjection);
    // One unit is one pixel from here on, with the origin at the lower left, so the bars can be
    // given in viewport sizes. Both matrices are pushed first and popped in reverse order at the
    // end.
    helper->Ortho(gl::kProjection, 0.0, width, 0.0, height, -1.0, 1.0);
    helper->PushMatrix(gl::kModelView);
    helper->LoadIdentity(gl::kModelView);
    // The state the bars change is put back afterwards.
    const bool lighting = helper->IsLightingEnabled();
    const bool blending = helper->IsBlendEnabled();
    const bool depthWrites = helper->GetDepthMask();
    int source = 0;
    int destination = 0;
    helper->GetBlendFunc(&source, &destination);
    helper->SetLightingEnabled(false);
    helper->SetColor(color);
    helper->SetBlendEnabled(true);
    helper->SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    // The bars are an overlay and must not leave their depth in the buffer.
    helper->SetDepthMask(false);

    const double w = width;
    const double h = height;
    const double depth = -0.1;
    helper->Begin(gl::kQuads);
    if (frame > viewport)
    {
        // A frame wider than the viewport gets bars below and above: at 800 by 600 a frame of 2.0
        // needs a height of 400, which leaves two bands of 100.
        const double band = (h - w / frame) / 2.0;
        helper->Vertex3d(0.0, 0.0, depth);
        helper->Vertex3d(w, 0.0, depth);
        helper->Vertex3d(w, band, depth);
        helper->Vertex3d(0.0, band, depth);
        helper->Vertex3d(0.0, h - band, depth);
        helper->Vertex3d(w, h - band, depth);
        helper->Vertex3d(w, h, depth);
        helper->Vertex3d(0.0, h, depth);
    }
    else
    {
        // A narrower frame gets bars at the left and right: at 800 by 600 a frame of 1.0 needs a
        // width of 600, again leaving two bands of 100.
        const double band = (w - frame * h) / 2.0;
        helper->Vertex3d(0.0, 0.0, depth);
        helper->Vertex3d(band, 0.0, depth);
        helper->Vertex3d(band, h, depth);
        helper->Vertex3d(0.0, h, depth);
        helper->Vertex3d(w - band, 0.0, depth);
        helper->Vertex3d(w, 0.0, depth);
        helper->Vertex3d(w, h, depth);
        helper->Vertex3d(w - band, h, depth);
    }
    helper->End();

    helper->SetDepthMask(depthWrites);
    helper->SetBlendFunc(source, destination);
    helper->SetBlendEnabled(blending);
    helper->SetLightingEnabled(lighting);
    helper->PopMatrix(gl::kModelView);
    helper->PopMatrix(gl::kProjection);
}

// --- Fitting

void CMorrelView::GrowBoundsForGroundShadows(geometry::CBoundingBox3d& box)
{
    appearance::CShadowInfo* info = GetShadowInfo();
    if (box.IsEmpty() || info == nullptr || !ShouldDrawShadowVolumes())
    {
        return;
    }
    GrowBoundsForSun(box, CVector3d(info->GetSunDirection()));
}

// Extends the box by one point on the ground plane z = 0, where the shadow of its outermost top
// corner falls. The sun vector points towards the sun, so shadows run against its x and y.
void CMorrelView::GrowBoundsForSun(geometry::CBoundingBox3d& box, const CVector3d& sun)
{
    if (box.IsEmpty() || sun.z < kLengthTolerance)
    {
        return; // the sun is below the horizon: no shadows
    }
    // The top corner away from the sun casts the farthest shadow.
    const CPoint3d low = box.GetMin();
    const CPoint3d high = box.GetMax();
    const CVector3d size = high - low;
    // With the sun at positive x the shadow falls towards negative x, so the low side is taken,
    // and likewise for y. The small margin, in proportion to the box's size, moves the corner just
    // outside the box.
    CPoint3d corner(
        sun.x > 0.0 ? low.x - kLengthTolerance * size.x : high.x + kLengthTolerance * size.x,
        sun.y > 0.0 ? low.y - kLengthTolerance * size.y : high.y + kLengthTolerance * size.y,
        high.z + kLengthTolerance * size.z);
    const double horizontal = sun.x * sun.x + sun.y * sun.y;
    CPoint3d shadow;
    // Squares are compared to test for a slope below 0.1 without a root. The horizontal part
    // cannot be zero in this branch, so the division by its length is sound. A corner at height 3
    // gets a shadow 30 long.
    if (sun.z * sun.z < 0.01 * horizontal)
    {
        // A sun this low would throw the shadow far away: it is cut at a slope of 0.1.
        const double length = std::sqrt(horizontal);
        shadow = CPoint3d(corner.x - sun.x / length * corner.z / 0.1,
                          corner.y - sun.y / length * corner.z / 0.1, 0.0);
    }
    else
    {
        // The number of sun vectors to go back from the corner to reach the ground: with the sun
        // at (0.6, 0, 0.8) and a height of 4, t is 5 and the shadow lies 3 towards negative x.
        const double t = corner.z / sun.z;
        shadow = CPoint3d(corner.x - sun.x * t, corner.y - sun.y * t, 0.0);
    }
    box.Add(shadow);
}

} // namespace orlend::render
