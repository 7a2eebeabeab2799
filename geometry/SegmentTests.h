#pragma once

#include "geometry/CPoint2d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>

// Tests on straight segments given by their two end points, in 3D and 2D, and the
// classification of a 2D point against a polygon. Segments shorter than kLengthTolerance
// count as a single point at their midpoint.
namespace orlend::geometry
{

// Codes of ClosestPointsOfSegments: where the meeting point lies on each segment.
enum SegmentMeeting : int32_t
{
    kMeetsFirstStart = 1,
    kMeetsFirstEnd = 2,
    kMeetsFirstInterior = 4,
    kMeetsSecondStart = 8,
    kMeetsSecondEnd = 16,
    kMeetsSecondInterior = 32,
};

// Codes of ClassifyPointInPolygon2d (bit values, so sets can be tested with a mask).
enum PointInPolygon : int32_t
{
    kPointInside = 1,
    kPointOnEdge = 2,
    kPointOnVertex = 4,
    kPointOutside = 8,
};

// ((q - a) . (b - a)) / |b - a|^2; 0 for a segment shorter than the tolerance.
double ProjectionParameterOnSegment(const CPoint3d& a, const CPoint3d& b, const CPoint3d& q);
double ProjectionParameterOnSegment(const CPoint2d& a, const CPoint2d& b, const CPoint2d& q);
bool IsPointOnSegment(const CPoint3d& a, const CPoint3d& b, const CPoint3d& q, double tolerance);
// The projection falls on the segment, whatever the distance; or q equals the nearer end.
bool IsPointOverSegment(const CPoint3d& q, const CPoint3d& a, const CPoint3d& b);
// q lies on the infinite line through a and b; t (when given) is its unclamped parameter.
bool IsPointOnSegment2d(const CPoint2d& a, const CPoint2d& b, const CPoint2d& q, double* t);
bool ArePointsCollinear(const CPoint3d& a, const CPoint3d& b, const CPoint3d& q, double tolerance);
// The point of [a, b] nearest to the line; 0 parallel, 1 the start, 2 the end, 3 between.
int32_t ClosestPointOnSegmentToLine(const CPoint3d& a, const CPoint3d& b, const CPoint3d& linePoint,
                                    const CVector3d& direction, CPoint3d& point);
// Unclamped parameters of the closest points of the supporting lines; false when parallel.
bool ClosestParametersOfSegments(const CPoint3d& a, const CPoint3d& b, const CPoint3d& c,
                                 const CPoint3d& d, double& s, double& t);
// Whether and where [a, b] and [c, d] meet, as SegmentMeeting bits (0: they do not, and s
// and t are -1). s and t may be null.
int32_t ClosestPointsOfSegments(CPoint3d& point, const CPoint3d& a, const CPoint3d& b,
                                const CPoint3d& c, const CPoint3d& d, double* s, double* t);
bool SegmentsIntersect(const CPoint3d& a, const CPoint3d& b, const CPoint3d& c, const CPoint3d& d,
                       CPoint3d* point);
bool SegmentsIntersect2d(const CPoint2d& a, const CPoint2d& b, const CPoint2d& c, const CPoint2d& d,
                         CPoint2d* point);
// PointInPolygon code of q against the closed polygon of count vertices.
int32_t ClassifyPointInPolygon2d(const CPoint2d& q, const CPoint2d* vertices, int count);
// count points center + radius (cos a * xAxis + sin a * yAxis) for a = 0 .. sweep in equal
// steps; the axes are not normalised.
void SampleArc(const CPoint3d& center, const CVector3d& xAxis, const CVector3d& yAxis,
               double radius, double sweep, int count, CPoint3d* points);

} // namespace orlend::geometry
