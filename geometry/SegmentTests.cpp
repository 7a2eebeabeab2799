/*
 * Works out where points, lines and segments meet in 2D and 3D, classifies a point against a 2D
 * polygon and samples points along an arc. No state is kept between calls. Positions on a segment
 * are parameters, 0 at the first end and 1 at the second. ClosestPointsOfSegments hands a 3D pair
 * to Meeting, which first settles segments too short to have a direction, then parallel ones
 * (through CollinearMeeting if they share a line), then the rest. A non-zero code joins one bit
 * for the first segment (1 start, 2 end, 4 interior) with one for the second (8, 16, 32).
 */
#include "geometry/SegmentTests.h"

#include "geometry/CUnitVector3d.h"

#include <algorithm>

namespace orlend::geometry
{

namespace
{

// Threshold of squared sines below which directions count as parallel.
constexpr double kParallelSquared = 1e-10;

CPoint3d Lerp(const CPoint3d& a, const CPoint3d& b, double t)
{
    CPoint3d p;
    p.Blend(1.0 - t, a, t, b);
    return p;
}

CPoint2d Lerp(const CPoint2d& a, const CPoint2d& b, double t)
{
    // Weighting both ends, rather than adding t times the difference to a, gives exactly a at t =
    // 0 and exactly b at t = 1. Values outside 0 to 1 extrapolate along the line.
    return {(1.0 - t) * a.x + t * b.x, (1.0 - t) * a.y + t * b.y};
}

bool InUnitRange(double t)
{
    // Both limits count as inside; a NaN parameter fails.
    return t >= 0.0 && t <= 1.0;
}

// Whether point m lies on [c, d] in 2D: at an end, or on its projection with the parameter
// in [0, 1].
bool PointOnSegment2d(const CPoint2d& m, const CPoint2d& c, const CPoint2d& d)
{
    // The ends go first so that a point matching one is accepted even when rounding puts its
    // parameter just outside 0 to 1.
    if (m == c || m == d)
    {
        return true;
    }
    const double t = ProjectionParameterOnSegment(c, d, m);
    return InUnitRange(t) && Lerp(c, d, t) == m;
}

} // namespace

// The result is not clamped, so callers can tell from it which end a point lies beyond: for a =
// (0,0,0), b = (4,0,0), q = (5,2,0) it is 20 / 16 = 1.25, past b. A segment shorter than
// kLengthTolerance gives 0, which avoids dividing by almost nothing and makes a stand for the
// whole segment.
double ProjectionParameterOnSegment(const CPoint3d& a, const CPoint3d& b, const CPoint3d& q)
{
    const CVector3d s = b - a;
    const double length2 = s.LengthSquared();
    if (length2 < kLengthToleranceSquared)
    {
        return 0.0;
    }
    return (q - a).Dot(s) / length2;
}

double ProjectionParameterOnSegment(const CPoint2d& a, const CPoint2d& b, const CPoint2d& q)
{
    const CVector2d s = b - a;
    const double length2 = s.LengthSquared();
    if (length2 < kLengthToleranceSquared)
    {
        return 0.0;
    }
    return (q - a).Dot(s) / length2;
}

// Beyond either end the nearest point of the segment is that end, so q is compared with it; in
// between, q is compared with its own projection.
bool IsPointOnSegment(const CPoint3d& a, const CPoint3d& b, const CPoint3d& q, double tolerance)
{
    const double t = ProjectionParameterOnSegment(a, b, q);
    if (t < 0.0)
    {
        return q.IsEqual(a, tolerance);
    }
    if (t > 1.0)
    {
        return q.IsEqual(b, tolerance);
    }
    return q.IsEqual(Lerp(a, b, t), tolerance);
}

// Looks only at the position along the segment: between the ends the result is true however far q
// is from the line, while beyond an end q must equal that end.
bool IsPointOverSegment(const CPoint3d& q, const CPoint3d& a, const CPoint3d& b)
{
    const double t = ProjectionParameterOnSegment(a, b, q);
    if (t < 0.0)
    {
        return q == a;
    }
    if (t > 1.0)
    {
        return q == b;
    }
    return true;
}

// The parameter is not limited to 0 to 1, so points on the line past the ends also give true. A
// caller that cares about the ends has to check t, which is written whatever the result.
bool IsPointOnSegment2d(const CPoint2d& a, const CPoint2d& b, const CPoint2d& q, double* t)
{
    const double f = ProjectionParameterOnSegment(a, b, q);
    if (t != nullptr)
    {
        *t = f;
    }
    return q == Lerp(a, b, f);
}

bool ArePointsCollinear(const CPoint3d& a, const CPoint3d& b, const CPoint3d& q, double tolerance)
{
    const double tolerance2 = tolerance * tolerance;
    // Two points this close define no direction, so any q counts as collinear with them. This must
    // come before the unit vector is built from a and b.
    if ((b - a).LengthSquared() < tolerance2)
    {
        return true;
    }
    return q.DistanceSquaredToLine(a, CUnitVector3d(a, b)) < tolerance2;
}

// Minimises the distance between the segment and the infinite line. The formulas need direction to
// have unit length. Returns 0 when parallel, 1 when a is closest, 2 when b is, 3 for a point in
// between. With a = (0,0,0), b = (4,0,0) and a line through (1,5,3) along y: m = 0, o = 16, c = 4
// / 16 = 0.25, so the point is (1,0,0) and the code 3.
int32_t ClosestPointOnSegmentToLine(const CPoint3d& a, const CPoint3d& b, const CPoint3d& linePoint,
                                    const CVector3d& direction, CPoint3d& point)
{
    const CVector3d s = b - a;
    const double m = s.Dot(direction);
    // The squared length of the part of s perpendicular to the direction. It is also small for a
    // very short segment, which therefore takes the parallel branch too.
    const double o = s.LengthSquared() - m * m;
    const CVector3d w = linePoint - a;
    if (o < kParallelSquared)
    {
        // All points of a parallel segment are equally far from the line, so the end nearer to
        // linePoint is chosen; a tie gives b.
        point = linePoint.DistanceSquared(a) < linePoint.DistanceSquared(b) ? a : b;
        return 0;
    }
    const double c = (s.Dot(w) - m * w.Dot(direction)) / o;
    if (c < 0.0)
    {
        point = a;
        return 1;
    }
    if (c > 1.0)
    {
        point = b;
        return 2;
    }
    point = Lerp(a, b, c);
    return 3;
}

// Treats both segments as infinite lines: s and t are not clamped and may lie outside 0 to 1.
// False means the lines are parallel or a segment has almost no length; then s is 0 and t is the
// projection of a onto the second line, or 0 if c and d coincide.
bool ClosestParametersOfSegments(const CPoint3d& a, const CPoint3d& b, const CPoint3d& c,
                                 const CPoint3d& d, double& s, double& t)
{
    const CVector3d v = b - a;
    const CVector3d e = d - c;
    const CVector3d w = a - c;
    const double pa = v.Dot(v);
    const double pb = v.Dot(e);
    const double pc = e.Dot(e);
    const double pd = v.Dot(w);
    const double pe = e.Dot(w);
    const double den = pa * pc - pb * pb;
    if (den < kParallelSquared)
    {
        s = 0.0;
        t = pc != 0.0 ? pe / pc : 0.0;
        return false;
    }
    s = (pb * pe - pc * pd) / den;
    t = (pa * pe - pb * pd) / den;
    return true;
}

namespace
{

// The collinear cases of ClosestPointsOfSegments; code 0 when they are apart.
int32_t CollinearMeeting(CPoint3d& point, const CPoint3d& a, const CPoint3d& b, const CPoint3d& c,
                         const CPoint3d& d, double& s, double& t)
{
    const CVector3d u = b - a;
    const CVector3d v = d - c;
    const double uu = u.LengthSquared();
    const double vv = v.LengthSquared();
    // An end of the second segment inside the first.
    const CPoint3d* second[2] = {&c, &d};
    for (int k = 0; k < 2; ++k)
    {
        const CPoint3d& end = *second[k];
        // Coinciding ends are left to the table below, so an overlap is reported by an end lying
        // inside the other segment when there is one. On one axis, 0 to 4 against 0 to 2 skips the
        // shared 0 and returns 20 with s = 0.5, t = 1.
        if (end == a || end == b)
        {
            continue;
        }
        // The division needs a segment of real length; Meeting has already dealt with shorter
        // ones.
        const double f = (end - a).Dot(u) / uu;
        const CPoint3d q = a + u * f;
        if (InUnitRange(f) && q == end)
        {
            s = f;
            t = k;
            point.Blend(0.5, q, 0.5, end);
            return k == 0 ? 12 : 20;
        }
    }
    // An end of the first segment inside the second.
    const CPoint3d* first[2] = {&a, &b};
    for (int k = 0; k < 2; ++k)
    {
        const CPoint3d& end = *first[k];
        if (end == c || end == d)
        {
            continue;
        }
        const double f = (end - c).Dot(v) / vv;
        const CPoint3d q = c + v * f;
        if (InUnitRange(f) && q == end)
        {
            s = k;
            t = f;
            point.Blend(0.5, end, 0.5, q);
            return k == 0 ? 33 : 34;
        }
    }
    // Shared ends.
    const struct
    {
        const CPoint3d& p;
        const CPoint3d& q;
        int32_t code;
        double s;
        double t;
    } shared[4] = {{a, c, 9, 0, 0}, {a, d, 17, 0, 1}, {b, c, 10, 1, 0}, {b, d, 18, 1, 1}};
    // Reached only when neither segment has an end inside the other. The first match wins, so
    // identical segments give 9 and the same segment reversed gives 17.
    for (const auto& pair : shared)
    {
        if (pair.p == pair.q)
        {
            s = pair.s;
            t = pair.t;
            point.Blend(0.5, pair.p, 0.5, pair.q);
            return pair.code;
        }
    }
    return 0;
}

// Returns startBit for the start, twice it for the end, four times it for the interior and 0 for a
// miss. The ends are tested before the parameter, so a hit on an end is never reported as
// interior.
int32_t MeetingBits(const CPoint3d& p, const CPoint3d& start, const CPoint3d& end, double parameter,
                    int32_t startBit)
{
    if (p == start)
    {
        return startBit;
    }
    if (p == end)
    {
        return startBit * 2;
    }
    if (parameter > 0.0 && parameter < 1.0)
    {
        return startBit * 4;
    }
    return 0;
}

int32_t Meeting(CPoint3d& point, const CPoint3d& a, const CPoint3d& b, const CPoint3d& c,
                const CPoint3d& d, double& s, double& t)
{
    const CVector3d u = b - a;
    const CVector3d v = d - c;
    const double uu = u.LengthSquared();
    const double vv = v.LengthSquared();
    const bool firstDegenerate = uu < kLengthToleranceSquared;
    const bool secondDegenerate = vv < kLengthToleranceSquared;
    if (firstDegenerate && secondDegenerate)
    {
        // Both segments are reduced to their midpoints and count as meeting start to start.
        s = 0.0;
        t = 0.0;
        CPoint3d m1;
        CPoint3d m2;
        m1.Blend(0.5, a, 0.5, b);
        m2.Blend(0.5, c, 0.5, d);
        if (m1 == m2)
        {
            point.Blend(0.5, m1, 0.5, m2);
            return 9;
        }
        return 0;
    }
    if (firstDegenerate)
    {
        CPoint3d m;
        m.Blend(0.5, a, 0.5, b);
        // A segment reduced to a point always reports its start: parameter 0 and the start bit.
        s = 0.0;
        if (m == c)
        {
            t = 0.0;
            point.Blend(0.5, m, 0.5, c);
            return 9;
        }
        if (m == d)
        {
            t = 1.0;
            point.Blend(0.5, m, 0.5, d);
            return 17;
        }
        t = (m - c).Dot(v) / vv;
        const CPoint3d q = c + v * t;
        if (q == m && InUnitRange(t))
        {
            point.Blend(0.5, m, 0.5, q);
            return 33;
        }
        return 0;
    }
    if (secondDegenerate)
    {
        CPoint3d m;
        m.Blend(0.5, c, 0.5, d);
        t = 0.0;
        if (a == m)
        {
            s = 0.0;
            point.Blend(0.5, a, 0.5, m);
            return 9;
        }
        if (b == m)
        {
            s = 1.0;
            point.Blend(0.5, b, 0.5, m);
            return 10;
        }
        s = (m - a).Dot(u) / uu;
        const CPoint3d q = a + u * s;
        if (q == m && InUnitRange(s))
        {
            point.Blend(0.5, q, 0.5, m);
            return 12;
        }
        return 0;
    }
    const CVector3d cross = u.Cross(v);
    const double cross2 = cross.LengthSquared();
    // Dividing by both squared lengths leaves the squared sine of the angle, so the test does not
    // depend on how long the segments are.
    if (cross2 / (uu * vv) < kParallelSquared)
    {
        const CVector3d ac = c - a;
        const double ac2 = ac.LengthSquared();
        // c on a's line (including c == a, where the ratio has no meaning).
        const bool collinear =
            ac2 == 0.0 || !(u.Cross(ac).LengthSquared() / (ac2 * uu) > kParallelSquared);
        return collinear ? CollinearMeeting(point, a, b, c, d, s, t) : 0;
    }
    const CVector3d n = cross / cross2;
    const CVector3d ac = c - a;
    // Solves a + u s = c + v t by crossing both sides with v, then with u. For a = (0,0,0), b =
    // (4,0,0), c = (1,-1,0), d = (1,3,0), n is (0,0,1/16) and both parameters are 4 / 16 = 0.25:
    // the point is (1,0,0) and the code 4 | 32 = 36.
    s = ac.Cross(v).Dot(n);
    t = ac.Cross(u).Dot(n);
    const CPoint3d p = a + u * s;
    const CPoint3d q = c + v * t;
    const int32_t first = MeetingBits(p, a, b, s, 1);
    if (first == 0)
    {
        return 0;
    }
    const int32_t second = MeetingBits(q, c, d, t, 8);
    // Skew lines also yield parameters, so the two computed points must coincide as well.
    if (second == 0 || p != q)
    {
        return 0;
    }
    point.Blend(0.5, p, 0.5, q);
    return first | second;
}

} // namespace

int32_t ClosestPointsOfSegments(CPoint3d& point, const CPoint3d& a, const CPoint3d& b,
                                const CPoint3d& c, const CPoint3d& d, double* s, double* t)
{
    double ls = 0.0;
    double lt = 0.0;
    const int32_t code = Meeting(point, a, b, c, d, ls, lt);
    if (code == 0)
    {
        // Meeting may have stored parameters before rejecting the pair; -1 replaces them. The
        // point is left untouched in that case.
        ls = -1.0;
        lt = -1.0;
    }
    if (s != nullptr)
    {
        *s = ls;
    }
    if (t != nullptr)
    {
        *t = lt;
    }
    return code;
}

bool SegmentsIntersect(const CPoint3d& a, const CPoint3d& b, const CPoint3d& c, const CPoint3d& d,
                       CPoint3d* point)
{
    CPoint3d local;
    return ClosestPointsOfSegments(point != nullptr ? *point : local, a, b, c, d, nullptr,
                                   nullptr) != 0;
}

// The point is written before the outcome is known, so it has meaning only when the result is
// true.
bool SegmentsIntersect2d(const CPoint2d& a, const CPoint2d& b, const CPoint2d& c, const CPoint2d& d,
                         CPoint2d* point)
{
    CPoint2d local;
    CPoint2d& out = point != nullptr ? *point : local;
    const CVector2d u = b - a;
    const CVector2d v = d - c;
    const bool firstDegenerate = u.LengthSquared() < kLengthToleranceSquared;
    const bool secondDegenerate = v.LengthSquared() < kLengthToleranceSquared;
    if (firstDegenerate)
    {
        out = Lerp(a, b, 0.5);
        if (secondDegenerate)
        {
            return out == Lerp(c, d, 0.5);
        }
        return PointOnSegment2d(out, c, d);
    }
    if (secondDegenerate)
    {
        out = Lerp(c, d, 0.5);
        return PointOnSegment2d(out, a, b);
    }
    const double cr = u.Cross(v);
    if (std::fabs(cr) >= 1e-10)
    {
        const CVector2d ac = c - a;
        const double g = ac.Cross(v) / cr;
        out = a + u * g;
        // A crossing that matches an end is kept even if rounding moves its parameter just out of
        // range; the same holds for the second segment below.
        if (!InUnitRange(g) && out != a && out != b)
        {
            return false;
        }
        const double h = ac.Cross(u) / cr;
        return InUnitRange(h) || out == c || out == d;
    }
    // Parallel: the first end, in the order c, d, a, b, that lies on the other segment.
    const struct
    {
        const CPoint2d& end;
        const CPoint2d& from;
        const CPoint2d& to;
    } ends[4] = {{c, a, b}, {d, a, b}, {a, c, d}, {b, c, d}};
    for (const auto& e : ends)
    {
        if (PointOnSegment2d(e.end, e.from, e.to))
        {
            out = e.end;
            return true;
        }
    }
    return false;
}

// Counts the edges crossed by a ray from q towards larger x; an odd count means inside. Points on
// a vertex or edge are detected on the way and returned at once.
int32_t ClassifyPointInPolygon2d(const CPoint2d& q, const CPoint2d* vertices, int count)
{
    if (vertices == nullptr || count <= 0)
    {
        return kPointOutside;
    }
    const auto side = [&q](const CPoint2d& v)
    {
        const double dy = v.y - q.y;
        return dy >= kLengthTolerance ? 1 : (dy <= -kLengthTolerance ? -1 : 0);
    };
    // Starting from the last vertex closes the polygon without the caller repeating the first one.
    // Testing that vertex here means both ends of each edge are ruled out before its edge tests.
    const CPoint2d* prev = &vertices[count - 1];
    if (q == *prev)
    {
        return kPointOnVertex;
    }
    int crossings = 0;
    for (int i = 0; i < count; ++i)
    {
        const CPoint2d& cur = vertices[i];
        if (q == cur)
        {
            return kPointOnVertex;
        }
        const int sideCur = side(cur);
        const int sidePrev = side(*prev);
        if (sideCur != sidePrev)
        {
            if ((cur - *prev).LengthSquared() >= kLengthToleranceSquared)
            {
                const double f = ProjectionParameterOnSegment(*prev, cur, q);
                if (f > 0.0 && f < 1.0 && q == Lerp(*prev, cur, f))
                {
                    return kPointOnEdge;
                }
            }
            if (sideCur * sidePrev == -1)
            {
                // The ends are on opposite sides of the ray, each at least kLengthTolerance away,
                // so the divisor cannot be zero. For an edge from (2,0) to (6,4) and q = (1,1), x
                // = 2 + 1 * 4 / 4 = 3, which is to the right and counts.
                const double x = prev->x + (q.y - prev->y) * (cur.x - prev->x) / (cur.y - prev->y);
                if (std::fabs(x - q.x) < kLengthTolerance)
                {
                    return kPointOnEdge;
                }
                if (x > q.x)
                {
                    ++crossings;
                }
            }
            else if (sideCur + sidePrev == -1)
            {
                // One end on the line, the other below: the vertex on the line counts once.
                const CPoint2d& onLine = sideCur == 0 ? cur : *prev;
                // Edges going up from the ray are not counted. A vertex on it thus adds 1 if its
                // neighbours lie on opposite sides, 2 if both are below and 0 if both are above,
                // which keeps the parity right.
                if (q.x < onLine.x)
                {
                    ++crossings;
                }
            }
        }
        else if (sideCur == 0 && std::min(cur.x, prev->x) < q.x && q.x < std::max(cur.x, prev->x))
        {
            return kPointOnEdge;
        }
        prev = &cur;
    }
    return (crossings % 2) == 1 ? kPointInside : kPointOutside;
}

// Both ends of the sweep are included, so count points make count - 1 steps: a half turn with 5
// points is sampled every 45 degrees. A single point is the start of the arc. The axes must be
// perpendicular unit vectors for a true circle, and points must have room for count entries.
void SampleArc(const CPoint3d& center, const CVector3d& xAxis, const CVector3d& yAxis,
               double radius, double sweep, int count, CPoint3d* points)
{
    if (points == nullptr || count <= 0)
    {
        return;
    }
    const double step = count > 1 ? sweep / (count - 1) : 0.0;
    for (int i = 0; i < count; ++i)
    {
        // Multiplying afresh for each point keeps rounding errors from adding up along the arc.
        const double angle = i * step;
        points[i] =
            center + xAxis * (radius * std::cos(angle)) + yAxis * (radius * std::sin(angle));
    }
}

} // namespace orlend::geometry
