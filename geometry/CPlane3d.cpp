/*
 * Builds oriented planes, fits them to points and tests points, boxes, segments and lines against
 * them. Nearly everything rests on the signed value n.p + d, which is a true distance only while
 * the normal has unit length; methods that project or use -d * n as a point depend on that.
 * Reversing all four coefficients gives the same point set facing the other way, and one canonical
 * rule chooses between the two wherever orientation must not matter. The line methods funnel into
 * a single parameter calculation that also rejects parallel lines.
 */
#include "geometry/CPlane3d.h"

#include "geometry/CBoundingBox3d.h"
#include "geometry/CLine3d.h"

namespace orlend::geometry
{

CPlane3d::CPlane3d(double a, double b, double c, double d)
{
    const double s = a * a + b * b + c * c;
    if (s > kZeroLengthSquared)
    {
        // d is scaled with the normal so that the plane stays in place: (0, 0, 2, -6) becomes (0,
        // 0, 1, -3), which is z = 3.
        const double f = 1.0 / std::sqrt(s);
        m_a = a * f;
        m_b = b * f;
        m_c = c * f;
        m_d = d * f;
    }
    else
    {
        m_a = 0.0;
        m_b = 0.0;
        m_c = 0.0;
        m_d = d;
    }
}

CPlane3d::CPlane3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3)
{
    // The order of the points sets the facing: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives +Z.
    const CUnitVector3d n((p2 - p1).Cross(p3 - p1));
    Set(p1, n);
    if (!n.IsNonZero())
    {
        m_d = 0.0; // avoid -0.0 from the product with a zero normal
    }
}

// The first of d, c, b and a that is clear of zero by the tolerance decides; smaller values pass
// the choice on, so that rounding noise around zero does not flip the plane. For example, (0, 0,
// 1, -3) is reversed to (0, 0, -1, 3) by its d.
bool CPlane3d::ShouldReverse() const
{
    const double t = kLengthTolerance;
    if (m_d >= t)
    {
        return false;
    }
    if (m_d <= -t)
    {
        return true;
    }
    if (m_c >= t)
    {
        return false;
    }
    if (m_c <= -t)
    {
        return true;
    }
    if (m_b >= t)
    {
        return false;
    }
    if (m_b <= -t)
    {
        return true;
    }
    return m_a <= -t;
}

void CPlane3d::Canonicalize()
{
    if (ShouldReverse())
    {
        Reverse();
    }
}

CUnitVector3d CPlane3d::GetCanonicalNormal() const
{
    CUnitVector3d n(GetNormal());
    if (ShouldReverse())
    {
        n.Reverse();
    }
    return n;
}

CPoint3d CPlane3d::GetPointOnPlane() const
{
    if (std::fabs(m_d) < kLengthTolerance)
    {
        return {};
    }
    return {-m_d * m_a, -m_d * m_b, -m_d * m_c};
}

// Subtracting the projected origin cancels d, leaving v without its part along the normal: for
// normal +Z, (3, 4, 5) gives (0.6, 0.8, 0).
CUnitVector3d CPlane3d::ProjectVector(const CVector3d& v) const
{
    const CPoint3d tip = ProjectPoint(CPoint3d(v.x, v.y, v.z));
    const CPoint3d base = ProjectPoint(CPoint3d());
    return CUnitVector3d(tip - base);
}

CPoint2d CPlane3d::ToPlaneCoordinates(const CPoint3d& p) const
{
    // The axes are derived from the normal, so a canonical copy is used to give a plane and its
    // reverse the same frame. The height of p above the plane drops out in the dot products.
    CPlane3d canonical(*this);
    canonical.Canonicalize();
    const CPoint3d origin = canonical.GetPointOnPlane();
    CUnitVector3d xAxis;
    CUnitVector3d yAxis;
    CUnitVector3d(canonical.GetNormal()).GetArbitraryAxes(xAxis, yAxis);
    const CVector3d offset = p - origin;
    return {offset.Dot(xAxis), offset.Dot(yAxis)};
}

CPlane3d& CPlane3d::operator+=(const CVector3d& v)
{
    // Only the part of v along the normal moves the plane: adding (0, 0, 2) to z = 0 makes d -2,
    // which is z = 2.
    m_d -= CUnitVector3d(GetNormal()).Dot(v);
    return *this;
}

CPlane3d& CPlane3d::operator-=(const CVector3d& v)
{
    m_d += CUnitVector3d(GetNormal()).Dot(v);
    return *this;
}

bool CPlane3d::IsEqual(const CPlane3d& other, bool sameOrientation, double tolerance) const
{
    bool direct = true;
    if (!sameOrientation)
    {
        // Away from the origin the sign of d tells which orientation to compare; near it that sign
        // is noise, so the normals decide. (0, 0, 1, -3) and (0, 0, -1, 3) differ in sign, so the
        // second is negated and they match.
        if (std::fabs(m_d) >= kLengthTolerance)
        {
            direct = HaveSameSign(m_d, other.m_d);
        }
        else
        {
            direct = GetNormal().Dot(other.GetNormal()) >= 0.0;
        }
    }
    const double s = direct ? 1.0 : -1.0;
    return IsWithinTolerance(m_a, s * other.m_a, tolerance) &&
           IsWithinTolerance(m_b, s * other.m_b, tolerance) &&
           IsWithinTolerance(m_c, s * other.m_c, tolerance) &&
           IsWithinTolerance(m_d, s * other.m_d, tolerance);
}

int CPlane3d::ClassifyBox(const CBoundingBox3d& box) const
{
    // Per axis the coordinate that minimises n.p and the one that maximises it.
    const double n[3] = {m_a, m_b, m_c};
    double low = m_d;
    double high = m_d;
    for (int k = 0; k < 3; ++k)
    {
        const CInterval& axis = box.GetAxis(k);
        if (n[k] >= 0.0)
        {
            low += n[k] * axis.GetMin();
            high += n[k] * axis.GetMax();
        }
        else
        {
            low += n[k] * axis.GetMax();
            high += n[k] * axis.GetMin();
        }
    }
    // low and high are the values at the box's two extreme corners, so no other corner needs
    // testing. For the plane z = 0, a box with z from 1 to 2 has low 1 and gives 1.
    if (low > 0.0)
    {
        return 1;
    }
    if (high < 0.0)
    {
        return 2;
    }
    return 3;
}

bool CPlane3d::IsBoxBehind(const CBoundingBox3d& box) const
{
    const double t = kLengthTolerance;
    // A normal along an axis needs only the box side that faces along it.
    if (std::fabs(m_c - 1.0) < t)
    {
        // The whole face must be at least the tolerance behind the plane; the facing-away cases
        // are the same test with its signs turned.
        return box.z.GetMax() + m_d <= -t;
    }
    if (std::fabs(m_c + 1.0) < t)
    {
        return box.z.GetMin() - m_d >= t;
    }
    if (std::fabs(m_a - 1.0) < t)
    {
        return box.x.GetMax() + m_d <= -t;
    }
    if (std::fabs(m_a + 1.0) < t)
    {
        return box.x.GetMin() - m_d >= t;
    }
    if (std::fabs(m_b - 1.0) < t)
    {
        return box.y.GetMax() + m_d <= -t;
    }
    if (std::fabs(m_b + 1.0) < t)
    {
        return box.y.GetMin() - m_d >= t;
    }
    const double f = Evaluate(box.GetCenter());
    // The centre is itself part of the box, so a positive value there settles the answer.
    if (f > 0.0)
    {
        return false;
    }
    // The full diagonal bounds every corner's distance from the centre (twice over).
    if (box.DiagonalSquared() < f * f)
    {
        return true;
    }
    for (int corner = 0; corner < 8; ++corner)
    {
        if (Evaluate(box.GetCorner(corner)) > 0.0)
        {
            return false;
        }
    }
    return true;
}

int CPlane3d::ClipSegment(CPoint3d& a, CPoint3d& b) const
{
    const double e = Evaluate(a);
    const double f = Evaluate(b);
    if (e > 0.0 && f > 0.0)
    {
        return 1;
    }
    // A point exactly on the plane counts as non-positive, so a segment that only touches it from
    // the positive side is cut down to that point.
    if (!(e > 0.0) && !(f > 0.0))
    {
        return -1;
    }
    const double h = std::fabs(e) + std::fabs(f);
    // Both ends are practically on the plane; they stay as they are, and a division by almost zero
    // is avoided.
    if (h < 1e-10)
    {
        return 0;
    }
    CPoint3d crossing;
    // Each end is weighted by the other end's distance: values 3 at a and -1 at b give a quarter
    // of a plus three quarters of b.
    crossing.Blend(std::fabs(f) / h, a, std::fabs(e) / h, b);
    (e > 0.0 ? a : b) = crossing;
    return 0;
}

// Sums a fan of triangles from the first point. Triangles that wind the other way subtract, so
// concave outlines work too; the unit square in z = 0, counter-clockwise, gives (0, 0, 2).
CVector3d PolygonAreaVector(const CPoint3d* points, int count)
{
    CVector3d sum;
    for (int i = 1; i + 1 < count; ++i)
    {
        sum += (points[i] - points[0]).Cross(points[i + 1] - points[0]);
    }
    return sum;
}

bool CPlane3d::FitToPoints(int count, const CPoint3d* points)
{
    if (count < 3 || points == nullptr)
    {
        return false;
    }
    CVector3d centroid;
    for (int i = 0; i < count; ++i)
    {
        centroid += points[i] - CPoint3d();
    }
    // Working relative to the centroid keeps the squared sums small and accurate for points far
    // from the origin.
    const CPoint3d c = CPoint3d() + centroid / count;

    double sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0, sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < count; ++i)
    {
        const CVector3d d = points[i] - c;
        sxx += d.x * d.x;
        syy += d.y * d.y;
        szz += d.z * d.z;
        sxy += d.x * d.y;
        sxz += d.x * d.z;
        syz += d.y * d.z;
        sx += d.x;
        sy += d.y;
        sz += d.z;
    }
    const double n = count;
    // The sums of d would be zero in exact arithmetic; these terms remove what rounding left in
    // them.
    const double vxx = sxx - sx * sx / n;
    const double vyy = syy - sy * sy / n;
    const double vzz = szz - sz * sz / n;
    const double vxy = sxy - sx * sy / n;
    const double vxz = sxz - sx * sz / n;
    const double vyz = syz - sy * sz / n;

    const double dxy = vxx * vyy - vxy * vxy;
    const double dxz = vxx * vzz - vxz * vxz;
    const double dyz = vyy * vzz - vyz * vyz;
    CVector3d normal;
    // The largest 2x2 determinant shows the coordinate plane in which the points spread best. The
    // remaining axis gets normal component 1 and the other two are solved for, so the fit
    // minimises deviation along that axis, not perpendicular distance. The unit square in z = 0
    // has dxy = 1 and the others 0, giving (0, 0, 1).
    if (std::fabs(dxz) <= std::fabs(dxy) && std::fabs(dxy) >= std::fabs(dyz))
    {
        // Collinear or coincident points make all three determinants vanish. The value grows with
        // the fourth power of size, so a square of side 0.001 gives 1e-12 and is refused as well.
        if (std::fabs(dxy) < 1e-10)
        {
            return false;
        }
        normal.Set(-(vxz * vyy - vxy * vyz) / dxy, -(vyz * vxx - vxy * vxz) / dxy, 1.0);
    }
    else if (std::fabs(dxz) >= std::fabs(dyz))
    {
        if (std::fabs(dxz) < 1e-10)
        {
            return false;
        }
        normal.Set(-(vxy * vzz - vxz * vyz) / dxz, 1.0, -(vyz * vxx - vxy * vxz) / dxz);
    }
    else
    {
        if (std::fabs(dyz) < 1e-10)
        {
            return false;
        }
        normal.Set(1.0, -(vxy * vzz - vxz * vyz) / dyz, -(vxz * vyy - vxy * vyz) / dyz);
    }

    const double length = normal.Length();
    const CVector3d unit = normal / length;
    double d = -normal.Dot(CVector3d(sx, sy, sz)) / n / length;
    // Moves the offset from the centroid's frame back to world coordinates.
    d -= unit.Dot(c - CPoint3d());
    m_a = unit.x;
    m_b = unit.y;
    m_c = unit.z;
    m_d = d;
    // The fit itself ignores point order; only this step needs the points in winding order.
    // Reverse acts on the members, so they must be stored first.
    if (unit.Dot(PolygonAreaVector(points, count)) < 0.0)
    {
        Reverse();
    }
    for (int i = 0; i < count; ++i)
    {
        if (DistanceTo(points[i]) > kLengthTolerance)
        {
            return false;
        }
    }
    return true;
}

// Picks two vertices at the extremes of the longest axis, then the vertex farthest from the line
// through them. In a flat, simple polygon all three lie on the convex hull, so a concave corner
// cannot turn the normal over. The other vertices are not checked against the plane.
bool CPlane3d::SetFromPolygon(const CPoint3d* points, int count)
{
    if (points == nullptr || count < 3)
    {
        return false;
    }
    int lowest[3] = {0, 0, 0};
    int highest[3] = {0, 0, 0};
    for (int i = 1; i < count; ++i)
    {
        const double pc[3] = {points[i].x, points[i].y, points[i].z};
        for (int k = 0; k < 3; ++k)
        {
            const CPoint3d& lo = points[lowest[k]];
            const CPoint3d& hi = points[highest[k]];
            const double loc[3] = {lo.x, lo.y, lo.z};
            const double hic[3] = {hi.x, hi.y, hi.z};
            if (pc[k] < loc[k])
            {
                lowest[k] = i;
            }
            if (pc[k] > hic[k])
            {
                highest[k] = i;
            }
        }
    }
    const double ex = points[highest[0]].x - points[lowest[0]].x;
    const double ey = points[highest[1]].y - points[lowest[1]].y;
    const double ez = points[highest[2]].z - points[lowest[2]].z;
    const int axis = (ez > ex && ez > ey) ? 2 : (ey > ex ? 1 : 0);
    const int v = std::min(lowest[axis], highest[axis]);
    const int u = std::max(lowest[axis], highest[axis]);
    // The extremes coincide when the points have no extent on any axis.
    if (u == v)
    {
        return false;
    }
    CUnitVector3d dir;
    if (dir.SetFromPoints(points[u], points[v]) < 1e-10)
    {
        return false;
    }
    int w = -1;
    double best = -1.0;
    CVector3d bestCross;
    for (int i = 0; i < count; ++i)
    {
        if (i == u || i == v)
        {
            continue;
        }
        const CVector3d cross = dir.Cross(points[i] - points[u]);
        const double length = cross.Length();
        if (length > best)
        {
            best = length;
            bestCross = cross;
            w = i;
        }
    }
    if (w < 0 || best < 1e-10)
    {
        return false;
    }
    CVector3d normal = bestCross / best;
    // The cross product follows the winding only when w falls between v and u in index order. For
    // the unit square, counter-clockwise from the origin, v = 0, u = 1 and w = 2, so the raw -Z is
    // reversed to +Z.
    if (!(v < w && w < u))
    {
        normal.Reverse();
    }
    Set(points[v], normal);
    return true;
}

bool CPlane3d::IntersectLineParameter(const CLine3d& line, double& t) const
{
    return IntersectLineParameter(line, t, kLengthToleranceSquared);
}

bool CPlane3d::IntersectLineParameter(const CLine3d& line, double& t, double tolerance) const
{
    const CVector3d n = GetNormal();
    const double denominator = n.Dot(line.GetDirection());
    if (std::fabs(denominator) < tolerance)
    {
        return false;
    }
    // From the origin along +Z to (0, 0, 1, -3), the value is -3 and the denominator 1, so t = 3.
    t = -Evaluate(line.GetPoint()) / denominator;
    return true;
}

bool CPlane3d::IntersectLine(const CLine3d& line, CPoint3d& point) const
{
    return IntersectLine(line, point, kLengthToleranceSquared);
}

bool CPlane3d::IntersectLine(const CLine3d& line, CPoint3d& point, double tolerance) const
{
    double t = 0.0;
    if (!IntersectLineParameter(line, t, tolerance))
    {
        return false;
    }
    point = line.PointAt(t);
    return true;
}

bool CPlane3d::IntersectLineThrough(const CPoint3d& linePoint, const CUnitVector3d& direction,
                                    CPoint3d& point) const
{
    return IntersectLine(CLine3d(linePoint, direction), point);
}

CLine3d CPlane3d::ProjectLine(const CLine3d& line) const
{
    return CLine3d(ProjectPoint(line.GetPoint()), ProjectVector(line.GetDirection()));
}

bool CPlane3d::Intersect(const CPlane3d& other, CLine3d& line) const
{
    const CVector3d n1 = GetNormal();
    const CUnitVector3d direction(n1.Cross(other.GetNormal()));
    if (!direction.IsNonZero())
    {
        return false;
    }
    // Starting at this plane's point nearest the origin, the search runs within the plane at right
    // angles to the common line until it meets the other plane. For z = 3 and x = 2 it goes from
    // (0, 0, 3) along -X with t = -2, reaching (2, 0, 3).
    const CPoint3d foot(-m_d * m_a, -m_d * m_b, -m_d * m_c);
    const CUnitVector3d inPlane(n1.Cross(direction));
    CPoint3d point;
    if (!other.IntersectLine(CLine3d(foot, inPlane), point, kLengthToleranceSquared))
    {
        return false;
    }
    line = CLine3d(point, direction);
    return true;
}

} // namespace orlend::geometry
