#pragma once

// Polytope: an ordered list of planes in homogeneous space, against which the ray attribute
// clips its segment. A plane (a, b, c, d) has a homogeneous point p = (x, y, z, w) inside when
// a x + b y + c z + d w >= 0; that sum is the point's signed distance. A polytope holds at
// most kMaxPlanes planes (one bit per plane in the clipping masks).

#include "platform/engine/VLMath/vlVec4f.h"
#include "velmoraext/VelmoraExtExport.h"

#include <cstdint>

namespace Vor::tarvio
{

// The outcome of clipping a segment from a to b (parameter t from 0 at a to 1 at b).
struct VL_VELMORAEXT_API ClipResult
{
    enum Status
    {
        kRejected = 0,
        kInside = 1,
        kClipped = 2
    };
    int status = kRejected;
    // The kept interval of the segment parameter; meaningful for kClipped.
    float tEnter = 0.0f;
    float tExit = 1.0f;
};

class VL_VELMORAEXT_API Polytope
{
public:
    static constexpr int kMaxPlanes = 32;

    Polytope() = default;

    // Appends a plane; false (and nothing appended) when the polytope is full.
    bool addPlane(const Math::vlVec4f& plane);
    int getPlaneCount() const { return _count; }
    const Math::vlVec4f& getPlane(int index) const { return _planes[index]; }

    // Clips the homogeneous segment from a to b. Without planes the result is left as it was;
    // otherwise status 0 when the segment lies wholly outside (both ends outside one plane,
    // or the entry point passes the exit point), 1 when both ends lie inside every plane, 2
    // with the kept interval [tEnter, tExit] otherwise.
    void ClipSegment(const Math::vlVec4f& a, const Math::vlVec4f& b, ClipResult& result) const;

private:
    Math::vlVec4f _planes[kMaxPlanes];
    int _count = 0;
};

} // namespace Vor::tarvio
