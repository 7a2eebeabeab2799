// The face's geometric queries: plane fitting and planarity, area, distances, the element
// at a point, and the classification of points and loops.

#include "geometry/CTransformation.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/PointProcs.h"
#include "operations/OpeningLoops.h"

#include <cmath>
#include <vector>

namespace orlend::model
{

using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::kLengthTolerance;

namespace
{

// Picks the axis code from the normal's largest component by magnitude: 1 for x, 2 for y, 0 for z.
// Ties go to x first, then y, so (1, 1, 1) gives 1 and (0, 0, -1) gives 0.
int32_t ProjectionAxisOf(const geometry::CVector3d& normal)
{
    const double a = std::fabs(normal.x);
    const double b = std::fabs(normal.y);
    const double c = std::fabs(normal.z);
    if (a >= b && a >= c)
    {
        return 1;
    }
    return b >= c ? 2 : 0;
}

} // namespace

// Fits a plane to the outer loop's vertices and returns whether the fit succeeded. Without an
// outer loop, or with fewer than three points, it returns false and leaves both the face and out
// untouched.
bool CFace::RecomputePlane(CPlane3d* out, bool apply)
{
    CLoop* outer = GetOuterLoop();
    if (outer == nullptr)
    {
        return false;
    }
    CCollectPointsProc collect;
    outer->ForEachVertexPosition(collect);
    if (collect.GetPoints().size() < 3)
    {
        return false;
    }
    // The fit works on a copy, so m_plane keeps its value when apply is false or the fit fails.
    CPlane3d fitted = m_plane;
    const bool fits = fitted.FitToPoints(static_cast<int>(collect.GetPoints().size()),
                                         collect.GetPoints().data());
    if (apply)
    {
        if (fits)
        {
            MarkChanged(true);
            m_plane = fitted;
            InvalidateBounds();
        }
        // Runs even after a failed fit, and must follow the assignment above: the outer loop has
        // to run counterclockwise about the normal now stored, otherwise the plane is flipped.
        if (!outer->IsCounterClockwise(m_plane.GetNormal()))
        {
            MarkChanged(true);
            m_plane.Reverse();
        }
        InvalidateBounds();
    }
    if (out != nullptr)
    {
        *out = fits ? fitted : m_plane;
    }
    return fits;
}

int32_t CFace::GetProjectionAxis() const
{
    return ProjectionAxisOf(m_plane.GetNormal());
}

bool CFace::IsPlanar() const
{
    return LiesOnPlane(nullptr);
}

// A null plane means the face's own. A lone triangle tested against a given plane takes a shorter
// route, while all else checks the start vertex of each edge use; a face without edge uses passes.
bool CFace::LiesOnPlane(const CPlane3d* plane) const
{
    const CPlane3d& target = plane != nullptr ? *plane : m_plane;
    if (plane != nullptr && m_loops.GetCount() == 1 && m_loops.GetAt(0)->GetEdgeUseCount() == 3)
    {
        CPoint3d corners[3];
        m_loops.GetAt(0)->GetVertexPositions(corners);
        for (const CPoint3d& corner : corners)
        {
            if (!corner.IsOnPlane(target))
            {
                return false;
            }
        }
        const CPlane3d through(corners[0], corners[1], corners[2]);
        return through.GetNormal().IsEqual(target.GetNormal(), 1e-10);
    }
    CEnumEdgeUseFace uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        const CVertex* start = use->GetStartVertex();
        if (start != nullptr && !start->GetPosition().IsOnPlane(target))
        {
            return false;
        }
    }
    return true;
}

// Adds outer loops and subtracts the others by magnitude, so the direction a loop runs in does not
// matter. An outer loop of 100 with a hole of 6 and an opening reporting -4 gives 90.
double CFace::GetArea(const geometry::CTransformation* transformation) const
{
    geometry::CVector3d normal = m_plane.GetNormal();
    if (transformation != nullptr)
    {
        normal = transformation->TransformVector(normal);
        // A scaling transformation changes the normal's length, so it is brought back to unit
        // length before areas are measured along it.
        normal.Normalize();
    }
    double area = 0.0;
    for (const CLoop* loop : m_loops)
    {
        const double loopArea = std::fabs(loop->GetSignedArea(normal, transformation));
        area += loop->IsOuter() ? loopArea : -loopArea;
    }
    // Openings that glued instances cut into the face report their areas as negative.
    CEnumOpeningLoopFace openings(const_cast<CFace*>(this), nullptr);
    const COpeningLoop* opening = nullptr;
    while (openings.Next(opening))
    {
        area += opening->GetArea(transformation);
    }
    return area;
}

double CFace::GetMaxDistanceFromLine(const CEdge* edge) const
{
    const CLoop* outer = GetOuterLoop();
    if (outer == nullptr || edge == nullptr)
    {
        return 0.0;
    }
    CDistanceFromLineProc distance(edge->GetStartPosition(), edge->GetEndPosition());
    outer->ForEachVertexPosition(distance);
    return distance.GetMaxDistance();
}

// Vertices are tried before edges, so a point at a corner yields the vertex and not an edge ending
// there. If neither matches, the face itself is returned, without testing that the point lies on
// it.
CEntity* CFace::FindElementAt(const CPoint3d& point) const
{
    CEnumVertexFace vertices(this);
    CVertex* vertex = nullptr;
    while (vertices.Next(vertex))
    {
        if (vertex->GetPosition().IsEqual(point, kLengthTolerance))
        {
            return vertex;
        }
    }
    CEnumEdgeFace edges(this);
    CEdge* edge = nullptr;
    while (edges.Next(edge))
    {
        const CPoint3d start = edge->GetStartPosition();
        const geometry::CVector3d along = edge->GetEndPosition() - start;
        const double length = along.Length();
        // Skipping very short edges also keeps the division below away from zero.
        if (length < kLengthTolerance)
        {
            continue;
        }
        // Position of the point's projection along the edge, 0 at the start and 1 at the end. For
        // an edge from (0,0,0) to (4,0,0) and the point (1,0,0) it is 4 / 16 = 0.25.
        const double t = (point - start).Dot(along) / (length * length);
        if (t <= 0.0 || t >= 1.0)
        {
            continue;
        }
        if ((point - (start + along * t)).Length() < kLengthTolerance)
        {
            return edge;
        }
    }
    return const_cast<CFace*>(this);
}

int32_t CFace::ClassifyPoint(const CPoint3d& point, double tolerance, bool ignoreOpenings) const
{
    if (m_loops.IsEmpty())
    {
        return kPointNoLoop;
    }
    if (m_plane.DistanceTo(point) > tolerance)
    {
        return kPointOffPlane;
    }
    geometry::CBoundingBox3d box = GetCachedBoundingBox();
    box.Grow(kLengthTolerance);
    if (!box.Contains(point))
    {
        return kPointOutside;
    }
    const int32_t axis = GetProjectionAxis();
    // Loop 0 is taken as the outline. Anything but strictly inside it is already the final answer,
    // including a hit on its boundary.
    const int32_t outer = m_loops.GetAt(0)->ClassifyPoint(point, tolerance, axis);
    if (outer != kPointInside)
    {
        return outer;
    }
    for (int32_t i = 1; i < m_loops.GetCount(); ++i)
    {
        const int32_t inner = m_loops.GetAt(i)->ClassifyPoint(point, tolerance, axis);
        // Inside a hole means outside the face, while a hit on the hole's boundary is returned as
        // it is.
        if (inner == kPointInside)
        {
            return kPointOutside;
        }
        if (inner != kPointOutside)
        {
            return inner;
        }
    }
    if (ignoreOpenings)
    {
        return kPointInside;
    }
    // An opening cut by a glued instance counts as a hole, placed by its own transformation.
    CEnumOpeningLoopFace openings(const_cast<CFace*>(this), nullptr);
    const COpeningLoop* opening = nullptr;
    while (openings.Next(opening))
    {
        const int32_t inOpening =
            opening->loop->ClassifyPoint(point, tolerance, axis, &opening->transformation);
        if (inOpening == kPointInside)
        {
            return kPointOutside;
        }
        if (inOpening != kPointOutside)
        {
            return inOpening;
        }
    }
    return kPointInside;
}

int32_t CFace::ClassifyLoop(const CLoop* loop, bool againstOuterOnly,
                            const geometry::CTransformation* transformation) const
{
    const int32_t axis = GetProjectionAxis();
    const CLoop* outer = GetOuterLoop();
    if (loop == nullptr || loop->GetFirstEdgeUse() == nullptr || outer == nullptr)
    {
        return kPointNoLoop;
    }
    CCollectPointsProc collect;
    loop->ForEachVertexPosition(collect);
    // -1 stands for no vertex classified yet, so the first answer is accepted and later ones must
    // agree with it.
    int32_t expected = -1;
    for (CPoint3d position : collect.GetPoints())
    {
        if (transformation != nullptr)
        {
            position = transformation->TransformPoint(position);
        }
        if (m_plane.DistanceTo(position) >= kLengthTolerance)
        {
            return kPointOffPlane;
        }
        const int32_t answer = outer->ClassifyPoint(position, kLengthTolerance, axis);
        if (answer == kPointOnVertex || answer == kPointOnEdge ||
            (expected >= 0 && answer != expected))
        {
            return kLoopCrossesBoundary;
        }
        expected = answer;
    }
    // Vertices inside the outline do not prove that the loop's edges stay there, so the test is
    // repeated the other way round. If an edge cuts across the inward corner of an L-shaped
    // outline, that corner falls inside the loop, where kPointOutside was wanted, and the loop
    // counts as crossing.
    const int32_t wanted = expected == kPointInside ? kPointOutside : kPointInside;
    const int32_t loopCount = againstOuterOnly ? 1 : m_loops.GetCount();
    for (int32_t i = 0; i < loopCount; ++i)
    {
        CCollectPointsProc faceVertices;
        m_loops.GetAt(i)->ForEachVertexPosition(faceVertices);
        for (const CPoint3d& position : faceVertices.GetPoints())
        {
            // The loop's own vertices are untransformed, so the transformation is passed along
            // here too.
            if (loop->ClassifyPoint(position, kLengthTolerance, axis, transformation) != wanted)
            {
                return kLoopCrossesBoundary;
            }
        }
    }
    return expected == kPointInside ? kPointInside : kPointOutside;
}

// Tries each pair of loops and returns the first common edge found, so when the faces share
// several, loop order decides which one.
CEdge* CFace::FindSharedEdge(const CFace* other) const
{
    if (other == nullptr)
    {
        return nullptr;
    }
    for (const CLoop* mine : m_loops)
    {
        for (const CLoop* theirs : other->m_loops)
        {
            if (CEdge* edge = mine->FindCommonEdge(theirs))
            {
                return edge;
            }
        }
    }
    return nullptr;
}

} // namespace orlend::model
