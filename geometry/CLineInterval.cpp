/*
 * Keeps a stretch of a line as two parameters along its unit direction, so that segments, rays and
 * infinite lines share one form. A parameter has meaning only together with the line's point and
 * direction, so methods that change either must re-express the finite ends. The box test splits by
 * kind: infinite lines and rays go to the line's own box test, and finite segments are decided
 * with outcodes.
 */
#include "geometry/CLineInterval.h"

#include "geometry/CBoundingBox3d.h"
#include "geometry/CPlane3d.h"

#include <utility>

namespace orlend::geometry
{

void CLineInterval::InitSegment(const CPoint3d& a, const CPoint3d& b)
{
    m_line = CLine3d(a, b);
    m_start = 0.0;
    m_end = m_line.ParameterOf(b);
}

void CLineInterval::InitFromLine(const CLine3d& line, bool infiniteStart, bool infiniteEnd)
{
    m_line = line;
    m_start = infiniteStart ? -kInfinite : 0.0;
    m_end = infiniteEnd ? kInfinite : 1.0;
}

bool CLineInterval::GetStartPoint(CPoint3d& point) const
{
    point = m_line.PointAt(m_start);
    return m_start > -kInfinite;
}

bool CLineInterval::GetEndPoint(CPoint3d& point) const
{
    point = m_line.PointAt(m_end);
    return m_end < kInfinite;
}

void CLineInterval::SetDirection(const CUnitVector3d& direction)
{
    if (!IsStartInfinite())
    {
        // Anchoring the point while the old direction still holds keeps this end fixed as the line
        // turns; a range of 2 to 5 becomes 0 to 3.
        m_line.SetPoint(m_line.PointAt(m_start));
        if (!IsEndInfinite())
        {
            m_end -= m_start;
        }
        m_start = 0.0;
    }
    else if (!IsEndInfinite())
    {
        m_line.SetPoint(m_line.PointAt(m_end));
        m_end = 0.0;
    }
    m_line.SetDirection(direction);
}

bool CLineInterval::ToRay(CLine3d& ray) const
{
    // Two finite or two infinite ends leave no single end to start from.
    if (IsStartInfinite() == IsEndInfinite())
    {
        return false;
    }
    if (!IsStartInfinite())
    {
        ray = CLine3d(m_line.PointAt(m_start), m_line.GetDirection());
    }
    else
    {
        ray = CLine3d(m_line.PointAt(m_end), -m_line.GetDirection());
    }
    return true;
}

bool CLineInterval::ClipByPlane(const CPlane3d& plane)
{
    double t = 0.0;
    if (!m_line.PlaneIntersectionParameter(plane, t))
    {
        // A parallel line lies on one side, so one point decides; the tolerance keeps a line lying
        // in the plane.
        return plane.Evaluate(m_line.GetPoint()) > -kLengthTolerance;
    }
    // Heading along the normal, the kept part begins at t, otherwise it ends there: a range of 0
    // to 10 crossed at 4 becomes 4 to 10 or 0 to 4.
    if (plane.GetNormal().Dot(m_line.GetDirection()) > 0.0)
    {
        if (t < m_start)
        {
            return true;
        }
        if (t > m_end)
        {
            return false;
        }
        m_start = t;
    }
    else
    {
        if (t < m_start)
        {
            return false;
        }
        if (t > m_end)
        {
            return true;
        }
        m_end = t;
    }
    // The range is already cut here, even when the answer is false.
    return !IsDegenerate();
}

bool CLineInterval::IntersectsBox(const CBoundingBox3d& box) const
{
    CPoint3d hit;
    int face = 0;
    if (IsStartInfinite() && IsEndInfinite())
    {
        const CLine3d backwards(m_line.GetPoint(), -m_line.GetDirection());
        return m_line.IntersectBox(box, hit, face) || backwards.IntersectBox(box, hit, face);
    }
    CLine3d ray;
    if (ToRay(ray))
    {
        return ray.IntersectBox(box, hit, face);
    }
    const CPoint3d s = m_line.PointAt(m_start);
    const CPoint3d e = m_line.PointAt(m_end);
    const int codeS = box.Outcode(s);
    const int codeE = box.Outcode(e);
    if (codeS == 0 || codeE == 0)
    {
        return true;
    }
    if ((codeS & codeE) != 0)
    {
        return false;
    }
    const int c = codeS | codeE;
    // Bits of one axis only: the segment passes straight through the box.
    if ((c & 54) == 0 || (c & 45) == 0 || (c & 27) == 0)
    {
        return true;
    }
    const CUnitVector3d& u = m_line.GetDirection();
    // Faces in the order xmin, ymin, zmin, xmax, ymax, zmax (bits 1, 2, 4, 8, 16, 32).
    for (int bit = 0; bit < 6; ++bit)
    {
        // The ends share no bit at this point, so one is beyond this face and the other is not,
        // and the crossing lies between them.
        if ((c & (1 << bit)) == 0)
        {
            continue;
        }
        const int axis = bit % 3;
        const double component = axis == 0 ? u.x : (axis == 1 ? u.y : u.z);
        if (std::fabs(component) < kLengthToleranceSquared)
        {
            continue;
        }
        const CInterval& interval = box.GetAxis(axis);
        const double value = bit < 3 ? interval.GetMin() : interval.GetMax();
        const CPoint3d crossing = s.Offset((value - s.Component(axis)) / component, u);
        // The crossing's own axis is left out, since rounding could put it just outside; for axis
        // 1 the mask is 5.
        const int otherAxes = 7 & ~(1 << axis);
        if (box.Outcode(crossing, otherAxes) == 0)
        {
            return true;
        }
    }
    return false;
}

void CLineInterval::Reverse()
{
    // Both points are taken before the flip, which negates their parameters: 2 and 5 become -2 and
    // -5, and the swap restores the order.
    const CPoint3d startPoint = m_line.PointAt(m_start);
    const CPoint3d endPoint = m_line.PointAt(m_end);
    const bool startFinite = !IsStartInfinite();
    const bool endFinite = !IsEndInfinite();
    m_line.SetDirection(-m_line.GetDirection());
    if (startFinite)
    {
        m_start = m_line.ParameterOf(startPoint);
    }
    if (endFinite)
    {
        m_end = m_line.ParameterOf(endPoint);
    }
    if (m_end < m_start)
    {
        std::swap(m_start, m_end);
    }
}

void CLineInterval::SetStartPoint(const CPoint3d& p)
{
    m_start = m_line.ParameterOf(p);
    if (!IsEndInfinite() && m_start > m_end)
    {
        // With a range of 0 to 5 and p at 8, the turned line has p at -8 and the old end at -5.
        const CPoint3d q = m_line.PointAt(m_end);
        Reverse();
        m_start = m_line.ParameterOf(p);
        m_end = m_line.ParameterOf(q);
    }
}

void CLineInterval::SetEndPoint(const CPoint3d& p)
{
    m_end = m_line.ParameterOf(p);
    if (!IsStartInfinite() && m_end < m_start)
    {
        const CPoint3d q = m_line.PointAt(m_start);
        Reverse();
        m_start = m_line.ParameterOf(q);
        m_end = m_line.ParameterOf(p);
    }
}

} // namespace orlend::geometry
