/*
 * Finds the geometry that lies at a point or in a plane. The path search descends recursively
 * through component instances, carrying the point into the coordinates of each definition and
 * recording the way down in an instance path; FindGluingFace picks its face from such paths. The
 * collecting functions stay within one container and append to the caller's lists. They avoid
 * duplicates without a lookup set, by letting just one edge speak for a vertex and one face for an
 * edge.
 */
#include "operations/CGeometryFinder.h"

#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "components/CInstancePath.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/IEntityContainer.h"
#include "operations/CFaceOutline2d.h"

#include <algorithm>
#include <memory>

namespace orlend::model
{

using geometry::CPlane3d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::kLengthTolerance;

namespace
{

// The classes of CFaceOutline2d::ClassifyPoint that count as being on the face; one of these bits
// is enough.
constexpr int32_t kOnFaceClasses = 1 | 2 | 4;

// The definitions being searched, outermost first, so that a definition nested in itself is
// not entered again.
using DefinitionPath = std::vector<const CComponentDefinition*>;

// Leaves path and definitions as they were when nothing is found. On success the path reads from
// the outermost instance down to the edge or face.
bool FindAtPoint(const CPoint3d& point, CEntity* entity, CInstancePath& path,
                 DefinitionPath& definitions)
{
    if (auto* edge = DynamicDownCast<CEdge>(entity))
    {
        if (!IsPointOnEdge(point, edge))
        {
            return false;
        }
        path.Push(edge);
        return true;
    }
    if (auto* face = DynamicDownCast<CFace>(entity))
    {
        if (!IsPointOnFace(point, face))
        {
            return false;
        }
        path.Push(face);
        return true;
    }
    auto* instance = DynamicDownCast<CComponentInstance>(entity);
    CComponentDefinition* definition = instance != nullptr ? instance->GetDefinition() : nullptr;
    // The list holds one definition per level entered, so 64 nested levels are searched and a 65th
    // is refused. Entities that are neither edge, face nor instance have no definition and end
    // here too.
    if (definition == nullptr || static_cast<int>(definitions.size()) >= kMaxInstanceDepth ||
        std::find(definitions.begin(), definitions.end(), definition) != definitions.end())
    {
        return false;
    }
    path.Push(instance);
    definitions.push_back(definition);
    CTransformation inverse = instance->GetTransformation();
    inverse.Invert();
    // The contents of a definition are stored in its own coordinates, so the point goes through
    // the inverse of the instance's placement before it is compared with them.
    const CPoint3d local = inverse * point;
    bool found = false;
    std::unique_ptr<IEntityIterator> iterator(definition->CreateIterator());
    CEntity* inner = nullptr;
    // The first hit in iteration order ends the search, so one path is found even where several
    // entities of the definition hold the point.
    while (!found && iterator != nullptr && iterator->Next(inner))
    {
        found = FindAtPoint(local, inner, path, definitions);
    }
    // Removed whether or not something was found, so that a sibling instance of the same
    // definition can still be searched; only nesting within itself is blocked.
    definitions.pop_back();
    if (!found)
    {
        // Takes back the push made before the descent.
        path.Pop();
    }
    return found;
}

void AddVertexOfEdge(CVertex* vertex, CEdge* edge, std::vector<CVertex*>* vertices)
{
    // A corner where three edges meet would otherwise be listed three times.
    if (vertices != nullptr && vertex->IsFirstEdge(edge))
    {
        vertices->push_back(vertex);
    }
}

bool IsFirstUseOnFace(const CEdge* edge, const CFace* face)
{
    // An edge shared by two faces turns up in the walk of both; only the face of its first use
    // reports it.
    const CEdgeUse* first = edge->GetFirstEdgeUse();
    return first != nullptr && first->GetFace() == face;
}

} // namespace

bool IsPointOnEdge(const CPoint3d& point, const CEdge* edge)
{
    return edge->IsPointOnEdge(point);
}

bool IsPointOnFace(const CPoint3d& point, CFace* face)
{
    // Tested first, so that the outline is built only for points on the plane.
    if (!point.IsOnPlane(face->GetPlane()))
    {
        return false;
    }
    const CFaceOutline2d outline(face);
    return (outline.ClassifyPoint(point) & kOnFaceClasses) != 0;
}

bool FindEntityAtPoint(const CPoint3d& point, CEntity* entity, CInstancePath& path)
{
    // Each search starts with an empty list, as the nesting check concerns a single way down.
    DefinitionPath definitions;
    return FindAtPoint(point, entity, path, definitions);
}

void FindAllAtPoint(IEntityContainer& container, const CPoint3d& point,
                    std::vector<CInstancePath>& paths)
{
    std::unique_ptr<IEntityIterator> iterator(container.CreateIterator());
    CEntity* entity = nullptr;
    while (iterator != nullptr && iterator->Next(entity))
    {
        // A fresh path for each entity keeps the steps of one hit out of the next.
        CInstancePath path;
        if (FindEntityAtPoint(point, entity, path))
        {
            paths.push_back(path);
        }
    }
}

CEntity* FindGluingFace(const CComponentInstance* instance, IEntityContainer& container,
                        const CEntitySet& excluded, bool centre)
{
    const CPoint3d base = GetInstanceBasePoint(instance, centre);
    const CTransformation& placement = instance->GetTransformation();
    // The plane through the origin of the instance, perpendicular to its z axis, in container
    // coordinates.
    const CPlane3d restingPlane(placement.GetOrigin(), placement.ZAxis());
    std::vector<CInstancePath> paths;
    FindAllAtPoint(container, base, paths);
    for (const CInstancePath& path : paths)
    {
        auto* face = DynamicDownCast<CFace>(path.GetLast());
        // The exclusion looks at the first element of the path, so a face deep inside an excluded
        // instance is passed over as well. Paths that end in an edge have no face and are skipped.
        if (excluded.Contains(path.GetElementAt(0)) || face == nullptr)
        {
            continue;
        }
        CTransformation toContainer;
        path.GetTransformation(toContainer);
        // The face's plane is given in the coordinates of the definition that holds it and must be
        // brought into the container before it can be compared with the resting plane.
        if ((toContainer * face->GetPlane()).IsEqual(restingPlane, false, kLengthTolerance))
        {
            CEntity* owner = path.GetInstanceAt(0);
            // Null when the face lies directly in the container; then the face itself is the
            // result.
            return owner != nullptr ? owner : face;
        }
    }
    return nullptr;
}

void CollectEdgeAtPoint(const CPoint3d& point, CEdge* edge, std::vector<CVertex*>* vertices,
                        std::vector<CEdge*>* edges)
{
    // Keeps an edge from being listed twice when both of its ends lie within tolerance of the
    // point. It is set even without an edge list and also spares the test along the edge below.
    bool reported = false;
    for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
    {
        if (vertex == nullptr || !point.IsEqual(vertex->GetPosition(), kLengthTolerance))
        {
            continue;
        }
        AddVertexOfEdge(vertex, edge, vertices);
        if (edges != nullptr && !reported)
        {
            edges->push_back(edge);
        }
        reported = true;
    }
    if (!reported && edges != nullptr && IsPointOnEdge(point, edge))
    {
        edges->push_back(edge);
    }
}

void CollectAtPoint(const CPoint3d& point, IEntityIterator& iterator,
                    std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                    std::vector<CFace*>* faces)
{
    // Vertices are reached only through their edges, so a request for vertices alone still walks
    // the edges.
    const bool wantsEdges = vertices != nullptr || edges != nullptr;
    // Starts from the beginning, wherever the caller left the iterator.
    iterator.Reset();
    CEntity* entity = nullptr;
    while (iterator.Next(entity))
    {
        if (auto* face = DynamicDownCast<CFace>(entity))
        {
            // A point outside the face's box cannot lie on its edges either, so the edges are
            // skipped together with the face.
            if (!face->GetCachedBoundingBox().Contains(point))
            {
                continue;
            }
            if (wantsEdges)
            {
                std::unique_ptr<CEnumEdgeFace> faceEdges(face->NewEdgeEnumerator());
                CEdge* edge = nullptr;
                while (faceEdges->Next(edge))
                {
                    if (IsFirstUseOnFace(edge, face))
                    {
                        CollectEdgeAtPoint(point, edge, vertices, edges);
                    }
                }
            }
            if (faces != nullptr && IsPointOnFace(point, face))
            {
                faces->push_back(face);
            }
        }
        else if (auto* edge = DynamicDownCast<CEdge>(entity))
        {
            // Edges that bound faces are reported in the face branch; this one handles loose
            // edges. The iterator therefore has to deliver the faces as well for their edges to be
            // found.
            if (wantsEdges && !edge->HasEdgeUses())
            {
                CollectEdgeAtPoint(point, edge, vertices, edges);
            }
        }
    }
}

void CollectAtPointInContainer(IEntityContainer& container, const CPoint3d& point,
                               std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                               std::vector<CFace*>* faces)
{
    std::unique_ptr<IEntityIterator> iterator(container.CreateIterator());
    if (iterator != nullptr)
    {
        CollectAtPoint(point, *iterator, vertices, edges, faces);
    }
}

void CollectOnPlane(IEntityContainer& container, const CPlane3d& plane,
                    std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                    std::vector<CFace*>* faces)
{
    const bool wantsEdges = vertices != nullptr || edges != nullptr;
    std::unique_ptr<IEntityIterator> iterator(container.CreateIterator());
    CEntity* entity = nullptr;
    while (iterator != nullptr && iterator->Next(entity))
    {
        if (auto* face = DynamicDownCast<CFace>(entity))
        {
            // Compares the planes themselves, so no vertex of the face needs to be visited.
            if (faces != nullptr && face->GetPlane().IsEqual(plane, false, kLengthTolerance))
            {
                faces->push_back(face);
            }
            continue;
        }
        // Edges are taken straight from the container here, whether or not they bound a face, so
        // the first-use rule is not needed.
        auto* edge = DynamicDownCast<CEdge>(entity);
        if (edge == nullptr || !wantsEdges)
        {
            continue;
        }
        CVertex* start = edge->GetStartVertex();
        CVertex* end = edge->GetEndVertex();
        const bool startOn = start->GetPosition().IsOnPlane(plane);
        const bool endOn = end->GetPosition().IsOnPlane(plane);
        if (startOn)
        {
            AddVertexOfEdge(start, edge, vertices);
        }
        if (endOn)
        {
            AddVertexOfEdge(end, edge, vertices);
        }
        // An edge is in the plane when both ends are; one that merely touches the plane with an
        // end contributes that vertex only.
        if (startOn && endOn && edges != nullptr)
        {
            edges->push_back(edge);
        }
    }
}

} // namespace orlend::model
