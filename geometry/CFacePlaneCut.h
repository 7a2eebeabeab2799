#pragma once

#include "geometry/CLine3d.h"
#include "geometry/CPoint3d.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{
class CEdge;
}

namespace orlend::geometry
{

class CPlane3d;
class CPolygonLoops3d;

// The stretches along the line where a cutting plane crosses a face's loops. A stretch with
// an edge is a part of an edge lying in the cutting plane; one without is a part of the
// face's interior the cut passes through. Stretch parameters are distances along the line;
// their order carries a direction. The stretch array comes from a process-wide pool.
class CFacePlaneCut
{
public:
    struct Stretch
    {
        double t0 = 0.0;
        double t1 = 0.0;
        int32_t flag = 0;
        model::CEdge* edge = nullptr;
    };

    CFacePlaneCut();
    CFacePlaneCut(const CFacePlaneCut& other);
    CFacePlaneCut& operator=(const CFacePlaneCut& other);
    ~CFacePlaneCut() { Release(); }
    // Gives the stretch array back to its pool.
    void Release();

    // Finds where the cutting plane crosses the loops; true when a stretch remains. False
    // for a plane parallel to the loops' plane or a loop lying wholly in it.
    bool BuildFromLoops(const CPolygonLoops3d& loops, const CPlane3d& cutPlane);
    // Edge stretches first; crossings of holes split the stretches around them; edge
    // stretches taken out of the interior stretches that contain them.
    void Normalize();

    // The end points of stretch i; returns its flag.
    int32_t SegmentPoints(int stretch, CPoint3d& a, CPoint3d& b) const
    {
        const Stretch& s = stretches[static_cast<std::size_t>(stretch)];
        a = line.PointAt(s.t0);
        b = line.PointAt(s.t1);
        return s.flag;
    }
    // The end points of stretch i and its edge.
    model::CEdge* SegmentEdge(int stretch, CPoint3d& a, CPoint3d& b) const
    {
        SegmentPoints(stretch, a, b);
        return stretches[static_cast<std::size_t>(stretch)].edge;
    }
    int StretchCount() const { return static_cast<int>(stretches.size()); }

    CLine3d line{CPoint3d(0.0, 0.0, 0.0), CVector3d(0.0, 0.0, 1.0)};
    std::vector<Stretch> stretches;
    CPoint3d pending;
    int32_t crossingCount = 0;

private:
    void RegisterCrossing(const CPoint3d& point, bool swap);
    void Push(double t0, double t1, model::CEdge* edge, bool swap);
};

// Whether r lies within s, each given by two parameters in either order, with
// kLengthTolerance to spare at both ends.
bool IsStretchWithin(const CFacePlaneCut::Stretch& s, const CFacePlaneCut::Stretch& r);

} // namespace orlend::geometry
