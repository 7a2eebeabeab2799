// The drag steps of orbit, free orbit, pan and look around, and the upright camera they
// keep. Each step reads the camera from the view definition, computes a new eye, target and
// up and writes them back; angles are radians.

#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "render/api/IMorrelView.h"
#include "scenes/CViewDefinition.h"
#include "tools/CCameraTool.h"

#include <algorithm>
#include <cmath>

namespace orlend::render
{

using geometry::CLine3d;
using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{
constexpr double kPi = 3.141592653589793;
// The smallest squared length whose square root is taken.
constexpr double kSquaredLengthGuard = 1e-20;
constexpr double kParallelGuard = 1e-6;

double GuardedLength(double squared)
{
    return squared > kSquaredLengthGuard ? std::sqrt(squared) : 0.0;
}

// The unit vector, or the zero vector for one too short to have a direction.
CVector3d UnitOrZero(const CVector3d& v)
{
    const double length = GuardedLength(v.LengthSquared());
    return length > 0.0 ? v * (1.0 / length) : CVector3d(0.0, 0.0, 0.0);
}

// The view's ray through the pixel; a default line when the view has none.
CLine3d RayThrough(IMorrelView* view, int x, int y)
{
    CLine3d ray;
    view->ScreenPointToRay(x, y, ray);
    return ray;
}

// A right-handed turn about the axis through the point; nothing for a zero axis.
CTransformation Rotation(const CPoint3d& point, const CVector3d& axis, double angle)
{
    CTransformation turn;
    if (axis.LengthSquared() > kSquaredLengthGuard && angle != 0.0)
    {
        turn.SetToRotation(point, CUnitVector3d(axis), angle);
    }
    return turn;
}
} // namespace

void ComputeCameraUp(const CPoint3d& eye, const CPoint3d& target, const CVector3d& screenUp,
                     CVector3d& up)
{
    const CVector3d d = UnitOrZero(target - eye);
    CVector3d s = CVector3d(0.0, 0.0, 1.0).Cross(d);
    if (s.Length() > kParallelGuard)
    {
        up = UnitOrZero(d.Cross(s));
        if (up.Dot(screenUp) < 0.0)
        {
            up = -up;
        }
        return;
    }
    // Looking along the vertical: the screen's own up decides.
    s = screenUp.Cross(d);
    if (s.Length() > kParallelGuard)
    {
        up = UnitOrZero(d.Cross(s));
        return;
    }
    s = CVector3d(0.0, 1.0, 0.0).Cross(d);
    up = UnitOrZero(d.Cross(s));
    if (up.Dot(screenUp) < 0.0)
    {
        up = -up;
    }
}

bool CCameraTool::OrbitStep(int, int x, int y, IMorrelView* view)
{
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const double dx = x - m_lastX;
    const double dy = m_lastY - y;
    const CVector3d right = definition.GetRightAxis();
    const CVector3d screenUp = definition.GetUpAxis();
    const CVector3d back = definition.GetBackAxis();
    // Horizontal drags turn less the steeper the camera looks, and not at all along the
    // vertical.
    const double h = back.Cross(CVector3d(0.0, 0.0, 1.0)).Length();
    const CVector3d axis = UnitOrZero(right * dy - screenUp * (h * dx));
    const double d = GuardedLength(dy * dy + (h * dx) * (h * dx));
    const int viewportHeight = definition.GetViewportHeight();
    const double angle = viewportHeight > 0 ? d / viewportHeight * kPi * 0.5 : 0.0;

    const scenes::CCamera& camera = definition.GetCamera();
    const CTransformation turn = Rotation(m_orbitPivot, axis, angle);
    const CPoint3d eye = turn.TransformPoint(camera.GetEye());
    const CPoint3d target = turn.TransformPoint(camera.GetTarget());
    CVector3d up;
    ComputeCameraUp(eye, target, screenUp, up);
    definition.SetCameraEyeTargetUp(eye, target, up);
    return true;
}

CPoint3d CCameraTool::TrackballPoint(int x, int y, IMorrelView* view) const
{
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const CPoint3d plane = definition.ScreenToViewPlane(x, y);
    const double u = plane.x;
    const double w = plane.y;
    const double r2 = m_trackballRadius * m_trackballRadius;
    const double rest = r2 - u * u - w * w;
    const double z = rest > kSquaredLengthGuard ? std::sqrt(rest) : 0.0;
    return m_orbitPivot + CVector3d(definition.GetRightAxis()) * u +
           CVector3d(definition.GetUpAxis()) * w + CVector3d(definition.GetBackAxis()) * z;
}

bool CCameraTool::FreeOrbitStep(int, int x, int y, IMorrelView* view)
{
    const CVector3d q0 = UnitOrZero(TrackballPoint(m_lastX, m_lastY, view) - m_orbitPivot);
    const CVector3d q1 = UnitOrZero(TrackballPoint(x, y, view) - m_orbitPivot);
    const CVector3d a = q0.Cross(q1);
    const double s = a.Length();
    if (s < kParallelGuard)
    {
        return false;
    }
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    // The camera turns against the sphere point's motion, so the model follows the cursor;
    // its up turns with it and the camera may roll.
    const CTransformation turn =
        Rotation(m_orbitPivot, a * (1.0 / s), -std::asin(std::min(s, 1.0)));
    const CPoint3d eye = turn.TransformPoint(camera.GetEye());
    const CPoint3d target = turn.TransformPoint(camera.GetTarget());
    const CVector3d up = turn.TransformVector(CVector3d(camera.GetUp()));
    definition.SetCameraEyeTargetUp(eye, target, up);
    return true;
}

bool CCameraTool::PanStep(int, int x, int y, IMorrelView* view)
{
    return PanBetween(m_lastX, m_lastY, x, y, view);
}

bool CCameraTool::PanBetween(int fromX, int fromY, int toX, int toY, IMorrelView* view)
{
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    if (camera.HasImageShift())
    {
        definition.PanImageShiftByPixels(fromX - toX, toY - fromY);
        return true;
    }
    const CPlane3d plane(m_pickedPoint, definition.GetBackAxis());
    CPoint3d p0;
    CPoint3d p1;
    if (!RayThrough(view, fromX, fromY).IntersectPlane(plane, p0) ||
        !RayThrough(view, toX, toY).IntersectPlane(plane, p1))
    {
        return false;
    }
    const CVector3d e = p1 - p0;
    definition.SetCameraEyeTargetUp(camera.GetEye() - e, camera.GetTarget() - e,
                                    CVector3d(camera.GetUp()));
    return true;
}

bool CCameraTool::LookAroundStep(int, int x, int y, IMorrelView* view)
{
    const double dx = x - m_lastX;
    const double dy = y - m_lastY;
    if (dx == 0.0 && dy == 0.0)
    {
        return false;
    }
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const CVector3d right = definition.GetRightAxis();
    const CVector3d screenUp = definition.GetUpAxis();
    const CVector3d axis = UnitOrZero(right * (-dy) + screenUp * (-dx));
    const double d = GuardedLength(dx * dx + dy * dy);
    const int viewportHeight = definition.GetViewportHeight();
    const double angle = viewportHeight > 0 ? d / viewportHeight * kPi * 0.25 : 0.0;

    const scenes::CCamera& camera = definition.GetCamera();
    const CPoint3d eye = camera.GetEye();
    const CPoint3d target = Rotation(eye, axis, angle).TransformPoint(camera.GetTarget());
    CVector3d up;
    ComputeCameraUp(eye, target, screenUp, up);
    definition.SetCameraEyeTargetUp(eye, target, up);
    return true;
}

} // namespace orlend::render
