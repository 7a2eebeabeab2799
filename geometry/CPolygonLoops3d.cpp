/*
 * Holds a face's loops as flat runs of vertex records and cuts them by planes. The clip walks each
 * loop once, sorts its vertices by side, and writes surviving and inserted records into fresh
 * pooled arrays that then replace the old ones. Each record describes the segment arriving at it,
 * so the edge pointers must be kept right whenever a record is inserted or its predecessor is
 * dropped. Loop 0 is the outer boundary, and losing it empties the whole set.
 */
#include "geometry/CPolygonLoops3d.h"

#include "geometry/ArrayPool.h"
#include "geometry/CLine3d.h"
#include "geometry/Tolerance.h"

#include <cmath>

namespace orlend::geometry
{

namespace
{

using RecordPool = ArrayPool<CPolygonLoops3d::VertexRecord>;
using IndexPool = ArrayPool<int32_t>;

// Falls back to the end point when the segment is too short to form a line or the plane gives no
// intersection, so the caller has a position in every case.
CPoint3d Crossing(const CPlane3d& plane, const CPoint3d& from, const CPoint3d& to)
{
    CPoint3d point;
    if (from.IsEqual(to, kLengthTolerance) || !plane.IntersectLine(CLine3d(from, to), point))
    {
        return to;
    }
    return point;
}

} // namespace

int PlaneSide(const CPlane3d& plane, const CPoint3d& point)
{
    const double value = plane.Evaluate(point);
    if (std::fabs(value) < kLengthTolerance)
    {
        return 0;
    }
    return value < 0.0 ? -1 : 1;
}

CPolygonLoops3d::CPolygonLoops3d()
{
    RecordPool::Take(vertices);
    IndexPool::Take(loopEnds);
}

// Delegating to the default constructor draws both arrays from the pools before the assignment
// fills them.
CPolygonLoops3d::CPolygonLoops3d(const CPolygonLoops3d& other) : CPolygonLoops3d()
{
    *this = other;
}

// The face and edge pointers are copied as they are, so both objects refer to the same model
// entities.
CPolygonLoops3d& CPolygonLoops3d::operator=(const CPolygonLoops3d& other)
{
    if (this != &other)
    {
        vertices = other.vertices;
        loopEnds = other.loopEnds;
        plane = other.plane;
        normal = other.normal;
        face = other.face;
        hasSmoothNormals = other.hasSmoothNormals;
        singleLoop = other.singleLoop;
    }
    return *this;
}

CPolygonLoops3d::~CPolygonLoops3d()
{
    ReleaseBuffers();
}

void CPolygonLoops3d::ReleaseBuffers()
{
    RecordPool::Give(vertices);
    IndexPool::Give(loopEnds);
}

// Vertex 0 wraps to the last one: in a loop of four, its segment starts at vertex 3. The loop must
// not be empty.
uint32_t CPolygonLoops3d::GetEdgeSegment(int loop, int vertex, CPoint3d& start, CPoint3d& end) const
{
    const int previous = vertex == 0 ? LoopVertexCount(loop) - 1 : vertex - 1;
    start = VertexPosition(loop, previous);
    end = VertexPosition(loop, vertex);
    return VertexValue(loop, vertex);
}

model::CEdge* CPolygonLoops3d::GetEdgeSegmentEdge(int loop, int vertex, CPoint3d& start,
                                                  CPoint3d& end) const
{
    GetEdgeSegment(loop, vertex, start, end);
    return VertexEdge(loop, vertex);
}

// Loop 0 starts at record 0, so its end is also its vertex count. The threshold lies just below
// zero, so vertices on the plane count as kept.
int32_t CPolygonLoops3d::ClassifyOuterLoop(const CPlane3d& cut) const
{
    if (loopEnds.empty() || loopEnds[0] <= 0)
    {
        return 2;
    }
    int kept = 0;
    const int count = loopEnds[0];
    for (int index = 0; index < count; ++index)
    {
        if (cut.Evaluate(vertices[static_cast<std::size_t>(index)].position) >
            -kLengthToleranceSquared)
        {
            ++kept;
        }
    }
    return kept == count ? 0 : (kept == 0 ? 2 : 1);
}

namespace
{

// The normal of a crossing point a fraction c of the way from prev to cur.
CVector3d CrossingNormal(const CVector3d& previous, const CVector3d& current,
                         const CVector3d& faceNormal, double c)
{
    CVector3d result;
    // Halfway between opposite normals a straight blend is the zero vector, which has no
    // direction. Going by way of the face normal avoids that: c = 0.75 lies halfway from the face
    // normal to the current one.
    if (std::fabs(-1.0 - previous.Dot(current)) < kLengthTolerance)
    {
        // Opposite normals: the interpolation passes through the face normal.
        result = c >= 0.5 ? faceNormal + (current - faceNormal) * ((c - 0.5) * 2.0)
                          : previous + (faceNormal - previous) * (2.0 * c);
    }
    else
    {
        result = previous + (current - previous) * c;
    }
    // A blend of two unit vectors is shorter than 1 unless they agree.
    result.Normalize();
    return result;
}

} // namespace

// Cutting the square (-1,-1) (1,-1) (1,1) (-1,1) to x >= 0 yields (0,-1), (1,-1), (1,1), (0,1).
// clipped is only ever set to true, so the caller must clear it first.
bool CPolygonLoops3d::ClipByPlane(const CPlane3d& cut, bool& clipped)
{
    std::vector<VertexRecord> kept;
    std::vector<int32_t> ends;
    RecordPool::Take(kept);
    IndexPool::Take(ends);
    const auto emitCrossing =
        [&](const VertexRecord& previous, const VertexRecord& current, model::CEdge* edge)
    {
        VertexRecord crossing;
        crossing.position = Crossing(cut, previous.position, current.position);
        crossing.edge = edge;
        if (hasSmoothNormals)
        {
            const double length = previous.position.Distance(current.position);
            const double c =
                length > 0.0 ? previous.position.Distance(crossing.position) / length : 0.0;
            crossing.normal = CrossingNormal(previous.normal, current.normal, normal, c);
        }
        else
        {
            // Without smooth normals every record carries the face normal.
            crossing.normal = normal;
        }
        kept.push_back(crossing);
        clipped = true;
    };
    bool lost = false;
    for (int loop = 0; loop < LoopCount() && !lost; ++loop)
    {
        const int count = LoopVertexCount(loop);
        const std::size_t first = static_cast<std::size_t>(LoopStart(loop));
        const std::size_t start = kept.size();
        bool inFront = false;
        // Starting from the last vertex brings the closing segment into the walk.
        const VertexRecord* previous = &vertices[first + static_cast<std::size_t>(count - 1)];
        int previousSide = PlaneSide(cut, previous->position);
        for (int index = 0; index < count; ++index)
        {
            const VertexRecord& current = vertices[first + static_cast<std::size_t>(index)];
            // A repeated point adds no segment. previous stays put, so the next segment is
            // measured from the earlier point.
            if (current.position.IsEqual(previous->position, kLengthTolerance))
            {
                continue;
            }
            const int side = PlaneSide(cut, current.position);
            if (side == 0)
            {
                kept.push_back(current);
                // Coming from behind, the loop now reaches this vertex along the cutting plane,
                // not along its old edge.
                if (previousSide == -1)
                {
                    kept.back().edge = nullptr;
                }
            }
            else if (side < 0)
            {
                if (previousSide == 1)
                {
                    // The shortened segment still lies on the current vertex's edge, so the
                    // crossing keeps that edge.
                    emitCrossing(*previous, current, current.edge);
                }
            }
            else
            {
                inFront = true;
                if (previousSide == -1)
                {
                    // The loop reaches the entry point along the plane, hence no edge; the current
                    // vertex that follows keeps its own.
                    emitCrossing(*previous, current, nullptr);
                }
                kept.push_back(current);
            }
            previous = &current;
            previousSide = side;
        }
        // An outer loop that only touches the plane has no area in front and counts as lost.
        if (loop == 0 && (kept.size() == start || !inFront))
        {
            lost = true;
        }
        else if (kept.size() - start < 3)
        {
            // Fewer than three records bound no area. Dropping the loop moves later loops down by
            // one number.
            kept.resize(start);
        }
        else
        {
            ends.push_back(static_cast<int32_t>(kept.size()));
        }
    }
    vertices.swap(kept);
    loopEnds.swap(ends);
    RecordPool::Give(kept);
    IndexPool::Give(ends);
    if (lost)
    {
        vertices.clear();
        loopEnds.clear();
        return false;
    }
    return !vertices.empty();
}

} // namespace orlend::geometry
