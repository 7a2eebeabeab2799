#include "geometry/PlaneMappings.h"

namespace orlend::geometry
{

namespace
{

// Below this the quadrilateral's opposite corner sums agree: a parallelogram.
constexpr double kParallelogramTolerance = 1e-13;
// Four pins fix a projective mapping; more are not supported.
constexpr int kMaxPairs = 4;

// Rows (p, 1), (q, 1), (r, 1): maps the basis row vectors onto the three points.
CTransformation2d TriangleMatrix(const CPoint2d& p, const CPoint2d& q, const CPoint2d& r)
{
    const double values[9] = {p.x, p.y, 1.0, q.x, q.y, 1.0, r.x, r.y, 1.0};
    return CTransformation2d(values);
}

// The frame of a segment: p, q and p + (q - p) turned by +90 degrees.
bool FrameMatrix(const CPoint2d& p, const CPoint2d& q, CTransformation2d& out)
{
    const CVector2d d = q - p;
    if (SafeSquareRoot(d.LengthSquared()) < kLengthTolerance)
    {
        return false;
    }
    out = TriangleMatrix(p, q, CPoint2d(p.x - d.y, p.y + d.x));
    return true;
}

bool IsProperTriangle(const CPoint2d& p, const CPoint2d& q, const CPoint2d& r, double tolerance)
{
    if (p.IsEqual(q, tolerance) || q.IsEqual(r, tolerance) || p.IsEqual(r, tolerance))
    {
        return false;
    }
    // Squared distance of r from the line through p and q.
    const CVector2d base = q - p;
    const double cross = base.Cross(r - p);
    return cross * cross / base.LengthSquared() >= tolerance * tolerance;
}

} // namespace

int32_t MapSquareToQuad(const CPoint2d quad[4], CTransformation2d& out)
{
    const double x0 = quad[0].x, y0 = quad[0].y, x1 = quad[1].x, y1 = quad[1].y;
    const double x2 = quad[2].x, y2 = quad[2].y, x3 = quad[3].x, y3 = quad[3].y;
    const double px = x0 - x1 + x2 - x3;
    const double py = y0 - y1 + y2 - y3;
    if (-kParallelogramTolerance < px && px < kParallelogramTolerance &&
        -kParallelogramTolerance < py && py < kParallelogramTolerance)
    {
        const double values[9] = {x1 - x0, y1 - y0, 0.0, x2 - x1, y2 - y1, 0.0, x0, y0, 1.0};
        out = CTransformation2d(values);
        return 0;
    }
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double del = dx1 * dy2 - dx2 * dy1;
    if (del == 0.0)
    {
        return -1;
    }
    const double g = (px * dy2 - py * dx2) / del;
    const double h = (dx1 * py - dy1 * px) / del;
    const double values[9] = {
        x1 - x0 + g * x1, y1 - y0 + g * y1, g, x3 - x0 + h * x3, y3 - y0 + h * y3, h, x0, y0, 1.0};
    out = CTransformation2d(values);
    return 1;
}

int32_t MapQuadToRect(double ua, double va, double ub, double vb, const CPoint2d quad[4],
                      CTransformation2d& out)
{
    const double du = ub - ua;
    const double dv = vb - va;
    if (du == 0.0 || dv == 0.0)
    {
        return -1;
    }
    CTransformation2d s;
    const int32_t code = MapSquareToQuad(quad, s);
    if (code == -1)
    {
        return -1;
    }
    // Fold the rectangle-to-square step in front of the square-to-quad mapping.
    for (int c = 0; c < 3; ++c)
    {
        s.m[c] /= du;
        s.m[3 + c] /= dv;
        s.m[6 + c] -= ua * s.m[c] + va * s.m[3 + c];
    }
    // The adjugate is the inverse up to a scale factor, which homogeneous points ignore.
    Matrix3x3Adjugate(s.m, out.m);
    return code;
}

bool MapFromPointPairs(const PointPair2d* pairs, int count, double tolerance,
                       CTransformation2d& out)
{
    out = CTransformation2d();
    if (count < 0 || count > kMaxPairs || (count > 0 && pairs == nullptr))
    {
        return false;
    }
    switch (count)
    {
    case 0:
        return true;
    case 1:
        out = CTransformation2d::Translation(pairs[0].second.x - pairs[0].first.x,
                                             pairs[0].second.y - pairs[0].first.y);
        return true;
    case 2:
    {
        CTransformation2d from;
        CTransformation2d to;
        if (!FrameMatrix(pairs[0].first, pairs[1].first, from) ||
            !FrameMatrix(pairs[0].second, pairs[1].second, to))
        {
            return false;
        }
        out = from.Inverse() * to;
        return true;
    }
    case 3:
    {
        const CPoint2d& a0 = pairs[0].first;
        const CPoint2d& a1 = pairs[1].first;
        const CPoint2d& a2 = pairs[2].first;
        const CPoint2d& b0 = pairs[0].second;
        const CPoint2d& b1 = pairs[1].second;
        const CPoint2d& b2 = pairs[2].second;
        if (!IsProperTriangle(a0, a1, a2, tolerance) || !IsProperTriangle(b0, b1, b2, tolerance))
        {
            return false;
        }
        out = TriangleMatrix(a0, a1, a2).Inverse() * TriangleMatrix(b0, b1, b2);
        return true;
    }
    default:
    {
        // The pairs are the grid corners (0,0), (1,0), (0,1), (1,1): around the
        // quadrilateral they run 0, 1, 3, 2.
        const CPoint2d from[4] = {pairs[0].first, pairs[1].first, pairs[3].first, pairs[2].first};
        const CPoint2d to[4] = {pairs[0].second, pairs[1].second, pairs[3].second, pairs[2].second};
        CTransformation2d sa;
        CTransformation2d sb;
        if (MapSquareToQuad(from, sa) == -1 || MapSquareToQuad(to, sb) == -1)
        {
            return false;
        }
        out = sa.Inverse() * sb;
        return true;
    }
    }
}

bool MapFromPointPairsBestEffort(const PointPair2d* pairs, int count, CTransformation2d& out)
{
    // The tolerance the callers of the pin mapping use.
    constexpr double kPinTolerance = 1e-10;
    for (int n = count; n >= 1; --n)
    {
        if (n <= kMaxPairs && MapFromPointPairs(pairs, n, kPinTolerance, out))
        {
            return true;
        }
    }
    out = CTransformation2d();
    return count <= 0;
}

} // namespace orlend::geometry
