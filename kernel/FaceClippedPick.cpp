#include "kernel/FaceClippedPick.h"

#include "components/CSectionClipPlanes.h"
#include "geometry/CLine3d.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/SegmentTests.h"
#include "kernel/CFace.h"
#include "shadows/api/IPickHelper.h"

namespace orlend::model
{

namespace
{

// The answer of ClipFaceLoops when the loops hold what the planes keep of the face.
constexpr int32_t kFaceCut = 1;

// The face's loops (no openings: they are no part of the face's boundary) cut by the helper's
// active section planes: kFaceCut, kFaceNotCut, or 2 for a face in a plane or cut away.
int32_t ClipFaceLoops(CFace& face, const shadows::IPickHelper& helper,
                      geometry::CPolygonLoops3d& loops)
{
    const CSectionClipPlanes* clip = helper.GetClipSet();
    if (clip == nullptr || clip->IsEmpty())
    {
        return kFaceNotCut;
    }
    if (clip->HasCoincidentPlane(face.GetPlane()))
    {
        return 2;
    }
    if (!loops.Build(&face, nullptr, true))
    {
        return kFaceNotCut;
    }
    for (int32_t i = 1; i < face.GetLoopCount(); ++i)
    {
        loops.AddLoop(face.GetLoopAt(i), nullptr, nullptr, false, true);
    }
    bool clipped = false;
    if (!clip->ClipPolygon(loops, &clipped))
    {
        return 2;
    }
    return clipped ? kFaceCut : kFaceNotCut;
}

// The face's vertex or edge at the point, else the face itself.
CEntity* ElementAt(CFace& face, const geometry::CPoint3d& point)
{
    CEntity* element = face.FindElementAt(point);
    return element != nullptr ? element : &face;
}

} // namespace

int32_t PickClippedBoundary(CFace& face, shadows::IPickHelper& helper)
{
    geometry::CPolygonLoops3d loops;
    if (const int32_t outcome = ClipFaceLoops(face, helper, loops); outcome != kFaceCut)
    {
        return outcome;
    }
    for (const geometry::CPolygonLoops3d::VertexRecord& record : loops.vertices)
    {
        if ((helper.TestPoint(record.position) & 1) != 0)
        {
            helper.AddHit(ElementAt(face, record.position), false, false);
            return 1;
        }
    }
    const CSectionClipPlanes& clip = *helper.GetClipSet();
    const geometry::CLine3d& ray = helper.GetPickRay();
    for (int loop = 0; loop < loops.LoopCount(); ++loop)
    {
        for (int vertex = 0; vertex < loops.LoopVertexCount(loop); ++vertex)
        {
            geometry::CPoint3d start;
            geometry::CPoint3d end;
            // A piece without an edge was inserted along a section plane.
            if (loops.GetEdgeSegmentEdge(loop, vertex, start, end) == nullptr ||
                clip.SegmentOnPlaneMask(start, end) != 0 ||
                (helper.TestSegment(start, end) & 1) == 0)
            {
                continue;
            }
            geometry::CPoint3d nearest = start;
            geometry::ClosestPointOnSegmentToLine(start, end, ray.GetPoint(), ray.GetDirection(),
                                                  nearest);
            helper.AddHit(ElementAt(face, nearest), false, false);
            return 1;
        }
    }
    return 0;
}

int32_t PickClippedWindowInside(CFace& face, shadows::IPickHelper& helper)
{
    geometry::CPolygonLoops3d loops;
    if (const int32_t outcome = ClipFaceLoops(face, helper, loops); outcome != kFaceCut)
    {
        return outcome;
    }
    int32_t result = 0;
    for (const geometry::CPolygonLoops3d::VertexRecord& record : loops.vertices)
    {
        result = helper.TestPoint(record.position);
        if ((result & 1) == 0)
        {
            return result;
        }
    }
    helper.AddHit(&face, false, false);
    return result;
}

} // namespace orlend::model
