/*
 * Flattens the loops of a face into one vertex array with an end index per loop, and cuts such
 * loops by a plane. The clipping walks each loop segment by segment, keeps the vertices on the
 * positive side and adds a point where a segment crosses, so a loop stays in its order.
 */
#include "operations/FaceLoopRecords.h"

#include "geometry/Tolerance.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"

#include <memory>
#include <vector>

namespace orlend::model
{

bool BuildFaceLoopRecords(const CFace* face, render::IModelView* /*view*/, bool /*withoutOpenings*/,
                          geometry::CPolygonLoops3d& loops)
{
    loops.vertices.clear();
    loops.loopEnds.clear();
    if (face == nullptr || face->GetLoopCount() == 0)
    {
        return false;
    }
    const geometry::CVector3d normal = face->GetNormal();
    for (int32_t index = 0; index < face->GetLoopCount(); ++index)
    {
        std::unique_ptr<CEnumVertex> vertices(face->GetLoopAt(index)->NewVertexEnumerator());
        CVertex* vertex = nullptr;
        while (vertices != nullptr && vertices->Next(vertex))
        {
            geometry::CPolygonLoops3d::VertexRecord record;
            record.position = vertex->GetPosition();
            record.normal = normal;
            loops.vertices.push_back(record);
        }
        // The end is one past the loop's last vertex and counts from the start of the array: loops
        // of 4 and 3 vertices give 4 and 7.
        loops.loopEnds.push_back(static_cast<int32_t>(loops.vertices.size()));
    }
    return true;
}

bool ClipLoopsByPlane(geometry::CPolygonLoops3d& loops, const geometry::CPlane3d& plane,
                      bool& clipped)
{
    using Record = geometry::CPolygonLoops3d::VertexRecord;
    std::vector<Record> kept;
    std::vector<int32_t> ends;
    for (int loop = 0; loop < loops.LoopCount(); ++loop)
    {
        const int count = loops.LoopVertexCount(loop);
        const size_t start = kept.size();
        const int first = loop == 0 ? 0 : loops.loopEnds[static_cast<size_t>(loop - 1)];
        for (int index = 0; index < count; ++index)
        {
            const Record& current = loops.vertices[static_cast<size_t>(first + index)];
            const Record& next = loops.vertices[static_cast<size_t>(first + (index + 1) % count)];
            const double here = plane.Evaluate(current.position);
            const double there = plane.Evaluate(next.position);
            // Vertices within the tolerance of the plane count as kept, so a loop that merely
            // touches it is not cut.
            const bool hereKept = here > -geometry::kLengthTolerance;
            const bool thereKept = there > -geometry::kLengthTolerance;
            if (hereKept)
            {
                kept.push_back(current);
            }
            else
            {
                // Only ever set to true, so the caller has to clear it before the call.
                clipped = true;
            }
            // A segment crossing the plane (not merely touching it) adds its crossing point.
            if (hereKept != thereKept &&
                (here >= geometry::kLengthTolerance || there >= geometry::kLengthTolerance))
            {
                // With here = 3 and there = -1, t is 0.75, three quarters of the way to next. The
                // tests above put the two values at least twice the tolerance apart on opposite
                // sides, so the divisor is not zero.
                const double t = here / (here - there);
                Record crossing = current;
                const geometry::CPoint3d& a = current.position;
                const geometry::CPoint3d& b = next.position;
                crossing.position = geometry::CPoint3d(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y),
                                                       a.z + t * (b.z - a.z));
                crossing.value = 0;
                kept.push_back(crossing);
            }
        }
        // Fewer than three points bound no area, so the loop is taken out again without an end
        // index; the loops after it move down by one.
        if (kept.size() - start < 3)
        {
            kept.resize(start);
            continue;
        }
        ends.push_back(static_cast<int32_t>(kept.size()));
    }
    loops.vertices = std::move(kept);
    loops.loopEnds = std::move(ends);
    return !loops.loopEnds.empty();
}

} // namespace orlend::model
