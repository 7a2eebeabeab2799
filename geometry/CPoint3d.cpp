/*
 * Answers point and vector questions that need whole lines and planes, or more than a few lines of
 * arithmetic. The line and plane queries only forward, either to the overloads taking a point and
 * a direction or to the line or plane itself. Meeting several planes in one point goes through
 * sums of coefficient products, a small elimination, and a check against each plane. The angle and
 * axis helpers work from dot and cross products and return fixed values for degenerate input.
 */
#include "geometry/CPoint3d.h"

#include "geometry/CLine3d.h"
#include "geometry/CPlane3d.h"

#include <ostream>

namespace orlend::geometry
{

double CPoint3d::DistanceToLine(const CLine3d& line) const
{
    return DistanceToLine(line.GetPoint(), line.GetDirection());
}

double CPoint3d::DistanceSquaredToLine(const CLine3d& line) const
{
    return DistanceSquaredToLine(line.GetPoint(), line.GetDirection());
}

bool CPoint3d::IsOnLine(const CLine3d& line) const
{
    return IsOnLine(line.GetPoint(), line.GetDirection());
}

double CPoint3d::DistanceToPlane(const CPlane3d& plane) const
{
    return plane.DistanceTo(*this);
}

bool CPoint3d::IsOnPlane(const CPlane3d& plane) const
{
    return DistanceToPlane(plane) < kLengthTolerance;
}

CPoint3d CPoint3d::ProjectToLine(const CLine3d& line) const
{
    return line.ProjectPoint(*this);
}

CPoint3d CPoint3d::ProjectToPlane(const CPlane3d& plane) const
{
    return plane.ProjectPoint(*this);
}

// Eliminating x leaves g*y + f*z = rb and f*y + k*z = rc, and h is the negated determinant of that
// pair. For the planes x = 1, y = 2, z = 3 the sums give g = k = 1, f = 0, h = -1, hence z = 3, y
// = 2, x = 1. The point is written only on success.
bool CPoint3d::SolveNormalEquations(double saa, double sab, double sac, double sad, double sbb,
                                    double sbc, double sbd, double scc, double scd)
{
    if (std::fabs(saa) < 1e-10)
    {
        return false;
    }
    const double g = sbb - sab * sab / saa;
    const double f = sbc - sab * sac / saa;
    const double k = scc - sac * sac / saa;
    const double h = f * f - g * k;
    // The reduced system is singular when the plane normals span no more than two directions, as
    // with parallel planes.
    if (std::fabs(h) < 1e-10)
    {
        return false;
    }
    // Right-hand side -(sad, sbd, scd) with the first unknown eliminated from rows 2, 3.
    const double ra = -sad;
    const double rb = -sbd - sab / saa * ra;
    const double rc = -scd - sac / saa * ra;
    const double pz = (f * rb - g * rc) / h;
    // Back substitution through the larger of the two coefficients of y (h != 0 keeps one
    // of them non-zero).
    const double py = std::fabs(g) >= std::fabs(f) ? (rb - f * pz) / g : (rc - k * pz) / f;
    const double px = (ra - sab * py - sac * pz) / saa;
    Set(px, py, pz);
    return true;
}

bool CPoint3d::SetToPlanesIntersection(int count, const CPlane3d* planes)
{
    if (count < 3 || planes == nullptr)
    {
        return false;
    }
    double saa = 0, sab = 0, sac = 0, sad = 0, sbb = 0, sbc = 0, sbd = 0, scc = 0, scd = 0;
    for (int i = 0; i < count; ++i)
    {
        const CPlane3d& p = planes[i];
        saa += p.a() * p.a();
        sab += p.a() * p.b();
        sac += p.a() * p.c();
        sad += p.a() * p.d();
        sbb += p.b() * p.b();
        sbc += p.b() * p.c();
        sbd += p.b() * p.d();
        scc += p.c() * p.c();
        scd += p.c() * p.d();
    }
    if (!SolveNormalEquations(saa, sab, sac, sad, sbb, sbc, sbd, scc, scd))
    {
        return false;
    }
    // More than three planes need not share a point, so the solution is checked against each. On a
    // failure here the point already holds the least-squares position.
    for (int i = 0; i < count; ++i)
    {
        if (planes[i].DistanceTo(*this) > kLengthTolerance)
        {
            return false;
        }
    }
    return true;
}

bool CPoint3d::SetToPlanesIntersection(const std::vector<CPlane3d>& planes)
{
    return SetToPlanesIntersection(static_cast<int>(planes.size()), planes.data());
}

std::ostream& operator<<(std::ostream& stream, const CPoint3d& p)
{
    return stream << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

std::ostream& operator<<(std::ostream& stream, const CVector3d& v)
{
    return stream << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// The dot product is tested first, so a zero vector gives a right angle, not 0.
double CVector3d::AngleTo(const CVector3d& w) const
{
    const double dot = Dot(w);
    if (std::fabs(dot) < kLengthTolerance)
    {
        return kHalfPi;
    }
    const double lv = Length();
    if (lv < kLengthTolerance)
    {
        return 0.0;
    }
    const double lw = w.Length();
    if (lw < kLengthTolerance)
    {
        return 0.0;
    }
    double c = dot / lv / lw;
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    return std::acos(c);
}

// Each double cross product leaves the part of the vector perpendicular to this axis; a vector
// along the axis has none and gives 0. About z, a = (1, 0, 5) and b = (0, -1, 0) are a quarter
// turn apart, but their cross product points along -z, so the result is 3/2 pi.
double CUnitVector3d::AngleAboutAxis(const CVector3d& a, const CVector3d& b) const
{
    CUnitVector3d pa(Cross(a).Cross(*this));
    if (!pa.IsNonZero())
    {
        return 0.0;
    }
    CUnitVector3d pb(Cross(b).Cross(*this));
    if (!pb.IsNonZero())
    {
        return 0.0;
    }
    const double angle = pa.AngleBetween(pb);
    // A zero angle stays 0 whatever the sign of the rounding noise, so the result is below 2 pi.
    return angle > 0.0 && pa.Cross(pb).Dot(*this) < 0.0 ? kTwoPi - angle : angle;
}

// The z direction yields x = (1, 0, 0) and y = (0, 1, 0). xAxis must not be this same object,
// because the second cross product reads this direction after xAxis is written.
bool CUnitVector3d::GetArbitraryAxes(CUnitVector3d& xAxis, CUnitVector3d& yAxis) const
{
    CVector3d reference(0.0, 0.0, 1.0);
    if (IsParallelTo(reference))
    {
        reference.Set(0.0, 1.0, 0.0);
    }
    xAxis = reference.Cross(*this);
    yAxis = CVector3d(Cross(xAxis));
    return yAxis.IsNonZero();
}

} // namespace orlend::geometry
