/*
 * Finds where faces cross and turns those stretches into free edges. Non-planar faces are split
 * first, because the later steps work with one plane per face. An octree over the faces of b then
 * narrows the pairs, and the meeting line of two planes is cut into the spans inside each face.
 * Where the spans overlap, edges are made unless the stretch already lies on the boundary. The
 * edge lists are only appended to.
 */
#include "operations/FaceIntersection.h"

#include "components/CComponent.h"
#include "components/CEntitySet.h"
#include "geometry/CLine3d.h"
#include "geometry/SegmentTests.h"
#include "geometry/Tolerance.h"
#include "kernel/CBoxOctree.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "operations/EdgeImprint.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace orlend::model
{

using geometry::CBoundingBox3d;
using geometry::CPoint3d;
using geometry::kLengthTolerance;

namespace
{

// The largest distance of a vertex of the face from its plane.
double DistanceFromPlane(const CFace* face)
{
    double largest = 0.0;
    std::unique_ptr<CEnumVertexFace> vertices(face->NewVertexEnumerator());
    CVertex* vertex = nullptr;
    while (vertices->Next(vertex))
    {
        largest = std::max(largest, face->GetPlane().DistanceTo(vertex->GetPosition()));
    }
    return largest;
}

// The loop, followed from the use in one direction, runs over vertices on the segment from
// start until it reaches end.
bool RunsAlongSegment(const CEdgeUse* use, bool forward, const CPoint3d& start, const CPoint3d& end)
{
    const int32_t limit = CLoop::GetEdgeUseCount(use->GetLoop());
    // Going backwards, the use itself leads away from start the other way, so the walk begins with
    // the previous use, whose start vertex is the first one reached.
    const CEdgeUse* step = forward ? use : use->GetPrevious();
    for (int32_t count = 0; step != nullptr && count < limit; ++count)
    {
        const CPoint3d reached =
            (forward ? step->GetEndVertex() : step->GetStartVertex())->GetPosition();
        if (reached.IsEqual(end, kLengthTolerance))
        {
            return true;
        }
        // A vertex off the segment ends the walk. With start at 0 and end at 4, vertices at 2 and
        // 4 give true, but one edge from 0 to 6 gives false: the stretch has to end at a vertex.
        if (!geometry::IsPointOnSegment(start, end, reached, kLengthTolerance))
        {
            return false;
        }
        step = forward ? step->GetNext() : step->GetPrevious();
    }
    return false;
}

CEdge* NewFreeEdge(const CPoint3d& from, const CPoint3d& to)
{
    // Each edge gets two vertices of its own, even where edges meet in a point; joining them is
    // left to the merge in ImprintEdges.
    return new CEdge(new CVertex(from), new CVertex(to), false);
}

} // namespace

bool SplitNonPlanarFaces(CComponent& component)
{
    bool found = false;
    for (CFace* face : CollectFaces(component))
    {
        if (DistanceFromPlane(face) > kLengthTolerance * 0.1)
        {
            // Set before the split and whatever its outcome: the result reports that a non-planar
            // face was met, not that it was split.
            found = true;
            SplitFaceKeepingSide(component, face);
        }
    }
    return found;
}

bool IsSegmentOnFaceBoundary(const CFace* face, const CPoint3d& end, const CPoint3d& start)
{
    for (const CLoop* loop : face->GetLoops())
    {
        CEnumEdgeUseLoop uses(loop);
        CEdgeUse* use = nullptr;
        while (uses.NextEdgeUse(use))
        {
            if (!use->GetStartVertex()->GetPosition().IsEqual(start, kLengthTolerance))
            {
                continue;
            }
            if (RunsAlongSegment(use, true, start, end) || RunsAlongSegment(use, false, start, end))
            {
                return true;
            }
        }
    }
    return false;
}

bool CreateIntersectionEdges(const geometry::CLine3d& line, const CFace* faceA, const CFace* faceB,
                             const std::set<double>& spansA, const std::set<double>& spansB,
                             std::vector<CEdge*>& edgesA, std::vector<CEdge*>* edgesB)
{
    const std::vector<double> a(spansA.begin(), spansA.end());
    const std::vector<double> b(spansB.begin(), spansB.end());
    bool created = false;
    size_t i = 0;
    size_t j = 0;
    // Both lists hold pairs of span ends and are walked side by side. With a = {0, 4, 6, 10} and b
    // = {2, 8}, the first round gives 2 to 4 and moves i on, the second gives 6 to 8 and moves j
    // past the end. A last parameter without a partner is ignored.
    while (i + 1 < a.size() && j + 1 < b.size())
    {
        const double from = std::max(a[i], b[j]);
        const double to = std::min(a[i + 1], b[j + 1]);
        // The span that ends first is done.
        if (a[i + 1] < b[j + 1])
        {
            i += 2;
        }
        else
        {
            // Equal ends also come here; the span of a that stays behind ends before the next span
            // of b starts, so it adds nothing.
            j += 2;
        }
        if (to <= from)
        {
            continue;
        }
        const CPoint3d start = geometry::OffsetPoint(line.GetPoint(), from, line.GetDirection());
        const CPoint3d end = geometry::OffsetPoint(line.GetPoint(), to, line.GetDirection());
        if (start.IsEqual(end, kLengthTolerance))
        {
            continue;
        }
        const bool onA = IsSegmentOnFaceBoundary(faceA, end, start);
        const bool onB = IsSegmentOnFaceBoundary(faceB, end, start);
        // Whether edgesB is given, not whether the components differ, decides between one edge per
        // face and one per stretch. Two components need separate edges, since each takes its own
        // into its entities.
        if (edgesB != nullptr)
        {
            if (!onA)
            {
                edgesA.push_back(NewFreeEdge(start, end));
                created = true;
            }
            if (!onB)
            {
                edgesB->push_back(NewFreeEdge(start, end));
                created = true;
            }
        }
        else if (!onA || !onB)
        {
            // Within one component a stretch on one face's boundary still has to cut the
            // other face; the merge joins the new edge with the boundary edge.
            edgesA.push_back(NewFreeEdge(start, end));
            created = true;
        }
    }
    return created;
}

bool IntersectComponentFaces(CComponent& a, CComponent& b, std::vector<CEdge*>& edgesA,
                             std::vector<CEdge*>* edgesB)
{
    const bool same = &a == &b;
    // Splitting has to come before the faces are collected: the lists and the octree below hold
    // face pointers, and pieces made later would be missing from them.
    SplitNonPlanarFaces(a);
    if (!same)
    {
        SplitNonPlanarFaces(b);
    }
    const std::vector<CFace*> facesB = CollectFaces(b);
    std::unordered_map<const CEntity*, size_t> orderB;
    CBoundingBox3d bounds = b.GetBounds();
    bounds.Grow(kLengthTolerance);
    CBoxOctree octree(bounds);
    for (size_t index = 0; index < facesB.size(); ++index)
    {
        octree.Insert(facesB[index]);
        orderB.emplace(facesB[index], index);
    }
    const std::vector<CFace*> facesA = same ? facesB : CollectFaces(a);
    std::unordered_set<const CFace*> done;
    bool created = false;
    for (CFace* faceA : facesA)
    {
        // Entered before the candidates are tried, so a face meets neither itself nor an earlier
        // one. Of three faces, the first can meet the second and third, the second only the third.
        if (same)
        {
            done.insert(faceA);
        }
        CBoundingBox3d boxA;
        faceA->GetBoundingBox(boxA);
        CEntitySet found;
        octree.CollectIntersecting(boxA, found);
        // In entity order, so that the edges come out the same way every time.
        std::vector<CFace*> candidates;
        for (CEntity* entity : found)
        {
            candidates.push_back(static_cast<CFace*>(entity));
        }
        std::sort(candidates.begin(), candidates.end(),
                  [&](const CFace* x, const CFace* y) { return orderB[x] < orderB[y]; });
        for (CFace* faceB : candidates)
        {
            if (same && done.count(faceB) != 0)
            {
                continue;
            }
            CBoundingBox3d boxB;
            faceB->GetBoundingBox(boxB);
            if (!boxA.IntersectsWithTolerance(boxB, kLengthTolerance))
            {
                continue;
            }
            geometry::CLine3d line;
            // Parallel planes have no meeting line, so faces lying in one plane get no edges here.
            if (!line.SetToPlaneIntersection(faceA->GetPlane(), faceB->GetPlane()))
            {
                continue;
            }
            std::set<double> spansA;
            std::set<double> spansB;
            if (faceA->GetLinePieces(line, spansA) && faceB->GetLinePieces(line, spansB))
            {
                // The call stands on the right of |=, so it runs for every pair; a
                // short-circuiting || would stop making edges after the first success.
                created |=
                    CreateIntersectionEdges(line, faceA, faceB, spansA, spansB, edgesA, edgesB);
            }
        }
    }
    return created;
}

} // namespace orlend::model
