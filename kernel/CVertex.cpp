/*
 * Keeps a vertex as a position plus a list of the edges that end at it, and reaches loops, faces
 * and a parent through those edges. Changing the position invalidates the cached bounds of the
 * faces around it. Adding or removing an edge can also split or rejoin the curve that runs through
 * the vertex, and merging hands the edges of one vertex to another. The validity check inspects
 * the same list and can repair it. Two free functions read a vertex from an archive and test a run
 * of vertices for a common plane.
 */
#include "kernel/CVertex.h"

#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "geometry/SegmentTests.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/COctree.h"
#include "kernel/TopologyEnumerators.h"
#include "kernel/ValidityProtocol.h"
#include "model/IEntityContainer.h"

#include <cmath>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CVertex, CEntity, mfc::kSchemaVersionable | 0)
ORLEND_IMPLEMENT_POOLED(CVertex)

// The entity part (16 bytes), the position and the edge list with four inline entries;
// checked on 64-bit builds, where the layout is planned.
static_assert(sizeof(void*) != 8 || sizeof(CVertex) == 80, "a vertex takes 80 bytes");

// The copy starts with the same edge list as the original, but the edges are not told about it
// here, so their own end pointers are left as they were.
CVertex::CVertex(const CVertex& other)
    : CEntity(other), m_position(other.m_position), m_edges(other.m_edges)
{
    InvalidateFaceBounds();
}

// The entity part goes first in both directions, so reading must keep the same order as writing.
// The edge list is not stored here; a vertex read back gets its position from this method and no
// edges.
void CVertex::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWritePoint3d(archive, m_position);
    }
    else
    {
        mfc::ArchiveReadPoint3d(archive, m_position);
    }
}

CVertex::~CVertex()
{
    // Runs in the destructor body, while the position and edge list still exist.
    COctree::VertexDestroyed(this);
}

// Detaches the vertex from its edges before the base class erases it, so that no listed edge is
// left pointing at an erased vertex.
void CVertex::Erase()
{
    MarkChanged(true);
    for (CEdge* edge : m_edges)
    {
        if (edge != nullptr)
        {
            edge->DetachVertex(this);
        }
    }
    CEntity::Erase();
}

void CVertex::Transform(const geometry::CTransformation& transformation)
{
    MarkChanged(true);
    m_position = transformation * m_position;
    // Comes after the new position is stored, so bounds computed from now on use the moved point.
    InvalidateFaceBounds();
}

// The other entity must be a CVertex, since the cast is unchecked. Positions and edge lists change
// places, but the end pointers held by the edges are not touched here.
void CVertex::Swap(CEntity* other)
{
    CEntity::Swap(other);
    auto* vertex = static_cast<CVertex*>(other);
    std::swap(m_position, vertex->m_position);
    m_edges.Swap(vertex->m_edges);
}

// An explicitly set parent wins. Otherwise the parent is that of the first listed edge that has
// one, so the order of the list decides when the edges differ. The result is null for a vertex
// with neither.
CEntity* CVertex::GetParent() const
{
    if (CEntity* own = GetOwnParent())
    {
        return own;
    }
    for (CEdge* edge : m_edges)
    {
        if (edge != nullptr && edge->GetParent() != nullptr)
        {
            return edge->GetParent();
        }
    }
    return nullptr;
}

void CVertex::SetPosition(const geometry::CPoint3d& position)
{
    // Called before the write, while the old position is still in place; Transform keeps the same
    // order.
    MarkChanged(true);
    m_position = position;
    InvalidateFaceBounds();
}

void CVertex::InvalidateFaceBounds()
{
    // Faces are found through the edges, so without edges there is nothing to invalidate and no
    // enumerator is needed.
    if (m_edges.IsEmpty())
    {
        return;
    }
    CEnumFaceVertex faces(this);
    CFace* face = nullptr;
    while (faces.Next(face))
    {
        face->InvalidateBounds();
    }
}

CEdge* CVertex::FindEdgeTo(const CVertex* other) const
{
    for (CEdge* edge : m_edges)
    {
        if (edge != nullptr && edge->HasVertex(other))
        {
            return edge;
        }
    }
    return nullptr;
}

// Gives the first entry that differs from the given edge. The answer is unambiguous when two edges
// meet here; with more, it depends on list order.
CEdge* CVertex::GetOtherEdge(const CEdge* edge) const
{
    for (CEdge* listed : m_edges)
    {
        if (listed != edge)
        {
            return listed;
        }
    }
    return nullptr;
}

bool CVertex::IsEndOf(const CEdge* edge) const
{
    return edge != nullptr && edge->HasVertex(this);
}

// Returns false when the list is full, before anything has been changed or any curve split.
bool CVertex::AddEdge(CEdge* edge, bool splitCurve)
{
    if (m_edges.IsFull())
    {
        return false;
    }
    MarkChanged(true);
    CEdge* first = nullptr;
    CEdge* second = nullptr;
    // The split has to come before the append. IsCurveInterior wants exactly two edges with a
    // curve, and a new edge carrying its own curve would make three, leaving the shared curve
    // running through a junction.
    if (splitCurve && IsCurveInterior(first, second))
    {
        first->GetCurve()->SplitAtVertex(this, first, second);
    }
    return m_edges.Append(edge);
}

namespace
{

// The circles of two arc curves are one circle.
bool AreSameCircle(const CArcCurve* a, const CArcCurve* b)
{
    const geometry::CArc3d& first = a->GetArc();
    const geometry::CArc3d& second = b->GetArc();
    // The false argument accepts planes with opposite normals; RemoveEdge sorts out the
    // orientation afterwards.
    if (!first.GetPlane().IsEqual(second.GetPlane(), false, geometry::kLengthTolerance) ||
        !first.GetCenter().IsEqual(second.GetCenter(), geometry::kLengthTolerance))
    {
        return false;
    }
    // Two points a quarter turn apart on the first circle are projected by angle onto the second
    // and must land on themselves. This catches differing radii: with a common centre and radii 5
    // and 6, the points are 1 apart.
    for (const double angle : {0.0, geometry::kHalfPi})
    {
        const geometry::CPoint3d point = first.PointAt(angle);
        if (!second.PointAt(second.AngleOf(point)).IsEqual(point, geometry::kLengthTolerance))
        {
            return false;
        }
    }
    return true;
}

} // namespace

// Takes the edge out and, if asked, undoes what a split did: when two arcs of one circle now meet
// here with nothing else in the way, the second arc's edges move onto the first. Each early return
// after the removal leaves the curves as they are.
void CVertex::RemoveEdge(CEdge* edge, bool mergeArcs)
{
    MarkChanged(true);
    m_edges.Remove(edge);
    if (!mergeArcs)
    {
        return;
    }
    CEdge* firstEdge = nullptr;
    CArcCurve* arcs[2] = {nullptr, nullptr};
    int32_t counted = 0;
    for (CEdge* listed : m_edges)
    {
        CCurve* curve = listed != nullptr ? listed->GetCurve() : nullptr;
        if (curve == nullptr || curve->GetEntityType() != etArcCurve)
        {
            // An edge without an arc blocks the join unless it is soft, because a real edge ending
            // here still needs the arcs to be separate.
            if (listed == nullptr || !listed->IsSoft())
            {
                return;
            }
            continue;
        }
        if (curve->GetEdgeCount() != 0)
        {
            if (counted < 2)
            {
                arcs[counted] = static_cast<CArcCurve*>(curve);
                if (counted == 0)
                {
                    firstEdge = listed;
                }
            }
            // Counts past two although two arcs are stored, so that a third arc is noticed below
            // and stops the join.
            ++counted;
        }
    }
    if (counted != 2 || arcs[0] == arcs[1] || !AreSameCircle(arcs[0], arcs[1]))
    {
        return;
    }
    CArcCurve* first = arcs[0];
    CArcCurve* second = arcs[1];
    const bool sameOrientation = first->GetArc().GetPlane().IsEqual(
        second->GetArc().GetPlane(), true, geometry::kLengthTolerance);
    // The arcs must continue each other through this vertex. With equal normals, one ends where
    // the other starts: 0 to 90 degrees and 90 to 180 degrees meet at 90. If the second plane is
    // flipped, that arc runs from 180 back to 90, so both end here.
    bool joins = false;
    if (sameOrientation)
    {
        joins = (first->GetStartVertex() == this && second->GetEndVertex() == this) ||
                (first->GetEndVertex() == this && second->GetStartVertex() == this);
    }
    else
    {
        joins = (first->GetStartVertex() == this && second->GetStartVertex() == this) ||
                (first->GetEndVertex() == this && second->GetEndVertex() == this);
    }
    if (!joins)
    {
        return;
    }
    first->MarkChanged(true);
    second->MarkChanged(true);
    // The edges are collected into a separate list first, so the loop does not depend on the
    // second curve's own bookkeeping while edges leave it.
    std::vector<CEdge*> moved;
    second->GetEdges(moved);
    for (CEdge* edge2 : moved)
    {
        edge2->SetCurve(first);
        // One reference is given up for each edge moved away, the same pairing with SetCurve as in
        // DetachCurves.
        second->ReleaseEdgeRef();
    }
    // Last, because the first arc has to take in the edges just handed to it before its ends are
    // worked out again.
    first->RecomputeEnds(firstEdge);
}

// True when exactly two edges here have a curve and it is the same one. Edges without a curve are
// ignored. The outputs can be filled even when the result is false, so callers must test the
// result before using them.
bool CVertex::IsCurveInterior(CEdge*& first, CEdge*& second) const
{
    first = nullptr;
    second = nullptr;
    int32_t count = 0;
    for (CEdge* edge : m_edges)
    {
        if (edge == nullptr || edge->GetCurve() == nullptr)
        {
            continue;
        }
        if (count == 0)
        {
            first = edge;
        }
        else if (count == 1)
        {
            second = edge;
        }
        ++count;
    }
    return count == 2 && first->GetCurve() == second->GetCurve();
}

void CVertex::DetachCurves()
{
    for (int32_t i = 0; i < m_edges.GetCount(); ++i)
    {
        CEdge* edge = m_edges.GetAt(i);
        if (edge == nullptr)
        {
            continue;
        }
        // The curve is fetched before the edge's pointer is cleared, as it is still needed to
        // release the reference.
        if (CCurve* curve = edge->GetCurve())
        {
            edge->SetCurve(nullptr);
            curve->ReleaseEdgeRef();
        }
    }
}

// Allocated with new and not kept here, so it is the caller's to delete; the same holds for the
// loop and face enumerators below.
CEnumEdgeArray* CVertex::NewEdgeEnumerator() const
{
    return new CEnumEdgeArray(this);
}

CEnumLoopVertex* CVertex::NewLoopEnumerator() const
{
    return new CEnumLoopVertex(this);
}

CEnumFaceVertex* CVertex::NewFaceEnumerator() const
{
    return new CEnumFaceVertex(this);
}

int32_t CVertex::GetLoopCount() const
{
    return CEnumLoopVertex(this).GetCount();
}

int32_t CVertex::GetFaceCount() const
{
    return CEnumFaceVertex(this).GetCount();
}

// Returns the use belonging to the first listed edge that has one in the loop. When several edges
// here belong to the loop, list order picks which use is returned.
CEdgeUse* CVertex::FindEdgeUseInLoop(const CLoop* loop) const
{
    for (CEdge* edge : m_edges)
    {
        if (CEdgeUse* use = edge != nullptr ? edge->FindEdgeUseInLoop(loop) : nullptr)
        {
            return use;
        }
    }
    return nullptr;
}

CEdgeUse* CVertex::FindEdgeUseOnFace(const CFace* face) const
{
    for (CEdge* edge : m_edges)
    {
        if (CEdgeUse* use = edge != nullptr ? edge->FindEdgeUseOnFace(face) : nullptr)
        {
            return use;
        }
    }
    return nullptr;
}

bool CVertex::IsUsedByFace(const CFace* face) const
{
    return FindEdgeUseOnFace(face) != nullptr;
}

void CVertex::Merge(CVertex* other)
{
    // Vertices further apart than the length tolerance are left alone, and this vertex keeps its
    // own position, so moved edges shift by less than the tolerance.
    if (other == nullptr || other == this ||
        !m_position.IsEqual(other->m_position, geometry::kLengthTolerance))
    {
        return;
    }
    // Sent while the other vertex still exists; both paths below can erase it.
    NotifyBackReferences(other, kBackReferenceMerged, this);
    MarkChanged(true);
    if (other->m_edges.IsEmpty())
    {
        other->Erase();
        return;
    }
    // Moving the last edge erases the other vertex, so its count is read before each move.
    for (int32_t i = other->m_edges.GetCount() - 1; i >= 0; --i)
    {
        const bool last = i == 0;
        CEdge* edge = other->m_edges.GetAt(i);
        if (edge->GetStartVertex() == other)
        {
            edge->SetStartVertex(this, false);
        }
        else
        {
            edge->SetEndVertex(this, false);
        }
        if (last)
        {
            break;
        }
    }
}

// Removes a vertex that has no edges, or, when healing is asked for, one that merely interrupts a
// straight line between two edges.
bool CVertex::RemoveIfRedundant(CComponent* component, bool healCollinear)
{
    MarkChanged(true);
    if (m_edges.IsEmpty())
    {
        Erase();
        return true;
    }
    if (!healCollinear || m_edges.GetCount() != 2)
    {
        return false;
    }
    CEdge* first = m_edges.GetAt(0);
    CEdge* second = m_edges.GetAt(1);
    const CVertex* ends[2] = {first->GetOtherVertex(this), second->GetOtherVertex(this)};
    // Both edges need distinct far ends, as otherwise the merged edge would start and end at one
    // vertex. This vertex must also lie between them: with ends at (0,0,0) and (10,0,0), (4,0,0)
    // qualifies and (4,3,0) does not.
    if (ends[0] == nullptr || ends[1] == nullptr || ends[0] == this || ends[1] == this ||
        ends[0] == ends[1] ||
        !geometry::IsPointOnSegment(ends[0]->GetPosition(), ends[1]->GetPosition(), m_position,
                                    geometry::kLengthTolerance))
    {
        return false;
    }
    // The two edges continue each other: the first takes the second's far end, and this
    // vertex goes with the second.
    return first->MergeCollinear(second, this, component, false);
}

// Finds the one direction, perpendicular to the normal, that the edges leave along. Edges outside
// the plane are skipped. The result is false if none lies in the plane or if two are not parallel,
// and the output is then not written.
bool CVertex::GetEdgeDirectionInPlane(const geometry::CVector3d& normal,
                                      geometry::CVector3d* out) const
{
    bool found = false;
    geometry::CVector3d first;
    for (CEdge* edge : m_edges)
    {
        if (edge == nullptr)
        {
            continue;
        }
        geometry::CVector3d direction;
        CArcCurve* arc = edge->GetArcCurve();
        if (arc != nullptr && !arc->HasStraightEdgeFlag())
        {
            const geometry::CArc3d& circle = arc->GetArc();
            geometry::CUnitVector3d radial(circle.GetCenter(), m_position);
            // The tangent is the normal crossed with the radius. For centre (0,0,0), normal +z and
            // a vertex at (1,0,0) it is +y, the way the arc sets out from its start. At the arc's
            // end it is reversed, so that it too points from the vertex into the arc.
            direction = circle.GetNormal().Cross(radial);
            if (arc->GetEndVertex() == this)
            {
                direction.Reverse();
            }
        }
        else
        {
            CVertex* other = edge->GetOtherVertex(this);
            if (other == nullptr)
            {
                continue;
            }
            direction = geometry::CUnitVector3d(m_position, other->m_position);
        }
        // The normal is used as given, so its length scales this limit.
        if (std::fabs(direction.Dot(normal)) >= geometry::kLengthTolerance)
        {
            continue;
        }
        if (!found)
        {
            first = direction;
            found = true;
        }
        else if (!direction.IsParallelTo(first))
        {
            return false;
        }
    }
    if (found && out != nullptr)
    {
        *out = first;
    }
    return found;
}

// Drops null entries and keeps the rest in order, by building a new list and swapping it in.
void CVertex::CompactEdges()
{
    EdgeArray kept;
    for (CEdge* edge : m_edges)
    {
        if (edge != nullptr)
        {
            kept.Append(edge);
        }
    }
    m_edges.Swap(kept);
}

// Checks the parent, the position and then the edges, repairing where ReportFixed allows it for
// the mode. The kCheckSkipSome mode leaves just the test that each entry is a CEdge.
int32_t CVertex::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // The base class check is passed in as a callable. If a result comes back, the check
            // is over and that result stands.
            if (const auto ended =
                    BeginValidityCheck(*this, GetThisClass(), "CVertex", results,
                                       [&] { return CEntity::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            int32_t result = kValid;
            if (mode != kCheckSkipSome)
            {
                // A vertex gets its parent through its edges, so one set directly is reported.
                if (GetOwnParent() != nullptr)
                {
                    AppendLocalizedValidityMessage("The parent for %s is not NULL",
                                                   GetDescription(this).c_str());
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        SetEntityParent(this, nullptr);
                    }
                    else
                    {
                        result = kProblemsLeft;
                    }
                }
                if (!std::isfinite(m_position.x) || !std::isfinite(m_position.y) ||
                    !std::isfinite(m_position.z))
                {
                    AppendLocalizedValidityMessage("The position for %s is not valid",
                                                   GetDescription(this).c_str());
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        // A NaN or infinite coordinate cannot be recovered, so the whole point is
                        // replaced by a default one.
                        m_position = geometry::CPoint3d();
                    }
                    else
                    {
                        result = kProblemsLeft;
                    }
                }
            }
            bool emptied = false;
            bool marked = false;
            // Bad entries are nulled instead of removed, which keeps indexes steady for both loops
            // and the messages; CompactEdges closes the gaps at the end. MarkChanged runs once,
            // before the first entry goes.
            auto empty = [&](int32_t index)
            {
                if (!marked)
                {
                    MarkChanged(true);
                    marked = true;
                }
                m_edges.SetAt(index, nullptr);
                emptied = true;
            };
            for (int32_t i = 0; i < m_edges.GetCount(); ++i)
            {
                CEdge* edge = m_edges.GetAt(i);
                // Ends the check at once, since the later tests call methods of the edge.
                if (edge == nullptr || !edge->IsKindOf(CEdge::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("Edge %d attached to %s not a CEdge\n", i,
                                                   GetDescription(this).c_str());
                    if (results != nullptr)
                    {
                        (*results)[edge] = kNotFixable;
                    }
                    return RecordValidityResult(kNotFixable, results);
                }
                if (results != nullptr && mode != kCheckSkipSome && !edge->HasVertex(this))
                {
                    AppendLocalizedValidityMessage("%s references %s that does not use it",
                                                   GetDescription(this).c_str(),
                                                   GetDescription(edge).c_str());
                    if (ReportFixed(mode))
                    {
                        empty(i);
                    }
                    else
                    {
                        result = kProblemsLeft;
                    }
                }
            }
            if (mode != kCheckSkipSome)
            {
                for (int32_t i = 1; i < m_edges.GetCount(); ++i)
                {
                    CEdge* edge = m_edges.GetAt(i);
                    // A null here was left by the loop above, which returns on entries that were
                    // null to begin with.
                    if (edge == nullptr)
                    {
                        continue;
                    }
                    // Compares with earlier entries, so the first mention survives: in A, B, A the
                    // entry at index 2 matches index 0 and is emptied.
                    for (int32_t j = 0; j < i; ++j)
                    {
                        if (m_edges.GetAt(j) != edge)
                        {
                            continue;
                        }
                        AppendLocalizedValidityMessage("%s references %s more than once",
                                                       GetDescription(this).c_str(),
                                                       GetDescription(edge).c_str());
                        if (ReportFixed(mode))
                        {
                            empty(i);
                        }
                        else
                        {
                            result = kProblemsLeft;
                        }
                        break;
                    }
                }
            }
            if (emptied)
            {
                CompactEdges();
            }
            return FinishValidityCheck(*this, result, results);
        });
}

CVertex* ArchiveReadVertex(mfc::CArchive& archive)
{
    // The unchecked cast rests on the class passed to ReadObject, which names the kind of object
    // expected.
    return static_cast<CVertex*>(mfc::ReadObject(archive, CVertex::GetThisClass()));
}

// Returns 0 if coplanar, 1 for fewer than three vertices, 2 if the first three span no plane, and
// 3 if a later one lies off it. Entities of other types are skipped. The iterator is read from
// where it stands and is not rewound, and the plane is written just for 0.
int32_t TestVerticesCoplanar(IEntityIterator* vertices, geometry::CPlane3d* plane)
{
    geometry::CPoint3d points[3];
    int32_t count = 0;
    CEntity* entity = nullptr;
    while (count < 3 && vertices->Next(entity))
    {
        if (entity != nullptr && entity->GetEntityType() == etVertex)
        {
            points[count++] = static_cast<CVertex*>(entity)->GetPosition();
        }
    }
    if (count < 3)
    {
        return 1;
    }
    geometry::CPlane3d found(points[0], points[1], points[2]);
    // Points on one line, or coinciding, give a zero normal, against which no distance can be
    // measured.
    if (!found.GetNormal().IsNonZero())
    {
        return 2;
    }
    // Carries on with the fourth vertex. After (0,0,0), (1,0,0) and (0,1,0) the plane is z = 0,
    // and a vertex at (5,5,2) is 2 away from it.
    while (vertices->Next(entity))
    {
        if (entity != nullptr && entity->GetEntityType() == etVertex &&
            found.DistanceTo(static_cast<CVertex*>(entity)->GetPosition()) >=
                geometry::kLengthTolerance)
        {
            return 3;
        }
    }
    if (plane != nullptr)
    {
        *plane = found;
    }
    return 0;
}

} // namespace orlend::model
