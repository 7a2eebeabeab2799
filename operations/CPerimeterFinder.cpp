/*
 * Finds the outlines that a container's edges form in one cutting plane and holds them as faces,
 * together with the component instances whose behavior cuts an opening in that same plane. Build
 * copies the in-plane edges into private topology, prunes loose chains, finds faces, merges those
 * sharing an edge and drops nested ones, so the container's own edges are only read. SetPerimeters
 * instead adopts faces made elsewhere, and an ownership flag decides whether Clear erases the
 * topology or just forgets it. The steps null out list slots as they erase, and the lists are
 * compacted before callers index them. A map leads from each working edge back to its source edge.
 */
#include "operations/CPerimeterFinder.h"

#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "geometry/Tolerance.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CEntity.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "model/IEntityContainer.h"
#include "model/UndoRecording.h"
#include "operations/CFaceFinder.h"
#include "operations/CFaceOutline2d.h"
#include "operations/PerimeterIterators.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace orlend::model
{

using geometry::kLengthTolerance;

namespace
{

// The plane passes through the origin of the axes with their Z axis as normal, so the X and Y
// directions have no influence on which edges are collected.
geometry::CPlane3d CuttingPlane(const geometry::CTransformation& axes)
{
    const geometry::CUnitVector3d z = axes.ZAxis();
    return geometry::CPlane3d(axes.GetOrigin(), geometry::CVector3d(z.x, z.y, z.z));
}

template <typename T>
void DropNulls(std::vector<T*>& list)
{
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

} // namespace

CPerimeterFinder::~CPerimeterFinder()
{
    UndoRecordingSuspender suspender;
    Clear();
}

// Erases faces and edges only when they are owned; borrowed ones from SetPerimeters are merely
// dropped. Ownership returns to true at the end, so whatever Build collects next is erased by the
// following Clear.
void CPerimeterFinder::Clear()
{
    if (m_ownsTopology)
    {
        for (CFace*& face : m_faces)
        {
            if (face != nullptr)
            {
                face->Erase();
            }
        }
        for (CEdge*& edge : m_edges)
        {
            if (edge != nullptr)
            {
                edge->Erase();
            }
        }
    }
    m_faces.clear();
    m_edges.clear();
    m_nestedInstances.clear();
    m_sourceEdges.RemoveAll();
    m_ownsTopology = true;
}

void CPerimeterFinder::Build(IEntityContainer& container, const geometry::CTransformation& axes)
{
    // Covers the whole build, because clearing, copying and pruning all create or erase private
    // entities that do not belong in the undo record.
    UndoRecordingSuspender suspender;
    Clear();
    m_plane = CuttingPlane(axes);
    Collect(container, m_plane);
    Compute(m_plane);
}

CFace* CPerimeterFinder::GetFace(int32_t index) const
{
    return index >= 0 && index < GetFaceCount() ? m_faces[static_cast<size_t>(index)] : nullptr;
}

CComponentInstance* CPerimeterFinder::GetNestedInstance(int32_t index) const
{
    return index >= 0 && index < GetNestedInstanceCount()
               ? m_nestedInstances[static_cast<size_t>(index)]
               : nullptr;
}

// Returns the container edge that a working edge was copied from, or null for a null or unknown
// edge. After SetPerimeters each edge of the adopted faces maps to itself.
CEdge* CPerimeterFinder::MapEdge(const CEdge* edge) const
{
    void* source = nullptr;
    if (edge == nullptr || !m_sourceEdges.Lookup(const_cast<CEdge*>(edge), source))
    {
        return nullptr;
    }
    return static_cast<CEdge*>(source);
}

void CPerimeterFinder::SetPerimeters(std::vector<CFace*> faces,
                                     std::vector<CComponentInstance*> nested)
{
    {
        // Suspension is limited to this block, which may erase topology left by an earlier Build.
        UndoRecordingSuspender suspender;
        Clear();
    }
    // Must follow Clear, which sets the flag back to true; otherwise the adopted faces would be
    // erased with the next Clear.
    m_ownsTopology = false;
    m_faces = std::move(faces);
    m_nestedInstances = std::move(nested);
    for (CFace* face : m_faces)
    {
        std::unique_ptr<CEnumEdgeFace> edges(face->NewEdgeEnumerator());
        CEdge* edge = nullptr;
        while (edges != nullptr && edges->Next(edge))
        {
            m_sourceEdges.SetAt(edge, edge);
        }
    }
}

void CPerimeterFinder::Collect(IEntityContainer& container, const geometry::CPlane3d& plane)
{
    // One copy per source vertex, so edges that meet in the container also meet in the copy. With
    // separate vertices every copied edge would look loose and RemoveDanglingChains would erase
    // them all.
    std::map<const CVertex*, CVertex*> vertices;
    auto privateVertex = [&](const CVertex* vertex)
    {
        CVertex*& copy = vertices[vertex];
        if (copy == nullptr)
        {
            copy = new CVertex(vertex->GetPosition());
        }
        return copy;
    };
    std::unique_ptr<IEntityIterator> entities(container.CreateIterator());
    CEntity* entity = nullptr;
    while (entities != nullptr && entities->Next(entity))
    {
        if (entity == nullptr)
        {
            continue;
        }
        if (entity->GetEntityType() == etEdge)
        {
            auto* edge = static_cast<CEdge*>(entity);
            const CVertex* start = edge->GetStartVertex();
            const CVertex* end = edge->GetEndVertex();
            // Both ends must lie on the plane; an edge that only touches or crosses it is left
            // out, as is one that starts and ends at the same vertex.
            if (start == nullptr || end == nullptr || start == end ||
                !start->GetPosition().IsOnPlane(plane) || !end->GetPosition().IsOnPlane(plane))
            {
                continue;
            }
            auto* copy = new CEdge(privateVertex(start), privateVertex(end), false);
            m_edges.push_back(copy);
            m_sourceEdges.SetAt(copy, edge);
        }
        else if (entity->GetEntityType() == etComponentInstance)
        {
            auto* instance = static_cast<CComponentInstance*>(entity);
            CComponentDefinition* definition = instance->GetDefinition();
            const CComponentBehavior* behavior =
                definition != nullptr ? definition->GetBehavior() : nullptr;
            if (behavior == nullptr || !behavior->CutsOpening())
            {
                continue;
            }
            // The definition's edit axes are carried through the instance's transformation, which
            // puts the nested plane in the same space as the plane it is compared with.
            const geometry::CPlane3d nested =
                CuttingPlane(instance->GetTransformation() * definition->GetEditTransformation());
            if (nested.IsEqual(plane, false, kLengthTolerance))
            {
                m_nestedInstances.push_back(instance);
            }
        }
    }
}

void CPerimeterFinder::Compute(const geometry::CPlane3d& plane)
{
    // Sorting dereferences every entry, so it has to run before the pruning that leaves nulls in
    // the list.
    SortEdges();
    RemoveDanglingChains();
    Compact();
    if (m_edges.empty())
    {
        return;
    }
    FindFaces(plane);
    ResolveSharedEdges();
    // Dropping inner loops and nested faces can leave edges that no face uses, hence the edge
    // cleanup after it.
    RemoveNestedFaces();
    EraseUnusedEdges();
    Compact();
}

// Orders edges by descending midpoint x, then descending y when the x values agree within
// tolerance. Midpoints (2,9), (5,1) and (5,3) come out as (5,3), (5,1), (2,9). Face finding walks
// the list in this order.
void CPerimeterFinder::SortEdges()
{
    // The tolerance makes the order not strictly transitive; a merge sort stays in bounds.
    std::stable_sort(m_edges.begin(), m_edges.end(),
                     [](const CEdge* a, const CEdge* b)
                     {
                         const geometry::CPoint3d p = a->GetMidpoint();
                         const geometry::CPoint3d q = b->GetMidpoint();
                         if (std::fabs(p.x - q.x) >= kLengthTolerance)
                         {
                             return p.x > q.x;
                         }
                         return p.y > q.y;
                     });
}

void CPerimeterFinder::RemoveDanglingChains()
{
    // Slots stay valid throughout the pruning because erased edges are nulled rather than removed;
    // Compact runs only afterwards.
    std::unordered_map<const CEdge*, size_t> positions;
    for (size_t position = 0; position < m_edges.size(); ++position)
    {
        positions[m_edges[position]] = position;
    }
    for (size_t index = 0; index < m_edges.size(); ++index)
    {
        CEdge* edge = m_edges[index];
        if (edge == nullptr)
        {
            continue;
        }
        if (CVertex::GetEdgeCount(edge->GetStartVertex()) == 1)
        {
            EraseDanglingChain(positions, index, false);
        }
        else if (CVertex::GetEdgeCount(edge->GetEndVertex()) == 1)
        {
            EraseDanglingChain(positions, index, true);
        }
    }
}

// Erases edges from a loose end inward until a junction or the other end is reached. For a chain
// A-B-C hanging on a square at C, B has two edges, so erasing A-B continues with B-C; C has three,
// so the walk stops there and the square keeps its two edges at C.
void CPerimeterFinder::EraseDanglingChain(const std::unordered_map<const CEdge*, size_t>& positions,
                                          size_t index, bool fromEnd)
{
    CEdge* edge = m_edges[index];
    CVertex* loose = edge->GetVertex(fromEnd);
    while (edge != nullptr)
    {
        CVertex* far =
            edge->GetStartVertex() == loose ? edge->GetEndVertex() : edge->GetStartVertex();
        // The chain goes on when the far vertex is left with one edge.
        const bool farLoose = CVertex::GetEdgeCount(far) == 2;
        // The slot is looked up while the edge still exists, and may lie before or after the index
        // the caller has reached.
        m_edges[positions.at(edge)] = nullptr;
        edge->Erase();
        if (!farLoose)
        {
            break;
        }
        loose = far;
        edge = far->GetEdgeAt(0);
        if (positions.find(edge) == positions.end())
        {
            break;
        }
    }
}

void CPerimeterFinder::FindFaces(const geometry::CPlane3d& plane)
{
    CEnumUnusedEdges unused(&m_edges);
    CEntity* entity = nullptr;
    while (unused.Next(entity))
    {
        auto* edge = static_cast<CEdge*>(entity);
        // Each starting edge gets a fresh finder, so the created faces read below come from this
        // search alone.
        CIterateFaces context(&m_faces);
        CFaceFinder finder(&context);
        if (!finder.FindFacesFromEdge(edge, false))
        {
            continue;
        }
        for (int32_t index = 0; index < finder.GetCreatedFaceCount(); ++index)
        {
            CFace* face = finder.GetCreatedFace(index);
            if (face == nullptr)
            {
                continue;
            }
            // Opening faces face against the cutting plane's normal.
            if (face->GetNormal().IsEqual(plane.GetNormal(), kLengthTolerance))
            {
                face->Reverse();
            }
            m_faces.push_back(face);
        }
    }
}

// Resolves one shared edge per pass and then starts a new enumeration, since a merge or split can
// change other edges and null list entries. It ends when no shared edge remains or the first one
// found cannot be resolved.
void CPerimeterFinder::ResolveSharedEdges()
{
    bool changed = true;
    while (changed)
    {
        changed = false;
        CEnumMultiUseEdges shared(&m_edges);
        CEntity* entity = nullptr;
        if (shared.Next(entity) && ResolveSharedEdge(static_cast<CEdge*>(entity)))
        {
            EraseUnusedEdges();
            changed = true;
        }
    }
}

bool CPerimeterFinder::ResolveSharedEdge(CEdge* edge)
{
    CEdgeUse* first = edge->GetFirstEdgeUse();
    CEdgeUse* second = first != nullptr ? first->GetPartner() : nullptr;
    CFace* a = first != nullptr ? first->GetFace() : nullptr;
    CFace* b = second != nullptr ? second->GetFace() : nullptr;
    if (a == nullptr || b == nullptr)
    {
        return false;
    }
    // The same face on both sides means the edge runs through its own boundary, so the face is
    // split there and the part split off is discarded, whether it comes back as a face or as a
    // loop.
    if (a == b)
    {
        CFace* bounded = nullptr;
        CLoop* split = a->SplitAtEdge(edge, &bounded);
        if (split == nullptr)
        {
            return false;
        }
        if (bounded != nullptr)
        {
            EraseFace(bounded);
        }
        else if (a->HasLoop(split))
        {
            a->RemoveLoop(split, true);
        }
        return true;
    }
    // When the first face fills a hole of the second, the roles are swapped so that the
    // surrounding face absorbs the filling one and survives.
    const CLoop* hole = a->FindHoleFilledBy();
    if (hole != nullptr && hole->GetFace() == b)
    {
        std::swap(a, b);
    }
    a->MergeWith(b, edge);
    EraseFace(b);
    return true;
}

void CPerimeterFinder::EraseFace(CFace* face)
{
    // The face may be absent from the list, as a piece just split off can be; it is erased either
    // way.
    const auto found = std::find(m_faces.begin(), m_faces.end(), face);
    if (found != m_faces.end())
    {
        *found = nullptr;
    }
    face->Erase();
}

// Leaves only outermost outlines: holes go first, then each pair of faces is tested both ways and
// the contained one is erased. The inner loop stops as soon as face i itself has been erased.
void CPerimeterFinder::RemoveNestedFaces()
{
    for (CFace* face : m_faces)
    {
        if (face != nullptr)
        {
            face->EraseInnerLoops();
        }
    }
    for (size_t i = 0; i < m_faces.size(); ++i)
    {
        for (size_t j = i; j < m_faces.size() && m_faces[i] != nullptr; ++j)
        {
            if (m_faces[j] == nullptr || i == j)
            {
                continue;
            }
            if (IsFaceInsideFace(m_faces[i], m_faces[j]))
            {
                EraseFace(m_faces[i]);
            }
            else if (IsFaceInsideFace(m_faces[j], m_faces[i]))
            {
                EraseFace(m_faces[j]);
            }
        }
    }
}

void CPerimeterFinder::EraseUnusedEdges()
{
    for (CEdge*& edge : m_edges)
    {
        if (edge != nullptr && edge->GetUseCount() == 0)
        {
            CEdge* unused = edge;
            edge = nullptr;
            unused->Erase();
        }
    }
}

// Removes the nulls left by erasing, so that after Build the indices given to GetFace refer to
// existing faces.
void CPerimeterFinder::Compact()
{
    DropNulls(m_edges);
    DropNulls(m_faces);
}

} // namespace orlend::model
