/*
 * Holds the drawing elements of a component with its relationship map and its definition, layer
 * and material managers, and keeps the parents, the cached bounds and the undo records in step
 * with the element set. Add and Remove change the set without recording; AddEntity, AddEntities,
 * RemoveEntity and EraseEntity go through them and tell the open undo operation. Elements of some
 * types also stand in m_annotatedEntities, and section planes in m_sectionPlanes, so a change to
 * the set has to reach those lists as well. Material and layer managers come from installed
 * makers, which must be in place before the components that need them are constructed.
 */
#include "components/CComponent.h"

#include "appearance/CMaterial.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CInstancePath.h"
#include "foundation/CNotificationCenter.h"
#include "kernel/CEdge.h"
#include "kernel/CException.h"
#include "kernel/CFace.h"
#include "kernel/FaceEnumerators.h"
#include "model/CAttributeContainer.h"
#include "model/CRelationship.h"
#include "model/CRelationshipMap.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"
#include "operations/CEntityTransformer.h"
#include "operations/CSmoothNormalCache.h"

#include <algorithm>
#include <set>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CComponent, CDrawingElement, mfc::kSchemaVersionable | 11)

namespace
{

// A function-local static is built on first use, so makers can be installed even while other
// static objects are still being initialised.
ComponentManagerMakers& Makers()
{
    static ComponentManagerMakers makers;
    return makers;
}

// The open operation when undo recording is on, else null.
CUndoOperation* RecordingOperationOf(const CEntity* entity)
{
    return IsUndoRecordingOn() ? entity->GetOpenOperation() : nullptr;
}

// The element of an entity the component can hold; null for anything else.
CDrawingElement* AsElement(CEntity* entity)
{
    if (entity == nullptr || !entity->IsDrawingElement())
    {
        return nullptr;
    }
    return dynamic_cast<CDrawingElement*>(entity);
}

// An instance, group or image of a definition that contains the component (or is it) would
// close a cycle of definitions, which no bounds, drawing or placement count could walk to an
// end.
bool ClosesDefinitionCycle(const CComponent& component, const CDrawingElement& element)
{
    if (!CInstancePath::IsInstanceType(element.GetEntityType()))
    {
        return false;
    }
    // The type test above is what makes this unchecked cast valid. An instance without a
    // definition closes no cycle and is let through.
    const CComponentDefinition* definition =
        static_cast<const CComponentInstance&>(element).GetDefinition();
    return definition != nullptr && !component.CanContainInstanceOf(definition);
}

} // namespace

// Affects only components constructed afterwards; existing ones keep the managers they have. The
// reset hook, in contrast, is looked up each time managers are reset.
void SetComponentManagerMakers(const ComponentManagerMakers& makers)
{
    Makers() = makers;
}

const ComponentManagerMakers& GetComponentManagerMakers()
{
    return Makers();
}

// Decides membership in m_annotatedEntities both on insertion and on removal, so an element's type
// must not change while a component holds it.
bool CComponent::IsAnnotatedType(int32_t type)
{
    return type == etComponentInstance || type == etDimension || type == etDimensionLinear ||
           type == etDimensionRadial || type == etGroup || type == etText;
}

// A maker that is not installed leaves its manager as it was, and ManagerEntities drops null ones.
// The relationship map is not among those, hence its separate parenting.
CComponent::CComponent()
{
    m_relationshipMap = new CRelationshipMap;
    SetEntityParent(m_relationshipMap, this);
    m_definitionList = new CDefinitionList;
    if (Makers().makeMaterialManager != nullptr)
    {
        m_materialManager = Makers().makeMaterialManager();
    }
    if (Makers().makeLayerManager != nullptr)
    {
        m_layerManager = Makers().makeLayerManager();
    }
    for (CEntity* manager : ManagerEntities())
    {
        SetEntityParent(manager, this);
    }
}

// Made on the first request, so a component that never asks for the set carries only an empty
// pointer.
CComponent::RareTransformationSet& CComponent::RareTransformations()
{
    if (!m_rareTransformations)
    {
        m_rareTransformations = std::make_unique<RareTransformationSet>();
    }
    return *m_rareTransformations;
}

const geometry::CTransformation& CComponent::IdentityTransformation()
{
    static const geometry::CTransformation identity;
    return identity;
}

// Copies the drawing element part and the pointer to the active section plane. No elements are
// copied and no managers are made, so the copy is not a second full component.
CComponent::CComponent(const CComponent& other)
    : CDrawingElement(other), IEntityContainer(), CDBListener(),
      m_activeSectionPlane(other.m_activeSectionPlane)
{
}

// Builds a component on the content of another. With move the source is emptied and the elements
// get this component as parent; without it both list the same elements, whose parent is left
// alone, and both point to the same managers.
CComponent::CComponent(CComponent& source, bool move)
{
    m_entities.Reserve(source.m_entities.GetCount());
    source.m_entities.ForEach(
        [&](CDrawingElement* element)
        {
            InsertElement(element);
            if (move)
            {
                SetEntityParent(element, this);
            }
        });
    if (move)
    {
        // Cleared only after the walk above has ended, since that walk runs over this very set.
        source.m_entities.Clear();
        source.m_annotatedEntities.Clear();
    }
    m_relationshipMap = source.m_relationshipMap;
    m_definitionList = source.m_definitionList;
    m_materialManager = source.m_materialManager;
    m_layerManager = source.m_layerManager;
    m_activeSectionPlane = source.m_activeSectionPlane;
    m_material = source.m_material;
    // Both share one cache until the source is detached.
    m_smoothNormals = source.GetSmoothNormalCache();
    if (m_relationshipMap != nullptr && move)
    {
        SetEntityParent(m_relationshipMap, this);
    }
    for (CEntity* manager : ManagerEntities())
    {
        SetEntityParent(manager, this);
    }
    if (move)
    {
        // The source must forget what it handed over: its destructor deletes m_smoothNormals,
        // which this component now uses.
        source.m_relationshipMap = nullptr;
        source.m_definitionList = nullptr;
        source.m_materialManager = nullptr;
        source.m_layerManager = nullptr;
        source.m_activeSectionPlane = nullptr;
        source.m_material = nullptr;
        source.m_smoothNormals = nullptr;
        PostEntityChanged(&source);
    }
}

// Frees the normal cache alone. The map and the managers are released by FreeOwnedParts, so two
// components sharing one cache must not both still point to it when they are destroyed.
CComponent::~CComponent()
{
    delete m_smoothNormals;
}

// The managers that exist, definition list first, then layers, then materials. The relationship
// map is left out, so callers deal with it themselves.
std::vector<CEntity*> CComponent::ManagerEntities() const
{
    std::vector<CEntity*> managers;
    for (CEntity* manager :
         {static_cast<CEntity*>(m_definitionList), m_layerManager, m_materialManager})
    {
        if (manager != nullptr)
        {
            managers.push_back(manager);
        }
    }
    return managers;
}

// Empties the managers but keeps the objects and the pointers to them, so the component can be
// filled again; FreeOwnedParts is the one that gives them up.
void CComponent::ResetManagers()
{
    if (m_definitionList != nullptr)
    {
        m_definitionList->PurgeUnused(false);
        m_definitionList->EraseAll(true);
    }
    if (m_relationshipMap != nullptr)
    {
        m_relationshipMap->EraseAll(true);
    }
    // These two are known here only as entities, so emptying them is left to the installed hook;
    // without one they stay as they are.
    for (CEntity* manager : {m_layerManager, m_materialManager})
    {
        if (manager != nullptr && Makers().resetManager != nullptr)
        {
            Makers().resetManager(manager);
        }
    }
    if (CAttributeContainer* attributes = GetAttributeContainer())
    {
        attributes->ReleaseAll();
    }
}

void CComponent::FreeOwnedParts()
{
    for (CEntity* part :
         {static_cast<CEntity*>(m_relationshipMap), static_cast<CEntity*>(m_definitionList),
          m_materialManager, m_layerManager})
    {
        DeleteOwnedPart(part, this);
    }
    m_relationshipMap = nullptr;
    m_definitionList = nullptr;
    m_materialManager = nullptr;
    m_layerManager = nullptr;
}

void CComponent::Erase()
{
    MarkChanged(true);
    m_entities.ForEach([](CDrawingElement* element) { element->Erase(); });
    // The component's own material may be one its material manager lists, which erasing the
    // manager may free: its use goes back first (the drawing element's part of Erase).
    if (CMaterial* own = GetMaterial())
    {
        own->RemoveUse(true);
    }
    for (CEntity* manager : ManagerEntities())
    {
        manager->Erase();
    }
    if (m_relationshipMap != nullptr)
    {
        m_relationshipMap->Erase();
    }
    if (m_smoothNormals != nullptr)
    {
        m_smoothNormals->Clear();
    }
    PostEntityChanged(this);
    // Goes straight to the entity's Erase, as the drawing element's share, giving back the
    // material use, was done above.
    CEntity::Erase();
}

// Hands all direct elements to one transformer instead of moving them one by one. An identity
// returns early and so leaves the cached bounds valid.
void CComponent::Transform(const geometry::CTransformation& transformation)
{
    if (transformation.IsIdentity())
    {
        return;
    }
    std::vector<CEntity*> entities;
    CollectEntities(entities);
    CEntityTransformer transformer(entities);
    transformer.Apply(transformation);
    InvalidateBounds();
}

// Exchanges the drawing element part and the active section plane only; elements and managers stay
// with their component.
void CComponent::Swap(CEntity* other)
{
    CDrawingElement::Swap(other);
    if (auto* component = dynamic_cast<CComponent*>(other))
    {
        std::swap(m_activeSectionPlane, component->m_activeSectionPlane);
    }
}

// A model set on the component itself wins; otherwise the drawing element's own way of finding it
// applies.
CTarvioModel* CComponent::GetModel() const
{
    if (m_model != nullptr)
    {
        return m_model;
    }
    return CDrawingElement::GetModel();
}

void CComponent::GetTransformedBounds(const geometry::CTransformation& transformation,
                                      geometry::CBoundingBox3d& box) const
{
    auto& entities = const_cast<ElementSet&>(m_entities);
    entities.ForEach([&](CDrawingElement* element)
                     { element->GetTransformedBounds(transformation, box); });
}

// Enlarges the caller's box by the component's bounds rather than replacing it, so one box can
// gather several entities.
void CComponent::GetBounds(geometry::CBoundingBox3d& box) const
{
    box.Union(GetBounds());
}

// Looks at direct elements only: something inside the definition of a held instance is not found.
bool CComponent::Contains(const CEntity* entity) const
{
    if (entity == nullptr || !entity->IsDrawingElement())
    {
        return false;
    }
    auto* element = dynamic_cast<CDrawingElement*>(const_cast<CEntity*>(entity));
    return element != nullptr && m_entities.Contains(element);
}

// Updates the two sets and nothing else; parent, bounds, section plane list and change notice are
// up to the caller. Answers what the main set's insertion reports.
bool CComponent::InsertElement(CDrawingElement* element)
{
    const bool inserted = m_entities.Insert(element);
    if (IsAnnotatedType(element->GetEntityType()))
    {
        m_annotatedEntities.Insert(element);
    }
    return inserted;
}

// Gives no answer on whether the element was inserted, and like InsertElement leaves parent,
// bounds and change notice to the caller.
void CComponent::AppendNewElement(CDrawingElement* element)
{
    m_entities.AppendNew(element);
    if (IsAnnotatedType(element->GetEntityType()))
    {
        m_annotatedEntities.Insert(element);
    }
}

// Puts an element in without telling undo. Anything that is not a drawing element, or that would
// close a definition cycle, is refused before any state changes.
bool CComponent::Add(CEntity* entity)
{
    CDrawingElement* element = AsElement(entity);
    if (element == nullptr || ClosesDefinitionCycle(*this, *element))
    {
        return false;
    }
    // Must be asked before the insertion, which changes the answer. If one section plane is held
    // and a face joins, the cached bounds are dropped; if a face was already there, the box is
    // merely grown by the newcomer.
    const bool onlySectionPlanes = HasOnlySectionPlanes();
    const bool inserted = InsertElement(element);
    SetEntityParent(element, this);
    if (onlySectionPlanes)
    {
        InvalidateBounds();
    }
    else
    {
        ReportBounds(element);
        if (m_boundsValid)
        {
            // The content flags grow with the box, so that a cache kept valid stays true.
            NoteContentFlags(element);
        }
    }
    // The search keeps the list free of duplicates when the same plane is added twice.
    if (element->GetEntityType() == etSectionPlane &&
        std::find(m_sectionPlanes.begin(), m_sectionPlanes.end(), element) == m_sectionPlanes.end())
    {
        m_sectionPlanes.push_back(element);
    }
    PostEntityChanged(element);
    return inserted;
}

// Takes an element out without erasing or deleting it, and without telling undo.
bool CComponent::Remove(CEntity* entity)
{
    CDrawingElement* element = AsElement(entity);
    if (element == nullptr)
    {
        return false;
    }
    // Posted first, while the element still has its parent and its place in the set.
    PostEntityChanged(element);
    bool removed = false;
    if (m_entities.Remove(element))
    {
        if (IsAnnotatedType(element->GetEntityType()))
        {
            m_annotatedEntities.Remove(element);
        }
        SetEntityParent(element, nullptr);
        // A box can grow by one element but not shrink by one: from extents 0 to 10 and 5 to 20
        // the union is 0 to 20, which no longer tells that 10 is the edge once the second is gone.
        InvalidateBounds();
        removed = true;
    }
    if (element->GetEntityType() == etSectionPlane)
    {
        m_sectionPlanes.erase(std::remove(m_sectionPlanes.begin(), m_sectionPlanes.end(), element),
                              m_sectionPlanes.end());
    }
    return removed;
}

void CComponent::RemoveAll()
{
    m_entities.Clear();
    m_annotatedEntities.Clear();
    if (m_relationshipMap != nullptr)
    {
        m_relationshipMap->RemoveAll();
    }
    // The material manager is known only as an entity, so the cast finds out whether it can be
    // emptied as a container. The layer manager is not touched.
    for (CEntity* manager : {static_cast<CEntity*>(m_definitionList), m_materialManager})
    {
        if (auto* container = dynamic_cast<IEntityContainer*>(manager))
        {
            container->RemoveAll();
        }
    }
    m_sectionPlanes.clear();
    PostEntityChanged(this);
}

CEntity* CComponent::GetAt(int32_t index) const
{
    // Without this test the cast would turn -1 into 4294967295.
    if (index < 0)
    {
        return nullptr;
    }
    return const_cast<ElementSet&>(m_entities).At(static_cast<uint32_t>(index));
}

// Blanks the entry instead of removing it, so the others keep their positions: a, b, c becomes a,
// null, c when b is erased.
void CComponent::OnEntityErased(CEntity* entity)
{
    std::replace(m_watchedEntities.begin(), m_watchedEntities.end(), entity,
                 static_cast<CEntity*>(nullptr));
}

// Erases the elements one at a time with undo records, whereas Reset records no removals and
// empties the managers too.
void CComponent::EraseAllEntities()
{
    MarkChanged(true);
    m_annotatedEntities.Clear();
    {
        // Opened around the loop because the callback removes elements from the set being walked.
        ElementSet::ScopedWalk walk(m_entities);
        m_entities.ForEachReverse(
            [this](CDrawingElement* element)
            {
                if (m_relationshipMap != nullptr)
                {
                    m_relationshipMap->EraseRelationshipsOf(element);
                }
                if (Remove(element))
                {
                    if (CUndoOperation* operation = RecordingOperationOf(this))
                    {
                        operation->RecordRemove(element, this);
                    }
                }
                // Comes last for each element, after its relationships and the undo record are
                // dealt with, as an erased element may be deleted at once.
                element->Erase();
            });
        m_entities.Clear();
        m_activeSectionPlane = nullptr;
        InvalidateBounds();
    }
}

void CComponent::Reset()
{
    MarkChanged(true);
    m_entities.ForEach([](CDrawingElement* element) { element->Erase(); });
    m_entities.Clear();
    m_annotatedEntities.Clear();
    PostEntityChanged(this);
    InvalidateBounds();
    ResetManagers();
    m_sectionPlanes.clear();
    // Deleted and nulled together, or the destructor would free the cache a second time.
    delete m_smoothNormals;
    m_smoothNormals = nullptr;
    m_activeSectionPlane = nullptr;
    // The material list that held them is gone with the reset.
    m_layer = nullptr;
    m_material = nullptr;
    m_drawCounter = 0;
    m_editPending = false;
    // The component's own dictionaries (the root's geo-reference) go with its content: a
    // file read into it next brings its own.
    if (CAttributeContainer* attributes = TakeAttributeContainer())
    {
        attributes->Erase();
    }
}

// The content flags describe the same elements as the box, so they lose their validity with it.
void CComponent::InvalidateBounds()
{
    m_boundsValid = false;
    m_hasViewDependentContent = false;
    m_hasSectionPlanes = false;
}

bool CComponent::ClearCachedState()
{
    m_boundsValid = false;
    m_hasViewDependentContent = false;
    m_hasSectionPlanes = false;
    return false;
}

// Grows the cached box in place whether or not it is valid, and does not make it valid.
void CComponent::ReportBounds(CDrawingElement* entity)
{
    entity->GetBounds(m_bounds);
}

CEntity* CComponent::AddEntity(CEntity* entity)
{
    if (CDrawingElement* element = AsElement(entity);
        element != nullptr && ClosesDefinitionCycle(*this, *element))
    {
        return nullptr;
    }
    // Recorded after the cycle test, so that undo never hears of an instance refused for closing a
    // cycle.
    if (CUndoOperation* operation = RecordingOperationOf(this))
    {
        operation->RecordAdd(entity, this);
    }
    Add(entity);
    return entity;
}

bool CComponent::RemoveEntity(CEntity* entity)
{
    const bool removed = Remove(entity);
    // Recorded only when the entity was really held, so undo does not put back something that was
    // never here.
    if (removed)
    {
        if (CUndoOperation* operation = RecordingOperationOf(this))
        {
            operation->RecordRemove(entity, this);
        }
    }
    return removed;
}

// Erases the entity even when this component does not hold it; the answer tells only whether it
// was removed from here.
bool CComponent::EraseEntity(CEntity* entity)
{
    if (entity == nullptr)
    {
        return false;
    }
    entity->EraseRelationships();
    const bool removed = RemoveEntity(entity);
    // Without undo recording the erased entity is deleted unheard: it leaves no watched entry.
    OnEntityErased(entity);
    // Last, since the entity may be gone afterwards and must not be touched again.
    entity->Erase();
    return removed;
}

// Adds a batch in which each entity is recorded and added once, and each face brings its edges.
// For the list F, E1, F, where face F has edges E1 to E4, F and the four edges go in on the first
// entry and the other two are skipped: five additions.
void CComponent::AddEntities(const std::vector<CEntity*>& entities)
{
    CUndoOperation* operation = RecordingOperationOf(this);
    std::set<const CEntity*> handled;
    const auto addElement = [&](CEntity* entity)
    {
        if (!handled.insert(entity).second)
        {
            return;
        }
        if (operation != nullptr)
        {
            operation->RecordAdd(entity, this);
        }
        Add(entity);
    };
    for (CEntity* entity : entities)
    {
        if (entity == nullptr || handled.count(entity) != 0)
        {
            continue;
        }
        // Relationships live in the map and not in the element set, so they bypass addElement and
        // its undo record.
        if (entity->GetEntityType() == etRelationship)
        {
            handled.insert(entity);
            if (m_relationshipMap != nullptr)
            {
                m_relationshipMap->AddRelationship(static_cast<CRelationship*>(entity));
            }
            continue;
        }
        CDrawingElement* element = AsElement(entity);
        if (element == nullptr || ClosesDefinitionCycle(*this, *element))
        {
            continue;
        }
        addElement(entity);
        if (entity->GetEntityType() == etFace)
        {
            CEnumEdgeFace edges(static_cast<CFace*>(entity));
            CEdge* edge = nullptr;
            while (edges.Next(edge))
            {
                addElement(edge);
            }
        }
    }
}

// Appends to the caller's vector, which is not cleared first.
void CComponent::CollectEntities(std::vector<CEntity*>& entities)
{
    m_entities.ForEach([&](CDrawingElement* element) { entities.push_back(element); });
}

void CComponent::EraseRelationship(CRelationship* relationship)
{
    if (relationship == nullptr)
    {
        return;
    }
    if (m_relationshipMap != nullptr)
    {
        // Taken out of the map before it is erased, so the map does not keep a pointer to an
        // erased relationship.
        m_relationshipMap->Remove(relationship);
    }
    relationship->Erase();
}

// Lets go of the content without erasing it, for when another component has taken it over. With
// keep only the elements are dropped, while managers, material and normal cache stay.
void CComponent::DetachContents(bool keep)
{
    m_entities.Clear();
    m_annotatedEntities.Clear();
    InvalidateBounds();
    PostEntityChanged(this);
    if (keep)
    {
        return;
    }
    for (CEntity* manager : ManagerEntities())
    {
        SetEntityParent(manager, nullptr);
    }
    m_relationshipMap = nullptr;
    m_definitionList = nullptr;
    m_materialManager = nullptr;
    m_layerManager = nullptr;
    m_material = nullptr;
    m_activeSectionPlane = nullptr;
    // Dropped and not deleted, because a component built from this one may hold the same cache.
    m_smoothNormals = nullptr;
    m_drawCounter = 0;
    m_editPending = false;
}

} // namespace orlend::model
