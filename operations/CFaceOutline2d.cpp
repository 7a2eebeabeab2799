/*
 * Flattens a face's vertices into plane coordinates and answers containment questions there with
 * point-in-polygon tests. SetFace and Update fill one point buffer, loop after loop; the tests
 * then walk the face's live loops to work out which run of points belongs to which loop, so Update
 * must follow a change to the face. Points of two outlines are compared without converting between
 * frames, so both faces must lie on the same plane. Relations between outlines or loops are judged
 * from vertices in two passes, one shape against the other and then the reverse.
 */
#include "operations/CFaceOutline2d.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPolygon2d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/SegmentTests.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"

#include <memory>

namespace orlend::model
{

using geometry::CPoint2d;
using geometry::CPoint3d;
namespace
{

// The codes of the 2D polygon test (not the kernel's face codes).
constexpr int32_t kInside = geometry::kPointInside;
constexpr int32_t kOnEdge = geometry::kPointOnEdge;
constexpr int32_t kOnVertex = geometry::kPointOnVertex;
constexpr int32_t kOutside = geometry::kPointOutside;

bool IsOnBoundary(int32_t code)
{
    return code == kOnEdge || code == kOnVertex;
}

} // namespace

CFaceOutline2d::CFaceOutline2d(CFace* face)
{
    SetFace(face);
}

CFaceOutline2d::~CFaceOutline2d()
{
    delete[] m_points;
}

void CFaceOutline2d::SetFace(CFace* face)
{
    m_face = face;
    Update();
}

void CFaceOutline2d::Update()
{
    // Reset before the null check, so clearing the face also clears the results of the previous
    // one. The buffer stays allocated for the next face.
    m_bounds = geometry::CBoundingBox2d();
    m_count = 0;
    if (m_face == nullptr)
    {
        return;
    }
    ComputeFrame();
    ComputePoints();
}

void CFaceOutline2d::ComputeFrame()
{
    // The canonical plane gives the same frame for both orientations of the face.
    geometry::CPlane3d plane = m_face->GetPlane();
    plane.Canonicalize();
    m_origin = plane.GetPointOnPlane();
    const geometry::CUnitVector3d normal(plane.GetNormal());
    geometry::CUnitVector3d xAxis;
    geometry::CUnitVector3d yAxis;
    normal.GetArbitraryAxes(xAxis, yAxis);
    m_xAxis = geometry::CVector3d(xAxis.x, xAxis.y, xAxis.z);
    m_yAxis = geometry::CVector3d(yAxis.x, yAxis.y, yAxis.z);
}

void CFaceOutline2d::ComputePoints()
{
    const int32_t count = m_face->GetEdgeUseCount();
    // The buffer only grows: with a capacity of 8, a face of 5 edge uses reuses it and one of 12
    // replaces it, which invalidates pointers from GetPoints and FindLoopPoints.
    if (m_capacity < count)
    {
        delete[] m_points;
        m_points = new CPoint2d[static_cast<std::size_t>(count)];
        m_capacity = count;
    }
    std::unique_ptr<CEnumVertex> vertices(m_face->NewVertexEnumerator());
    CVertex* vertex = nullptr;
    // The test against count keeps the writes within the buffer even if the enumerator yields more
    // vertices than there are edge uses.
    while (m_count < count && vertices != nullptr && vertices->Next(vertex))
    {
        const CPoint2d point = Project(vertex->GetPosition());
        m_points[m_count++] = point;
        m_bounds.Add(point);
    }
}

CPoint2d CFaceOutline2d::Project(const CPoint3d& point) const
{
    // The part of the offset along the normal is lost, so a point above the face classifies like
    // its foot on the plane. Callers that care about the distance must check the plane themselves.
    const geometry::CVector3d offset = point - m_origin;
    return {offset.Dot(m_xAxis), offset.Dot(m_yAxis)};
}

int32_t CFaceOutline2d::OuterLoopPointCount() const
{
    const CLoop* outer = m_face != nullptr ? m_face->GetOuterLoop() : nullptr;
    return outer != nullptr ? std::min(outer->GetEdgeUseCount(), m_count) : 0;
}

// Loops use up the points in order: an outer loop of 4 edge uses reads points 0 to 3, and a hole
// of 3 reads 4 to 6. The outer loop decides unless the point is inside it; after that, a hole
// turns inside into outside, while a hole's own edge or vertex keeps its boundary code.
int32_t CFaceOutline2d::ClassifyPoint2d(const CPoint2d& point, bool outerOnly) const
{
    if (m_face == nullptr)
    {
        return 0;
    }
    if (!m_bounds.Contains(point))
    {
        return kOutside;
    }
    int32_t start = 0;
    bool any = false;
    for (int32_t index = 0; index < m_face->GetLoopCount(); ++index)
    {
        const CLoop* loop = m_face->GetLoopAt(index);
        const int32_t length = std::min(loop->GetEdgeUseCount(), m_count - start);
        const int32_t code = geometry::ClassifyPointInPolygon2d(point, m_points + start, length);
        start += length;
        any = true;
        if (loop->IsOuter())
        {
            if (code != kInside)
            {
                return code;
            }
        }
        else if (code == kInside)
        {
            return kOutside;
        }
        else if (IsOnBoundary(code))
        {
            return code;
        }
        // Leaving after the first loop relies on the outer loop having index 0.
        if (outerOnly)
        {
            return kInside;
        }
    }
    return any ? kInside : 0;
}

int32_t CFaceOutline2d::ClassifyPoint(const CPoint3d& point) const
{
    return ClassifyPoint2d(Project(point), false);
}

int32_t CFaceOutline2d::ClassifyPointOuter(const CPoint3d& point) const
{
    if (m_face == nullptr)
    {
        return 0;
    }
    const CPoint2d projected = Project(point);
    if (!m_bounds.Contains(projected))
    {
        return kOutside;
    }
    // The outer loop's points are taken from the start of the buffer, and holes are ignored, so a
    // point in a hole counts as inside here.
    return geometry::ClassifyPointInPolygon2d(projected, m_points, OuterLoopPointCount());
}

// Here first tells where the other outline's points lie against this one, and second the reverse.
// For a small square within a large one, called on the large one, first is inside and second
// outside, which gives kOutlineOtherInside. If the small square lies in a hole of the large one,
// both are outside and the result is kOutlinesApart, unless outerOnly is set. The first decisive
// vertex ends the comparison, so whether touch or overlap is reported can depend on the vertex
// order.
int32_t CFaceOutline2d::Compare(const CFaceOutline2d& other, bool outerOnly) const
{
    if (m_face == nullptr)
    {
        return kOutlineNoFace;
    }
    if (!m_bounds.Intersects(other.m_bounds))
    {
        return kOutlinesApart;
    }
    int32_t first = 0;
    const int32_t otherCount = outerOnly ? other.OuterLoopPointCount() : other.m_count;
    for (int32_t index = 0; index < otherCount; ++index)
    {
        const int32_t b = ClassifyPoint2d(other.m_points[index], outerOnly);
        if (IsOnBoundary(b))
        {
            return kOutlinesTouch;
        }
        if (index == 0)
        {
            first = b;
        }
        else if (b != first)
        {
            return kOutlinesOverlap;
        }
    }
    int32_t second = 0;
    const int32_t ownCount = outerOnly ? OuterLoopPointCount() : m_count;
    for (int32_t index = 0; index < ownCount; ++index)
    {
        const int32_t c = other.ClassifyPoint2d(m_points[index], outerOnly);
        if (IsOnBoundary(c))
        {
            return kOutlinesTouch;
        }
        // Each outline has a point within the other, so neither can contain the other.
        if (c == kInside && first == kInside)
        {
            return kOutlinesOverlap;
        }
        if (index == 0)
        {
            second = c;
        }
        else if (c != second)
        {
            return kOutlinesOverlap;
        }
    }
    if (first == kOutside && second == kOutside)
    {
        return kOutlinesApart;
    }
    if (first == kOutside && second == kInside)
    {
        return kOutlineThisInside;
    }
    if (first == kInside && second == kOutside)
    {
        return kOutlineOtherInside;
    }
    return kOutlinesOverlap;
}

int32_t CFaceOutline2d::CompareFace(CFace* face) const
{
    const CFaceOutline2d other(face);
    return Compare(other, false);
}

// Vertices are tested against the outer loop only, so a loop lying in a hole can still give
// kLoopInside. Touching is not tolerated: a boundary code on the first vertex, or a change of code
// later, gives kLoopCrosses.
int32_t CFaceOutline2d::ClassifyLoop(const CLoop* loop,
                                     const geometry::CTransformation* transformation) const
{
    if (m_face == nullptr || loop == nullptr || loop->GetEdgeUseCount() == 0)
    {
        return kLoopNothing;
    }
    const int32_t outerCount = OuterLoopPointCount();
    geometry::CPolygon2d polygon;
    int32_t first = 0;
    int32_t previous = 0;
    bool started = false;
    std::unique_ptr<CEnumVertex> vertices(loop->NewVertexEnumerator());
    CVertex* vertex = nullptr;
    while (vertices != nullptr && vertices->Next(vertex))
    {
        CPoint3d position = vertex->GetPosition();
        if (transformation != nullptr)
        {
            position = *transformation * position;
        }
        const CPoint2d projected = Project(position);
        polygon.AddVertex(projected);
        const int32_t code =
            m_bounds.Contains(projected)
                ? geometry::ClassifyPointInPolygon2d(projected, m_points, outerCount)
                : kOutside;
        if (!started)
        {
            if (IsOnBoundary(code))
            {
                return kLoopCrosses;
            }
            first = code;
            started = true;
        }
        else if (code != previous)
        {
            return kLoopCrosses;
        }
        previous = code;
    }
    // The reverse pass includes hole vertices, so a loop drawn around a hole crosses. A loop
    // entirely beside the face also ends here as kLoopCrosses, because outside vertices alone
    // don't prove that it encloses the face.
    for (int32_t index = 0; index < m_count; ++index)
    {
        const int32_t code = polygon.Classify(m_points[index]);
        if ((first == kInside && code != kOutside) || (first == kOutside && code != kInside))
        {
            return kLoopCrosses;
        }
    }
    return first == kInside ? kLoopInside : kLoopEncloses;
}

// Unlike ClassifyLoop, this tolerates contact: boundary points are skipped, so a loop with two
// vertices on an edge and two inside can still be kLoopInside. When all its points are on the
// boundary, as for a loop identical to the outer one, the result is kLoopNothing.
int32_t CFaceOutline2d::ClassifyOutlineLoop(const CFaceOutline2d& other, const CLoop* loop,
                                            bool outerOnly) const
{
    if (m_face == nullptr || loop == nullptr)
    {
        return kLoopNothing;
    }
    const CPoint2d* run = other.FindLoopPoints(loop);
    const int32_t length = loop->GetEdgeUseCount();
    if (run == nullptr || length == 0)
    {
        return kLoopNothing;
    }
    geometry::CBoundingBox2d box;
    int32_t result = kLoopNothing;
    for (int32_t index = 0; index < length; ++index)
    {
        box.Add(run[index]);
        const int32_t b = ClassifyPoint2d(run[index], outerOnly);
        if (b != kInside && b != kOutside)
        {
            continue;
        }
        // Encloses is provisional here; the second pass rejects it if a point of this face lies
        // outside the loop.
        const int32_t kind = b == kInside ? kLoopInside : kLoopEncloses;
        if (result == kLoopNothing)
        {
            result = kind;
        }
        else if (kind != result)
        {
            return kLoopCrosses;
        }
    }
    if (result == kLoopNothing)
    {
        return kLoopNothing;
    }
    for (int32_t index = 0; index < m_count; ++index)
    {
        const int32_t c = box.Contains(m_points[index])
                              ? geometry::ClassifyPointInPolygon2d(m_points[index], run, length)
                              : kOutside;
        if ((result == kLoopInside && c == kInside) || (result == kLoopEncloses && c == kOutside))
        {
            return kLoopCrosses;
        }
    }
    return result;
}

const CPoint2d* CFaceOutline2d::FindLoopPoints(const CLoop* loop) const
{
    if (m_face == nullptr || loop == nullptr)
    {
        return nullptr;
    }
    int32_t start = 0;
    for (int32_t index = 0; index < m_face->GetLoopCount(); ++index)
    {
        const CLoop* candidate = m_face->GetLoopAt(index);
        if (candidate == loop)
        {
            // A run that would reach past the stored points gives null, so callers can read the
            // loop's full edge use count from the returned pointer.
            return start + loop->GetEdgeUseCount() <= m_count ? m_points + start : nullptr;
        }
        start += candidate->GetEdgeUseCount();
    }
    return nullptr;
}

bool IsFaceInsideFace(CFace* inner, CFace* outer)
{
    // The planes are compared first because projection would make a face on a parallel plane look
    // as if it were inside.
    if (inner == nullptr || outer == nullptr ||
        !inner->GetPlane().IsEqual(outer->GetPlane(), false, geometry::kLengthTolerance))
    {
        return false;
    }
    const CFaceOutline2d outline(outer);
    std::unique_ptr<CEnumVertex> vertices(inner->NewVertexEnumerator());
    CVertex* vertex = nullptr;
    while (vertices != nullptr && vertices->Next(vertex))
    {
        // A vertex on the outer face's boundary, or in or on one of its holes, is enough to fail.
        if (outline.ClassifyPoint(vertex->GetPosition()) != kInside)
        {
            return false;
        }
    }
    return true;
}

CPoint3d GetInstanceBasePoint(const CComponentInstance* instance, bool centre)
{
    if (instance == nullptr || instance->GetDefinition() == nullptr)
    {
        return {};
    }
    const geometry::CBoundingBox3d bounds = instance->GetDefinition()->GetBounds();
    CPoint3d point =
        bounds.IsEmpty() ? CPoint3d() : (centre ? bounds.GetCenter() : bounds.GetMin());
    // Flattened in the definition's own coordinates, before the mapping: bounds from (0, 0, 2) to
    // (4, 6, 8) give (2, 3, 0) for the centre, and the transformation may then lift or tilt that
    // point.
    point.z = 0.0;
    return instance->GetTransformation() * point;
}

} // namespace orlend::model
