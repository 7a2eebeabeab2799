#pragma once

#include "geometry/CLine3d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{

// The stretches along the line where a cutting plane crosses a face, built by the face
// code and read by section slicing. Stretch parameters are distances along the line.
class CFacePlaneCut
{
public:
    struct Stretch
    {
        double t0 = 0.0;
        double t1 = 0.0;
        int32_t flag = 0;
    };

    CLine3d line;
    std::vector<Stretch> stretches;

    // The end points of stretch i; returns its flag.
    int32_t SegmentPoints(int stretch, CPoint3d& a, CPoint3d& b) const
    {
        const Stretch& s = stretches[static_cast<std::size_t>(stretch)];
        a = line.PointAt(s.t0);
        b = line.PointAt(s.t1);
        return s.flag;
    }
};

// Whether r lies within s, each given by two parameters in either order, with
// kLengthTolerance to spare at both ends.
bool IsStretchWithin(const CFacePlaneCut::Stretch& s, const CFacePlaneCut::Stretch& r);

} // namespace orlend::geometry
