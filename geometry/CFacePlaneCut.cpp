/*
 * Cuts a face's polygon loops with a plane and records the result as parameter intervals along the
 * line where the two planes meet. BuildFromLoops walks each loop, turning segments that lie in the
 * cut into edge stretches and pairing successive crossings into interior stretches. Normalize then
 * sorts, splits and trims them, relying on the direction stored in the order of t0 and t1. The
 * line has to be set before any stretch is pushed, because the parameters are measured on it.
 */
#include "geometry/CFacePlaneCut.h"

#include "geometry/ArrayPool.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace orlend::geometry
{

namespace
{

using StretchPool = ArrayPool<CFacePlaneCut::Stretch>;

bool RunsForward(const CFacePlaneCut::Stretch& s)
{
    // A stretch of zero length counts as not running forward.
    return s.t0 < s.t1;
}

} // namespace

bool IsStretchWithin(const CFacePlaneCut::Stretch& s, const CFacePlaneCut::Stretch& r)
{
    return std::min(r.t0, r.t1) - std::min(s.t0, s.t1) > -kLengthTolerance &&
           std::max(r.t0, r.t1) - std::max(s.t0, s.t1) < kLengthTolerance;
}

CFacePlaneCut::CFacePlaneCut()
{
    StretchPool::Take(stretches);
}

CFacePlaneCut::CFacePlaneCut(const CFacePlaneCut& other) : CFacePlaneCut()
{
    *this = other;
}

CFacePlaneCut& CFacePlaneCut::operator=(const CFacePlaneCut& other)
{
    if (this != &other)
    {
        line = other.line;
        stretches = other.stretches;
        pending = other.pending;
        crossingCount = other.crossingCount;
    }
    return *this;
}

void CFacePlaneCut::Release()
{
    StretchPool::Give(stretches);
}

void CFacePlaneCut::Push(double t0, double t1, model::CEdge* edge, bool swap)
{
    Stretch stretch;
    stretch.t0 = swap ? t1 : t0;
    stretch.t1 = swap ? t0 : t1;
    stretch.edge = edge;
    stretches.push_back(stretch);
}

void CFacePlaneCut::RegisterCrossing(const CPoint3d& point, bool swap)
{
    // Even-numbered crossings open a stretch and odd ones close it. A pair at the same point
    // yields no stretch but is still counted, so later crossings keep their pairing.
    if (crossingCount % 2 == 0)
    {
        pending = point;
    }
    else if (!point.IsEqual(pending, kLengthTolerance))
    {
        Push(line.ParameterOf(pending), line.ParameterOf(point), nullptr, swap);
    }
    ++crossingCount;
}

bool CFacePlaneCut::BuildFromLoops(const CPolygonLoops3d& loops, const CPlane3d& cutPlane)
{
    stretches.clear();
    crossingCount = 0;
    if (loops.LoopCount() == 0 || !cutPlane.Intersect(loops.plane, line))
    {
        return false;
    }
    for (int loop = 0; loop < loops.LoopCount(); ++loop)
    {
        const int count = loops.LoopVertexCount(loop);
        // The walk starts at a vertex off the cutting plane, so the starting side is known and no
        // run of in-plane vertices is split by the start.
        int k0 = 0;
        while (k0 < count && PlaneSide(cutPlane, loops.VertexPosition(loop, k0)) == 0)
        {
            ++k0;
        }
        if (k0 == count)
        {
            return false;
        }
        CPoint3d previous = loops.VertexPosition(loop, k0);
        int previousSide = PlaneSide(cutPlane, previous);
        // Pairs from a loop started on side 1 run from a crossing that leaves that side to one
        // that returns to it. Starting on side -1 gives the opposite pairs, so their ends are
        // exchanged. Interior directions thus follow the loop's winding, not its first vertex, and
        // a loop wound the other way gives opposite ones.
        const bool swap = previousSide == -1;
        // The last step comes back to k0, which covers the closing segment.
        for (int step = 1; step <= count; ++step)
        {
            const int index = (k0 + step) % count;
            const CPoint3d current = loops.VertexPosition(loop, index);
            const int side = PlaneSide(cutPlane, current);
            if (side == 0)
            {
                if (previousSide == 0 && !current.IsEqual(previous, kLengthTolerance))
                {
                    // The edge is looked up at the vertex where the segment ends.
                    Push(line.ParameterOf(previous), line.ParameterOf(current),
                         loops.VertexEdge(loop, index), swap);
                }
                else if (previousSide == 1)
                {
                    RegisterCrossing(current, swap);
                }
            }
            else
            {
                // Side 0 is grouped with side -1, so a crossing is a change between 1 and the
                // rest, and a closed loop has an even number of them. A vertex touching the plane
                // from side -1 registers nothing; one touching from side 1 registers the same
                // point twice, which RegisterCrossing drops.
                if (previousSide == 0 && side == 1)
                {
                    RegisterCrossing(previous, swap);
                }
                else if (previousSide != 0 && previousSide != side)
                {
                    CPoint3d crossing = current;
                    if (!cutPlane.IntersectLine(CLine3d(previous, current), crossing))
                    {
                        crossing = current;
                    }
                    RegisterCrossing(crossing, swap);
                }
            }
            previousSide = side;
            previous = current;
        }
        // Later loops are not walked when the first one yields no stretch.
        if (loop == 0 && stretches.empty())
        {
            return false;
        }
    }
    Normalize();
    return !stretches.empty();
}

void CFacePlaneCut::Normalize()
{
    // Edge stretches first, both groups in their order; in place, as std::stable_partition
    // takes a buffer from the heap.
    std::size_t edgeEnd = 0;
    for (std::size_t i = 0; i < stretches.size(); ++i)
    {
        if (stretches[i].edge != nullptr)
        {
            // Rotating by one place moves stretch i to the end of the edge group and shifts the
            // interior ones right, in order: I1 E1 I2 E2 becomes E1 I1 I2 E2, then E1 E2 I1 I2.
            const auto at = stretches.begin();
            std::rotate(at + static_cast<std::ptrdiff_t>(edgeEnd),
                        at + static_cast<std::ptrdiff_t>(i),
                        at + static_cast<std::ptrdiff_t>(i + 1));
            ++edgeEnd;
        }
    }
    // Holes: an interior stretch and an opposite one inside it exchange their ends, which
    // leaves the two pieces on either side of the hole.
    for (std::size_t j = 0; j < stretches.size(); ++j)
    {
        if (stretches[j].edge != nullptr)
        {
            continue;
        }
        for (std::size_t k = 0; k < stretches.size(); ++k)
        {
            Stretch& other = stretches[k];
            if (k == j || other.edge != nullptr ||
                RunsForward(other) == RunsForward(stretches[j]) ||
                !IsStretchWithin(other, stretches[j]))
            {
                continue;
            }
            // Here stretch j is the inner one and other contains it. With other 0 to 10 and j 6 to
            // 4, the exchange leaves 0 to 4 and 6 to 10.
            std::swap(stretches[j].t1, other.t1);
            break;
        }
    }
    // Edges lying on the cut are taken out of the interior stretches that contain them.
    const std::size_t edgeCount = static_cast<std::size_t>(std::count_if(
        stretches.begin(), stretches.end(), [](const Stretch& s) { return s.edge != nullptr; }));
    for (std::size_t e = 0; e < edgeCount; ++e)
    {
        const double d = std::min(stretches[e].t0, stretches[e].t1);
        const double f = std::max(stretches[e].t0, stretches[e].t1);
        // The size is read again on each pass because interior stretches are erased and appended
        // here. Both happen at or after edgeCount, so the edge group stays in place, and appended
        // pieces are tested against later edges too.
        for (std::size_t s = edgeCount; s < stretches.size();)
        {
            Stretch& interior = stretches[s];
            if (!IsStretchWithin(interior, stretches[e]))
            {
                ++s;
                continue;
            }
            const bool forward = interior.t0 <= interior.t1;
            const double b = std::min(interior.t0, interior.t1);
            const double c = std::max(interior.t0, interior.t1);
            // forward is captured before the ends are overwritten, so each remaining piece keeps
            // the original direction.
            const auto assign = [forward](Stretch& target, double from, double to)
            {
                target.t0 = forward ? from : to;
                target.t1 = forward ? to : from;
            };
            if (std::fabs(b - d) < kLengthTolerance)
            {
                if (std::fabs(c - f) < kLengthTolerance)
                {
                    stretches.erase(stretches.begin() + static_cast<std::ptrdiff_t>(s));
                    // s is not advanced, since the next stretch has moved into this slot.
                    continue;
                }
                assign(interior, f, c);
            }
            else if (std::fabs(c - f) < kLengthTolerance)
            {
                assign(interior, b, d);
            }
            else
            {
                // An edge strictly inside splits the stretch: 0 to 10 around an edge from 3 to 5
                // leaves 0 to 3 and 5 to 10, while 10 to 0 leaves 3 to 0 and 10 to 5. The stretch
                // is shortened before the push_back, which may reallocate the array and invalidate
                // the interior reference.
                assign(interior, b, d);
                Stretch rest;
                assign(rest, f, c);
                stretches.push_back(rest);
            }
            ++s;
        }
    }
}

} // namespace orlend::geometry
