#pragma once

#include "geometry/CPoint2d.h"
#include "geometry/CTransformation2d.h"

#include <cstdint>
#include <utility>

namespace orlend::geometry
{

// A pinned point pair: the first point (in a face's plane) maps to the second (its
// texture position).
using PointPair2d = std::pair<CPoint2d, CPoint2d>;

// Heckbert's projective mapping of the unit square (0,0), (1,0), (1,1), (0,1) onto the
// quadrilateral quad[0..3]. Returns -1 on failure (out untouched), 0 for an affine
// mapping (a parallelogram), 1 for a projective one.
int32_t MapSquareToQuad(const CPoint2d quad[4], CTransformation2d& out);
// The mapping of the quadrilateral onto the rectangle (ua, va) to (ub, vb), up to a
// homogeneous scale. Returns -1 on failure (out untouched), else MapSquareToQuad's code.
int32_t MapQuadToRect(double ua, double va, double ub, double vb, const CPoint2d quad[4],
                      CTransformation2d& out);
// The transformation that sends each pair's first point to its second, for 0 to 4 pairs:
// identity, translation, similarity, affine, projective. False (out the identity) for
// coincident, collinear or too short configurations and for more than 4 pairs.
bool MapFromPointPairs(const PointPair2d* pairs, int count, double tolerance,
                       CTransformation2d& out);
// The name the kernel's texture positioning fits its pins by: MapFromPointPairs.
inline bool FitTransformation2d(const PointPair2d* pairs, int count, double tolerance,
                                CTransformation2d& out)
{
    return MapFromPointPairs(pairs, count, tolerance, out);
}
// Tries the first count, count - 1, ... pairs until one mapping succeeds; one pair always
// does, no pairs give the identity.
bool MapFromPointPairsBestEffort(const PointPair2d* pairs, int count, CTransformation2d& out);

} // namespace orlend::geometry
