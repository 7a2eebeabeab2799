/*
 * Finds the faces that an edge closes with the edges around it, and makes new faces, splits
 * existing ones or joins loops. FindFacesFromEdge first tries a chain lying across one face
 * (TryChain) and otherwise traces closed paths in the planes that the edge spans with its
 * surroundings. FollowPath drives a trace: Trace runs to the next branch, ChooseNextEdge picks the
 * way on, and CloseLoop judges the finished path and turns it into a face. These methods share the
 * path, the turn sum and the use counts, so ResetTrace has to come before a new trace.
 * ResolveNesting finally sorts out which face is a hole of which.
 */
#include "operations/CFaceFinder.h"

#include "components/CComponent.h"
#include "geometry/CUnitVector3d.h"
#include "geometry/SegmentTests.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/IEntityContainer.h"
#include "operations/CFaceOutline2d.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace orlend::model
{

using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CUnitVector3d;
using geometry::CVector3d;
using geometry::kLengthTolerance;
using geometry::kLengthToleranceSquared;

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kTieTolerance = 1e-10;

bool SamePlane(const CPlane3d& a, const CPlane3d& b)
{
    return a.IsEqual(b, false, kLengthTolerance);
}

// The signed turn from one direction to the next about the normal.
double SignedTurn(const CVector3d& into, const CVector3d& out, const CVector3d& normal)
{
    const CUnitVector3d u(into);
    const double angle = u.AngleBetween(CUnitVector3d(out));
    // The cross product gives the sign: with the normal along +z, turning from +x to +y is +pi/2
    // and from +x to -y is -pi/2. An exact reversal has a zero cross product and stays +pi.
    return into.Cross(out).Dot(normal) < 0.0 ? -angle : angle;
}

CUndoManager* CurrentUndoManager()
{
    CTarvioModel* model = GetCurrentModel();
    return model != nullptr ? model->GetUndoManager() : nullptr;
}

// The faces beside the face's outer loop, each once, in the order first met.
struct Neighbour
{
    CFace* face;
    // This use belongs to the given face and partner to the neighbour, both on the same edge, so
    // their direction flags can be compared.
    CEdgeUse* use;
    CEdgeUse* partner;
    bool coplanar;
};

std::vector<Neighbour> FindNeighbours(CFace* face)
{
    std::vector<Neighbour> neighbours;
    CLoop* outer = face->GetOuterLoop();
    if (outer == nullptr)
    {
        return neighbours;
    }
    CEnumEdgeUseLoop uses(outer);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        CEnumEdgeUsePartners partners(use);
        CEdgeUse* partner = nullptr;
        while (partners.NextEdgeUse(partner))
        {
            CFace* other = partner->GetFace();
            // A face met over several edges keeps the pair of uses from the first one, and
            // OrientNewFace judges it by that edge alone.
            const bool known = std::any_of(neighbours.begin(), neighbours.end(),
                                           [other](const Neighbour& n) { return n.face == other; });
            if (other != nullptr && other != face && !known)
            {
                neighbours.push_back(
                    {other, use, partner, SamePlane(other->GetPlane(), face->GetPlane())});
            }
        }
    }
    return neighbours;
}

bool SharesEdge(CFace* a, CFace* b)
{
    return a->FindSharedEdge(b) != nullptr;
}

// Whether every edge of the outer loop of a is used by b too (a fills a hole of b).
bool IsHoleOf(CFace* a, CFace* b)
{
    CLoop* outer = a->GetOuterLoop();
    if (outer == nullptr || b->GetLoopCount() < 2)
    {
        return false;
    }
    CEnumEdgeUseLoop uses(outer);
    CEdgeUse* use = nullptr;
    while (uses.NextEdgeUse(use))
    {
        if (!use->GetEdge()->IsUsedByFace(b))
        {
            return false;
        }
    }
    return true;
}

} // namespace

CFaceFinder::CFaceFinder(CComponent* component) : m_component(component) {}

// With a context, nesting searches the caller's enumerator, the root component is not used as a
// fallback, and new faces keep their spikes. The destructor does not delete the enumerator, so the
// caller must keep it alive while the finder works.
CFaceFinder::CFaceFinder(IEntityIterator* context) : m_context(context) {}

CFaceFinder::~CFaceFinder()
{
    // A search that ran to its end has already unregistered and cleared this pointer; the check
    // covers one that was left midway.
    if (m_listeningTo != nullptr)
    {
        m_listeningTo->RemoveDBListener(this);
    }
}

// Splitting, merging or erasing during a search can remove the very edge being searched from.
// Clearing the pointer is the signal on which FindFacesFromEdge and SearchPlanes stop.
void CFaceFinder::OnEntityErased(CEntity* entity)
{
    if (entity == m_edge)
    {
        m_edge = nullptr;
    }
}

CFace* CFaceFinder::GetCreatedFace(int32_t index) const
{
    return index >= 0 && index < GetCreatedFaceCount() ? m_createdFaces[static_cast<size_t>(index)]
                                                       : nullptr;
}

CComponent* CFaceFinder::GetComponent() const
{
    if (m_component != nullptr || m_context != nullptr)
    {
        return m_component;
    }
    CTarvioModel* model = GetCurrentModel();
    return model != nullptr ? model->GetRootComponent() : nullptr;
}

bool CFaceFinder::FindFacesFromEdge(CEdge* edge, bool dropUnnestedFaces)
{
    m_dropUnnestedFaces = dropUnnestedFaces;
    m_edge = edge;
    CVertex* start = edge->GetStartVertex();
    CVertex* end = edge->GetEndVertex();
    // An edge with a loose end cannot be part of a closed loop.
    if (CVertex::GetEdgeCount(start) <= 1 || CVertex::GetEdgeCount(end) <= 1)
    {
        return false;
    }
    m_edgeStart = start->GetPosition();
    m_edgeEnd = end->GetPosition();
    // CollectPlanes needs a direction along the edge, which coincident ends do not give.
    if (m_edgeStart.IsEqual(m_edgeEnd, kLengthTolerance))
    {
        return false;
    }
    // Listening starts before TryChain, since that step already changes faces and may cost the
    // edge.
    m_listeningTo = CurrentUndoManager();
    if (m_listeningTo != nullptr)
    {
        m_listeningTo->AddDBListener(this);
    }
    const bool chained = TryChain(edge);
    // The null test stands first because the end vertices are read only while the edge still
    // exists. After a successful chain, the planes are searched only if both ends have four or
    // more edges: three are the edge itself and two sides of the face it divides, while a fourth
    // may bound something else.
    if (m_edge != nullptr && (!chained || (start->GetEdgeCount() > 3 && end->GetEdgeCount() > 3)))
    {
        SearchPlanes();
    }
    if (m_listeningTo != nullptr)
    {
        m_listeningTo->RemoveDBListener(this);
        m_listeningTo = nullptr;
    }
    // True does not promise a new face: TryChain also answers true when it joined two loops or
    // found the chain hanging loose.
    return chained || !m_createdFaces.empty();
}

// Handles an edge that completes a chain across one existing face. True means that the case is
// settled, false that a search through the planes is still needed.
bool CFaceFinder::TryChain(CEdge* edge)
{
    // Walks from one end of the edge over vertices of two edges; the edges in walk order and
    // the vertices passed.
    struct Walk
    {
        CVertex* end;
        std::vector<CEdge*> edges;
        std::vector<CVertex*> passed;
    };
    auto walk = [edge](CVertex* from, CVertex* stop)
    {
        Walk result{from, {}, {}};
        CEdge* current = edge;
        // The stop vertex keeps the walk from running round a closed ring for ever. For an edge BC
        // in a chain A-B-C-D, with branches at A and D, the walk from B ends at A with edge AB and
        // passes B; the walk from C ends at D with CD and passes C.
        while (result.end->GetEdgeCount() == 2 && result.end != stop)
        {
            result.passed.push_back(result.end);
            current = result.end->GetOtherEdge(current);
            result.end = current->GetOtherVertex(result.end);
            result.edges.push_back(current);
        }
        return result;
    };
    const Walk fromStart = walk(edge->GetStartVertex(), edge->GetEndVertex());
    const Walk fromEnd = walk(edge->GetEndVertex(), edge->GetStartVertex());
    CVertex* q = fromStart.end;
    CVertex* p = fromEnd.end;
    // A chain with a loose end bounds nothing, so true is answered here to spare the search
    // through the planes.
    if (q->GetEdgeCount() == 1 || p->GetEdgeCount() == 1)
    {
        return true;
    }
    // A chain that returns to its own branching vertex does not cross a face between two boundary
    // points; it is left to the tracing.
    if (q == p)
    {
        return false;
    }
    // The walk from the start is turned round so that the chain runs from q to p: its first edge
    // touches q and its last touches p, as the split and the join below expect.
    std::vector<CEdge*> chain(fromStart.edges.rbegin(), fromStart.edges.rend());
    chain.push_back(edge);
    chain.insert(chain.end(), fromEnd.edges.begin(), fromEnd.edges.end());
    std::vector<CVertex*> inner(fromStart.passed.rbegin(), fromStart.passed.rend());
    inner.insert(inner.end(), fromEnd.passed.begin(), fromEnd.passed.end());

    std::unique_ptr<CEnumLoopVertex> loops(q->NewLoopEnumerator());
    CLoop* loop = nullptr;
    while (loops->Next(loop))
    {
        CFace* face = loop->GetFace();
        CEdgeUse* atP = face != nullptr ? p->FindEdgeUseOnFace(face) : nullptr;
        if (atP == nullptr || !ChainInFace(chain, inner, face))
        {
            continue;
        }
        // If both ends lie on one loop, the chain cuts the face in two. If they lie on different
        // loops, say the outer one and a hole, it is a bridge that merges the loops and leaves a
        // single face.
        if (atP->GetLoop() == loop)
        {
            CFace* made =
                face->SplitByEdges(static_cast<int32_t>(chain.size()), chain.data(), loop);
            if (made != nullptr)
            {
                if (m_nestFaces)
                {
                    Nest(made);
                }
                m_createdFaces.push_back(made);
            }
        }
        else
        {
            face->JoinLoops(q, chain.front(), loop, p, chain.back(), atP->GetLoop());
        }
        // The first face that holds the chain decides, even if its split gave nothing. Returning
        // here also avoids stepping the enumerator over loops that have just been changed.
        return true;
    }
    return false;
}

bool CFaceFinder::ChainInFace(const std::vector<CEdge*>& chain, const std::vector<CVertex*>& inner,
                              CFace* face) const
{
    std::vector<CPoint3d> points;
    // A single edge has no inner vertices, so its midpoint stands in for them. A longer chain is
    // judged by its inner vertices, not along its edges.
    if (chain.size() == 1)
    {
        if (chain.front()->IsUsedByFace(face))
        {
            return false;
        }
        points.push_back(chain.front()->GetMidpoint());
    }
    for (CVertex* vertex : inner)
    {
        points.push_back(vertex->GetPosition());
    }
    const CFaceOutline2d outline(face);
    return std::all_of(points.begin(), points.end(),
                       [&](const CPoint3d& point)
                       {
                           return point.IsOnPlane(face->GetPlane()) &&
                                  outline.ClassifyPoint(point) == geometry::kPointInside;
                       });
}

// Puts back everything a trace accumulates except the closing vertex, which the caller sets
// afterwards. A leftover in m_visited would block edges that the next plane may need.
void CFaceFinder::ResetTrace()
{
    m_path.clear();
    m_pathEdges.clear();
    m_turnSum = 0.0;
    m_ambiguous = false;
    m_doubledBack = false;
    m_sameSideUses = 0;
    m_otherSideUses = 0;
    m_visited.clear();
}

int32_t CFaceFinder::SearchPlanes()
{
    m_visited.clear();
    std::vector<CPlane3d> planes;
    // A loop through the edge must leave by its end vertex, so looking at the edges beyond that
    // vertex is enough to find the possible planes.
    CollectPlanes(m_edge, m_edge->GetEndVertex(), planes);
    int32_t found = 0;
    for (const CPlane3d& plane : planes)
    {
        // An earlier plane may have led to a change that erased the edge.
        if (m_edge == nullptr)
        {
            break;
        }
        ResetTrace();
        m_closingVertex = m_edge->GetStartVertex();
        found += FollowPath(plane, m_edge, m_edge->GetStartVertex()) ? 1 : 0;
        // A trace takes the leftmost way at a branch, so where the turns differed, the loop on the
        // other side of the edge is found by running the edge backwards. Without such a choice the
        // way back would follow the same loop again.
        if (m_ambiguous && m_edge != nullptr)
        {
            ResetTrace();
            m_closingVertex = m_edge->GetEndVertex();
            found += FollowPath(plane, m_edge, m_edge->GetEndVertex()) ? 1 : 0;
        }
    }
    return found;
}

void CFaceFinder::CollectPlanes(CEdge* edge, CVertex* vertex, std::vector<CPlane3d>& planes)
{
    // Walks forward along edges that continue the edge's line on an explicit stack: each
    // entry is an edge, the vertex reached and the next edge index at that vertex.
    struct Step
    {
        CEdge* edge;
        CVertex* vertex;
        int32_t next;
    };
    const CVector3d along = m_edgeEnd - m_edgeStart;
    const double length = along.Length();
    std::vector<Step> stack{{edge, vertex, 0}};
    m_visited.insert(edge);
    while (!stack.empty())
    {
        Step& step = stack.back();
        if (step.next >= step.vertex->GetEdgeCount())
        {
            stack.pop_back();
            continue;
        }
        CEdge* other = step.vertex->GetEdgeAt(step.next++);
        if (other == m_edge || m_visited.count(other) != 0)
        {
            continue;
        }
        CVertex* far = other->GetOtherVertex(step.vertex);
        // An edge that returns to the searched edge's own ends spans no plane with it.
        if (far == step.vertex || m_edge->HasVertex(far))
        {
            continue;
        }
        const CPoint3d w = far->GetPosition();
        const CVector3d normal = along.Cross(w - m_edgeStart);
        // The cross product is as long as the edge times the distance of w from the edge's line,
        // so dividing by the length leaves that distance. With an edge of length 2 and w at 0.5
        // from the line, it is 1.0, compared with twice the tolerance.
        if (normal.Length() > kLengthTolerance * length)
        {
            const CUnitVector3d unit(normal);
            // The last coefficient is chosen so that the edge's start satisfies the plane
            // equation.
            const CPlane3d plane(unit.x, unit.y, unit.z, -unit.Dot(m_edgeStart - CPoint3d()));
            const bool listed = std::any_of(planes.begin(), planes.end(),
                                            [&](const CPlane3d& p) { return SamePlane(p, plane); });
            if (!listed)
            {
                planes.push_back(plane);
            }
            continue;
        }
        const CPoint3d v = step.vertex->GetPosition();
        const CPoint3d behind = step.edge->GetOtherVertex(step.vertex)->GetPosition();
        // The far vertex lies on the edge's line and gives no plane yet. The walk goes on through
        // it if it leads forward; an edge folding back over the previous one is not followed.
        if ((v - behind).Dot(w - v) >= kLengthTolerance)
        {
            m_visited.insert(other);
            // Adding an entry may move the stack's storage, so step must not be used after this.
            stack.push_back({other, far, 0});
        }
    }
}

bool CFaceFinder::AppendToPath(CEdge* edge, CVertex* from)
{
    PathNode node;
    node.edge = edge;
    // Set when the edge is walked from its end vertex to its start vertex.
    node.reversed = edge->GetStartVertex() != from;
    if (!m_path.empty())
    {
        const PathNode& tail = m_path.back();
        CVertex* tailEnd = tail.reversed ? tail.edge->GetStartVertex() : tail.edge->GetEndVertex();
        if (tailEnd != from)
        {
            return false;
        }
    }
    m_path.push_back(node);
    m_pathEdges.insert(edge);
    return true;
}

// Shortens the path and its edge set together. The turn sum and the use counts are not touched;
// FollowPath restores those from the branch.
void CFaceFinder::CutPath(size_t length)
{
    while (m_path.size() > length)
    {
        m_pathEdges.erase(m_path.back().edge);
        m_path.pop_back();
    }
}

// Notes which sides of the edge, within the plane, are already taken by a face. At most one use is
// counted for a side, so neither count can exceed the path length, which CloseLoop relies on.
void CFaceFinder::CountPlaneUses(PathNode& node, const CPlane3d& plane)
{
    std::unique_ptr<CEnumEdgeUseEdge> uses(node.edge->NewEdgeUseEnumerator());
    CEdgeUse* use = nullptr;
    while (uses->NextEdgeUse(use))
    {
        CFace* face = use->GetFace();
        if (face == nullptr || !SamePlane(face->GetPlane(), plane))
        {
            continue;
        }
        const bool sameWay = use->IsReversed() == node.reversed;
        const bool normalAlong = face->GetNormal().Dot(plane.GetNormal()) >= 0.0;
        // Flipping a face turns both its normal and its uses, so the two tests are compared with
        // each other. A use that runs with the path on a face along the plane's normal is on the
        // same side (true, true), and so is an opposite use on a flipped face (false, false).
        if (sameWay == normalAlong)
        {
            if (node.sameSideUse == nullptr)
            {
                node.sameSideUse = use;
                ++m_sameSideUses;
            }
        }
        else if (node.otherSideUse == nullptr)
        {
            node.otherSideUse = use;
            ++m_otherSideUses;
        }
    }
}

CFaceFinder::TraceResult CFaceFinder::Trace(const CPlane3d& plane, CEdge* edge, CVertex* vertex)
{
    const CVector3d normal = plane.GetNormal();
    CVertex* s = edge->GetOtherVertex(vertex);
    if (!AppendToPath(edge, vertex))
    {
        return {};
    }
    CountPlaneUses(m_path.back(), plane);
    CEdge* current = edge;
    CVertex* previous = vertex;
    // Vertices with two edges leave no choice, so they are passed here without a branch entry.
    while (s != m_closingVertex && s->GetEdgeCount() == 2)
    {
        CEdge* next = s->GetOtherEdge(current);
        CVertex* t = next->GetOtherVertex(s);
        if (!t->GetPosition().IsOnPlane(plane) || !AppendToPath(next, s))
        {
            return {};
        }
        CountPlaneUses(m_path.back(), plane);
        // Turns at plain vertices are summed here, turns at branches in ChooseNextEdge and the
        // corner at the start in CloseLoop, so that a corner is counted once.
        m_turnSum += SignedTurn(s->GetPosition() - previous->GetPosition(),
                                t->GetPosition() - s->GetPosition(), normal);
        previous = s;
        current = next;
        s = t;
    }
    if (s == m_closingVertex)
    {
        return CloseLoop(plane);
    }
    // A dead end with a single edge is reported as a branch too; ChooseNextEdge then answers null
    // for it.
    return {TraceEnd::kBranch, s, current, nullptr};
}

// Searches depth first for a closed path in the plane. It comes to an end because a pass either
// puts a new edge into m_visited or gives up a branch for good.
bool CFaceFinder::FollowPath(const CPlane3d& plane, CEdge* edge, CVertex* vertex)
{
    // One entry per branching vertex on the way, so that long chains of branches need no
    // deep call stack: where the branch is, the edge that reached it, the path length, turn
    // sum and use counts to go back to, and the tie index of the next choice there.
    struct Branch
    {
        CVertex* vertex;
        CEdge* incoming;
        size_t pathLength;
        double turnSum;
        int32_t sameSideUses;
        int32_t otherSideUses;
        int32_t tieIndex;
    };
    std::vector<Branch> branches;
    TraceResult result = Trace(plane, edge, vertex);
    for (;;)
    {
        if (result.end == TraceEnd::kClosed)
        {
            return true;
        }
        if (result.end == TraceEnd::kBranch)
        {
            // The state is saved before the turn at this vertex is added, so a retry starts from
            // the sum as it was on arrival.
            branches.push_back({result.vertex, result.incoming, m_path.size(), m_turnSum,
                                m_sameSideUses, m_otherSideUses, 0});
        }
        else
        {
            // Nothing here: go back to the latest branch that has a further tied candidate.
            while (!branches.empty() && branches.back().tieIndex <= 0)
            {
                branches.pop_back();
            }
            if (branches.empty())
            {
                return false;
            }
            const Branch& retry = branches.back();
            // Path, turn sum and counts must go back together, otherwise the abandoned stretch
            // would spoil the checks in CloseLoop.
            CutPath(retry.pathLength);
            m_turnSum = retry.turnSum;
            m_sameSideUses = retry.sameSideUses;
            m_otherSideUses = retry.otherSideUses;
        }
        Branch& branch = branches.back();
        CEdge* chosen = ChooseNextEdge(branch.incoming, branch.vertex, plane, branch.tieIndex);
        // An edge chosen once from a branch is not tried again in this trace, even if it is
        // reached from another vertex.
        if (chosen == nullptr || !m_visited.insert(chosen).second || m_pathEdges.count(chosen) != 0)
        {
            // This branch gives nothing, with no retry of its ties.
            branch.tieIndex = -1;
            result = {};
            continue;
        }
        result = Trace(plane, chosen, branch.vertex);
    }
}

CFaceFinder::TraceResult CFaceFinder::CloseLoop(const CPlane3d& plane)
{
    const CVector3d normal = plane.GetNormal();
    // Two edges or a path without area enclose nothing.
    if (m_path.size() <= 2 || std::fabs(PathArea(normal)) < kLengthToleranceSquared)
    {
        return {};
    }
    const PathNode& last = m_path.back();
    const PathNode& first = m_path.front();
    const CVector3d into = last.reversed
                               ? last.edge->GetStartPosition() - last.edge->GetEndPosition()
                               : last.edge->GetEndPosition() - last.edge->GetStartPosition();
    const CVector3d out = first.reversed
                              ? first.edge->GetStartPosition() - first.edge->GetEndPosition()
                              : first.edge->GetEndPosition() - first.edge->GetStartPosition();
    const double closing = SignedTurn(into, out, normal);
    m_turnSum += closing;
    // A turn of pi at the closing corner means that the path runs back over itself there;
    // MakeFaceFromPath then has a spike to remove.
    if (std::fabs(std::fabs(closing) - kPi) <= kLengthTolerance)
    {
        m_doubledBack = true;
    }
    // The turns of a simple closed outline add up to one full circle. A square gives four times
    // pi/2, which is 2 pi, while a figure of eight gives 0 and is refused.
    if (std::fabs(std::fabs(m_turnSum) - 2.0 * kPi) > kLengthTolerance)
    {
        return {};
    }
    // A negative sum means a clockwise path. If there was no choice on the way, it is the same
    // loop seen from the other side and can be turned round. After a real choice it is dropped,
    // because the leftmost way has then gone round the outside.
    if (m_turnSum < 0.0)
    {
        if (m_ambiguous)
        {
            return {};
        }
        ReversePath();
    }
    // The result is closed even if no face comes of it, which ends the search in this plane.
    TraceResult result{TraceEnd::kClosed, nullptr, nullptr, nullptr};
    const auto count = static_cast<int32_t>(m_path.size());
    // Faces already lie along the whole inner side, so nothing is made. With no coplanar face on
    // the outer side, the existing one may still be a hole in a larger face, so it is nested
    // again.
    if (m_sameSideUses == count)
    {
        CFace* existing = m_path.front().sameSideUse->GetFace();
        if (m_otherSideUses == 0)
        {
            Nest(existing);
        }
        result.face = existing;
        return result;
    }
    // No edge has a face on the inner side, so the area is empty and gets a new face. The mixed
    // case further down means that the path cuts through an existing face.
    if (m_sameSideUses == 0)
    {
        CFace* made = MakeFaceFromPath(plane);
        result.face = made != nullptr ? AcceptFace(made, true) : nullptr;
        return result;
    }
    CFace* split = SplitFaceByPath();
    if (split != nullptr)
    {
        // The piece split off lies in the place of its parent and is not nested. The flag is not
        // set back here, so faces accepted later skip nesting too.
        m_nestFaces = false;
        result.face = AcceptFace(split, false);
    }
    return result;
}

// Picks the edge with the largest signed turn, the leftmost about the normal. Arriving along +x
// with the normal +z, candidates towards +y, +x and -y turn by pi/2, 0 and -pi/2, and the first
// wins. Its turn is added to the sum.
CEdge* CFaceFinder::ChooseNextEdge(CEdge* incoming, CVertex* vertex, const CPlane3d& plane,
                                   int32_t& tieIndex)
{
    if (vertex->GetEdgeCount() < 2)
    {
        return nullptr;
    }
    const CVector3d normal = plane.GetNormal();
    const CPoint3d back = incoming->GetOtherVertex(vertex)->GetPosition();
    const CUnitVector3d u(vertex->GetPosition() - back);
    double largest = -kPi;
    double smallest = kPi;
    CEdge* winner = nullptr;
    int32_t ties = 0;
    for (int32_t index = 0; index < vertex->GetEdgeCount(); ++index)
    {
        CEdge* other = vertex->GetEdgeAt(index);
        if (other == incoming)
        {
            continue;
        }
        const CPoint3d w = other->GetOtherVertex(vertex)->GetPosition();
        if (!w.IsOnPlane(plane) || w.IsEqual(back, kLengthTolerance))
        {
            continue;
        }
        const CUnitVector3d out(w - vertex->GetPosition());
        double angle = u.AngleBetween(out);
        // An edge lying back over the incoming one would only make a spike.
        if (std::fabs(angle - kPi) <= kLengthTolerance)
        {
            continue;
        }
        if (u.Cross(out).Dot(normal) < 0.0)
        {
            angle = -angle;
        }
        smallest = std::min(smallest, angle);
        if (winner != nullptr && std::fabs(angle - largest) <= kTieTolerance)
        {
            ++ties;
            // With an index of 0 the first of the tied edges stays the winner; an index of 1 takes
            // the second, and so on.
            if (ties == tieIndex)
            {
                winner = other;
            }
        }
        else if (angle > largest)
        {
            largest = angle;
            winner = other;
            ties = 0;
        }
    }
    if (winner != nullptr)
    {
        m_turnSum += largest;
    }
    // Tied edges alone do not count as a choice, nor does a single candidate, for which both
    // limits are equal.
    if (largest - smallest > kLengthTolerance)
    {
        m_ambiguous = true;
    }
    // Prepares the retry: with two tied edges, index 0 becomes 1 after the first call, and the
    // second call sets -1 because nothing is left.
    tieIndex = ties <= tieIndex ? -1 : tieIndex + 1;
    return winner;
}

double CFaceFinder::PathArea(const CVector3d& normal) const
{
    std::vector<CPoint3d> points;
    for (const PathNode& node : m_path)
    {
        points.push_back(node.reversed ? node.edge->GetEndPosition()
                                       : node.edge->GetStartPosition());
    }
    // Sums signed triangles fanned out from the first point, so the excess at concave corners
    // cancels. For a unit square the two triangles give 0.5 each, 1.0 in all, and the sign is
    // negative for a clockwise path.
    double area = 0.0;
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        area += 0.5 * (points[i] - points[0]).Cross(points[i + 1] - points[0]).Dot(normal);
    }
    return area;
}

// Direction, sides, counts and turn sum have to change together: what lay on the left of the path
// lies on its right once it is walked backwards.
void CFaceFinder::ReversePath()
{
    std::reverse(m_path.begin(), m_path.end());
    for (PathNode& node : m_path)
    {
        node.reversed = !node.reversed;
        std::swap(node.sameSideUse, node.otherSideUse);
    }
    std::swap(m_sameSideUses, m_otherSideUses);
    m_turnSum = -m_turnSum;
}

CFace* CFaceFinder::MakeFaceFromPath(const CPlane3d& plane)
{
    if (m_path.size() <= 2)
    {
        return nullptr;
    }
    const CVector3d normal = plane.GetNormal();
    auto* loop = new CLoop();
    CEdgeUse* previous = nullptr;
    for (const PathNode& node : m_path)
    {
        previous = new CEdgeUse(node.edge, node.reversed, previous, loop);
    }
    loop->UpdateConvexity(normal, false);
    // The loop must run counterclockwise about the plane's normal before the face is built on it.
    if (!loop->IsCounterClockwise(normal))
    {
        loop->Reverse();
    }
    auto* face = new CFace(plane, loop);
    face->RecomputePlane(nullptr, true);
    // A face that cannot be freed of its spike is erased again, and the loop then counts as closed
    // without a face.
    if (m_doubledBack && m_context == nullptr && !RemoveOuterLoopSpikes(face, GetComponent()))
    {
        face->Erase();
        return nullptr;
    }
    OrientNewFace(face);
    return face;
}

CFace* CFaceFinder::SplitFaceByPath()
{
    const size_t count = m_path.size();
    size_t start = count;
    for (size_t i = 0; i < count; ++i)
    {
        const PathNode& before = m_path[(i + count - 1) % count];
        // Looks for the place where the path leaves the existing face's boundary. With inner sides
        // A, none, none, A the start is 1, the edges taken are 1 and 2, and the run ends at 3,
        // again on A. The modulo lets a run pass the end of the list.
        if (m_path[i].sameSideUse == nullptr && before.sameSideUse != nullptr)
        {
            start = i;
            break;
        }
    }
    if (start == count)
    {
        return nullptr;
    }
    CEdgeUse* entry = m_path[(start + count - 1) % count].sameSideUse;
    CLoop* loop = entry->GetLoop();
    CFace* face = entry->GetFace();
    // The cut has to start on the outer loop; a path that leaves from a hole is not handled here.
    if (loop == nullptr || face == nullptr || loop != face->GetOuterLoop())
    {
        return nullptr;
    }
    std::vector<CEdge*> edges;
    size_t i = start;
    while (m_path[i].sameSideUse == nullptr)
    {
        edges.push_back(m_path[i].edge);
        i = (i + 1) % count;
    }
    // Both ends of the run must lie on the same face, otherwise there is no single face to cut.
    if (m_path[i].sameSideUse->GetFace() != face)
    {
        return nullptr;
    }
    return face->SplitByEdges(static_cast<int32_t>(edges.size()), edges.data(), loop);
}

CFace* CFaceFinder::AcceptFace(CFace* face, bool brandNew)
{
    const int32_t nested = m_nestFaces ? Nest(face) : 0;
    // The nesting count tells how many faces took this one as a hole. On request, a new face that
    // lies in no other is removed; a piece split from a face is kept in either case.
    if (brandNew && m_dropUnnestedFaces && nested == 0)
    {
        face->Erase();
        return nullptr;
    }
    m_createdFaces.push_back(face);
    return face;
}

// Answers how many faces took the given one as a hole, 0 when there is no component to search.
int32_t CFaceFinder::Nest(CFace* face)
{
    if (m_context != nullptr)
    {
        return ResolveNesting(face, m_context);
    }
    CComponent* component = GetComponent();
    if (component == nullptr)
    {
        return 0;
    }
    std::unique_ptr<IEntityIterator> iterator(component->CreateIterator());
    return iterator != nullptr ? ResolveNesting(face, iterator.get()) : 0;
}

// Turns a new face to agree with its surroundings, trying the strongest evidence first: a coplanar
// neighbour, then a neighbour joined by an edge of exactly two uses, then the average normal of
// the neighbours.
void CFaceFinder::OrientNewFace(CFace* face) const
{
    const std::vector<Neighbour> neighbours = FindNeighbours(face);
    const CVector3d normal = face->GetNormal();
    if (neighbours.empty())
    {
        const CPlane3d ground(0.0, 0.0, 1.0, 0.0);
        // A face standing alone on the ground plane and facing up is turned to face down.
        if (SamePlane(face->GetPlane(), ground) && normal == CVector3d(0.0, 0.0, 1.0))
        {
            face->Reverse();
        }
        return;
    }
    for (const Neighbour& neighbour : neighbours)
    {
        if (neighbour.coplanar)
        {
            if (normal != neighbour.face->GetNormal())
            {
                face->Reverse();
            }
            return;
        }
    }
    for (const Neighbour& neighbour : neighbours)
    {
        if (neighbour.use->GetEdge()->GetUseCount() == 2)
        {
            const CVector3d other = neighbour.face->GetNormal();
            if (normal == other)
            {
                return;
            }
            // Two consistently turned faces run their common edge in opposite directions. Equal
            // direction flags therefore mean that one of them is the wrong way round, and the new
            // one is turned.
            if (normal == -other || neighbour.use->IsReversed() == neighbour.partner->IsReversed())
            {
                face->Reverse();
            }
            return;
        }
    }
    CVector3d average(0.0, 0.0, 0.0);
    for (const Neighbour& neighbour : neighbours)
    {
        average = average + neighbour.face->GetNormal();
    }
    if (normal.Dot(average) < 0.0)
    {
        face->Reverse();
    }
}

// Finds the coplanar faces inside and around the given face, cuts the inner ones out of it and
// cuts it out of the face around it. The answer counts the latter and is 0 or 1, since one host at
// most is kept.
int32_t CFaceFinder::ResolveNesting(CFace* face, IEntityIterator* iterator)
{
    if (face->GetOuterLoop() == nullptr)
    {
        return 0;
    }
    geometry::CBoundingBox3d bounds = face->GetCachedBoundingBox();
    bounds.Grow(kLengthTolerance);
    const CFaceOutline2d outline(face);
    std::vector<CFace*> inside;
    std::vector<CFace*> around;
    auto consider = [&](CFace* candidate)
    {
        // The cheaper tests come first, as the outline comparison below them is the costly part.
        // Faces sharing an edge are neighbours and not nested in one another.
        if (candidate == face || candidate->GetOuterLoop() == nullptr ||
            CLoop::GetEdgeUseCount(candidate->GetOuterLoop()) == 0 ||
            !bounds.Intersects(candidate->GetCachedBoundingBox()) ||
            !SamePlane(candidate->GetPlane(), face->GetPlane()) || SharesEdge(candidate, face))
        {
            return;
        }
        const CFaceOutline2d other(candidate);
        int32_t relation = outline.Compare(other);
        // Outlines that meet are compared a second time with the other setting, and that second
        // answer decides.
        if (relation == kOutlinesTouch || relation == kOutlinesOverlap)
        {
            relation = outline.Compare(other, true);
        }
        if (relation == kOutlineOtherInside)
        {
            if (candidate->GetNormal().Dot(face->GetNormal()) < 0.0)
            {
                candidate->Reverse();
            }
            inside.push_back(candidate);
        }
        else if (relation == kOutlineThisInside)
        {
            around.push_back(candidate);
        }
    };
    if (iterator != nullptr)
    {
        // A caller's enumerator serves for several faces and may stand anywhere after the previous
        // one.
        iterator->Reset();
        CEntity* entity = nullptr;
        while (iterator->Next(entity))
        {
            if (entity != nullptr && entity->GetEntityType() == etFace)
            {
                consider(static_cast<CFace*>(entity));
            }
        }
    }
    if (m_includeFoundFaces)
    {
        for (m_candidateIndex = 0; m_candidateIndex < GetCreatedFaceCount(); ++m_candidateIndex)
        {
            consider(m_createdFaces[static_cast<size_t>(m_candidateIndex)]);
        }
    }
    // The face takes its direction from the first surrounding face found.
    if (!around.empty() && around.front()->GetNormal().Dot(face->GetNormal()) < 0.0)
    {
        face->Reverse();
    }
    std::vector<CFace*> outermost;
    for (CFace* candidate : inside)
    {
        // Only the outermost inner faces become holes. If A lies in the face and B in A, just A is
        // cut out. B may also fill a hole of A and share its edges, which IsHoleOf recognises.
        const bool covered =
            std::any_of(inside.begin(), inside.end(),
                        [&](CFace* other)
                        {
                            return other != candidate && (IsFaceInsideFace(candidate, other) ||
                                                          IsHoleOf(candidate, other));
                        });
        if (!covered)
        {
            outermost.push_back(candidate);
        }
    }
    std::vector<CFace*> innermost;
    for (CFace* candidate : around)
    {
        const bool encloses = std::any_of(
            around.begin(), around.end(),
            [&](CFace* other) { return other != candidate && IsFaceInsideFace(other, candidate); });
        // Of several surrounding faces, the innermost is the one to cut: a candidate that contains
        // another is passed over, and the first that contains none ends the loop.
        if (!encloses)
        {
            innermost.push_back(candidate);
            break;
        }
    }
    int32_t holes = 0;
    for (CFace* hole : outermost)
    {
        holes += face->AddLoop(hole->GetOuterLoop()) ? 1 : 0;
    }
    int32_t count = 0;
    for (CFace* host : innermost)
    {
        bool skip = false;
        std::vector<CLoop*> innerLoops;
        for (int32_t index = 1; index < host->GetLoopCount(); ++index)
        {
            // The loops are copied first because RemoveLoop changes the host's own list during the
            // pass below.
            innerLoops.push_back(host->GetLoopAt(index));
        }
        const CFaceOutline2d hostOutline(host);
        for (CLoop* loop : innerLoops)
        {
            const int32_t relation = outline.ClassifyOutlineLoop(hostOutline, loop);
            // A hole of the host that now lies within the new face no longer belongs to the host.
            // It moves to the new face, unless another coplanar face fills it, in which case it is
            // only removed from the host.
            if (relation == kLoopInside)
            {
                CFace* filler = loop->FindCoplanarFaceOnAllEdges();
                if (filler == nullptr || filler == host)
                {
                    holes += face->AddLoop(loop) ? 1 : 0;
                }
                host->RemoveLoop(loop, true);
            }
            else if (relation == kLoopEncloses)
            {
                // The new face lies within an existing hole of the host, so there is no material
                // of the host to cut.
                skip = true;
                break;
            }
        }
        if (!skip && host->AddLoop(face->GetOuterLoop()))
        {
            ++count;
        }
    }
    // Two or more holes may touch each other, and such loops are merged.
    if (holes > 1)
    {
        face->MergeTouchingLoops();
    }
    return count;
}

} // namespace orlend::model
