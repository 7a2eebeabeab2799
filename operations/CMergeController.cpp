/*
 * Joins newly added entities with the geometry around them in a component. Merge drives the steps
 * in a fixed order: it gathers the neighbourhood, marks crossings, merges vertices and splits
 * edges, repairs and finds faces, and glues instances. The steps share the set of new entities,
 * the nearby list and the set of merged vertices, which records where the topology changed. Since
 * a step may erase what a later one still refers to, the controller listens for deletions and
 * drops or nulls its pointers, and loops over the shared lists are written to cope with that.
 */
#include "operations/CMergeController.h"

#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CEntitySet.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "geometry/SegmentTests.h"
#include "kernel/CBoxOctree.h"
#include "kernel/CEdge.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "kernel/COctree.h"
#include "kernel/CVertex.h"
#include "kernel/FaceEnumerators.h"
#include "kernel/TopologyEnumerators.h"
#include "model/CLayer.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "operations/CFaceFinderSearch.h"
#include "operations/IMergeFaceSearch.h"

#include <algorithm>
#include <memory>

namespace orlend::model
{

using geometry::CBoundingBox3d;
using geometry::CPoint3d;
using geometry::CVector3d;
using geometry::kLengthTolerance;

namespace
{

CBoundingBox3d BoundsOf(const CDrawingElement& element)
{
    CBoundingBox3d box;
    element.GetBounds(box);
    return box;
}

CBoundingBox3d SegmentBox(const CPoint3d& a, const CPoint3d& b)
{
    CBoundingBox3d box;
    box.Add(a);
    box.Add(b);
    // The box of a segment parallel to an axis has no thickness, and would miss geometry a
    // tolerance away.
    box.Grow(kLengthTolerance);
    return box;
}

template <typename T>
std::vector<T*> MembersOfType(const CEntitySet& set, int32_t type)
{
    // The result is a snapshot, so callers may change the set while they walk it. In return, a
    // member may be erased during the walk, which is why callers that erase check the set again.
    std::vector<T*> members;
    for (CEntity* entity : set)
    {
        if (entity->GetEntityType() == type)
        {
            members.push_back(static_cast<T*>(entity));
        }
    }
    return members;
}

IMergeFaceSearch*& InstalledFaceSearch()
{
    // Holds a plain pointer that is not deleted here, so the installed search must outlive its
    // use. Setting null brings back the built-in finder.
    static IMergeFaceSearch* installed = nullptr;
    return installed;
}

// Walks the nearby elements, the null entries of erased ones skipped.
class CNearbyIterator : public IEntityIterator
{
public:
    explicit CNearbyIterator(const std::vector<CDrawingElement*>& elements) : m_elements(elements)
    {
    }
    void Reset() override { m_next = 0; }
    bool Next(CEntity*& entity) override
    {
        // Position and size are read afresh on each call, so the list may grow or have entries
        // nulled between two steps of a walk.
        while (m_next < m_elements.size())
        {
            entity = m_elements[m_next++];
            if (entity != nullptr)
            {
                return true;
            }
        }
        entity = nullptr;
        return false;
    }

private:
    const std::vector<CDrawingElement*>& m_elements;
    size_t m_next = 0;
};

} // namespace

void SetMergeFaceSearch(IMergeFaceSearch* search)
{
    InstalledFaceSearch() = search;
}

IMergeFaceSearch& GetMergeFaceSearch()
{
    static CFaceFinderSearch finder;
    IMergeFaceSearch* installed = InstalledFaceSearch();
    return installed != nullptr ? *installed : finder;
}

CMergeController::CMergeController(CComponent* component, CEntitySet& entities)
    : m_component(component), m_entities(&entities), m_model(GetCurrentModel())
{
    // The model is remembered from construction, so that the destructor unregisters from the same
    // one even if the current model has changed by then.
    if (m_model != nullptr && m_model->GetUndoManager() != nullptr)
    {
        m_model->GetUndoManager()->AddDBListener(this);
    }
    GetNotificationCenter().AddObserver(notifications::kEntityDeleted, this);
}

CMergeController::~CMergeController()
{
    GetNotificationCenter().RemoveObserver(this);
    if (m_model != nullptr && m_model->GetUndoManager() != nullptr)
    {
        m_model->GetUndoManager()->RemoveDBListener(this);
    }
}

void CMergeController::OnNotification(const char* /*name*/, void* data)
{
    OnEntityErased(static_cast<CEntity*>(data));
}

void CMergeController::OnEntityErased(CEntity* entity)
{
    if (entity == nullptr)
    {
        return;
    }
    m_entities->Remove(entity);
    // The set tells whether the list needs searching. The entry is nulled instead of removed, so
    // that loops running over the list by index keep their place.
    if (m_nearbySet.erase(entity) != 0)
    {
        std::replace(m_nearby.begin(), m_nearby.end(), static_cast<CDrawingElement*>(entity),
                     static_cast<CDrawingElement*>(nullptr));
    }
    switch (entity->GetEntityType())
    {
    case etEdge:
        // The touched edges never keep an erased edge, whichever step erased it.
        m_touchedEdges.erase(static_cast<CEdge*>(entity));
        // The list is filled only while FindFaces walks it; a nulled entry makes that loop pass
        // over the edge.
        if (!m_edgeList.empty())
        {
            auto* edge = static_cast<CEdge*>(entity);
            auto last = std::find(m_edgeList.rbegin(), m_edgeList.rend(), edge);
            if (last != m_edgeList.rend())
            {
                *last = nullptr;
            }
        }
        break;
    case etFace:
        // Set only while a face list is registered; its entries are nulled so that positions stay
        // valid.
        if (m_faceList != nullptr)
        {
            std::replace(m_faceList->begin(), m_faceList->end(), static_cast<CFace*>(entity),
                         static_cast<CFace*>(nullptr));
        }
        break;
    case etLoop:
        if (m_loopList != nullptr)
        {
            std::replace(m_loopList->begin(), m_loopList->end(), static_cast<CLoop*>(entity),
                         static_cast<CLoop*>(nullptr));
        }
        break;
    case etVertex:
        // RecomputeMergedPlanes later walks the faces around these vertices, so an erased one must
        // not stay in the set.
        m_mergedVertices.erase(static_cast<CVertex*>(entity));
        break;
    default:
        break;
    }
}

void CMergeController::OnModelEvent(CTarvioModel* /*model*/)
{
    m_entities->Clear();
    m_mergedVertices.clear();
}

void CMergeController::AddNearby(CDrawingElement* element)
{
    // The insertion into the set fails for an element already known, which keeps the list free of
    // duplicates.
    if (element != nullptr && m_nearbySet.insert(element).second)
    {
        m_nearby.push_back(element);
        m_nearbyBounds.Union(BoundsOf(*element));
    }
}

void CMergeController::EraseFromComponent(CEntity* entity)
{
    // Taken out of the set first, while the pointer is still good.
    m_entities->Remove(entity);
    if (m_component != nullptr)
    {
        m_component->EraseEntity(entity);
    }
    else
    {
        entity->Erase();
    }
}

bool CMergeController::Merge(bool glueInstances, bool keepLooseFaces, bool intersectEdges,
                             CComponentInstance* explodedInstance)
{
    if (m_component == nullptr)
    {
        return false;
    }
    // The bounds decide which elements count as nearby, so they have to be known first.
    CollectBounds();
    CollectNearby();
    if (intersectEdges)
    {
        // This only adds loose vertices at the crossings. MergeVertices has to follow, as it
        // splits the edges there.
        IntersectNewEdges();
    }
    // Noted before the merging steps change the set; GlueInstances checks again which of them are
    // still in it.
    std::vector<CComponentInstance*> instances;
    for (CEntity* entity : *m_entities)
    {
        const int32_t type = entity->GetEntityType();
        if (type == etComponentInstance || type == etGroup || type == etImage)
        {
            instances.push_back(static_cast<CComponentInstance*>(entity));
        }
    }
    const bool merged = MergeVertices(false);
    if (merged)
    {
        CleanEdges();
    }
    SplitCurves();
    if (merged)
    {
        // Merged vertices can leave faces with a different outline, so their planes are renewed
        // before overlapping faces are compared.
        RecomputeMergedPlanes();
        // Works on a copy because merging faces can erase edges, which changes m_touchedEdges
        // through the deletion handler. The lookup in the loop skips edges that have gone since.
        const std::vector<CEdge*> touched(m_touchedEdges.begin(), m_touchedEdges.end());
        for (CEdge* edge : touched)
        {
            if (m_touchedEdges.count(edge) != 0)
            {
                MergeOverlappingFacesAt(edge);
            }
        }
    }
    RepairFaces();
    // FindFaces stands on the left of the operator so that it runs even when vertices were merged;
    // the same holds for GlueInstances below.
    bool changed = FindFaces(keepLooseFaces) || merged;
    if (glueInstances)
    {
        changed = GlueInstances(instances, explodedInstance) || changed;
    }
    if (intersectEdges)
    {
        // With intersection requested, the new edges are examined once more, now that the face
        // search has run. Pieces split off new edges are in the set and take part.
        for (CEdge* edge : MembersOfType<CEdge>(*m_entities, etEdge))
        {
            if (m_entities->Contains(edge))
            {
                MergeOverlappingFacesAt(edge);
            }
        }
    }
    // Reports merged or split vertices, found or nested faces and glued instances. The outcome of
    // SplitCurves, RepairFaces and the overlap passes does not enter into it.
    return changed;
}

void CMergeController::CollectBounds()
{
    m_newBounds.SetEmpty();
    // Edges are gathered apart, because inserting them into m_entities would disturb the loop that
    // is walking it.
    CEntitySet sides;
    for (CEntity* entity : *m_entities)
    {
        if (entity->IsDrawingElement())
        {
            m_newBounds.Union(BoundsOf(*static_cast<CDrawingElement*>(entity)));
        }
        if (entity->GetEntityType() == etFace)
        {
            std::unique_ptr<CEnumVertexFace> vertices(
                static_cast<CFace*>(entity)->NewVertexEnumerator());
            CVertex* vertex = nullptr;
            while (vertices->Next(vertex))
            {
                // Takes the edges that meet at the vertex, not just those of the face, so edges
                // leading away from a new face also widen the bounds and count as new.
                std::unique_ptr<CEnumEdgeArray> edges(vertex->NewEdgeEnumerator());
                CEdge* edge = nullptr;
                while (edges->Next(edge))
                {
                    m_newBounds.Union(BoundsOf(*edge));
                    sides.Insert(edge);
                }
            }
        }
        else if (entity->GetEntityType() == etVertex)
        {
            m_newBounds.Add(static_cast<CVertex*>(entity)->GetPosition());
        }
    }
    m_entities->InsertAll(sides);
    // An empty box is left as it is; CollectNearby takes it as a sign that there is nothing to
    // look for.
    if (!m_newBounds.IsEmpty())
    {
        m_newBounds.Grow(kLengthTolerance);
    }
}

void CMergeController::CollectNearby()
{
    m_nearby.clear();
    m_nearbySet.clear();
    m_nearbyBounds.SetEmpty();
    // Returns after the lists were cleared, so nothing remains from an earlier merge.
    if (m_newBounds.IsEmpty())
    {
        return;
    }
    std::unique_ptr<IEntityIterator> iterator(m_component->CreateIterator());
    CEntity* entity = nullptr;
    while (iterator->Next(entity))
    {
        if (entity != nullptr && entity->IsDrawingElement())
        {
            auto* element = static_cast<CDrawingElement*>(entity);
            if (BoundsOf(*element).Intersects(m_newBounds))
            {
                AddNearby(element);
            }
        }
    }
}

bool CMergeController::IntersectNewEdges()
{
    // The octree needs a real box to divide.
    if (m_nearbyBounds.IsEmpty())
    {
        return false;
    }
    CBoxOctree tree(m_nearbyBounds);
    for (CDrawingElement* element : m_nearby)
    {
        if (element != nullptr && element->GetEntityType() == etEdge)
        {
            tree.Insert(element);
        }
    }
    const double dx = m_nearbyBounds.x.Length() / 3;
    const double dy = m_nearbyBounds.y.Length() / 3;
    const double dz = m_nearbyBounds.z.Length() / 3;
    // Each edge is entered before its own query, so it is not tested against itself, and a pair of
    // new edges is tested only once.
    std::set<CEdge*> visited;
    std::vector<CVertex*> made;
    for (CEdge* edge : MembersOfType<CEdge>(*m_entities, etEdge))
    {
        visited.insert(edge);
        const CPoint3d a = edge->GetStartPosition();
        const CPoint3d b = edge->GetEndPosition();
        CBoundingBox3d box = SegmentBox(a, b);
        const double ex = box.x.Length();
        const double ey = box.y.Length();
        const double ez = box.z.Length();
        // The edge's box is compared with a third of the neighbourhood along each axis, one pair
        // of axes at a time. In a neighbourhood of 30 by 30 by 30 the thirds are 10, so a flat
        // edge box of 20 by 20 has 400 against 100 and is split into three queries.
        std::vector<CBoundingBox3d> queries;
        // A long edge asks with a box per third, so that it does not bring the whole
        // neighbourhood.
        if (ex * ey > dx * dy || ex * ez > dx * dz || ey * ez > dy * dz)
        {
            for (int third = 0; third < 3; ++third)
            {
                queries.push_back(
                    SegmentBox(a + (b - a) * (third / 3.0), a + (b - a) * ((third + 1) / 3.0)));
            }
        }
        else
        {
            queries.push_back(box);
        }
        CEntitySet found;
        for (const CBoundingBox3d& query : queries)
        {
            // The set absorbs edges that reach into more than one of the boxes.
            tree.CollectIntersecting(query, found);
        }
        for (CEntity* entity : found)
        {
            // The cast holds because only edges were put into the tree.
            auto* other = static_cast<CEdge*>(entity);
            if (visited.count(other) != 0)
            {
                continue;
            }
            CPoint3d meeting;
            const int32_t code =
                geometry::ClosestPointsOfSegments(meeting, a, b, other->GetStartPosition(),
                                                  other->GetEndPosition(), nullptr, nullptr);
            // Only a crossing inside both segments needs a new vertex. Where an end touches the
            // other edge, a vertex already exists and MergeVertices splits the edge at it.
            if (code == (geometry::kMeetsFirstInterior | geometry::kMeetsSecondInterior))
            {
                // Three edges through one point give three vertices at the same place; the octree
                // in MergeVertices joins them again.
                made.push_back(new CVertex(meeting));
            }
        }
    }
    for (CVertex* vertex : made)
    {
        m_entities->Insert(vertex);
    }
    return !made.empty();
}

void CMergeController::InsertVertex(COctree& tree, CVertex* vertex, bool& changed)
{
    CVertex* existing = tree.Insert(vertex);
    // An end shared by several edges arrives once per edge and meets itself in the tree, which is
    // no merge. Otherwise the vertex that was there first survives.
    if (existing != nullptr && existing != vertex)
    {
        existing->Merge(vertex);
        m_mergedVertices.insert(existing);
        changed = true;
    }
}

// Three passes share one octree: the ends of the nearby edges go in first, then the vertices of
// the new entities, and finally nearby edges are split at the vertices lying on them. The order
// matters, as a later vertex is merged into the earlier one.
bool CMergeController::MergeVertices(bool snap)
{
    COctree tree;
    bool changed = false;
    // Walks by index, because a merge can null entries of the list through the deletion handler.
    for (size_t index = 0; index < m_nearby.size(); ++index)
    {
        CDrawingElement* element = m_nearby[index];
        if (element == nullptr || element->GetEntityType() != etEdge)
        {
            continue;
        }
        auto* edge = static_cast<CEdge*>(element);
        for (bool atEnd : {false, true})
        {
            if (CVertex* vertex = edge->GetVertex(atEnd); vertex != nullptr)
            {
                InsertVertex(tree, vertex, changed);
            }
        }
    }
    std::vector<CVertex*> vertices = MembersOfType<CVertex>(*m_entities, etVertex);
    for (CEdge* edge : MembersOfType<CEdge>(*m_entities, etEdge))
    {
        vertices.push_back(edge->GetStartVertex());
        vertices.push_back(edge->GetEndVertex());
    }
    // The list may name a vertex several times. Those merged away are remembered by address, and
    // this set is asked before the vertex is touched, since it may no longer exist.
    std::set<CVertex*> erased;
    for (CVertex* vertex : vertices)
    {
        // A vertex merged away is erased; the entity set and the merged set forget it.
        const bool present = vertex != nullptr && erased.count(vertex) == 0 &&
                             (vertex->HasEdges() || m_entities->Contains(vertex));
        if (!present)
        {
            continue;
        }
        CVertex* existing = tree.Insert(vertex);
        if (existing != nullptr && existing != vertex)
        {
            // Recorded and removed before the merge, which erases the vertex.
            erased.insert(vertex);
            m_entities->Remove(vertex);
            existing->Merge(vertex);
            m_mergedVertices.insert(existing);
            changed = true;
        }
    }
    // The size is read on each round because pieces split off below are appended and have to be
    // examined as well.
    for (size_t index = 0; index < m_nearby.size(); ++index)
    {
        CDrawingElement* element = m_nearby[index];
        if (element == nullptr || element->GetEntityType() != etEdge)
        {
            continue;
        }
        auto* edge = static_cast<CEdge*>(element);
        CBoundingBox3d box = SegmentBox(edge->GetStartPosition(), edge->GetEndPosition());
        std::vector<CVertex*> inside;
        // The edge's own two ends lie in its box, so fewer than three vertices means there is
        // nothing to split at.
        if (tree.CollectInBox(box, inside) < 3)
        {
            continue;
        }
        for (CVertex* point : inside)
        {
            // Read again for each point, because a split gives the edge a new end.
            CVertex* start = edge->GetStartVertex();
            CVertex* end = edge->GetEndVertex();
            if (point == start || point == end || start == nullptr || end == nullptr)
            {
                continue;
            }
            CVector3d direction = end->GetPosition() - start->GetPosition();
            const double length = direction.Length();
            // Too short to have an inside, and no direction can be derived from it; the remaining
            // points would fare no better.
            if (length < kLengthTolerance)
            {
                break;
            }
            direction = direction * (1.0 / length);
            const CVector3d offset = point->GetPosition() - start->GetPosition();
            const double along = direction.Dot(offset);
            // With a unit direction, the length of the cross product is the distance from the
            // line, and the dot product is the position along it. For an edge from (0, 0, 0) to
            // (10, 0, 0) the point (4, 0, 0) gives distance 0 and position 4, so the edge is
            // split; at position 12 the point lies beyond the end and is skipped.
            if (direction.Cross(offset).LengthSquared() >= geometry::kLengthToleranceSquared ||
                along < kLengthTolerance || along > length - kLengthTolerance)
            {
                continue;
            }
            // Moves a point that is off the line by less than the tolerance exactly onto it, so
            // that the two pieces stay straight. Merge does not ask for this.
            if (snap)
            {
                point->SetPosition(start->GetPosition() + direction * along);
            }
            CEdge* piece = edge->SplitAt(point);
            if (piece == nullptr)
            {
                continue;
            }
            m_mergedVertices.insert(point);
            changed = true;
            // A piece of a new edge is new as well; a piece of an old one is merely nearby.
            if (m_entities->Contains(edge))
            {
                m_entities->Insert(piece);
            }
            // Puts the piece at the end of the list, where the outer loop reaches it and tests the
            // vertices that now lie on it instead of on the shortened edge.
            AddNearby(piece);
        }
    }
    return changed;
}

void CMergeController::RecomputeMergedPlanes()
{
    // Collected first, so that a face with several merged vertices is recomputed only once.
    std::set<CFace*> faces;
    for (CVertex* vertex : m_mergedVertices)
    {
        std::unique_ptr<CEnumFaceVertex> around(vertex->NewFaceEnumerator());
        CFace* face = nullptr;
        while (around->Next(face))
        {
            faces.insert(face);
        }
    }
    for (CFace* face : faces)
    {
        face->RecomputePlane(nullptr, true);
    }
}

bool CMergeController::FindFaces(bool keepLooseFaces)
{
    IMergeFaceSearch& search = GetMergeFaceSearch();
    search.Begin(m_component, m_addCreatedFaces);
    std::vector<CFace*> created;
    // After a merge, old edges can close new loops too, so the search starts from the touched
    // edges. Otherwise the new edges are enough.
    if (!m_mergedVertices.empty())
    {
        // The member list is used instead of a local one so that the deletion handler can null
        // edges erased during the search.
        m_edgeList.assign(m_touchedEdges.begin(), m_touchedEdges.end());
        for (size_t index = 0; index < m_edgeList.size(); ++index)
        {
            CEdge* edge = m_edgeList[index];
            // An old edge that already bounds a face is passed over; a loose edge or a new one is
            // searched.
            if (edge != nullptr && (!edge->HasEdgeUses() || m_entities->Contains(edge)))
            {
                search.FindFacesFromEdge(edge, !keepLooseFaces, created);
            }
        }
        // Ends the deletion handler's interest in the list.
        m_edgeList.clear();
    }
    else
    {
        for (CEdge* edge : MembersOfType<CEdge>(*m_entities, etEdge))
        {
            if (!edge->HasEdgeUses())
            {
                search.FindFacesFromEdge(edge, !keepLooseFaces, created);
            }
        }
    }
    bool hidden = false;
    bool onHiddenLayer = false;
    for (CFace* face : created)
    {
        // Created faces join the component in either case. The flag decides whether they also
        // count as new, and so take part in the nesting step below.
        m_component->AddEntity(face);
        if (m_addCreatedFaces)
        {
            m_entities->Insert(face);
            AddNearby(face);
        }
        hidden = hidden || face->HasHiddenFlag();
        onHiddenLayer =
            onHiddenLayer || (face->GetLayer() != nullptr && face->GetLayer()->IsHidden());
    }
    if (hidden || onHiddenLayer)
    {
        // The first byte reports a hidden face, the second a face on a hidden layer. One
        // notification covers the whole batch, and the array lives only until the end of this
        // block, so observers must not keep the pointer.
        uint8_t warning[2] = {static_cast<uint8_t>(hidden), static_cast<uint8_t>(onHiddenLayer)};
        GetNotificationCenter().PostNotification(notifications::kWarnHiddenMerged, warning);
    }
    bool nested = false;
    for (CFace* face : MembersOfType<CFace>(*m_entities, etFace))
    {
        // A new iterator for each face, so that every search sees the nearby list from its start.
        CNearbyIterator nearby(m_nearby);
        // The call stands on the left so that nesting is resolved for each face, even after one
        // has already reported a change.
        nested = search.ResolveNesting(face, &nearby) || nested;
    }
    return !created.empty() || nested;
}

bool CMergeController::GlueInstances(const std::vector<CComponentInstance*>& instances,
                                     CComponentInstance* explodedInstance)
{
    // The new entities are no candidates to be glued to, and neither is the instance being
    // exploded.
    CEntitySet excluded;
    excluded.InsertAll(*m_entities);
    if (explodedInstance != nullptr)
    {
        excluded.Insert(explodedInstance);
    }
    bool glued = false;
    for (CComponentInstance* instance : instances)
    {
        // Earlier steps may have erased the instance since the list was made, so membership is
        // checked before the pointer is used.
        if (!m_entities->Contains(instance))
        {
            continue;
        }
        CComponentDefinition* definition = instance->GetDefinition();
        CComponentBehavior* behavior = definition != nullptr ? definition->GetBehavior() : nullptr;
        if (behavior == nullptr || !behavior->IsGlued())
        {
            continue;
        }
        std::vector<CRelationship*> relationships;
        instance->GetRelationshipsTo(relationships);
        // Only relationships that drive this instance count. One in which it is the driving side
        // does not keep it from being glued.
        const bool alreadyGlued =
            std::any_of(relationships.begin(), relationships.end(),
                        [instance](CRelationship* r) { return r->GetDriven() == instance; });
        if (alreadyGlued)
        {
            continue;
        }
        CFace* face = GetMergeFaceSearch().FindGluingFace(m_component, instance, excluded);
        // Without a relationship map there is nowhere to record the gluing, and the instance stays
        // free.
        if (face != nullptr && m_component->GetRelationshipMap() != nullptr)
        {
            m_component->GetRelationshipMap()->AddRelationship(new CRelationship(face, instance));
            glued = true;
        }
    }
    return glued;
}

} // namespace orlend::model
