// Building a face's loop records: its own loops from the topology, the smooth normals of
// its outer loop, and the openings that glued instances cut into it.

#include "geometry/ArrayPool.h"
#include "geometry/CPolygonLoops3d.h"
#include "geometry/CTransformation.h"
#include "geometry/CUnitVector3d.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "operations/CSmoothNormalCache.h"
#include "operations/OpeningLoops.h"

#include <memory>

namespace orlend::geometry
{

namespace
{

using UsePool = ArrayPool<model::CEdgeUse*>;

// The loop's edge uses in loop order, starting with its last use.
void ListEdgeUses(const model::CLoop* loop, std::vector<model::CEdgeUse*>& uses)
{
    model::CEdgeUse* first = loop->GetFirstEdgeUse();
    if (first == nullptr)
    {
        return;
    }
    // AddLoop records the end vertex of each use, so starting one use back makes the first
    // recorded vertex the one where the first use begins: uses 0 1 2 3 are listed as 3 0 1 2.
    model::CEdgeUse* use = first->GetPrevious() != nullptr ? first->GetPrevious() : first;
    const model::CEdgeUse* start = use;
    // The step limit ends the walk when the chain of next uses never returns to its start.
    const int32_t limit = loop->GetStepLimit();
    for (int32_t step = 0; use != nullptr && step < limit; ++step)
    {
        uses.push_back(use);
        use = use->GetNext();
        if (use == start)
        {
            break;
        }
    }
}

} // namespace

CPolygonLoops3d::CPolygonLoops3d(model::CFace* source, render::IModelView* view, bool outerOnly)
    : CPolygonLoops3d()
{
    Build(source, view, outerOnly);
}

// Appends one loop to the shared vertex array and closes it with an entry in loopEnds. A loop of
// fewer than three uses adds neither, so positions in loopEnds can differ from the loop indices of
// the face.
void CPolygonLoops3d::AddLoop(const model::CLoop* loop, const CTransformation* transformation,
                              const model::CSmoothNormalCache* cache, bool reversed, bool withEdges)
{
    std::vector<model::CEdgeUse*> uses;
    UsePool::Take(uses);
    ListEdgeUses(loop, uses);
    const std::size_t count = uses.size();
    if (count >= 3)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            // Reversal only changes the reading order: with four uses, i = 0 1 2 3 reads 3 2 1 0.
            const model::CEdgeUse* use = uses[reversed ? count - 1 - i : i];
            VertexRecord record;
            const model::CVertex* end = use->GetEndVertex();
            record.position = end != nullptr ? end->GetPosition() : CPoint3d();
            record.normal = normal;
            if (cache != nullptr)
            {
                // The recorded vertex is the end of this use, which is where the next use starts,
                // so the cache is asked with the next use.
                record.normal = cache->GetVertexNormal(use->GetNext());
            }
            if (transformation != nullptr)
            {
                record.position = transformation->TransformPoint(record.position);
                // Without a cache the normal is the one of the face being built, already in its
                // frame; only a cached normal belongs to the loop's own frame and has to be mapped
                // with the position.
                if (cache != nullptr)
                {
                    const CUnitVector3d mapped =
                        transformation->TransformUnitVector(CUnitVector3d(record.normal));
                    record.normal = CVector3d(mapped.x, mapped.y, mapped.z);
                }
            }
            record.edge = withEdges ? use->GetEdge() : nullptr;
            vertices.push_back(record);
        }
        // Each entry is a running total, one past the loop's last vertex: loops of 4 and 3
        // vertices give 4 and 7.
        loopEnds.push_back(static_cast<int32_t>(vertices.size()));
    }
    UsePool::Give(uses);
}

void CPolygonLoops3d::SetOuterLoopNormals(const model::CLoop* outer,
                                          const model::CSmoothNormalCache& cache)
{
    std::vector<model::CEdgeUse*> uses;
    UsePool::Take(uses);
    ListEdgeUses(outer, uses);
    // Pairs use i with vertex i, which holds because AddLoop stored the outer loop unreversed from
    // the same listing. The bound keeps the writes within the first stored loop, and nothing is
    // written when there is none.
    const std::size_t count = std::min(
        uses.size(), loopEnds.empty() ? std::size_t{0} : static_cast<std::size_t>(loopEnds[0]));
    for (std::size_t i = 0; i < count; ++i)
    {
        vertices[i].normal = cache.GetVertexNormalForSide(uses[i]->GetNext(), normal);
    }
    UsePool::Give(uses);
}

void CPolygonLoops3d::AddOpenings(model::CFace* host, render::IModelView* view)
{
    // Openings come from the relationships that glue instances to the face; most faces have
    // none, and they are asked without making an enumerator.
    std::vector<model::CRelationship*> glue;
    ArrayPool<model::CRelationship*>::Take(glue);
    const bool glued = host->GetRelationshipsFrom(glue) > 0;
    ArrayPool<model::CRelationship*>::Give(glue);
    if (!glued)
    {
        return;
    }
    std::unique_ptr<model::CEnumOpeningLoopFace> openings(
        model::NewOpeningLoopFaceEnumerator(host, view));
    const model::COpeningLoop* opening = nullptr;
    while (openings != nullptr && openings->Next(opening))
    {
        if (opening->loop == nullptr)
        {
            continue;
        }
        AddLoop(opening->loop, &opening->transformation, nullptr, opening->reversed, false);
        // An opening adds a hole, so the single-loop result that Build took from the face's own
        // loops no longer holds.
        singleLoop = false;
    }
}

// Clears the earlier records first, so a null face or one without loops returns false with both
// arrays empty.
bool CPolygonLoops3d::Build(model::CFace* source, render::IModelView* view, bool outerOnly)
{
    vertices.clear();
    loopEnds.clear();
    face = source;
    hasSmoothNormals = false;
    singleLoop = true;
    if (source == nullptr || source->GetLoopCount() == 0)
    {
        return false;
    }
    plane = source->GetPlane();
    // Must be set before the first AddLoop, which copies this normal into every vertex it records.
    normal = plane.GetNormal();
    const int32_t loopCount = outerOnly ? 1 : source->GetLoopCount();
    for (int32_t index = 0; index < loopCount; ++index)
    {
        AddLoop(source->GetLoopAt(index), nullptr, nullptr, false, true);
    }
    // Judged by all loops of the face even with outerOnly, so a face with a hole never counts as a
    // single loop. It has to precede AddOpenings, which may clear the flag.
    singleLoop = source->GetLoopCount() == 1 && source->GetOuterLoop()->IsConvex();
    if (!outerOnly)
    {
        AddOpenings(source, view);
    }
    return !loopEnds.empty();
}

// Continues on records that Build made with outerOnly: the stored outer loop gets its normals
// replaced in place and the inner loops are appended from index 1. Nothing is cleared here, so
// after a full Build the inner loops would be stored twice.
void CPolygonLoops3d::BuildWithNormals(model::CFace* source, render::IModelView* view,
                                       const model::CSmoothNormalCache* cache)
{
    hasSmoothNormals = cache != nullptr;
    if (source == nullptr)
    {
        return;
    }
    if (cache != nullptr)
    {
        SetOuterLoopNormals(source->GetOuterLoop(), *cache);
    }
    if (source->GetLoopCount() <= 1)
    {
        return;
    }
    for (int32_t index = 1; index < source->GetLoopCount(); ++index)
    {
        AddLoop(source->GetLoopAt(index), nullptr, cache, false, true);
    }
    AddOpenings(source, view);
}

} // namespace orlend::geometry
