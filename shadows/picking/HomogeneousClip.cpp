/*
 * Finds which part of a segment lies between the clip boundaries from the signed values that
 * Outcode computes for each end. ClipSegment handles either the side planes or the depth pair per
 * call, so a full clip takes two calls. The parameters it stores fit SetAlong when d is b - a.
 */
#include "shadows/picking/HomogeneousClip.h"

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"

#include <algorithm>
#include <cmath>

namespace orlend::shadows
{

HPoint::HPoint(const geometry::CPoint3d& point) : x(point.x), y(point.y), z(point.z), w(1.0) {}

HPoint::HPoint(const geometry::CVector3d& vector) : x(vector.x), y(vector.y), z(vector.z), w(0.0) {}

void HPoint::Set(double px, double py, double pz, double pw)
{
    x = px;
    y = py;
    z = pz;
    w = pw;
}

double HPoint::operator[](int index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        return w;
    }
}

HPoint HPoint::Subtract(const HPoint& other) const
{
    return HPoint(x - other.x, y - other.y, z - other.z, w - other.w);
}

void HPoint::Normalize()
{
    x /= w;
    y /= w;
    z /= w;
    w = 1.0;
}

void HPoint::SetAlong(const HPoint& a, double t, const HPoint& d)
{
    Set(a.x + t * d.x, a.y + t * d.y, a.z + t * d.z, a.w + t * d.w);
}

int ClipWindow::Outcode(bool sidePlanes, const HPoint& point, double values[4]) const
{
    int count = 0;
    if (sidePlanes)
    {
        values[0] = point.w + point.x;
        values[1] = point.w - point.x;
        values[2] = point.w + point.y;
        values[3] = point.w - point.y;
        count = 4;
    }
    else
    {
        values[0] = m_depthLimit * point.w + point.z;
        values[1] = m_depthLimit * point.w - point.z;
        count = 2;
    }
    int code = 0;
    for (int i = 0; i < count; ++i)
    {
        // A value of exactly zero counts as inside. With w = 1, x = 2 and y = 0 the side values
        // are 3, -1, 1, 1, giving code 2.
        if (values[i] < 0.0)
        {
            code |= 1 << i;
        }
    }
    return code;
}

int ClipWindow::ClipSegment(bool sidePlanes, const HPoint& a, const HPoint& b)
{
    double va[4] = {0.0, 0.0, 0.0, 0.0};
    double vb[4] = {0.0, 0.0, 0.0, 0.0};
    const int ca = Outcode(sidePlanes, a, va);
    const int cb = Outcode(sidePlanes, b, vb);
    if ((ca & cb) != 0)
    {
        return kOutside;
    }
    if ((ca | cb) == 0)
    {
        return kInside;
    }
    // The two answers above return before this reset, so GetT0 and GetT1 describe the segment only
    // after kClipped.
    m_t0 = 0.0;
    m_t1 = 1.0;
    const int count = sidePlanes ? 4 : 2;
    for (int i = 0; i < count; ++i)
    {
        if (((ca | cb) & (1 << i)) == 0)
        {
            continue;
        }
        // One end is outside this boundary and the other inside, so the values differ in
        // sign and the division is safe.
        const double t = va[i] / (va[i] - vb[i]);
        // With va = -1 and vb = 3, t is 0.25 and the kept part starts there; with the ends
        // exchanged t is 0.75 and closes it.
        if ((ca & (1 << i)) != 0)
        {
            m_t0 = std::max(m_t0, t);
        }
        else
        {
            m_t1 = std::min(m_t1, t);
        }
        // The segment leaves past one boundary before it enters through another, so it misses the
        // window although no single boundary has both ends outside.
        if (m_t0 > m_t1)
        {
            return kOutside;
        }
    }
    return kClipped;
}

void ClipWindow::ClampDepth(HPoint& point) const
{
    if (point.w == 0.0)
    {
        return;
    }
    const double k = std::fabs(m_depthLimit);
    // With k = 1, w = 2 and z = 5 the quotient 2.5 becomes 1 and z becomes 2.
    point.z = point.w * std::min(std::max(point.z / point.w, -k), k);
}

} // namespace orlend::shadows
