/*
 * Keeps an edge in step with its neighbours: the two vertices that list it, the ring of edge uses
 * that ties it to loops and faces, and the curve it may belong to. Attaching, moving an end,
 * loading and erasing update both the edge's pointer and the vertex's list. The curve link sits in
 * a table shared by the edges and is written through StoreCurveLink, except in Swap, which
 * exchanges two entries. Face and loop queries walk the ring of uses and answer with the first
 * match. CheckValidity tests the same links and repairs some of them when its mode allows.
 */
#include "kernel/CEdge.h"

#include "components/CEntitySet.h"
#include "geometry/CPlane3d.h"
#include "geometry/CTransformation.h"
#include "geometry/SegmentTests.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CBackReferenceMap.h"
#include "kernel/CCurve.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/CurveLoadList.h"
#include "kernel/SideTable.h"
#include "kernel/TopologyEnumerators.h"
#include "kernel/ValidityProtocol.h"
#include "model/CVersionMap.h"

#include <set>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CEdge, CDrawingElement, mfc::kSchemaVersionable | 2)
ORLEND_IMPLEMENT_POOLED(CEdge)

// The drawing-element part (40 bytes), the line interface, three links and the small
// fields; checked on 64-bit builds, where the layout is planned.
static_assert(sizeof(void*) != 8 || sizeof(CEdge) == 80, "an edge takes 80 bytes");

namespace
{
// The curves of the edges that are on one (see CEdge::m_curveAside). Never destroyed: edges
// may outlive static destruction.
SideTable<CCurve>& EdgeCurves()
{
    static auto* curves = new SideTable<CCurve>;
    return *curves;
}
} // namespace

CEdge::CEdge(CVertex* start, CVertex* end, bool splitCurve) : m_start(start), m_end(end)
{
    // Both ends are already set here, so each AddEdge receives an edge that knows its two
    // vertices.
    AttachToVertices(splitCurve);
}

CEdge::CEdge(const CEdge& other)
    : CDrawingElement(other), ILineProvider(other), m_start(other.m_start), m_end(other.m_end),
      m_firstUse(other.m_firstUse), m_curveOrientation(other.m_curveOrientation)
{
    // The table is keyed by the edge's address, so the copy needs an entry of its own; its
    // m_curveAside is still false at this point. The curve's edge count is not raised for the
    // copy, unlike in SetCurve.
    StoreCurveLink(other.GetCurve());
}

CEdge::~CEdge()
{
    // Takes the entry out of the table with the edge. Left behind, it would stay there under an
    // address that another edge can take later.
    StoreCurveLink(nullptr);
}

CCurve* CEdge::FindAsideCurve() const
{
    return EdgeCurves().Find(this);
}

// The table entry and m_curveAside change together here, because GetCurve looks in the table only
// when the flag is set. A new way of writing the link has to update both.
void CEdge::StoreCurveLink(CCurve* curve)
{
    // Clearing a link that does not exist leaves the table alone, so destroying an edge that is on
    // no curve costs no table access.
    if (curve == nullptr && !m_curveAside)
    {
        return;
    }
    EdgeCurves().Store(this, curve);
    m_curveAside = curve != nullptr;
}

bool CEdge::AttachToVertices(bool splitCurve)
{
    bool attached = true;
    if (m_start != nullptr)
    {
        attached = m_start->AddEdge(this, splitCurve) && attached;
    }
    if (m_end != nullptr)
    {
        // AddEdge stands to the left of && so that it runs even when the start vertex refused the
        // edge. A refusal at the start and a success at the end thus give false, with the edge
        // listed at its end vertex; Serialize relies on DetachFromVertices to undo such a half
        // attachment.
        attached = m_end->AddEdge(this, splitCurve) && attached;
    }
    return attached;
}

void CEdge::Serialize(mfc::CArchive& archive)
{
    CDrawingElement::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::WriteObject(archive, m_start);
        mfc::WriteObject(archive, m_end);
        mfc::WriteObject(archive, GetCurve());
        return;
    }
    // The order start, end, curve must match the storing branch above, since the archive holds the
    // three references one after another.
    m_start = ArchiveReadVertex(archive);
    m_end = ArchiveReadVertex(archive);
    const uint32_t version = GetLoadedSchema(GetThisClass());
    // Drops any link the edge had, so that a version without a curve reference leaves it on no
    // curve.
    StoreCurveLink(nullptr);
    if (version == 1 || version == 2)
    {
        CCurve* curve = static_cast<CCurve*>(mfc::ReadObject(archive, CCurve::GetThisClass()));
        // The link is made without AddEdgeRef or a notification, unlike in SetCurve; the pair is
        // entered in the curve load list instead.
        StoreCurveLink(curve);
        if (curve != nullptr)
        {
            CurveLoadList::Add(curve, this);
            // A failed read that frees this edge must not leave it in the curve's entry.
            archive.UndoOnFailedRead(
                [](mfc::CObject* object)
                {
                    auto* edge = static_cast<CEdge*>(object);
                    CurveLoadList::Remove(edge, edge->GetCurve());
                },
                this);
        }
    }
    // The orientation is not in the archive. 0 makes GetCurveOrientation ask the curve again on
    // first use.
    m_curveOrientation = 0;
    // A vertex holds at most 65535 edges; one more would wrap its 16-bit count.
    if (!AttachToVertices(false))
    {
        // The vertices that did take the edge must not keep it: the archive frees it.
        DetachFromVertices();
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName());
    }
    // The vertices may have been read before this edge; they must not keep it when a failed
    // read frees it.
    archive.UndoOnFailedRead(
        [](mfc::CObject* object) { static_cast<CEdge*>(object)->DetachFromVertices(); }, this);
}

// Used to undo a load, so it passes false and asks for no arc merging at the vertices. The edge's
// own m_start and m_end keep their values, and a vertex that is both start and end is told twice,
// once per end.
void CEdge::DetachFromVertices()
{
    for (CVertex* vertex : {m_start, m_end})
    {
        if (vertex != nullptr)
        {
            vertex->RemoveEdge(this, false);
        }
    }
}

void CEdge::Erase()
{
    MarkChanged(true);
    // This must come before the ends are cleared: DetachCurve finds the curve's other edges by way
    // of m_start and m_end. The whole curve is dissolved, so its other edges stay in the model as
    // plain edges.
    if (GetCurve() != nullptr)
    {
        DetachCurve();
    }
    for (CVertex** end : {&m_start, &m_end})
    {
        CVertex* vertex = *end;
        if (vertex == nullptr)
        {
            continue;
        }
        vertex->RemoveEdge(this, true);
        if (m_start == m_end)
        {
            // An edge whose ends are one vertex (left by merging its two vertices) is listed
            // there once per end: no entry may outlive the edge.
            vertex->RemoveEdge(this, false);
        }
        // A vertex does not outlive its last edge. Erasing a lone edge erases both its vertices,
        // while erasing one side of a triangle leaves each vertex with one other edge, and both
        // stay.
        if (!vertex->HasEdges())
        {
            vertex->Erase();
        }
        MarkChanged(true);
        // The start and end may be one vertex in a damaged model; it is erased once.
        if (m_start == vertex)
        {
            m_start = nullptr;
        }
        if (m_end == vertex)
        {
            m_end = nullptr;
        }
    }
    EraseEdgeUses();
    CDrawingElement::Erase();
}

// A false answer from the base ends the walk before the vertices and the curve are visited. The
// uses and faces along the edge are not followed, and the answers of the vertices and the curve do
// not affect the result.
bool CEdge::CollectDependents(CEntitySet& set)
{
    if (!CEntity::CollectDependents(set))
    {
        return false;
    }
    for (CEntity* dependent : {static_cast<CEntity*>(m_start), static_cast<CEntity*>(m_end),
                               static_cast<CEntity*>(GetCurve())})
    {
        if (dependent != nullptr)
        {
            dependent->CollectDependents(set);
        }
    }
    return true;
}

void CEdge::Transform(const geometry::CTransformation& /*transformation*/)
{
    CEnumFaceEdge faces(this);
    CFace* face = nullptr;
    while (faces.Next(face))
    {
        if (face != nullptr)
        {
            face->InvalidateBounds();
        }
    }
}

void CEdge::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    auto* edge = static_cast<CEdge*>(other);
    std::swap(m_start, edge->m_start);
    std::swap(m_end, edge->m_end);
    std::swap(m_firstUse, edge->m_firstUse);
    // Table entries are keyed by address and do not travel with the swapped members. If this edge
    // is on a curve and the other is not, Exchange moves the entry to the other edge and the
    // swapped flags follow it; if neither is on a curve, the table is not touched.
    if (m_curveAside || edge->m_curveAside)
    {
        EdgeCurves().Exchange(this, edge);
        std::swap(m_curveAside, edge->m_curveAside);
    }
    std::swap(m_curveOrientation, edge->m_curveOrientation);
}

void CEdge::GetTransformedBounds(const geometry::CTransformation& transformation,
                                 geometry::CBoundingBox3d& box) const
{
    // A missing end adds nothing, so an edge without vertices leaves the box as it was.
    for (const CVertex* vertex : {m_start, m_end})
    {
        if (vertex != nullptr)
        {
            box.Add(transformation * vertex->GetPosition());
        }
    }
}

void CEdge::GetBounds(geometry::CBoundingBox3d& box) const
{
    for (const CVertex* vertex : {m_start, m_end})
    {
        if (vertex != nullptr)
        {
            box.Add(vertex->GetPosition());
        }
    }
}

geometry::CLine3d CEdge::GetLine() const
{
    if (m_start == nullptr || m_end == nullptr)
    {
        return geometry::CLine3d(geometry::CPoint3d(), geometry::CUnitVector3d(0.0, 0.0, 1.0));
    }
    return geometry::CLine3d(m_start->GetPosition(), m_end->GetPosition());
}

geometry::CPoint3d CEdge::GetStartPosition() const
{
    return m_start != nullptr ? m_start->GetPosition() : geometry::CPoint3d();
}

geometry::CPoint3d CEdge::GetEndPosition() const
{
    return m_end != nullptr ? m_end->GetPosition() : geometry::CPoint3d();
}

// For two edges that join the same two vertices the answer is this edge's start vertex, since that
// end is tried first.
CVertex* CEdge::GetCommonVertex(const CEdge* other) const
{
    if (other->HasVertex(m_start))
    {
        return m_start;
    }
    if (other->HasVertex(m_end))
    {
        return m_end;
    }
    return nullptr;
}

namespace
{

// Detaches the edge from the vertex at one end and attaches it to another.
bool MoveEnd(CEdge* edge, CVertex*& end, CVertex* vertex, bool splitCurve)
{
    // Without this test, moving an end to the vertex it already has would detach the edge first,
    // and a vertex with no other edge would be erased below before the edge could be attached to
    // it again.
    if (vertex == end)
    {
        return true;
    }
    edge->MarkChanged(true);
    if (CVertex* old = end)
    {
        old->RemoveEdge(edge, true);
        // The end is redirected before the old vertex may be erased, because a vertex's erasure
        // nulls the edge ends that still equal it (DetachVertex).
        end = vertex;
        if (!old->HasEdges())
        {
            old->Erase();
        }
    }
    end = vertex;
    // A null vertex is accepted and leaves the end open, with the answer true. When the new vertex
    // refuses the edge, the end is nulled so that the edge does not point to a vertex that does
    // not list it; the old vertex is not put back and may already be erased.
    if (vertex != nullptr && !vertex->AddEdge(edge, splitCurve))
    {
        end = nullptr;
        return false;
    }
    return true;
}

} // namespace

bool CEdge::SetStartVertex(CVertex* vertex, bool splitCurve)
{
    return MoveEnd(this, m_start, vertex, splitCurve);
}

bool CEdge::SetEndVertex(CVertex* vertex, bool splitCurve)
{
    return MoveEnd(this, m_end, vertex, splitCurve);
}

// Moves one end per call: if both ends are the old vertex, the start moves and the end stays.
// False means either that the old vertex is not an end of this edge or that the new vertex refused
// the edge.
bool CEdge::ReplaceVertex(CVertex* oldVertex, CVertex* newVertex)
{
    if (oldVertex == m_start)
    {
        return SetStartVertex(newVertex, true);
    }
    if (oldVertex == m_end)
    {
        return SetEndVertex(newVertex, true);
    }
    return false;
}

void CEdge::DetachVertex(const CVertex* vertex)
{
    if (m_start == vertex)
    {
        m_start = nullptr;
    }
    if (m_end == vertex)
    {
        m_end = nullptr;
    }
}

double CEdge::GetLength() const
{
    if (m_start == nullptr || m_end == nullptr)
    {
        return 0.0;
    }
    return m_start->GetPosition().Distance(m_end->GetPosition());
}

// A missing vertex counts as the origin, so an edge with only an end vertex at (4, 0, 0) has its
// midpoint at (2, 0, 0).
geometry::CPoint3d CEdge::GetMidpoint() const
{
    const geometry::CPoint3d a = GetStartPosition();
    const geometry::CPoint3d b = GetEndPosition();
    return geometry::CPoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

bool CEdge::IsPointOnEdge(const geometry::CPoint3d& point) const
{
    return geometry::IsPointOnSegment(GetStartPosition(), GetEndPosition(), point,
                                      geometry::kLengthTolerance);
}

void CEdge::SetFirstEdgeUse(CEdgeUse* use)
{
    MarkChanged(true);
    m_firstUse = use;
}

int32_t CEdge::GetUseCount() const
{
    int32_t count = 0;
    CEnumEdgeUseEdge uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        ++count;
    }
    return count;
}

CEdgeUse* CEdge::FindEdgeUseInLoop(const CLoop* loop) const
{
    CEnumEdgeUseEdge uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        if (use->GetLoop() == loop)
        {
            return use;
        }
    }
    return nullptr;
}

// Answers the first use in ring order, even if the edge runs along the face more than once. A null
// face matches a use that has no face, so callers that mean a real face test for null first, as
// FindCommonFace does.
CEdgeUse* CEdge::FindEdgeUseOnFace(const CFace* face) const
{
    CEnumEdgeUseEdge uses(this);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        if (use->GetFace() == face)
        {
            return use;
        }
    }
    return nullptr;
}

CLoop* CEdge::FindLoopOnFace(const CFace* face) const
{
    CEdgeUse* use = FindEdgeUseOnFace(face);
    return use != nullptr ? use->GetLoop() : nullptr;
}

bool CEdge::IsFirstFace(const CFace* face) const
{
    return m_firstUse != nullptr && m_firstUse->GetFace() == face;
}

CFace* CEdge::FindCommonFace(const CEdge* other) const
{
    CEnumFaceEdge faces(this);
    CFace* face = nullptr;
    while (faces.Next(face))
    {
        // The null test matters: IsUsedByFace(nullptr) would be true for an edge with a use that
        // has no face.
        if (face != nullptr && other->IsUsedByFace(face))
        {
            return face;
        }
    }
    return nullptr;
}

namespace
{

// Tries one plane through the outer loop vertices of both faces. The vertices of a shared edge are
// collected twice, so two triangles along one edge give 6 points, 4 of them distinct. Both outer
// loops must exist; the caller tests that.
bool CanFitCommonPlane(const CFace* a, const CFace* b)
{
    std::vector<geometry::CPoint3d> points;
    for (const CFace* face : {a, b})
    {
        CEnumVertexLoop vertices(face->GetOuterLoop());
        CVertex* vertex = nullptr;
        while (vertices.Next(vertex))
        {
            points.push_back(vertex->GetPosition());
        }
    }
    if (points.size() <= 2)
    {
        return false;
    }
    geometry::CPlane3d plane;
    return plane.FitToPoints(static_cast<int>(points.size()), points.data());
}

} // namespace

// Looks at every pair of uses and stops at the first pair that settles the answer: either two
// different faces in one plane, or two opposite uses within one loop, which give the same face
// twice. face1 and face2 are untouched when the answer is false.
bool CEdge::FindCoplanarFaces(CFace*& face1, CFace*& face2, bool sameOrientation) const
{
    std::vector<CEdgeUse*> uses;
    CEnumEdgeUseEdge walk(this);
    CEdgeUse* use = nullptr;
    while (walk.NextEdgeUse(use))
    {
        uses.push_back(use);
    }
    if (uses.size() < 2)
    {
        return false;
    }
    for (size_t i = 0; i < uses.size(); ++i)
    {
        for (size_t j = i + 1; j < uses.size(); ++j)
        {
            CEdgeUse* u = uses[i];
            CEdgeUse* w = uses[j];
            CFace* fu = u->GetFace();
            CFace* fw = w->GetFace();
            // The cheap tests come first, so that the plane is fitted just for pairs of different
            // faces whose normals are already parallel.
            if (fu != nullptr && fw != nullptr && fu != fw &&
                fu->GetNormal().IsParallelTo(fw->GetNormal()) && fu->GetOuterLoop() != nullptr &&
                fw->GetOuterLoop() != nullptr && CanFitCommonPlane(fu, fw))
            {
                if (sameOrientation)
                {
                    // Two faces are oriented alike when equal normals go with opposite directions
                    // along the edge, or opposite normals with the same direction. With a dot
                    // product of 1 and both uses unreversed, sameWay is true and opposite is
                    // false, so the pair does not match. That ends the whole search, not just this
                    // pair.
                    const bool sameWay = fu->GetNormal().Dot(fw->GetNormal()) > 0.0;
                    const bool opposite = u->IsReversed() != w->IsReversed();
                    if (sameWay != opposite)
                    {
                        return false;
                    }
                }
                // If the edge lies on the outer loop of one face and on an inner loop of the
                // other, face1 is the face with the inner loop and face2 the one with the outer
                // loop, whatever the ring order. Two outer loops keep the ring order, and two
                // inner loops give false.
                const bool uOuter = u->GetLoop()->IsOuter();
                const bool wOuter = w->GetLoop()->IsOuter();
                if (uOuter && !wOuter)
                {
                    face1 = fw;
                    face2 = fu;
                }
                else if (!uOuter && !wOuter)
                {
                    return false;
                }
                else
                {
                    face1 = fu;
                    face2 = fw;
                }
                return true;
            }
            // The loop runs along the edge once each way, so the same face lies on both sides of
            // it. The pair fails the test above because fu and fw are one face.
            if (u->GetLoop() != nullptr && u->GetLoop() == w->GetLoop() &&
                u->IsReversed() != w->IsReversed())
            {
                face1 = fu;
                face2 = fu;
                return true;
            }
        }
    }
    return false;
}

int32_t CEdge::CountUsesInPlane(const geometry::CPlane3d& plane) const
{
    if (m_firstUse == nullptr)
    {
        return 0;
    }
    // The first use is counted without comparing its face, and the extra NextEdgeUse below steps
    // over it. With three uses of which only the third has its face in the plane, the result is 2.
    int32_t count = 1;
    CEnumEdgeUseEdge uses(this);
    CEdgeUse* use = nullptr;
    uses.NextEdgeUse(use);
    while (uses.NextEdgeUse(use))
    {
        const CFace* face = use->GetFace();
        if (face != nullptr && face->GetPlane().IsEqual(plane, false, geometry::kLengthTolerance))
        {
            ++count;
        }
    }
    return count;
}

void CEdge::EraseEdgeUses()
{
    MarkChanged(true);
    // Each erasure unlinks the use, which makes its partner the first use (or none).
    while (m_firstUse != nullptr)
    {
        CEdgeUse* use = m_firstUse;
        use->Erase();
        // If the erasure did not unlink the use, clearing the field here keeps the loop from
        // erasing the same use again without end.
        if (m_firstUse == use)
        {
            m_firstUse = nullptr;
        }
    }
}

CEnumEdgeUseEdge* CEdge::NewEdgeUseEnumerator() const
{
    return new CEnumEdgeUseEdge(this);
}

CEnumLoopEdge* CEdge::NewLoopEnumerator() const
{
    return new CEnumLoopEdge(this);
}

CEnumFaceEdge* CEdge::NewFaceEnumerator() const
{
    return new CEnumFaceEdge(this);
}

void CEdge::SetSoftAndSmooth(bool soft, bool smooth)
{
    SetFlagBit3(soft);
    SetSmooth(smooth);
}

void CEdge::SetCurve(CCurve* curve)
{
    MarkChanged(true);
    // Sent before the link changes, so GetCurve still answers the old curve while the back
    // references are being told about the new one.
    NotifyBackReferences(this, kBackReferenceCurveChanged, curve);
    StoreCurveLink(curve);
    m_curveOrientation = 0;
    if (curve != nullptr)
    {
        // The count goes up on each call with a curve, even if it is the one the edge already had.
        curve->AddEdgeRef();
        SetEntityParent(curve, GetParent());
    }
}

int32_t CEdge::GetCurveOrientation()
{
    // Works the direction out once and keeps it. An answer of 0 is not remembered as known, so the
    // curve is asked again at the next call; SetCurve and DetachCurve reset the field, since the
    // direction holds for one curve.
    if (m_curveOrientation == 0 && GetCurve() != nullptr)
    {
        m_curveOrientation = GetCurve()->ComputeEdgeDirection(this);
    }
    return m_curveOrientation;
}

CArcCurve* CEdge::GetArcCurve() const
{
    return IsCircularArcCurve(GetCurve()) ? static_cast<CArcCurve*>(GetCurve()) : nullptr;
}

void CEdge::DetachCurve()
{
    CCurve* curve = GetCurve();
    if (curve == nullptr)
    {
        return;
    }
    curve->MarkChanged(true);
    // Both searches can reach the same edge. The set keeps it once, so that it is notified once
    // and gives back one count.
    std::set<CEdge*> edges;
    curve->CollectEdgesAt(m_start, edges);
    curve->CollectEdgesAt(m_end, edges);
    edges.insert(this);
    // The curve erases itself with its last count, so nothing reads it after that.
    for (CEdge* edge : edges)
    {
        edge->MarkChanged(true);
        NotifyBackReferences(edge, kBackReferenceCurveChanged, nullptr);
        edge->StoreCurveLink(nullptr);
        edge->m_curveOrientation = 0;
        // The count is read before the release, because after the last one there is no curve left
        // to ask. With three edges it reads 3, 2 and 1; at 1 the local pointer is nulled after the
        // release. An edge that comes after the count has run out still loses its link and
        // orientation.
        if (curve != nullptr && curve->GetEdgeCount() > 0)
        {
            const bool last = curve->GetEdgeCount() == 1;
            curve->ReleaseEdgeRef();
            if (last)
            {
                curve = nullptr;
            }
        }
    }
}

int32_t CEdge::GetCurveEdges(std::vector<CEdge*>& edges) const
{
    edges.clear();
    return GetCurve() != nullptr ? GetCurve()->GetEdges(edges) : 0;
}

// An end is free when this edge is the only one at its vertex. An edge on a curve has no free end
// in this sense, even at the tip of an open curve.
bool CEdge::HasFreeEnd() const
{
    return GetCurve() == nullptr &&
           (CVertex::GetEdgeCount(m_start) == 1 || CVertex::GetEdgeCount(m_end) == 1);
}

// Goes from the links everything else depends on to the optional ones: the two vertices, then the
// geometry and the curve, then the ring of uses. kMustErase and kNotFixable end the check at once,
// while kProblemsLeft is remembered and the check goes on to report what else is wrong.
int32_t CEdge::CheckValidity(int32_t mode, ValidityResultMap* results)
{
    return GuardValidityCheck(
        *this, results,
        [&]() -> int32_t
        {
            // A value here means that the outcome is already settled and the edge's own tests are
            // skipped.
            if (const auto ended = BeginValidityCheck(
                    *this, GetThisClass(), "CEdge", results,
                    [&] { return CDrawingElement::CheckValidity(mode, results); }))
            {
                return *ended;
            }
            if (m_start == nullptr || m_end == nullptr)
            {
                AppendLocalizedValidityMessage("One of the vertices for %s is NULL.\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kMustErase, results);
            }
            if (!m_start->IsKindOf(CVertex::GetThisClass()))
            {
                AppendLocalizedValidityMessage("The start vertex for %s is not a CVertex\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kNotFixable, results);
            }
            if (!m_end->IsKindOf(CVertex::GetThisClass()))
            {
                AppendLocalizedValidityMessage("The end vertex for %s is not a CVertex\n",
                                               GetDescription(this).c_str());
                return RecordValidityResult(kNotFixable, results);
            }
            int32_t result = kValid;
            // Merges a neighbour's result into this one. True tells the caller to stop and record
            // the neighbour's result as the edge's own; kProblemsLeft only lowers the final
            // result. Any other value leaves it as it is.
            auto fold = [&](int32_t child)
            {
                if (child == kMustErase || child == kNotFixable)
                {
                    return true;
                }
                if (child == kProblemsLeft)
                {
                    result = kProblemsLeft;
                }
                return false;
            };
            // The vertices, the curve and the uses are checked in turn only when there is a
            // results map; without one the edge tests just its own links to them.
            if (results != nullptr)
            {
                for (CVertex* vertex : {m_start, m_end})
                {
                    const int32_t child = vertex->CheckValidity(mode, results);
                    if (fold(child))
                    {
                        return RecordValidityResult(child, results);
                    }
                }
            }
            if (mode != kCheckSkipSome)
            {
                // An edge without length cannot be repaired here: the same vertex at both ends, or
                // two vertices within the length tolerance, makes it one to erase.
                if (m_start == m_end || m_start->GetPosition().IsEqual(m_end->GetPosition(),
                                                                       geometry::kLengthTolerance))
                {
                    AppendLocalizedValidityMessage(
                        "The start and end vertices are identical for %s\n",
                        GetDescription(this).c_str());
                    return RecordValidityResult(kMustErase, results);
                }
                for (CVertex* vertex : {m_start, m_end})
                {
                    // The link has to hold in both directions. The repair adds the edge to the
                    // vertex's list, without splitting a curve there.
                    if (vertex->HasEdge(this))
                    {
                        continue;
                    }
                    AppendLocalizedValidityMessage("%s is not referenced by %s",
                                                   GetDescription(this).c_str(),
                                                   GetDescription(vertex).c_str());
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        vertex->AddEdge(this, false);
                    }
                    else
                    {
                        result = kProblemsLeft;
                    }
                }
                if (GetCurve() != nullptr && !GetCurve()->IsKindOf(CCurve::GetThisClass()))
                {
                    AppendLocalizedValidityMessage("The curve pointer for %s is not valid",
                                                   GetDescription(this).c_str());
                    if (ReportFixed(mode))
                    {
                        MarkChanged(true);
                        // The link is dropped directly and not through DetachCurve, which would
                        // call curve methods on an object that has just failed the test for being
                        // a curve.
                        StoreCurveLink(nullptr);
                        m_curveOrientation = 0;
                    }
                    else
                    {
                        result = kProblemsLeft;
                    }
                }
                else if (GetCurve() != nullptr && results != nullptr)
                {
                    // The curve gets no results map, so its check does not enter anything in this
                    // one.
                    const int32_t child = GetCurve()->CheckValidity(mode, nullptr);
                    if (fold(child))
                    {
                        return RecordValidityResult(child, results);
                    }
                }
                // Merging duplicate edges is the edge-merging code's repair; here they are
                // reported.
                for (int32_t i = m_start->GetEdgeCount() - 1; i >= 0; --i)
                {
                    CEdge* other = m_start->GetEdgeAt(i);
                    if (other != nullptr && other != this &&
                        other->GetOtherVertex(m_start) == m_end)
                    {
                        AppendLocalizedValidityMessage("%s and %s connect the same 2 vertices",
                                                       GetDescription(this).c_str(),
                                                       GetDescription(other).c_str());
                        AppendLocalizedValidityMessage("\n");
                        result = kProblemsLeft;
                    }
                }
            }
            if (m_firstUse != nullptr)
            {
                // Bounded by the ring's own size limit, so a ring that never returns ends too.
                const int32_t limit = CLoop::kMinStepLimit;
                CEdgeUse* use = m_firstUse;
                int32_t steps = 0;
                // The body runs before the comparison with m_firstUse, so a ring of one use that
                // is its own partner is checked once. A null partner is reported on the next pass
                // as not being an edge use.
                do
                {
                    if (use == nullptr || !use->IsKindOf(CEdgeUse::GetThisClass()))
                    {
                        AppendLocalizedValidityMessage("An edge use for %s is not a CEdgeUse\n",
                                                       GetDescription(this).c_str());
                        if (results != nullptr)
                        {
                            (*results)[use] = kNotFixable;
                        }
                        return RecordValidityResult(kNotFixable, results);
                    }
                    if (results != nullptr)
                    {
                        const int32_t child = use->CheckValidity(mode, results);
                        if (fold(child))
                        {
                            (*results)[use] = child;
                            return RecordValidityResult(child, results);
                        }
                    }
                    // A use in this ring that names another edge condemns both: the use and this
                    // edge are recorded as kMustErase.
                    if (use->GetEdge() != this)
                    {
                        AppendLocalizedValidityMessage("The edge use (%s) for %s is not valid\n",
                                                       GetDescription(use).c_str(),
                                                       GetDescription(this).c_str());
                        if (results != nullptr)
                        {
                            (*results)[use] = kMustErase;
                        }
                        return RecordValidityResult(kMustErase, results);
                    }
                    use = use->GetPartner();
                } while (use != m_firstUse && ++steps <= limit);
            }
            return FinishValidityCheck(*this, result, results);
        });
}

CEdge* ArchiveReadEdge(mfc::CArchive& archive)
{
    return static_cast<CEdge*>(mfc::ReadObject(archive, CEdge::GetThisClass()));
}

// The edge must not be null here, as its positions are read at once. The segment keeps copies of
// them, which do not follow later moves of the vertices until Refresh is called.
CEdgeSegment::CEdgeSegment(const CEdge* edge, const geometry::CTransformation* transformation)
    : m_start(edge->GetStartPosition()), m_end(edge->GetEndPosition()), m_edge(edge)
{
    if (transformation != nullptr)
    {
        m_start = *transformation * m_start;
        m_end = *transformation * m_end;
    }
}

void CEdgeSegment::Refresh()
{
    // Reads the edge's own positions again. The transformation given to the constructor is not
    // kept, so the refreshed ends are untransformed. A default-made segment has no edge and keeps
    // its points.
    if (m_edge != nullptr)
    {
        m_start = m_edge->GetStartPosition();
        m_end = m_edge->GetEndPosition();
    }
}

geometry::CBoundingBox3d CEdgeSegment::GetBoundingBox() const
{
    geometry::CBoundingBox3d box;
    box.Add(m_start);
    box.Add(m_end);
    return box;
}

} // namespace orlend::model
