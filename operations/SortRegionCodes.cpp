/*
 * Classifies points against a box by a two-bit code per axis and compares the codes of an eye and
 * a point. Below and above are 1 and 2, which share no bit, so a bitwise and of two codes finds
 * the axes where both lie on the same side.
 */
#include "operations/SortRegionCodes.h"

#include "geometry/Tolerance.h"

#include <cmath>

namespace orlend::model
{

using geometry::kLengthTolerance;

int32_t AxisRegion(double lo, double hi, double value, int32_t defaultValue)
{
    if (std::fabs(lo - hi) < kLengthTolerance && std::fabs(lo - value) < kLengthTolerance)
    {
        return defaultValue;
    }
    if (value - lo < kLengthTolerance)
    {
        return 1;
    }
    if (value - hi > -kLengthTolerance)
    {
        return 2;
    }
    return 0;
}

int32_t RegionCode(const geometry::CBoundingBox3d& box, const geometry::CPoint3d& point,
                   int32_t defaults)
{
    // Above in x, inside in y and below in z gives 2 | 0 | 1 << 4 = 18, which MirrorRegion turns
    // into 33.
    return AxisRegion(box.x.GetMin(), box.x.GetMax(), point.x, defaults & 3) |
           AxisRegion(box.y.GetMin(), box.y.GetMax(), point.y, (defaults >> 2) & 3) << 2 |
           AxisRegion(box.z.GetMin(), box.z.GetMax(), point.z, (defaults >> 4) & 3) << 4;
}

int32_t MirrorRegion(int32_t code)
{
    int32_t mirrored = 0;
    for (int shift = 0; shift < 6; shift += 2)
    {
        const int32_t axis = (code >> shift) & 3;
        mirrored |= (axis == 1 ? 2 : axis == 2 ? 1 : axis) << shift;
    }
    return mirrored;
}

bool IsOnEyeSide(int32_t eye, int32_t point)
{
    if (eye == 0)
    {
        return point == 0;
    }
    if (eye == point)
    {
        return true;
    }
    if ((eye & point) == 0)
    {
        return false;
    }
    int axes[3];
    int outside = 0;
    int inside = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (((eye >> (2 * axis)) & 3) != 0)
        {
            axes[outside++] = axis;
        }
        else
        {
            inside = axis;
        }
    }
    const auto at = [](int32_t code, int axis) { return (code >> (2 * axis)) & 3; };
    if (outside == 1)
    {
        return false;
    }
    if (outside == 2)
    {
        const int p = axes[0];
        const int q = axes[1];
        // An eye outside on two axes, such as code 5, accepts points 1 and 4 besides 5 itself.
        return at(point, inside) == 0 && ((at(point, p) == at(eye, p) && at(point, q) == 0) ||
                                          (at(point, q) == at(eye, q) && at(point, p) == 0));
    }
    // A corner eye rejects a point on the opposite side of any axis: eye 21 mirrors to 42, so
    // point 1 passes and point 6 fails.
    return (point & MirrorRegion(eye)) == 0;
}

} // namespace orlend::model
