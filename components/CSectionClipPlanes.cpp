/*
 * Cuts points, segments, polygons and loops by a list of planes held in the coordinates currently
 * in use. Every test reads its planes through GetCurrentPlane, so PushTransform and PopTransform
 * switch all of them to another coordinate system by adding or removing one level per entry. Those
 * two calls must pair up, and an entry pushed inside an instance belongs to that level and is
 * popped before leaving it. Suspension leaves entries and stacks alone and only makes the clipping
 * tests answer "kept" and the masks 0.
 */
#include "components/CSectionClipPlanes.h"

#include "components/CSectionPlane.h"
#include "geometry/CLine3d.h"
#include "geometry/CLineInterval.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CTransformation.h"
#include "geometry/Tolerance.h"

namespace orlend::model
{

namespace
{

// File scope makes this one setting for all CSectionClipPlanes objects: installing a clipper
// changes ClipPolygon everywhere.
CSectionClipPlanes::PolygonClipper g_polygonClipper = nullptr;

// Tolerance of ClassifyPoints.
constexpr double kClassifyTolerance = 1e-6;

} // namespace

geometry::CPlane3d SectionClipEntry::GetCurrentPlane() const
{
    if (!planes.empty())
    {
        return planes.back();
    }
    // An entry without a section plane falls back to a default plane instead of failing.
    return sectionPlane != nullptr ? sectionPlane->GetPlane() : geometry::CPlane3d();
}

void CSectionClipPlanes::SetPolygonClipper(PolygonClipper clipper)
{
    g_polygonClipper = clipper;
}

void CSectionClipPlanes::PushSectionPlane(CSectionPlane* plane)
{
    // The plane is not converted here, so it is taken to be in the coordinates in use at the time
    // of the push.
    SectionClipEntry entry;
    entry.sectionPlane = plane;
    m_entries.push_back(entry);
}

void CSectionClipPlanes::PopSectionPlane()
{
    m_entries.pop_back();
}

void CSectionClipPlanes::PushTransform(const geometry::CTransformation& transform)
{
    if (m_entries.empty())
    {
        return;
    }
    // The transform leads from the instance outwards, so planes going inwards need its inverse.
    // For an instance moved by 10 along x, the plane x = 12 becomes x = 2 inside it.
    const geometry::CTransformation inverse = transform.Inverse();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        SectionClipEntry& entry = m_entries[i];
        geometry::CPlane3d plane = entry.GetCurrentPlane();
        inverse.TransformPlane(plane);
        // The outer plane stays below the new one, so PopTransform gets it back exactly, without
        // transforming again and adding rounding error.
        entry.planes.push_back(plane);
    }
}

void CSectionClipPlanes::PopTransform()
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        m_entries[i].planes.pop_back();
    }
}

bool CSectionClipPlanes::IsKeptBy(const geometry::CPlane3d& plane, const geometry::CPoint3d& point)
{
    // The tolerance favours keeping: a point 0.0005 behind the plane is kept, one 0.002 behind is
    // not.
    return plane.Evaluate(point) > -geometry::kLengthTolerance;
}

bool CSectionClipPlanes::IsPointKept(const geometry::CPoint3d& point) const
{
    if (m_suspended)
    {
        return true;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (!IsKeptBy(m_entries[i].GetCurrentPlane(), point))
        {
            return false;
        }
    }
    return true;
}

bool CSectionClipPlanes::ClipLineInterval(geometry::CLineInterval& line) const
{
    if (m_suspended)
    {
        return true;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        // Each plane narrows the interval the earlier ones left, so the result lies on the kept
        // side of all of them.
        if (!line.ClipByPlane(m_entries[i].GetCurrentPlane()))
        {
            return false;
        }
    }
    return true;
}

bool CSectionClipPlanes::ClipSegment(geometry::CPoint3d& start, geometry::CPoint3d& end) const
{
    if (m_suspended)
    {
        return true;
    }
    // The cut runs on a local interval, and start and end are written only on success.
    // ClipSegmentOrKeepShort relies on this when it reads the points after a failure.
    geometry::CLineInterval line;
    line.InitSegment(start, end);
    if (start.Distance(end) < geometry::kLengthTolerance || !ClipLineInterval(line))
    {
        return false;
    }
    line.GetStartPoint(start);
    line.GetEndPoint(end);
    return true;
}

bool CSectionClipPlanes::ClipSegmentOrKeepShort(geometry::CPoint3d& start,
                                                geometry::CPoint3d& end) const
{
    if (m_entries.empty() || ClipSegment(start, end))
    {
        return true;
    }
    // ClipSegment left the points as they were.
    const geometry::CPoint3d middle((start.x + end.x) / 2, (start.y + end.y) / 2,
                                    (start.z + end.z) / 2);
    // ClipSegment answers false both for a short segment and for one cut away; the length is
    // tested again so that only the short one can be saved by its middle.
    return start.Distance(end) < geometry::kLengthTolerance && IsPointKept(middle);
}

bool CSectionClipPlanes::ClipPolygon(geometry::CPolygonLoops3d& loops, bool* clipped) const
{
    if (clipped != nullptr)
    {
        *clipped = false;
    }
    if (m_suspended)
    {
        return true;
    }
    // The caller's loops are cut in place, so after a false answer they may already have lost
    // parts to earlier planes. ClipPointLoop differs in working on a copy.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        bool cut = false;
        const geometry::CPlane3d plane = m_entries[i].GetCurrentPlane();
        const bool kept = g_polygonClipper != nullptr ? g_polygonClipper(loops, plane, &cut)
                                                      : loops.ClipByPlane(plane, cut);
        if (!kept)
        {
            // Losing everything counts as clipped, whatever the clipper wrote to cut.
            if (clipped != nullptr)
            {
                *clipped = true;
            }
            return false;
        }
        if (cut && clipped != nullptr)
        {
            *clipped = true;
        }
    }
    return true;
}

bool CSectionClipPlanes::ClipLoopByPlane(const geometry::CPlane3d& plane,
                                         std::vector<geometry::CPoint3d>& points)
{
    if (points.empty())
    {
        return false;
    }
    std::vector<geometry::CPoint3d> output;
    // One plane adds two crossings to a convex loop; a loop that crosses more often just makes the
    // vector grow.
    output.reserve(points.size() + 2);
    // Starting from the last point makes the closing edge the first one examined.
    geometry::CPoint3d previous = points.back();
    bool previousKept = IsKeptBy(plane, previous);
    // Example: the square (0,0), (4,0), (4,4), (0,4) cut at x = 1 with the larger x kept. Entering
    // at (4,0) adds the crossing (1,0) and then the point, (4,4) is added as it is, and leaving
    // towards (0,4) adds only (1,4).
    for (const geometry::CPoint3d& point : points)
    {
        // Coinciding neighbours give no line to intersect. A loop whose points all coincide
        // therefore ends empty and counts as cut away.
        if (point.IsEqual(previous, geometry::kLengthTolerance))
        {
            continue;
        }
        const bool kept = IsKeptBy(plane, point);
        if (kept != previousKept)
        {
            geometry::CPoint3d crossing;
            // An edge almost parallel to the plane can change sides within the tolerance and still
            // have no computable crossing; its end point then takes that place.
            if (!plane.IntersectLine(geometry::CLine3d(previous, point), crossing))
            {
                crossing = point;
            }
            output.push_back(crossing);
        }
        if (kept)
        {
            output.push_back(point);
        }
        previous = point;
        previousKept = kept;
    }
    points.swap(output);
    return !points.empty();
}

bool CSectionClipPlanes::ClipPointLoop(std::vector<geometry::CPoint3d>& points) const
{
    if (m_suspended || m_entries.empty())
    {
        return true;
    }
    // Working on a copy leaves the caller's points whole when a later plane removes everything.
    std::vector<geometry::CPoint3d> loop = points;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (!ClipLoopByPlane(m_entries[i].GetCurrentPlane(), loop))
        {
            return false;
        }
    }
    points.swap(loop);
    return true;
}

int32_t CSectionClipPlanes::ClassifyPoints(const std::vector<geometry::CPoint3d>& points) const
{
    if (m_suspended)
    {
        return 0;
    }
    int32_t answer = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const geometry::CPlane3d plane = m_entries[i].GetCurrentPlane();
        std::size_t kept = 0;
        for (const geometry::CPoint3d& point : points)
        {
            // This is stricter than IsKeptBy: a point 0.0005 behind the plane counts as cut here
            // although IsPointKept would keep it.
            if (plane.Evaluate(point) > -kClassifyTolerance)
            {
                ++kept;
            }
        }
        if (kept == 0)
        {
            return 2;
        }
        if (kept != points.size())
        {
            // The loop goes on after a mixed plane, because a later one may still keep nothing and
            // turn the answer into 2.
            answer = 1;
        }
    }
    return answer;
}

uint32_t CSectionClipPlanes::CoincidentPlaneMask(const geometry::CPlane3d& plane) const
{
    if (m_suspended)
    {
        return 0;
    }
    uint32_t mask = 0;
    for (std::size_t i = 0; i < m_entries.size() && i < kMaskEntries; ++i)
    {
        if (m_entries[i].GetCurrentPlane().IsEqual(plane, false, geometry::kLengthTolerance))
        {
            // Matches at entries 0 and 2 give the mask 5.
            mask |= 1u << i;
        }
    }
    return mask;
}

uint32_t CSectionClipPlanes::SegmentOnPlaneMask(const geometry::CPoint3d& start,
                                                const geometry::CPoint3d& end) const
{
    if (m_suspended)
    {
        return 0;
    }
    uint32_t mask = 0;
    for (std::size_t i = 0; i < m_entries.size() && i < kMaskEntries; ++i)
    {
        const geometry::CPlane3d plane = m_entries[i].GetCurrentPlane();
        // Testing the two ends is enough, since a straight segment between two points of a plane
        // stays on it.
        if (plane.DistanceTo(start) < geometry::kLengthTolerance &&
            plane.DistanceTo(end) < geometry::kLengthTolerance)
        {
            mask |= 1u << i;
        }
    }
    return mask;
}

bool CSectionClipPlanes::HasCoincidentPlane(const geometry::CPlane3d& plane) const
{
    // Unlike CoincidentPlaneMask, this looks past the sixth entry and takes no account of
    // suspension.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].GetCurrentPlane().IsEqual(plane, false, geometry::kLengthTolerance))
        {
            return true;
        }
    }
    return false;
}

} // namespace orlend::model
