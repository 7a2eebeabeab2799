/*
 * Turns a move between two cameras into fixed axes and angles when the path is built, so that each
 * later evaluation only scales them by t. Evaluate serves both kinds of path: it mixes the lens
 * values itself and takes eye, direction and up from virtual methods, of which the orbiting path
 * replaces the first two. That path holds both eyes in cylindrical coordinates about a chosen axis
 * and mixes those. CreateCameraPath picks the kind from how the eye's movement lies to the two
 * view directions. The current model's bounds are read only during construction, so a finished
 * path does not follow later changes to them.
 */
#include "scenes/CCameraPath.h"

#include "components/CComponent.h"
#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"
#include "model/CTarvioModel.h"

#include <cmath>

namespace orlend::scenes
{

using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;

namespace
{
// Used alike for distances between eyes, for differences between unit directions and, in the
// second turn of the orbiting path, for an angle in radians.
constexpr double kPointTolerance = 0.001;
constexpr double kPi = geometry::kPi;
constexpr double kTwoPi = geometry::kTwoPi;

// This form gives a at t = 0 and b at t = 1 without the rounding that a + (b - a) * t can leave.
double Mix(double a, double b, double t)
{
    return (1.0 - t) * a + t * b;
}

// The cross product of two unit vectors is as long as the sine of their angle, so this holds for
// parallel and for opposite vectors; callers tell the two apart by the sign of the dot product.
bool IsZero(const CVector3d& v)
{
    return v.LengthSquared() < geometry::kZeroLengthSquared;
}

CVector3d Rotated(const CVector3d& v, const CUnitVector3d& axis, double angle)
{
    geometry::CTransformation rotation;
    rotation.SetToRotation(CPoint3d(0, 0, 0), axis, angle);
    return rotation.TransformVector(v);
}

// The unit vector, or the fallback for a zero vector.
CUnitVector3d UnitOr(const CVector3d& v, const CUnitVector3d& fallback)
{
    return IsZero(v) ? fallback : CUnitVector3d(v);
}

// The point of the line through origin along direction nearest to the point.
CPoint3d FootOnLine(const CPoint3d& point, const CPoint3d& origin, const CUnitVector3d& direction)
{
    return origin + direction * (point - origin).Dot(direction);
}

// The result points to the caller's box and lives only as long as that box. It is null without a
// current model or root component and for empty bounds; callers then work from the cameras alone.
const geometry::CBoundingBox3d* CurrentModelBounds(geometry::CBoundingBox3d& box)
{
    const model::CTarvioModel* current = model::GetCurrentModel();
    if (current == nullptr || current->GetRootComponent() == nullptr)
    {
        return nullptr;
    }
    box = current->GetRootComponent()->GetBounds();
    return box.IsEmpty() ? nullptr : &box;
}
} // namespace

CCameraPath::CCameraPath(const CCamera& from, const CCamera& to)
    : m_startCamera(from), m_endCamera(to)
{
    const CUnitVector3d dA = from.GetDirection();
    const CUnitVector3d dB = to.GetDirection();
    const CVector3d directionAxis = dA.Cross(dB);
    if (!IsZero(directionAxis))
    {
        m_directionAxis = CUnitVector3d(directionAxis);
        m_turnDirection = true;
        m_directionAngle = m_directionAxis.AngleAboutAxis(dA, dB);
    }
    else if (dA.Dot(dB) < 0.0)
    {
        // Opposite directions have no unique axis between them, so the camera turns half round
        // about its start up vector. Equal directions reach neither branch and leave the turn off.
        m_directionAxis = from.GetUp();
        m_turnDirection = true;
        m_directionAngle = kPi;
    }
    const CUnitVector3d& upA = from.GetUp();
    const CUnitVector3d& upB = to.GetUp();
    const CVector3d upAxis = upA.Cross(upB);
    if (!IsZero(upAxis))
    {
        m_upAxis = CUnitVector3d(upAxis);
        m_turnUp = true;
        m_upAngle = m_upAxis.AngleAboutAxis(upA, upB);
    }
    else if (upA.Dot(upB) < 0.0)
    {
        // Opposite ups turn half round the start direction, so that the end up is reached.
        m_upAxis = dA;
        m_turnUp = true;
        m_upAngle = kPi;
    }
}

CPoint3d CCameraPath::GetEyeAt(double t) const
{
    const CPoint3d& a = m_startCamera.GetEye();
    return a + (m_endCamera.GetEye() - a) * t;
}

CUnitVector3d CCameraPath::GetDirectionAt(double t) const
{
    const CUnitVector3d dA = m_startCamera.GetDirection();
    return m_turnDirection ? CUnitVector3d(Rotated(dA, m_directionAxis, m_directionAngle * t)) : dA;
}

CUnitVector3d CCameraPath::GetUpAt(double t) const
{
    const CUnitVector3d& upA = m_startCamera.GetUp();
    return m_turnUp ? CUnitVector3d(Rotated(upA, m_upAxis, m_upAngle * t)) : upA;
}

void CCameraPath::Evaluate(double t, CCamera& out) const
{
    const CCamera& a = m_startCamera;
    const CCamera& b = m_endCamera;
    const double nearClip = Mix(a.GetNearClip(), b.GetNearClip(), t);
    const double farClip = Mix(a.GetFarClip(), b.GetFarClip(), t);
    const double orthoHeight = Mix(a.GetOrthoHeight(), b.GetOrthoHeight(), t);
    // A projection type has no halfway state, so the end camera's applies from the start of the
    // move.
    const bool perspective = b.IsPerspective();
    double fieldOfView = b.GetFieldOfView();
    if (perspective)
    {
        const double toRadians = kPi / 180.0;
        // The tangent of the half angle is proportional to the extent seen at a given distance, so
        // mixing it changes the view size evenly. From 30 to 90 degrees at t = 0.5 it is (0.268 +
        // 1) / 2 = 0.634, which gives about 64.7 degrees, not 60.
        const double halfTangent = Mix(std::tan(a.GetFieldOfView() * toRadians / 2.0),
                                       std::tan(b.GetFieldOfView() * toRadians / 2.0), t);
        fieldOfView = 2.0 * std::atan(halfTangent) / toRadians;
    }
    out.SetKeepingDistance(GetEyeAt(t), GetDirectionAt(t), GetUpAt(t), nearClip, farClip,
                           perspective, fieldOfView, orthoHeight);
    out.SetImageShift(b.HasImageShift(), Mix(a.GetImageShiftScale(), b.GetImageShiftScale(), t),
                      Mix(a.GetImageShiftX(), b.GetImageShiftX(), t),
                      Mix(a.GetImageShiftY(), b.GetImageShiftY(), t));
    const double aspectA = a.GetAspectRatio();
    const double aspectB = b.GetAspectRatio();
    if (aspectA > 0.0 && aspectB > 0.0)
    {
        out.SetAspectRatio(Mix(aspectA, aspectB, t));
    }
    else
    {
        // A ratio of 0 stands for no fixed frame and cannot be mixed with a real one, so the end
        // camera's setting holds for the whole move.
        out.SetAspectRatio(aspectB > 0.0 && aspectA <= 0.0 ? aspectB : 0.0);
    }
    out.SetFovVertical(a.IsFovVertical());
}

CCameraPathHelical::CCameraPathHelical(const CCamera& from, const CCamera& to)
    : CCameraPath(from, to)
{
    const CPoint3d& eA = from.GetEye();
    const CPoint3d& eB = to.GetEye();
    const CUnitVector3d dA = from.GetDirection();
    const CUnitVector3d dB = to.GetDirection();
    const CUnitVector3d& upA = from.GetUp();
    const CUnitVector3d& upB = to.GetUp();
    const CVector3d normal = dA.Cross(dB);
    if (IsZero(normal))
    {
        // With equal directions or a single eye position there is nothing to orbit. The helix
        // stays inactive, and GetEyeAt falls back to the straight line.
        if (dA.Dot(dB) >= 0.0 || eA.IsEqual(eB, kPointTolerance))
        {
            return;
        }
        // Parallel view lines have no single pair of closest points, so the eyes themselves stand
        // in for them.
        m_centre = ChooseHelixCentre(eA, dA, eB, dB, eA, eB);
        m_axisX = UnitOr(eA - m_centre, dA);
        m_axisY = UnitOr(upA.Cross(m_axisX), upA);
        // X x (up x X) is the start up vector less its part along X, so the orbit axis is as near
        // to up as the arm from centre to eye allows.
        m_axisZ = UnitOr(m_axisX.Cross(m_axisY), upA);
        m_helixActive = true;
    }
    else
    {
        const CUnitVector3d n(normal);
        CPoint3d pA;
        CPoint3d pB;
        geometry::CLine3d(eA, dA).ClosestPoints(geometry::CLine3d(eB, dB), pA, pB);
        geometry::CTransformation turn;
        turn.SetToRotation(pA, n, n.AngleAboutAxis(dA, dB));
        // The turn about n takes the start direction to the end direction. If the up vector
        // carried along ends on the same side as the end up, one orbit about n is enough;
        // otherwise the orbit goes about the mean of the two ups and the direction turns in two
        // stages.
        if (turn.TransformVector(upA).Dot(upB) >= 0.0)
        {
            m_centre = pA;
            geometry::CBoundingBox3d box;
            if (const geometry::CBoundingBox3d* bounds = CurrentModelBounds(box))
            {
                const CPoint3d c = bounds->GetCenter();
                const double toRadians = kPi / 180.0;
                const double diagonal = bounds->Diagonal();
                // The centre moves to the model only when both cameras look towards it from
                // outside its box and the box diagonal fits both views: at distance 10 with a 60
                // degree field the limit is 2 * 10 * tan(30), about 11.5. The foot on the start
                // view line keeps the start camera in line with the centre.
                if (!bounds->Contains(pA) && !bounds->Contains(eA) && !bounds->Contains(eB) &&
                    from.IsPerspective() && to.IsPerspective() && (c - eA).Dot(dA) > 0.0 &&
                    (c - eB).Dot(dB) > 0.0 &&
                    diagonal < 2.0 * (c - eA).Length() *
                                   std::tan(from.GetFieldOfView() * toRadians / 2.0) &&
                    diagonal <
                        2.0 * (c - eB).Length() * std::tan(to.GetFieldOfView() * toRadians / 2.0))
                {
                    m_centre = FootOnLine(c, eA, dA);
                }
            }
            m_axisX = UnitOr(eA - m_centre, dA);
            m_axisZ = n;
            m_axisY = UnitOr(m_axisZ.Cross(m_axisX), upA);
        }
        else
        {
            const CUnitVector3d m = UnitOr(upA * 0.5 + upB * 0.5, upA);
            const CPoint3d p = ChooseHelixCentre(eA, dA, eB, dB, pA, pB);
            // The foot puts the centre level with the start eye along the axis, so the start
            // height is 0 and the arm to the eye is square to the axis.
            m_centre = FootOnLine(eA, p, m);
            m_axisZ = m;
            if (eA.IsEqual(m_centre, kPointTolerance))
            {
                // An eye on the axis gives no arm to take X from, so X becomes the part of the
                // start direction square to the axis.
                m_axisY = UnitOr(m_axisZ.Cross(dA), upA);
                m_axisX = UnitOr(m_axisY.Cross(m_axisZ), dA);
            }
            else
            {
                m_axisX = UnitOr(eA - m_centre, dA);
                m_axisY = UnitOr(m_axisZ.Cross(m_axisX), upA);
            }
            m_twoStageTurn = true;
        }
        m_helixActive = true;
    }

    m_startCyl = ToCylindrical(eA, dA);
    m_endCyl = ToCylindrical(eB, dB);
    // Shifts one angle by a full circle so that the orbit takes the shorter way. From -170 to 170
    // degrees the difference is 340; the start becomes 190 and the orbit runs through -20.
    if (std::fabs(m_startCyl.angle - m_endCyl.angle) > kPi)
    {
        if (m_startCyl.angle < 0.0)
        {
            m_startCyl.angle += kTwoPi;
        }
        else if (m_endCyl.angle < 0.0)
        {
            m_endCyl.angle += kTwoPi;
        }
        else if (m_startCyl.angle <= m_endCyl.angle)
        {
            m_endCyl.angle -= kTwoPi;
        }
        else
        {
            m_startCyl.angle -= kTwoPi;
        }
    }
    const double delta = m_endCyl.angle - m_startCyl.angle;
    if (delta < 0.0 && m_turnDirection && m_directionAngle > 0.0)
    {
        // The direction turns the same way as the orbit, the long way round to the end
        // direction.
        m_directionAngle -= kTwoPi;
    }
    if (m_twoStageTurn)
    {
        m_firstTurnAngle = m_axisZ.AngleAboutAxis(dA, dB);
        if (m_firstTurnAngle > kPi)
        {
            m_firstTurnAngle -= kTwoPi;
        }
        // The first turn has to run the same way as the orbit. Flipping its sign changes where it
        // ends, which is allowed because the second turn is worked out afterwards from what is
        // left.
        if ((m_firstTurnAngle < 0.0) != (delta < 0.0))
        {
            m_firstTurnAngle = -m_firstTurnAngle;
        }
        // Undoing the first turn on the end direction gives w, the direction the second turn must
        // reach from the start direction.
        const CUnitVector3d w(Rotated(dB, m_axisZ, -m_firstTurnAngle));
        const CVector3d secondAxis = dA.Cross(w);
        if (IsZero(secondAxis))
        {
            m_secondTurnAngle = 0.0;
        }
        else
        {
            m_secondTurnAxis = CUnitVector3d(secondAxis);
            m_secondTurnAngle = m_secondTurnAxis.AngleAboutAxis(dA, w);
        }
    }
}

Cylindrical CCameraPathHelical::ToCylindrical(const CPoint3d& point,
                                              const CVector3d& direction) const
{
    const CVector3d v = point - m_centre;
    const double x = v.Dot(m_axisX);
    const double y = v.Dot(m_axisY);
    Cylindrical result;
    result.height = v.Dot(m_axisZ);
    const double squared = x * x + y * y;
    result.radius = squared > geometry::kLengthToleranceSquared ? std::sqrt(squared) : 0.0;
    // On the axis atan2 has no meaningful angle, so the reversed view direction supplies it.
    if (std::fabs(result.radius) < kPointTolerance)
    {
        result.angle = m_axisZ.AngleAboutAxis(m_axisX, direction * -1.0);
    }
    else
    {
        result.angle = std::atan2(y, x);
        // A camera facing away from the axis gets a negative radius and an angle half a circle on,
        // which is the same point: 2 at angle 0 becomes -2 at 180 degrees. The angle thus keeps to
        // the side the camera looks from, and a radius changing sign carries the eye through the
        // axis.
        if (direction.Dot(v) > 0.0)
        {
            result.angle += kPi;
            result.radius = -result.radius;
        }
    }
    while (result.angle >= kTwoPi)
    {
        result.angle -= kTwoPi;
    }
    return result;
}

// Radius, angle and height each change linearly: from radius 2 at 0 degrees to radius 4 at 90
// degrees, t = 0.5 gives radius 3 at 45 degrees.
CPoint3d CCameraPathHelical::FromCylindrical(const Cylindrical& a, const Cylindrical& b,
                                             double t) const
{
    const double radius = Mix(a.radius, b.radius, t);
    const double angle = Mix(a.angle, b.angle, t);
    const double height = Mix(a.height, b.height, t);
    return m_centre + m_axisX * (radius * std::cos(angle)) + m_axisY * (radius * std::sin(angle)) +
           m_axisZ * height;
}

CPoint3d CCameraPathHelical::ChooseHelixCentre(const CPoint3d& eyeA, const CUnitVector3d& dirA,
                                               const CPoint3d& eyeB, const CUnitVector3d& dirB,
                                               const CPoint3d& pA, const CPoint3d& pB)
{
    geometry::CBoundingBox3d box;
    if (const geometry::CBoundingBox3d* bounds = CurrentModelBounds(box))
    {
        const CPoint3d c = bounds->GetCenter();
        const double hA = (c - eyeA).Dot(dirA);
        const double hB = (c - eyeB).Dot(dirB);
        if (hA > 0.0 && hB > 0.0)
        {
            const CPoint3d a = eyeA + dirA * hA;
            return a + ((eyeB + dirB * hB) - a) * 0.5;
        }
    }
    return pA + (pB - pA) * 0.5;
}

CPoint3d CCameraPathHelical::GetEyeAt(double t) const
{
    return m_helixActive ? FromCylindrical(m_startCyl, m_endCyl, t) : CCameraPath::GetEyeAt(t);
}

CUnitVector3d CCameraPathHelical::GetDirectionAt(double t) const
{
    if (!m_twoStageTurn)
    {
        return CCameraPath::GetDirectionAt(t);
    }
    const CUnitVector3d dA = m_startCamera.GetDirection();
    CVector3d direction = Rotated(dA, m_axisZ, m_firstTurnAngle * t);
    // The second axis is carried along by the first turn. At t = 1 this equals making the second
    // turn first, from the start direction to w, and then the first turn, from w to the end
    // direction.
    const CUnitVector3d secondAxis(Rotated(m_secondTurnAxis, m_axisZ, m_firstTurnAngle * t));
    if (m_secondTurnAngle >= kPointTolerance)
    {
        direction = Rotated(direction, secondAxis, m_secondTurnAngle * t);
    }
    return CUnitVector3d(direction);
}

CCameraPath* CreateCameraPath(const CCamera& from, const CCamera& to)
{
    const CPoint3d& eA = from.GetEye();
    const CPoint3d& eB = to.GetEye();
    const CUnitVector3d dA = from.GetDirection();
    const CUnitVector3d dB = to.GetDirection();
    // Catches coinciding eyes before u is formed, since their difference has no usable direction.
    if (eA.IsEqual(eB, kPointTolerance) || dA.IsEqual(dB, kPointTolerance))
    {
        return new CCameraPath(from, to);
    }
    const CUnitVector3d u(eB - eA);
    const double f = u.Dot(dA);
    const double g = u.Dot(dB);
    bool straight = false;
    // Above 0.9 both views lie within about 26 degrees of the line of movement. Such a move is
    // straight unless the start camera looks forward and the end camera looks back, as with f =
    // 0.95 and g = -0.95.
    if (std::fabs(f) > 0.9 && std::fabs(g) > 0.9)
    {
        straight = (f < 0.0) == (g < 0.0) || (f < 0.0 && g > 0.0);
    }
    else
    {
        // For other views only cameras looking away from each other go straight; f = 0.5 with g =
        // -0.5 orbits.
        straight = f < 0.0 && g > 0.0;
    }
    if (straight)
    {
        return new CCameraPath(from, to);
    }
    return new CCameraPathHelical(from, to);
}

} // namespace orlend::scenes
