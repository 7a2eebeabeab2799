// The edge's soft and smooth flags under the rendering options, and the edge operations
// that look at the curve it belongs to or move its free end.

#include "appearance/CRenderingOptions.h"
#include "geometry/SegmentTests.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CVertex.h"

#include <cmath>

namespace orlend::model
{

using geometry::CPoint3d;
using geometry::CVector3d;
using geometry::kLengthTolerance;

// Options can turn softness off but can't add it: with hiding off the answer is false whatever the
// flag says, and null options give the edge's own flag.
bool CEdge::IsSoft(const appearance::CRenderingOptions* options) const
{
    if (options != nullptr && !options->GetHideSoftEdges())
    {
        return false;
    }
    return (GetFlags() & kFlagSoft) != 0;
}

bool CEdge::IsSmooth(const appearance::CRenderingOptions* options) const
{
    if (options != nullptr && !options->GetAverageNormals())
    {
        return false;
    }
    return (GetFlags() & kFlagSmooth) != 0;
}

CEdge* CEdge::GetCurveFirstEdge() const
{
    return GetCurve() != nullptr ? GetCurve()->GetFirstEdge() : nullptr;
}

CEdge* CEdge::GetCurveLastEdge() const
{
    return GetCurve() != nullptr ? GetCurve()->GetLastEdge() : nullptr;
}

void CEdge::MarkCurveFlag()
{
    if (GetCurve() != nullptr && !GetCurve()->HasStraightEdgeFlag())
    {
        GetCurve()->SetStraightEdgeFlag(true);
    }
}

// Returns 0 when there is no key point, 1 for the midpoint of an open curve and 2 to 5 for the
// quadrants of a closed one; point is written only for a nonzero result.
int32_t CEdge::GetCurveKeyPoint(CPoint3d& point) const
{
    if (GetCurve() == nullptr)
    {
        return 0;
    }
    const CPoint3d start = GetStartPosition();
    const CPoint3d end = GetEndPosition();
    auto isInterior = [&](const CPoint3d& p) { return p != start && p != end; };
    if (!GetCurve()->IsClosed(true))
    {
        CPoint3d middle;
        if (GetCurve()->GetMidPoint(middle) && isInterior(middle) && IsPointOnEdge(middle))
        {
            point = middle;
            return 1;
        }
        return 0;
    }
    CPoint3d quadrants[4];
    if (!GetCurve()->GetQuadrantPoints(quadrants[0], quadrants[1], quadrants[2], quadrants[3]))
    {
        return 0;
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        if (geometry::IsPointOnSegment(start, end, quadrants[i], kLengthTolerance))
        {
            // The first quadrant found on the edge decides. If it coincides with an edge end the
            // answer is 0, and the later quadrants are not tried.
            if (!isInterior(quadrants[i]))
            {
                return 0;
            }
            point = quadrants[i];
            return 2 + i;
        }
    }
    return 0;
}

CVector3d CEdge::GetDirectionFrom(const CPoint3d& point) const
{
    const CArcCurve* arc = GetArcCurve();
    if (arc != nullptr && !arc->HasStraightEdgeFlag())
    {
        // The tangent of the arc's running direction at the point's angle.
        const geometry::CArc3d& circle = arc->GetArc();
        const double angle = circle.AngleOf(point);
        // This is the derivative of cos(a)·X + sin(a)·Y, so at angle 0 it gives the Y axis, the
        // way the arc runs. At the curve's end vertex it is turned round to point back along the
        // arc.
        CVector3d tangent =
            circle.GetYAxis() * std::cos(angle) - circle.GetXAxis() * std::sin(angle);
        tangent.Normalize();
        const CVertex* curveEnd = arc->GetEndVertex();
        if (curveEnd != nullptr && point == curveEnd->GetPosition())
        {
            tangent = -tangent;
        }
        return tangent;
    }
    // Unlike the arc's unit tangent, this vector keeps the edge's length. A point that is not the
    // end position gets the start-to-end direction.
    const CVector3d direction = GetEndPosition() - GetStartPosition();
    return point == GetEndPosition() ? -direction : direction;
}

// An end is free when this edge is its vertex's only one. The end vertex is tried first: for an
// edge from x = 0 to x = 2 and length 5, it moves to x = 5; if only the start is free, that moves
// to x = -3. Returns the moved vertex, or null when neither could move.
CVertex* CEdge::SetLengthAtFreeEnd(double length)
{
    if (m_start == nullptr || m_end == nullptr)
    {
        return nullptr;
    }
    const geometry::CUnitVector3d direction(GetEndPosition() - GetStartPosition());
    if (m_end->GetEdgeCount() == 1)
    {
        m_end->SetPosition(GetStartPosition().Offset(length, direction));
        return m_end;
    }
    if (m_start->GetEdgeCount() == 1)
    {
        m_start->SetPosition(GetEndPosition().Offset(-length, direction));
        return m_start;
    }
    return nullptr;
}

} // namespace orlend::model
