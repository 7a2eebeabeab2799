/*
 * Computes the overlap of two intervals: [0, 1] and [1, 2] give [1, 1] from the first method but a
 * refusal from the second, which wants more than a touch.
 */
#include "geometry/CInterval.h"

#include <algorithm>

namespace orlend::geometry
{

CInterval CInterval::Intersection(const CInterval& o) const
{
    CInterval result;
    if (IsEmpty() || o.IsEmpty() || o.m_min > m_max || o.m_max < m_min)
    {
        return result;
    }
    result.Set(std::max(m_min, o.m_min), std::min(m_max, o.m_max));
    return result;
}

bool CInterval::IntersectionWithTolerance(const CInterval& o, CInterval& out) const
{
    // Cleared before the inputs are read, so out must not be this interval or o.
    out.SetEmpty();
    if (IsEmpty() || o.IsEmpty() || m_max - o.m_min < kLengthTolerance ||
        o.m_max - m_min < kLengthTolerance)
    {
        return false;
    }
    out.Set(std::max(m_min, o.m_min), std::min(m_max, o.m_max));
    return true;
}

} // namespace orlend::geometry
