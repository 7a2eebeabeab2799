/*
 * Answers distance, face and clipping questions about an axis-aligned box, one interval at a time.
 * Points are compared with the bounds strictly, so a point on a face counts as inside. The segment
 * test classifies both ends with RegionCode, then slides the start onto a violated bound with
 * MoveOntoBound and classifies it again, until it is inside or shares an outside bit with the
 * other end. Outcode uses a different bit layout from RegionCode, so the two codes must not be
 * mixed.
 */
#include "geometry/CBoundingBox3d.h"

#include <algorithm>

namespace orlend::geometry
{

double CBoundingBox3d::MaxDistanceSquared(const CPoint3d& p) const
{
    // The farther bound is picked on each axis independently. With x from 0 to 2 and p.x = 3, dx
    // is max(3, 1) = 3.
    const double dx = std::max(std::fabs(p.x - x.GetMin()), std::fabs(p.x - x.GetMax()));
    const double dy = std::max(std::fabs(p.y - y.GetMin()), std::fabs(p.y - y.GetMax()));
    const double dz = std::max(std::fabs(p.z - z.GetMin()), std::fabs(p.z - z.GetMax()));
    return dx * dx + dy * dy + dz * dz;
}

void CBoundingBox3d::ThickenFlatAxes(double factor)
{
    // Read before the loop grows anything, so the result does not depend on axis order. Lengths
    // 10, 4 and 0 with factor 0.01 grow the last axis by 0.1 at both ends; a single-point box has
    // extent 0 and stays flat.
    const double extent = std::max({x.Length(), y.Length(), z.Length()});
    for (CInterval* axis : {&x, &y, &z})
    {
        if (axis->IsNonEmpty() && axis->Length() < kLengthTolerance)
        {
            axis->Grow(factor * extent);
        }
    }
}

void CBoundingBox3d::GetFace(int code, CPoint3d& center, CVector3d& normal) const
{
    center = GetCenter();
    switch (code)
    {
    case 1:
        center.x = x.GetMin();
        normal.Set(-1.0, 0.0, 0.0);
        break;
    case 2:
        center.x = x.GetMax();
        normal.Set(1.0, 0.0, 0.0);
        break;
    case 3:
        center.y = y.GetMin();
        normal.Set(0.0, -1.0, 0.0);
        break;
    case 4:
        center.y = y.GetMax();
        normal.Set(0.0, 1.0, 0.0);
        break;
    case 5:
        center.z = z.GetMin();
        normal.Set(0.0, 0.0, -1.0);
        break;
    case 6:
        center.z = z.GetMax();
        normal.Set(0.0, 0.0, 1.0);
        break;
    default:
        break;
    }
}

int CBoundingBox3d::Outcode(const CPoint3d& p, int axisMask) const
{
    int code = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        if ((axisMask & (1 << axis)) == 0)
        {
            continue;
        }
        const CInterval& interval = GetAxis(axis);
        const double v = p.Component(axis);
        if (v < interval.GetMin())
        {
            code |= 1 << axis;
        }
        else if (v > interval.GetMax())
        {
            // Upper bits sit three places above the lower ones: below xmin and above ymax gives 1
            // | 16 = 17.
            code |= 8 << axis;
        }
    }
    return code;
}

namespace
{

// Region-code bits, in the order the clipping loop handles them.
enum : unsigned
{
    kBelowX = 1,
    kAboveX = 2,
    kBelowY = 4,
    kAboveY = 8,
    kBelowZ = 16,
    kAboveZ = 32,
};

unsigned RegionCode(const CBoundingBox3d& box, const CPoint3d& p)
{
    unsigned code = 0;
    if (p.x < box.x.GetMin())
    {
        code |= kBelowX;
    }
    else if (p.x > box.x.GetMax())
    {
        code |= kAboveX;
    }
    if (p.y < box.y.GetMin())
    {
        code |= kBelowY;
    }
    else if (p.y > box.y.GetMax())
    {
        code |= kAboveY;
    }
    if (p.z < box.z.GetMin())
    {
        code |= kBelowZ;
    }
    else if (p.z > box.z.GetMax())
    {
        code |= kAboveZ;
    }
    return code;
}

// Moves p along the segment towards q onto the plane coordinate[axis] = bound. When the
// segment is nearly perpendicular to that axis only the coordinate itself is set.
void MoveOntoBound(CPoint3d& p, const CPoint3d& q, int axis, double bound)
{
    double* pc[3] = {&p.x, &p.y, &p.z};
    const double qc[3] = {q.x, q.y, q.z};
    const double delta = qc[axis] - *pc[axis];
    if (std::fabs(delta) < kLengthTolerance)
    {
        *pc[axis] = bound;
        return;
    }
    // The moved coordinate is set to bound itself rather than interpolated, since rounding could
    // leave p just outside and RegionCode would report the same side again.
    const double t = (bound - *pc[axis]) / delta;
    for (int k = 0; k < 3; ++k)
    {
        *pc[k] = k == axis ? bound : *pc[k] + t * (qc[k] - *pc[k]);
    }
}

} // namespace

bool CBoundingBox3d::IntersectsSegment(const CPoint3d& start, const CPoint3d& q) const
{
    CPoint3d p = start;
    unsigned codeP = RegionCode(*this, p);
    const unsigned codeQ = RegionCode(*this, q);
    if (codeP == 0 || codeQ == 0)
    {
        return true;
    }
    if ((codeP & codeQ) != 0)
    {
        return false;
    }
    // Only p moves, so codeQ stays valid. For the box (0,0,0) to (1,1,1), p = (-1, 0, 0.5) and q =
    // (1, 4, 0.5) have codes 1 and 8; p moves to (0, 2, 0.5), whose code 8 it shares with q, and
    // the answer is false.
    for (int move = 0; move < 6; ++move)
    {
        if (codeP & kBelowX)
        {
            MoveOntoBound(p, q, 0, x.GetMin());
        }
        else if (codeP & kAboveX)
        {
            MoveOntoBound(p, q, 0, x.GetMax());
        }
        else if (codeP & kBelowY)
        {
            MoveOntoBound(p, q, 1, y.GetMin());
        }
        else if (codeP & kAboveY)
        {
            MoveOntoBound(p, q, 1, y.GetMax());
        }
        else if (codeP & kBelowZ)
        {
            MoveOntoBound(p, q, 2, z.GetMin());
        }
        else
        {
            MoveOntoBound(p, q, 2, z.GetMax());
        }
        codeP = RegionCode(*this, p);
        if (codeP == 0)
        {
            return true;
        }
        if ((codeP & codeQ) != 0)
        {
            return false;
        }
    }
    return false;
}

} // namespace orlend::geometry
