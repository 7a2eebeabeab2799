#pragma once

// The section planes that currently cut what is drawn or picked. Drawing descends into
// nested component instances, so each section plane is held with a small stack of planes:
// its own plane in model coordinates, and above it the same plane expressed in the
// coordinates of each instance the walk has entered (innermost last). A point is kept by a
// plane when it lies on the side the normal points to, or on the plane within 0.001.
//
// The walk pushes each cutting plane with PushSectionPlane, calls PushTransform on entering
// an instance and PopTransform on leaving it, and pops the planes it pushed at the end. Six
// planes nested six instances deep fit without allocating; more still cut, but only the
// first six take part in the plane masks.

#include "components/InlineList.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>
#include <vector>

namespace orlend::geometry
{
class CLineInterval;
class CPolygonLoops3d;
class CTransformation;
} // namespace orlend::geometry

namespace orlend::model
{

class CSectionPlane;

struct SectionClipEntry
{
    static constexpr std::size_t kReserved = 6;

    // Not owned.
    CSectionPlane* sectionPlane = nullptr;
    // The plane in the coordinates of each entered instance, innermost last.
    InlineList<geometry::CPlane3d, kReserved> planes;

    // The innermost plane of the stack, or the section plane's own plane when it is empty.
    geometry::CPlane3d GetCurrentPlane() const;
};

class CSectionClipPlanes
{
public:
    // How a polygon's loops are cut by one plane: the loops are replaced by their parts on
    // the plane's kept side; false when nothing is left. clipped, when given, tells whether
    // anything was cut away. Without one installed, the loops' own clip by a plane is used.
    using PolygonClipper = bool (*)(geometry::CPolygonLoops3d& loops,
                                    const geometry::CPlane3d& plane, bool* clipped);
    static void SetPolygonClipper(PolygonClipper clipper);

    static constexpr std::size_t kMaskEntries = 6;

    CSectionClipPlanes() = default;

    bool IsSuspended() const { return m_suspended; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t GetCount() const { return m_entries.size(); }
    const SectionClipEntry& GetEntry(std::size_t index) const { return m_entries[index]; }

    // Appends an entry with an empty plane stack.
    void PushSectionPlane(CSectionPlane* plane);
    // Removes the last entry; nothing when there is none.
    void PopSectionPlane();
    // T maps the coordinates of the instance being entered into those in use before it.
    void PushTransform(const geometry::CTransformation& transform);
    void PopTransform();

    // Every current plane keeps the point (true when suspended or without entries).
    bool IsPointKept(const geometry::CPoint3d& point) const;
    // Clips the interval to the kept side of every current plane; false as soon as nothing
    // is left.
    bool ClipLineInterval(geometry::CLineInterval& line) const;
    // False (the points as they were) for a segment shorter than 0.001 or one cut away
    // entirely; else the points become the ends of what is kept.
    bool ClipSegment(geometry::CPoint3d& start, geometry::CPoint3d& end) const;
    // As ClipSegment, but a segment too short to cut stands or falls with its middle (its
    // points as they were); true without entries.
    bool ClipSegmentOrKeepShort(geometry::CPoint3d& start, geometry::CPoint3d& end) const;
    // Cuts the loops by every current plane; false as soon as nothing is left. clipped is
    // set false first and true when anything was cut away.
    bool ClipPolygon(geometry::CPolygonLoops3d& loops, bool* clipped) const;
    // Cuts the points, taken as a closed loop, by every current plane; false as soon as
    // nothing is left, else the points become the cut loop.
    bool ClipPointLoop(std::vector<geometry::CPoint3d>& points) const;
    // 0 every point kept by every plane, 1 some plane has points on both sides, 2 some plane
    // keeps none of them (an empty set included); within 1e-6. 0 when suspended.
    int32_t ClassifyPoints(const std::vector<geometry::CPoint3d>& points) const;
    // Bit i for entry i (of the first six) whose current plane equals the plane in either
    // orientation within 0.001; 0 when suspended or without entries.
    uint32_t CoincidentPlaneMask(const geometry::CPlane3d& plane) const;
    // Bit i for entry i (of the first six) whose current plane both points lie on.
    uint32_t SegmentOnPlaneMask(const geometry::CPoint3d& start,
                                const geometry::CPoint3d& end) const;
    // Some current plane (of all entries) equals the plane in either orientation.
    bool HasCoincidentPlane(const geometry::CPlane3d& plane) const;

    // The kept side with the model tolerance.
    static bool IsKeptBy(const geometry::CPlane3d& plane, const geometry::CPoint3d& point);
    // One Sutherland-Hodgman pass of a closed loop; false when nothing is left.
    static bool ClipLoopByPlane(const geometry::CPlane3d& plane,
                                std::vector<geometry::CPoint3d>& points);

private:
    bool m_suspended = false;
    InlineList<SectionClipEntry, SectionClipEntry::kReserved> m_entries;
};

} // namespace orlend::model
