/*
 * Builds circles and arcs in space and converts between angles and points on them. The centre, the
 * two axes and the plane are the primary state; UpdateFromAxes derives the radius and the plane's
 * offset from them, so it has to run after the centre, x axis or normal changes. Queries on an
 * ellipse go through Frame, whose inverse turns it into a unit circle where the circle formulas
 * hold. Arcs add a start and an end angle, measured counter-clockwise about the normal, and reuse
 * AngleOf to find them.
 */
#include "geometry/CCircle3d.h"

#include "geometry/CArc3d.h"
#include "geometry/CLine3d.h"
#include "geometry/CTransformation.h"

namespace orlend::geometry
{

namespace
{

// Brings an angle into [-kLengthToleranceSquared, 2 pi + kLengthToleranceSquared] by whole
// turns; a NaN or infinite angle gives 0.
double NormalizeAngle(double angle)
{
    if (!IsValidDouble(angle))
    {
        return 0.0;
    }
    // Angles already in range are left alone, so 2 pi stays 2 pi instead of folding to 0.
    // std::fmod keeps the sign, hence the extra turn: -pi/2 becomes 3 pi/2.
    if (angle < -kLengthToleranceSquared || angle > kTwoPi + kLengthToleranceSquared)
    {
        angle = std::fmod(angle, kTwoPi);
        if (angle < -kLengthToleranceSquared)
        {
            angle += kTwoPi;
        }
    }
    return angle;
}

// Distance of the centre of the nearly straight fallback circle from its chord.
constexpr double kFallbackDistance = 1e9;

} // namespace

CCircle3d::CCircle3d(const CPoint3d& center, const CVector3d& xAxis, const CUnitVector3d& normal)
{
    Set(center, xAxis, normal);
}

void CCircle3d::Set(const CPoint3d& center, const CVector3d& xAxis, const CUnitVector3d& normal)
{
    m_center = center;
    m_xAxis = xAxis;
    m_plane = CPlane3d(center, normal);
    UpdateFromAxes(true);
}

CCircle3d::CCircle3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3)
{
    // The centre is where the points' plane meets the planes that halve p1-p2 and p2-p3 at right
    // angles. If either intersection fails, control falls through to the straight-line case below.
    const CVector3d u = p2 - p1;
    const CVector3d v = p3 - p1;
    if (u.IsNonZero() && v.IsNonZero() && u.Cross(v).LengthSquared() > kZeroLengthSquared)
    {
        const CPlane3d plane(p1, p2, p3);
        CPoint3d m12;
        m12.Blend(0.5, p1, 0.5, p2);
        CPoint3d m23;
        m23.Blend(0.5, p2, 0.5, p3);
        const CPlane3d bisector1(m12, CUnitVector3d(u));
        const CPlane3d bisector2(m23, CUnitVector3d(p3 - p2));
        CLine3d axis;
        CPoint3d center;
        if (bisector1.Intersect(bisector2, axis) && plane.IntersectLine(axis, center))
        {
            m_center = center;
            m_plane = plane;
            m_xAxis = p1 - center;
            UpdateFromAxes(true);
            return;
        }
    }
    // Coincident or collinear: a huge circle through the ends of the longest chord, in the
    // plane that contains the chord and is as upright (+Z) as possible.
    const double d12 = u.LengthSquared();
    const double d13 = v.LengthSquared();
    const double d23 = (p3 - p2).LengthSquared();
    // p2 to p3 is the default chord, kept when neither test below finds a longer one.
    const CPoint3d* s = &p2;
    const CPoint3d* e = &p3;
    if (d12 > d13 && d12 > d23)
    {
        s = &p1;
        e = &p2;
    }
    else if (d13 > d23)
    {
        s = &p1;
        e = &p3;
    }
    const CUnitVector3d b(*s, *e);
    const CVector3d up(0.0, 0.0, 1.0);
    // b x (up x b) is the part of +Z perpendicular to the chord. A chord along +X gives zb = +Y
    // and n = +Z; a vertical chord leaves zb zero, so +Y is used instead.
    const CVector3d zb = up.Cross(b);
    const CUnitVector3d n = zb.IsNonZero() ? CUnitVector3d(b.Cross(zb)) : CUnitVector3d(0, 1, 0);
    m_plane = CPlane3d(*s, n);
    CPoint3d middle;
    middle.Blend(0.5, *s, 0.5, *e);
    // n x b points to the left of the chord seen from the normal's tip, so counter-clockwise
    // travel from angle 0 at s heads towards e.
    m_center = middle + n.Cross(b) * kFallbackDistance;
    m_xAxis = *s - m_center;
    UpdateFromAxes(true);
}

void CCircle3d::UpdateFromAxes(bool recomputeYAxis)
{
    m_radius = m_xAxis.Length();
    const CVector3d n = m_plane.GetNormal();
    // The plane satisfies n . p + d = 0, so a normal of +Z and a centre at z = 5 give d = -5.
    m_plane.SetCoefficients(n.x, n.y, n.z, -n.Dot(m_center - CPoint3d()));
    if (recomputeYAxis)
    {
        m_yAxis = n.Cross(m_xAxis);
    }
}

void CCircle3d::SetNormal(const CVector3d& normal)
{
    m_plane = CPlane3d(normal.x, normal.y, normal.z, m_plane.d());
}

bool CCircle3d::SetRadius(double radius)
{
    // A zero radius would divide by zero; so would a circle that has none yet.
    if (std::fabs(radius) <= kLengthTolerance || m_radius < 1e-10)
    {
        return false;
    }
    // One factor for both axes keeps an ellipse's proportions and the direction of angle 0. It
    // relies on m_radius matching the x axis length: going from 2 to 5 scales by 2.5.
    const double f = radius / m_radius;
    m_xAxis *= f;
    m_yAxis *= f;
    m_radius = radius;
    return true;
}

CPoint3d CCircle3d::PointAt(double angle) const
{
    const double a = NormalizeAngle(angle);
    // On an ellipse the angle is the parameter of this formula, not the geometric angle at the
    // centre.
    return m_center + m_xAxis * std::cos(a) + m_yAxis * std::sin(a);
}

CUnitVector3d CCircle3d::RadialDirection(double angle) const
{
    return CUnitVector3d(PointAt(angle) - m_center);
}

bool CCircle3d::HasDegenerateAxes() const
{
    // The triple product is the signed area spanned by the axes, equal to the radius squared for a
    // true circle. It vanishes for zero or parallel axes, for which Frame has no inverse.
    return std::fabs(GetNormal().Dot(m_xAxis.Cross(m_yAxis))) < kLengthToleranceSquared;
}

CTransformation CCircle3d::Frame() const
{
    return CTransformation(m_xAxis, m_yAxis, GetNormal(), m_center);
}

double CCircle3d::AngleOf(const CPoint3d& point) const
{
    CCircle3d copy(*this);
    CPoint3d p = point;
    if (!IsCircular() && !HasDegenerateAxes())
    {
        // The inverse frame turns the ellipse into the unit circle about the origin.
        const CTransformation inverse = Frame().Inverse();
        copy.Transform(inverse);
        p = inverse * p;
    }
    const CUnitVector3d q(copy.m_plane.ProjectPoint(p) - copy.m_center);
    const CVector3d n = copy.GetNormal();
    // Both arguments carry the x axis length as a factor, so it cancels. With x axis (2, 0, 0),
    // normal +Z and centre at the origin, the point (0, -3, 0) gives atan2(-2, 0) = -pi/2,
    // returned as 3 pi/2.
    const double angle = std::atan2(n.Dot(copy.m_xAxis.Cross(q)), copy.m_xAxis.Dot(q));
    return NormalizeAngle(angle);
}

CPoint3d CCircle3d::ClosestPoint(const CPoint3d& point) const
{
    if (IsCircular())
    {
        return m_center + CUnitVector3d(point - m_center) * m_radius;
    }
    const CTransformation frame = Frame();
    const CTransformation inverse = frame.Inverse();
    CCircle3d copy(*this);
    copy.Transform(inverse);
    const CPoint3d p = inverse * point;
    // The radial step is taken on the unit circle and mapped back. An affine map keeps rays, so
    // the result lies on the ray from the centre through the point.
    return frame * (copy.m_center + CUnitVector3d(p - copy.m_center) * copy.m_radius);
}

void CCircle3d::Transform(const CTransformation& t)
{
    m_center = t * m_center;
    m_plane = t * m_plane;
    m_xAxis = t * m_xAxis;
    m_yAxis = t * m_yAxis;
    // A mirroring map turns the axes' sense; keep them counter-clockwise about the normal.
    if (m_xAxis.Cross(m_yAxis).Dot(m_plane.GetNormal()) < 0.0)
    {
        m_plane.Reverse();
    }
    // The y axis must not be recomputed here: normal x x axis would replace a transformed
    // ellipse's second axis with one of the x axis' length.
    UpdateFromAxes(false);
}

bool CCircle3d::operator==(const CCircle3d& other) const
{
    return m_center.IsEqual(other.m_center, kLengthTolerance) &&
           m_plane.IsEqual(other.m_plane, false, kLengthTolerance) &&
           std::fabs(m_radius - other.m_radius) < kLengthTolerance;
}

bool CCircle3d::IsCircular() const
{
    // Written as a negated "less than" so that a NaN length also answers false.
    if (!(std::fabs(m_xAxis.Length() - m_yAxis.Length()) < kLengthTolerance))
    {
        return false;
    }
    const CUnitVector3d ux(m_xAxis);
    const CUnitVector3d uy(m_yAxis);
    return std::fabs(ux.Dot(uy)) < kLengthTolerance &&
           ux.Cross(uy).IsParallelTo(CUnitVector3d(GetNormal()));
}

bool CCircle3d::IsValid() const
{
    return m_center.IsValid() && IsValidDouble(m_xAxis.x) && IsValidDouble(m_xAxis.y) &&
           IsValidDouble(m_xAxis.z) && IsValidDouble(m_yAxis.x) && IsValidDouble(m_yAxis.y) &&
           IsValidDouble(m_yAxis.z) && m_plane.IsValid() && !HasDegenerateAxes() &&
           IsValidDouble(m_radius);
}

CArc3d::CArc3d(const CPoint3d& center, const CVector3d& xAxis, const CUnitVector3d& normal,
               double startAngle, double endAngle)
    : CCircle3d(center, xAxis, normal), m_startAngle(startAngle), m_endAngle(endAngle)
{
}

CArc3d::CArc3d(const CPoint3d& center, const CPoint3d& startPoint, const CPoint3d& endPoint,
               const CUnitVector3d& normal)
    : CCircle3d(center, startPoint - center, normal), m_startAngle(0.0)
{
    // The x axis runs to startPoint, which makes the start angle 0. Only the direction of endPoint
    // matters, not its distance from the centre.
    m_endAngle = AngleOf(endPoint);
}

CArc3d::CArc3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3)
    : CCircle3d(p1, p2, p3), m_startAngle(0.0)
{
    const double middle = AngleOf(p2);
    m_endAngle = AngleOf(p3);
    if (m_endAngle < middle)
    {
        // Counter-clockwise from p1 one meets p3 before p2: run the other way round.
        m_plane.Reverse();
        // The x axis stays, so the y axis has to flip with the normal for angles to run the other
        // way. Every angle a then becomes 2 pi - a: with p2 at 3 pi/2 and p3 at pi/2, the end
        // angle becomes 3 pi/2 and p2 moves to pi/2, inside the arc.
        m_yAxis = m_plane.GetNormal().Cross(m_xAxis);
        m_endAngle = kTwoPi - m_endAngle;
    }
}

CArc3d::CArc3d(const CCircle3d& circle) : CCircle3d(circle) {}

bool CArc3d::IsFullCircle(bool nearTurn) const
{
    // Two angles of exactly 0 stand for a whole turn. An arc from 0 to 2 pi is recognised only
    // with nearTurn, in either sweep direction.
    if (m_startAngle == 0.0 && m_endAngle == 0.0)
    {
        return true;
    }
    return nearTurn && std::fabs(kTwoPi - std::fabs(m_endAngle - m_startAngle)) < kLengthTolerance;
}

} // namespace orlend::geometry
