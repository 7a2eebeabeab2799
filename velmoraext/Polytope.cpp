/*
 * Tests a homogeneous segment against a list of half-spaces and narrows it to the parameter range
 * that lies inside them all. addPlane fills the list in order. ClipSegment notes in one bit mask
 * per end which planes that end lies outside, settles the plain cases from the masks alone, and
 * computes a crossing only for the planes that separate the two ends.
 */
#include "velmoraext/Polytope.h"

#include <algorithm>

namespace Vor::tarvio
{

bool Polytope::addPlane(const Math::vlVec4f& plane)
{
    if (_count >= kMaxPlanes)
        return false;
    _planes[_count++] = plane;
    return true;
}

void Polytope::ClipSegment(const Math::vlVec4f& a, const Math::vlVec4f& b, ClipResult& result) const
{
    if (_count == 0)
        return;
    float da[kMaxPlanes];
    float db[kMaxPlanes];
    uint32_t ma = 0;
    uint32_t mb = 0;
    for (int i = 0; i < _count; ++i)
    {
        da[i] = _planes[i].dot(a);
        db[i] = _planes[i].dot(b);
        if (da[i] < 0.0f)
            ma |= 1u << i;
        if (db[i] < 0.0f)
            mb |= 1u << i;
    }
    if ((ma & mb) != 0)
    {
        result.status = ClipResult::kRejected;
        return;
    }
    if ((ma | mb) == 0)
    {
        result.status = ClipResult::kInside;
        return;
    }
    result.status = ClipResult::kClipped;
    result.tEnter = 0.0f;
    result.tExit = 1.0f;
    for (int i = 0; i < _count; ++i)
    {
        const uint32_t bit = 1u << i;
        if (((ma | mb) & bit) == 0)
            continue;
        // One end lies on each side of the plane here (a shared bit was rejected above), so
        // the denominator is not zero.
        const float t = da[i] / (da[i] - db[i]);
        // The end that lies outside decides which bound moves: distances 3 and -1 give t = 3 / 4
        // and lower tExit from 1 to 0.75, while -1 and 3 give t = 0.25 and raise tEnter from 0.
        if ((ma & bit) != 0)
            result.tEnter = std::max(result.tEnter, t);
        else
            result.tExit = std::min(result.tExit, t);
        if (result.tEnter > result.tExit)
        {
            result.status = ClipResult::kRejected;
            return;
        }
    }
}

} // namespace Vor::tarvio
