/*
 * Keeps a face boundary as a doubly linked ring of edge uses, and builds, loads, measures,
 * reverses and searches that ring. Walks start at m_firstUse and mostly go through
 * CEnumEdgeUseLoop, which the vertex and edge enumerators wrap; a step limit taken from the loop's
 * parent ends a walk over links that do not close. Constructors that take edges build the ring
 * with BuildFromEdges and, where an orientation is wanted, turn it by the sign of GetSignedArea.
 * The outer and convex flags are stored, not derived on demand, so a change of shape needs
 * UpdateConvexity afterwards.
 */
#include "kernel/CLoop.h"

#include "components/CEntitySet.h"
#include "geometry/CPlane3d.h"
#include "geometry/CPolygon2d.h"
#include "geometry/CTransformation.h"
#include "geometry/SegmentTests.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/PointProcs.h"
#include "model/CVersionMap.h"
#include "model/IEntityContainer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orlend::model
{

// Schema 1 lists the uses of the ring one by one. The versionable flag lets archives with another
// schema number reach Serialize, which tells version 0 apart by GetLoadedSchema.
ORLEND_IMPLEMENT_SERIAL(CLoop, CEntity, mfc::kSchemaVersionable | 1)
ORLEND_IMPLEMENT_POOLED(CLoop)

// The entity part (16 bytes, both flags in its spare room) and two links; checked on 64-bit
// builds, where the layout is planned.
static_assert(sizeof(void*) != 8 || sizeof(CLoop) == 32, "a loop takes 32 bytes");

// The uses are not told about the copy and go on naming the loop they named before. Erase relies
// on this: on a copy it drops the link to the shared ring instead of erasing uses that belong to
// the source.
CLoop::CLoop(const CLoop& other)
    : CEntity(other), m_outer(other.m_outer), m_convex(other.m_convex), m_face(other.m_face),
      m_firstUse(other.m_firstUse)
{
}

// Taking a pointer instead of a reference selects this constructor, which makes new uses instead
// of sharing them. Passing each new use as the previous one of the next keeps the source's ring
// order. The convex flag can be copied because the shape is the same.
CLoop::CLoop(const CLoop* source) : m_outer(false), m_convex(source->m_convex)
{
    CEdgeUse* previous = nullptr;
    CEnumEdgeUseLoop uses(source);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        previous = new CEdgeUse(use->GetEdge(), use->IsReversed(), previous, this);
    }
}

// The first use is set in the initializer list because the walk in the body starts from it. Both
// flags keep their defaults, outer and convex, whatever the ring looks like, so a caller adopting
// a hole has to set them.
CLoop::CLoop(CEdgeUse* first, CFace* face) : m_face(face), m_firstUse(first)
{
    CEnumEdgeUseLoop uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        use->SetLoop(this);
    }
}

CLoop::CLoop(int32_t count, CEdge* const* edges, CFace* face) : m_face(face)
{
    const geometry::CVector3d normal = face->GetNormal();
    BuildFromEdges(count, edges, normal);
    // Written as a negated comparison so that zero area, and a NaN, also lead to a reversal. The
    // convex flag found by BuildFromEdges stays right: reversing a ring negates the turn at each
    // corner, and the test asks just whether the turns agree.
    if (!(GetSignedArea(normal) > 0.0))
    {
        Reverse();
    }
}

// The false given to m_convex is a placeholder, since BuildFromEdges computes the flag. A ring of
// zero area is left in the order given.
CLoop::CLoop(int32_t count, CEdge* const* edges, const geometry::CVector3d& normal)
    : m_outer(false), m_convex(false)
{
    BuildFromEdges(count, edges, normal);
    if (GetSignedArea(normal) > 0.0)
    {
        Reverse();
    }
}

CLoop::CLoop(const geometry::CVector3d& normal, int32_t count, CEdge* const* edges)
    : m_convex(false)
{
    BuildFromEdges(count, edges, normal);
}

void CLoop::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteBool(archive, m_outer);
        mfc::ArchiveWriteBool(archive, m_convex);
        CEnumEdgeUseLoop uses(this);
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            mfc::WriteObject(archive, use);
        }
        // The null reference ends the list for the reader. An empty loop writes nothing but this
        // null, which loading then meets in place of the first use.
        mfc::WriteObject(archive, nullptr);
        return;
    }
    auto fail = [&archive]() {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName());
    };
    m_outer = mfc::ArchiveReadBool(archive);
    m_convex = mfc::ArchiveReadBool(archive);
    auto* first = static_cast<CEdgeUse*>(mfc::ReadObject(archive, CEdgeUse::GetThisClass()));
    // Reading a use also restores its own loop link, so a ring that belongs to a different loop is
    // refused before m_firstUse is set.
    if (first != nullptr && first->GetLoop() != this)
    {
        fail();
    }
    m_firstUse = first;
    if (first == nullptr)
    {
        return;
    }
    if (GetLoadedSchema(GetThisClass()) != 0)
    {
        CEdgeUse* previous = first;
        for (;;)
        {
            auto* use = static_cast<CEdgeUse*>(mfc::ReadObject(archive, CEdgeUse::GetThisClass()));
            if (use == nullptr)
            {
                break;
            }
            // A use listed twice, or one of another loop, would tie the ring into a knot.
            if (use->GetLoop() != this || use == first || use->GetPrevious() != use)
            {
                fail();
            }
            // Linking makes the use's previous differ from itself, and that is how the check above
            // recognises a use listed a second time. The first use keeps its old previous until
            // the ring is closed below, so it has to be compared by pointer.
            previous->SetNext(use);
            use->SetPrevious(previous);
            previous = use;
        }
        // Closes the ring. With one use in the list, previous is still first, and the use ends up
        // linked to itself in both directions.
        previous->SetNext(first);
        first->SetPrevious(previous);
        return;
    }
    // Version 0: the uses brought their own links. They must form one closed ring of this
    // loop's uses, each previous the inverse of next; every use of the ring was read by now,
    // so the ring is no longer than the objects loaded.
    const uint32_t bound = archive.GetLoadedCount();
    CEdgeUse* use = first;
    uint32_t steps = 0;
    do
    {
        CEdgeUse* next = use->GetNext();
        if (next == nullptr || next->GetLoop() != this || next->GetPrevious() != use ||
            ++steps > bound)
        {
            fail();
        }
        use = next;
    } while (use != first);
}

void CLoop::Erase()
{
    MarkChanged(true);
    while (m_firstUse != nullptr)
    {
        CEdgeUse* use = m_firstUse;
        // Uses that name another loop are left alone, and this loop merely forgets them; this
        // happens when the ring is shared with the loop it was copied from.
        if (use->GetLoop() == this)
        {
            use->Erase();
            // A use whose links are broken cannot hand the first use on.
            if (m_firstUse == use)
            {
                m_firstUse = nullptr;
            }
        }
        else
        {
            m_firstUse = nullptr;
        }
    }
    CEntity::Erase();
}

// A false from the entity part ends the collection before the ring is touched. From here just the
// first use is asked; how far the collection goes along the ring is up to that use.
bool CLoop::CollectDependents(CEntitySet& set)
{
    if (!CEntity::CollectDependents(set))
    {
        return false;
    }
    if (m_firstUse != nullptr)
    {
        m_firstUse->CollectDependents(set);
    }
    return true;
}

// The other entity must be a CLoop, as the cast is unchecked. The loop links inside the uses are
// not rewritten here, so they still name the same loop objects after the rings have changed
// places.
void CLoop::Swap(CEntity* other)
{
    CEntity::Swap(other);
    auto* loop = static_cast<CLoop*>(other);
    std::swap(m_face, loop->m_face);
    std::swap(m_firstUse, loop->m_firstUse);
    std::swap(m_outer, loop->m_outer);
    std::swap(m_convex, loop->m_convex);
}

// A parent of the loop's own takes precedence over the face's parent. GetStepLimit depends on this
// answer, so a loop with neither falls back to the minimum limit.
CEntity* CLoop::GetParent() const
{
    if (CEntity* own = GetOwnParent())
    {
        return own;
    }
    return m_face != nullptr ? m_face->GetParent() : nullptr;
}

// Sets this side of the link alone; the face is not told.
void CLoop::SetFace(CFace* face)
{
    MarkChanged(true);
    m_face = face;
}

// Walks will start from this use. Its loop link is not changed, and the ring held before is
// neither erased nor unlinked.
void CLoop::SetFirstEdgeUse(CEdgeUse* use)
{
    MarkChanged(true);
    m_firstUse = use;
}

// Changes the flag but not the direction of the ring; SetOrientation does the turning.
void CLoop::SetOuter(bool outer)
{
    MarkChanged(true);
    m_outer = outer;
}

void CLoop::ClearConvex()
{
    MarkChanged(true);
    m_convex = false;
}

void CLoop::SetConvex(bool convex)
{
    MarkChanged(true);
    m_convex = convex;
}

// A null parent makes the cast give null, which leads to the minimum. For example, a container of
// 300 entities gives 10000 and one of 250000 gives 250000.
int32_t CLoop::GetStepLimit() const
{
    // The loop's parent is its component; a ring cannot hold more uses than the component
    // has entities, and no fewer than 10000 are allowed.
    if (const auto* container = dynamic_cast<const IEntityContainer*>(GetParent()))
    {
        return std::max(container->GetCount(), kMinStepLimit);
    }
    return kMinStepLimit;
}

int32_t CLoop::GetEdgeUseCount(const CLoop* loop)
{
    if (loop == nullptr || loop->m_firstUse == nullptr)
    {
        return 0;
    }
    // The limit is never below kMinStepLimit: the container is asked only by a ring that long.
    int32_t limit = kMinStepLimit;
    bool limitKnown = false;
    int32_t count = 0;
    const CEdgeUse* use = loop->m_firstUse;
    while (use != nullptr)
    {
        ++count;
        const CEdgeUse* next = use->GetNext();
        // The real limit has to be fetched before the test below compares with it, or a sound ring
        // of more than 10000 uses would be cut short. A container of 50000 entities lets the count
        // go on from 10001, and a ring that never closes then stops at 50001.
        if (count > limit && !limitKnown)
        {
            limit = loop->GetStepLimit();
            limitKnown = true;
        }
        if (next == use || next == loop->m_firstUse || count > limit)
        {
            break;
        }
        use = next;
    }
    return count;
}

namespace
{

// The positions of the loop's vertices in ring order, into points (emptied first).
void CollectPositions(const CLoop* loop, const geometry::CTransformation* transformation,
                      std::vector<geometry::CPoint3d>& points)
{
    points.clear();
    CEnumVertexLoop vertices(loop);
    CVertex* vertex = nullptr;
    while (vertices.Next(vertex))
    {
        // Skipped vertices make the list shorter than the ring, so callers go by the size of the
        // vector and not by the number of uses.
        if (vertex == nullptr)
        {
            continue;
        }
        points.push_back(transformation != nullptr ? *transformation * vertex->GetPosition()
                                                   : vertex->GetPosition());
    }
}

// Gives the caller a vector of its own, which stays valid while other loops are measured, unlike
// the shared thread buffer.
std::vector<geometry::CPoint3d> Positions(const CLoop* loop,
                                          const geometry::CTransformation* transformation)
{
    std::vector<geometry::CPoint3d> points;
    CollectPositions(loop, transformation, points);
    return points;
}

// The calling thread's buffer for the positions of one loop at a time, so that the checks run
// on every loop of a model being read allocate nothing per loop. A buffer grown by a very long
// loop is given back when the check ends.
class ScratchPositions
{
public:
    // Two objects alive on one thread refer to the same vector. A method holding one must
    // therefore not call another that makes one, such as GetSignedArea from inside
    // UpdateConvexity, or its positions would be overwritten.
    ScratchPositions() : points(Buffer()) {}
    ScratchPositions(const ScratchPositions&) = delete;
    ScratchPositions& operator=(const ScratchPositions&) = delete;
    ~ScratchPositions()
    {
        if (points.capacity() > kKeptCapacity)
        {
            // Swapping with an empty temporary releases the memory; clear() would keep the
            // capacity.
            std::vector<geometry::CPoint3d>().swap(points);
        }
    }

    std::vector<geometry::CPoint3d>& points;

private:
    static constexpr size_t kKeptCapacity = 1024;
    static std::vector<geometry::CPoint3d>& Buffer()
    {
        thread_local std::vector<geometry::CPoint3d> buffer;
        return buffer;
    }
};

} // namespace

// Adds up the triangles of a fan from the first vertex, each signed by its turn about the normal,
// so concave rings come out right too. The normal must have unit length for the result to be a
// true area. The square (0,0), (1,0), (1,1), (0,1) about +z gives 1 + 1 = 2, halved to 1; run the
// other way it gives -1.
double CLoop::GetSignedArea(const geometry::CVector3d& normal,
                            const geometry::CTransformation* transformation) const
{
    ScratchPositions scratch;
    std::vector<geometry::CPoint3d>& p = scratch.points;
    CollectPositions(this, transformation, p);
    if (p.size() < 2)
    {
        return 0.0;
    }
    double sum = 0.0;
    for (size_t i = 1; i + 1 < p.size(); ++i)
    {
        sum += normal.Dot((p[i] - p[0]).Cross(p[i + 1] - p[0]));
    }
    return 0.5 * sum;
}

// The sign is ignored in the answer but kept in the stored area, which is written even when the
// answer is false.
bool CLoop::HasArea(const geometry::CVector3d& normal, double* area) const
{
    const double a = GetSignedArea(normal);
    if (area != nullptr)
    {
        *area = a;
    }
    return std::fabs(a) >= geometry::kLengthToleranceSquared;
}

// Compares the turns at the corners with the first clear one, so a clockwise ring can be convex as
// well. A unit square turns by 1 at each corner and passes; an L shape has one corner of the
// opposite sign and fails. Fewer than two positions count as convex.
bool CLoop::UpdateConvexity(const geometry::CVector3d& normal, bool allowStraight)
{
    MarkChanged(true);
    m_convex = true;
    ScratchPositions scratch;
    std::vector<geometry::CPoint3d>& p = scratch.points;
    CollectPositions(this, nullptr, p);
    const size_t k = p.size();
    if (k < 2)
    {
        return true;
    }
    double reference = 0.0;
    // Runs from corner 1 to k so that the modulo also brings in corner 0, whose incoming edge
    // comes from the last vertex.
    for (size_t corner = 1; corner <= k; ++corner)
    {
        const size_t i = corner % k;
        const geometry::CVector3d in = p[i] - p[(i + k - 1) % k];
        const geometry::CVector3d out = p[(i + 1) % k] - p[i];
        const double c = normal.Dot(in.Cross(out));
        if (std::fabs(c) < geometry::kLengthTolerance)
        {
            // With no clear turn, the edges either go straight on or double back. A negative dot
            // product means doubling back, which clears the flag even when straight corners are
            // allowed.
            if (in.Dot(out) <= -geometry::kLengthTolerance || !allowStraight)
            {
                m_convex = false;
                break;
            }
        }
        else if (std::fabs(reference) < geometry::kLengthTolerance)
        {
            reference = c;
        }
        else if ((c >= 0.0) != (reference >= 0.0))
        {
            m_convex = false;
            break;
        }
    }
    return m_convex;
}

// Sends a ray from the point towards growing u and counts the edges it crosses; an odd count means
// inside. For the square from (0,0) to (2,2), point (1,1) and axis 0, the right edge crosses at
// distance 1 and the left at -1, so the count is 1. A loop without uses answers kPointOutside.
int32_t CLoop::ClassifyPoint(const geometry::CPoint3d& point, double tolerance, int32_t axis,
                             const geometry::CTransformation* transformation) const
{
    // Adding 3 before the second modulo keeps negative axes in range: -1 becomes 2, so u is z and
    // w is x.
    const int32_t u = ((axis % 3) + 3) % 3;
    const int32_t w = (u + 1) % 3;
    auto coordinate = [](const geometry::CPoint3d& q, int32_t index)
    { return index == 0 ? q.x : (index == 1 ? q.y : q.z); };
    const double pu = coordinate(point, u);
    const double pw = coordinate(point, w);
    // Tells on which side of the ray's line a vertex lies, with 0 for a distance below the
    // tolerance, so that nearly level vertices are treated as lying on the line.
    auto side = [&](const geometry::CPoint3d& q)
    {
        const double d = coordinate(q, w) - pw;
        if (std::fabs(d) < tolerance)
        {
            return 0;
        }
        return d > 0.0 ? 1 : -1;
    };
    auto position = [&](CVertex* vertex)
    {
        return transformation != nullptr ? *transformation * vertex->GetPosition()
                                         : vertex->GetPosition();
    };
    int32_t crossings = 0;
    bool started = false;
    geometry::CPoint3d a;
    CEnumEdgeUseLoop uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        if (!started)
        {
            a = position(use->GetStartVertex());
            started = true;
            if (a.IsEqual(point, tolerance))
            {
                return kPointOnVertex;
            }
        }
        const geometry::CPoint3d b = position(use->GetEndVertex());
        if (b.IsEqual(point, tolerance))
        {
            return kPointOnVertex;
        }
        const int32_t sa = side(a);
        const int32_t sb = side(b);
        if (sa != sb)
        {
            if (geometry::IsPointOnSegment(a, b, point, tolerance))
            {
                return kPointOnEdge;
            }
            // The ends lie strictly on opposite sides, so the difference in w that the
            // interpolation divides by is not zero. x is the crossing's distance from the point
            // along u.
            if (sa + sb == 0)
            {
                const double au = coordinate(a, u);
                const double aw = coordinate(a, w);
                const double x =
                    au + (coordinate(b, u) - au) * (pw - aw) / (coordinate(b, w) - aw) - pu;
                if (std::fabs(x) < tolerance)
                {
                    return kPointOnEdge;
                }
                if (x > 0.0)
                {
                    ++crossings;
                }
            }
            else if (sa + sb == -1)
            {
                const geometry::CPoint3d& onLine = sa != 0 ? b : a;
                if (pu < coordinate(onLine, u))
                {
                    ++crossings;
                }
            }
        }
        else if (sa == 0 && (pu - coordinate(b, u)) * (pu - coordinate(a, u)) < 0.0)
        {
            return kPointOnEdge;
        }
        // The end of this use serves as the start of the next, which relies on the uses following
        // each other without gaps.
        a = b;
    }
    return (crossings % 2) == 1 ? kPointInside : kPointOutside;
}

bool CLoop::UsesEdge(const CEdge* edge) const
{
    CEnumEdgeLoop edges(this);
    CEdge* current = nullptr;
    while (edges.Next(current))
    {
        if (current == edge)
        {
            return true;
        }
    }
    return false;
}

bool CLoop::FindUsesAtVertex(const CVertex* vertex, CEdgeUse*& incoming, CEdgeUse*& outgoing) const
{
    if (m_firstUse == nullptr)
    {
        return false;
    }
    // When the vertex is where the first use starts, the answer is at hand without a walk. If the
    // loop passes a vertex more than once, the first match is given; the outputs are left
    // untouched when nothing is found.
    if (m_firstUse->GetStartVertex() == vertex)
    {
        incoming = m_firstUse->GetPrevious();
        outgoing = m_firstUse;
        return true;
    }
    CEnumEdgeUseLoop uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        if (use->GetEndVertex() == vertex)
        {
            incoming = use;
            outgoing = use->GetNext();
            return true;
        }
    }
    return false;
}

// A partner in this same loop shows that the ring runs along the edge more than once, as with a
// bridge to an inner part of the boundary.
CEdge* CLoop::FindSeparatingEdge() const
{
    CEnumEdgeUseLoop uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        CEnumEdgeUsePartners partners(use);
        CEdgeUse* partner = nullptr;
        while (partners.NextEdgeUse(partner))
        {
            if (partner->GetLoop() == this)
            {
                return use->GetEdge();
            }
        }
    }
    return nullptr;
}

// Looks for a partner in a different loop of the same face. Without a face nothing can match, and
// the outputs are set on success alone.
bool CLoop::FindSharedEdgeUse(CEdgeUse*& found, CEdgeUse*& partnerFound) const
{
    CEnumEdgeUseLoop uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        CEnumEdgeUsePartners partners(use);
        CEdgeUse* partner = nullptr;
        while (partners.NextEdgeUse(partner))
        {
            if (partner->GetLoop() != this && partner->GetLoop() != nullptr && m_face != nullptr &&
                partner->GetLoop()->GetFace() == m_face)
            {
                found = use;
                partnerFound = partner;
                return true;
            }
        }
    }
    return false;
}

CEdge* CLoop::FindCommonEdge(const CLoop* other) const
{
    CEnumEdgeLoop edges(this);
    CEdge* edge = nullptr;
    while (edges.Next(edge))
    {
        if (edge != nullptr && edge->FindEdgeUseInLoop(other) != nullptr)
        {
            return edge;
        }
    }
    return nullptr;
}

CFace* CLoop::FindCoplanarFaceOnAllEdges() const
{
    if (m_face == nullptr || m_firstUse == nullptr)
    {
        return nullptr;
    }
    // A face that borders the whole loop must also border its first edge, so the candidates come
    // from there and the other edges can just remove some.
    std::vector<CFace*> candidates;
    CEnumEdgeUsePartners partners(m_firstUse);
    CEdgeUse* partner = nullptr;
    while (partners.NextEdgeUse(partner))
    {
        CLoop* loop = partner->GetLoop();
        CFace* face = loop != nullptr ? loop->GetFace() : nullptr;
        if (face != nullptr && loop->IsOuter() &&
            face->GetPlane().IsEqual(m_face->GetPlane(), false, geometry::kLengthTolerance))
        {
            candidates.push_back(face);
        }
    }
    CEnumEdgeUseLoop uses(this);
    CEdgeUse* use = nullptr;
    // Steps over the first use, whose edge supplied the candidates.
    uses.NextEdgeUse(use);
    while (!candidates.empty() && uses.NextEdgeUse(use))
    {
        const CEdge* edge = use->GetEdge();
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [edge](CFace* face) { return !edge->IsUsedByFace(face); }),
                         candidates.end());
    }
    return candidates.empty() ? nullptr : candidates.front();
}

bool CLoop::ForEachVertexPosition(CPointProc& procedure) const
{
    CEnumVertexLoop vertices(this);
    CVertex* vertex = nullptr;
    while (vertices.Next(vertex))
    {
        // A damaged file may hold an edge without a vertex; it has no position to visit.
        if (vertex == nullptr)
        {
            continue;
        }
        if (!procedure.Visit(vertex->GetPosition()))
        {
            break;
        }
    }
    return false;
}

void CLoop::ForEachEdgeUse(CEdgeUseProc& procedure) const
{
    CEnumEdgeUseLoop uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        // The walk reads the next link from this use after the visitor returns, so a visitor must
        // not delete or relink the use it is given.
        if (!procedure.Visit(use))
        {
            break;
        }
    }
}

// The array must have room for one position per use, as GetEdgeUseCount gives; its size is not
// checked here.
void CLoop::GetVertexPositions(geometry::CPoint3d* positions) const
{
    CEnumVertexLoop vertices(this);
    CVertex* vertex = nullptr;
    while (vertices.Next(vertex))
    {
        *positions++ = vertex->GetPosition();
    }
}

void CLoop::ToPolygon2d(const geometry::CPlane3d& plane, geometry::CPolygon2d& polygon,
                        const geometry::CTransformation* transformation) const
{
    // Works on a copy, so the caller's plane stays as it was. Origin and axes come from the
    // canonical form, and the coordinates must be read relative to that form and not to the plane
    // passed in.
    geometry::CPlane3d canonical(plane);
    canonical.Canonicalize();
    const geometry::CPoint3d origin = canonical.GetPointOnPlane();
    geometry::CUnitVector3d xAxis;
    geometry::CUnitVector3d yAxis;
    geometry::CUnitVector3d(canonical.GetNormal()).GetArbitraryAxes(xAxis, yAxis);
    for (const geometry::CPoint3d& p : Positions(this, transformation))
    {
        const geometry::CVector3d d = p - origin;
        polygon.AddVertex(geometry::CPoint2d(d.Dot(xAxis), d.Dot(yAxis)));
    }
    // The polygon refers back to this loop without owning it, so the pointer must not be used
    // after the loop is gone.
    polygon.SetUserPointer(const_cast<CLoop*>(this));
}

// Exchanges both links of each use and flips its direction; the ring A, B, C becomes A, C, B with
// A still first. The outer and convex flags are not touched.
void CLoop::Reverse()
{
    MarkChanged(true);
    if (m_firstUse == nullptr)
    {
        return;
    }
    const int32_t limit = GetStepLimit();
    CEdgeUse* use = m_firstUse;
    int32_t steps = 0;
    do
    {
        CEdgeUse* previous = use->GetPrevious();
        CEdgeUse* next = use->GetNext();
        use->SetNext(previous);
        use->SetPrevious(next);
        use->SetReversed(!use->IsReversed());
        // The links have just been exchanged, so previous now holds the old next. An ordinary
        // enumerator would follow next and turn back here, which is why the ring is walked by
        // hand.
        use = use->GetPrevious();
    } while (use != nullptr && use != m_firstUse && ++steps <= limit);
}

// Neighbouring edges in the array must share a vertex, the last with the first. An edge from A to
// B runs forward when the following edge touches B, and reversed otherwise. A straight corner
// clears the convex flag, because straight corners are not allowed here.
void CLoop::BuildFromEdges(int32_t count, CEdge* const* edges, const geometry::CVector3d& normal)
{
    CEdgeUse* previous = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const CEdge* following = edges[(i + 1) % count];
        const bool reversed = !following->HasVertex(edges[i]->GetEndVertex());
        previous = new CEdgeUse(edges[i], reversed, previous, this);
    }
    UpdateConvexity(normal, false);
}

// A loop of zero area counts as not counter-clockwise. The convex flag is recomputed even when the
// ring was not turned.
void CLoop::SetOrientation(const geometry::CVector3d& normal, bool counterClockwise)
{
    if (IsCounterClockwise(normal) != counterClockwise)
    {
        Reverse();
    }
    UpdateConvexity(normal, false);
}

// The caller owns the enumerator, which keeps a pointer to the loop and must not be used after it.
CEnumEdgeUseLoop* CLoop::NewEdgeUseEnumerator() const
{
    return new CEnumEdgeUseLoop(this);
}

CEnumVertex* CLoop::NewVertexEnumerator() const
{
    if (m_firstUse == nullptr)
    {
        return new CEnumVertex;
    }
    return new CEnumVertexLoop(this);
}

CEnumEdgeLoop* CLoop::NewEdgeEnumerator() const
{
    return new CEnumEdgeLoop(this);
}

CEnumEdgeUseLoop::CEnumEdgeUseLoop(const CLoop* loop)
    : m_loop(loop), m_limit(loop != nullptr ? CLoop::kMinStepLimit : 0)
{
}

// Clears the end mark too, so a finished walk can start again. A limit already fetched is kept.
void CEnumEdgeUseLoop::Reset()
{
    m_current = nullptr;
    m_steps = 0;
}

// Gives the first use in either direction, then steps along next or previous. A null link, a use
// linked to itself and the return to the first use all end the walk.
bool CEnumEdgeUseLoop::Next(CEdgeUse*& use, bool forward)
{
    use = nullptr;
    if (m_loop == nullptr || m_steps < 0)
    {
        return false;
    }
    CEdgeUse* first = m_loop->GetFirstEdgeUse();
    if (m_current == nullptr)
    {
        m_current = first;
    }
    else
    {
        CEdgeUse* step = forward ? m_current->GetNext() : m_current->GetPrevious();
        if (m_steps > m_limit && !m_limitKnown)
        {
            // The limit is never below kMinStepLimit: the container is asked only by a ring
            // that long.
            m_limit = m_loop->GetStepLimit();
            m_limitKnown = true;
        }
        m_current = (step == first || step == m_current || m_steps > m_limit) ? nullptr : step;
    }
    if (m_current == nullptr)
    {
        // A null m_current would also describe a walk not yet begun; the negative count keeps a
        // finished one from starting over until Reset.
        m_steps = -1;
        return false;
    }
    ++m_steps;
    use = m_current;
    return true;
}

// The answer, not the pointer, tells whether the walk goes on, since an edge without a vertex
// gives null along with true.
bool CEnumVertexLoop::Next(CVertex*& vertex)
{
    CEdgeUse* use = nullptr;
    if (!m_uses.NextEdgeUse(use))
    {
        vertex = nullptr;
        return false;
    }
    vertex = use->GetStartVertex();
    return true;
}

bool CEnumEdgeLoop::Next(CEdge*& edge)
{
    CEdgeUse* use = nullptr;
    if (!m_uses.NextEdgeUse(use))
    {
        edge = nullptr;
        return false;
    }
    edge = use->GetEdge();
    return true;
}

} // namespace orlend::model
