#include "geometry/CFacePlaneCut.h"

#include <algorithm>

namespace orlend::geometry
{

bool IsStretchWithin(const CFacePlaneCut::Stretch& s, const CFacePlaneCut::Stretch& r)
{
    return std::min(r.t0, r.t1) > std::min(s.t0, s.t1) - kLengthTolerance &&
           std::max(r.t0, r.t1) < std::max(s.t0, s.t1) + kLengthTolerance;
}

} // namespace orlend::geometry
