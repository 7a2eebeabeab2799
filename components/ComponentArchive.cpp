// The component's file form by class version (0 to 11) and its whole-content walks:
// definitions placed, the solid test, arc radius, the legacy transformation and
// the active section plane.

#include "annotations/CFontManager.h"
#include "appearance/CMaterial.h"
#include "components/CAttribute.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CEntitySet.h"
#include "components/CSectionPlane.h"
#include "foundation/CNotificationCenter.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CCurve.h"
#include "kernel/CEdge.h"
#include "kernel/CEdgeUse.h"
#include "kernel/CFace.h"
#include "kernel/CLoop.h"
#include "model/CAttributeContainer.h"
#include "model/CMaterialManager.h"
#include "model/CRelationshipMap.h"
#include "model/CVersionMap.h"
#include "model/UndoRecording.h"

#include <optional>
#include <set>

namespace orlend::model
{

namespace
{

// The dictionaries of which only the last one is kept after a read.
constexpr const char16_t* kSingleDictionaries[] = {u"3DVandrel", u"TempShadowInfo"};

// Each entity reference takes at least two bytes in the file.
constexpr uint64_t kMinimumReferenceBytes = 2;

} // namespace

// Serves both storing and loading. Since a null manager throws, code after a call may use that
// manager without testing it.
void CComponent::SerializeManager(CEntity* manager, mfc::CArchive& archive)
{
    if (manager == nullptr)
    {
        // A component without its managers has no complete file form.
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName());
    }
    manager->Serialize(archive);
}

// Loading has two stages: first the file form chosen by class version, then repairs that need the
// complete content, namely parents, bounds, duplicate dictionaries and material use counts. A read
// that throws skips the second stage.
void CComponent::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        CDrawingElement::Serialize(archive);
        WriteCurrentForm(archive);
        return;
    }
    // A plain component is a model's root: it holds what its read left unheld, unless the
    // model's read does (a nested collection collects nothing).
    std::optional<UnheldReadEntities> unheld;
    if (GetEntityType() == etComponent)
    {
        unheld.emplace();
    }
    try
    {
        CDrawingElement::Serialize(archive);
        const uint32_t version = GetLoadedSchema(CComponent::GetThisClass());
        if (version >= 9)
        {
            ReadCurrentForm(archive, version);
        }
        else
        {
            ReadOldForm(archive, version);
        }
    }
    catch (...)
    {
        // A failed read has also created entities, so they are given to the definition list before
        // the exception goes on to the caller.
        if (unheld && m_definitionList != nullptr)
        {
            m_definitionList->HoldUnheldReadEntities(*unheld);
        }
        throw;
    }
    if (unheld && m_definitionList != nullptr)
    {
        m_definitionList->HoldUnheldReadEntities(*unheld);
    }
    for (CEntity* manager : ManagerEntities())
    {
        SetEntityParent(manager, this);
    }
    // Must follow the read, because ReadEntities ends by marking the bounds valid.
    InvalidateBounds();
    RemoveDuplicateDictionaries();
    // Use counts follow what the model now holds.
    UndoRecordingSuspender suspender;
    if (auto* materials = dynamic_cast<CMaterialManager*>(m_materialManager))
    {
        for (int32_t index = 0; index < materials->GetCount(); ++index)
        {
            materials->GetMaterial(index)->MarkChanged(true);
        }
        // The counts are zeroed before RecountMaterialUses counts afresh; the other way round the
        // new counts would be lost.
        materials->ResetUseCounts();
    }
    RecountMaterialUses();
}

// The order of these writes is the file form and must stay in step with ReadCurrentForm. The font
// table is absent because only version 10 carries it.
void CComponent::WriteCurrentForm(mfc::CArchive& archive)
{
    SerializeManager(m_materialManager, archive);
    SerializeManager(m_layerManager, archive);
    SerializeManager(m_definitionList, archive);
    // The reader loops exactly this many times, so the count must equal the number of elements
    // ForEach visits.
    mfc::ArchiveWriteInt32(archive, GetCount());
    m_entities.ForEach([&](CDrawingElement* element) { mfc::WriteObject(archive, element); });
    SerializeManager(m_relationshipMap, archive);
    mfc::WriteObject(archive, m_activeSectionPlane);
}

// Replaces the entities with those in the file. The count covers references, not elements kept:
// nulls, elements with a parent, components and entities of other kinds use up a turn without
// being entered.
void CComponent::ReadEntities(mfc::CArchive& archive)
{
    const int32_t count = mfc::ArchiveReadInt32(archive);
    m_entities.Clear();
    m_annotatedEntities.Clear();
    if (count > 0)
    {
        // Checked before reserving, so a damaged count cannot ask for memory the file could never
        // fill: a count of 1,000,000 needs 2,000,000 bytes still to come. The cast is sound
        // because negative counts do not get here.
        archive.EnsureRemaining(kMinimumReferenceBytes * static_cast<uint64_t>(count));
        m_entities.Reserve(static_cast<size_t>(count));
    }
    try
    {
        for (int32_t index = 0; index < count; ++index)
        {
            CObject* object = mfc::ReadObject(archive, CEntity::GetThisClass());
            auto* entity = static_cast<CEntity*>(object);
            if (entity == nullptr || entity->GetParent() != nullptr)
            {
                // Null, or an element already held elsewhere (a reference to it).
                continue;
            }
            auto* element = entity->IsDrawingElement()
                                ? mfc::DynamicDownCast<CDrawingElement>(object)
                                : nullptr;
            if (element == nullptr)
            {
                // Not an element a component can hold; skipped like a reference, and erased
                // after the read unless a holder takes it.
                NoteUnheldReadEntity(entity);
                continue;
            }
            if (element->IsKindOf(CComponent::GetThisClass()))
            {
                // A component is never an element: a damaged file that names this component
                // (or one whose read is still under way) among its own entities would make it
                // contain itself. Skipped like a reference; the read already answers for it.
                continue;
            }
            // Every element entered here gets this parent, and one with a parent is skipped
            // above, so the set cannot hold it yet.
            AppendNewElement(element);
            SetEntityParent(element, this);
        }
    }
    catch (...)
    {
        // When the read breaks off, faces may already be entered while their edges are not, so
        // these edges are taken in before the exception goes on.
        HoldEdgesOfReadFaces();
        throw;
    }
    m_boundsValid = true;
}

// Gives this component the edges that its faces use but that have no parent yet. For a face whose
// loop has four edges, two of them entered before the read failed, the other two are inserted
// here.
void CComponent::HoldEdgesOfReadFaces()
{
    // The faces are gathered first because InsertElement below changes m_entities, which must not
    // happen during a ForEach over it.
    std::vector<CFace*> faces;
    m_entities.ForEach(
        [&](CDrawingElement* element)
        {
            if (auto* face = dynamic_cast<CFace*>(element))
            {
                faces.push_back(face);
            }
        });
    // Shared by all loops of all faces. Meeting an edge use again ends the walk, which stops both
    // at the end of a ring and in a damaged chain that never returns to its first use.
    std::set<const CEdgeUse*> seen;
    for (CFace* face : faces)
    {
        for (CLoop* loop : face->GetLoops())
        {
            for (CEdgeUse* use = loop != nullptr ? loop->GetFirstEdgeUse() : nullptr;
                 use != nullptr && seen.insert(use).second; use = use->GetNext())
            {
                CEdge* edge = use->GetEdge();
                if (edge != nullptr && edge->GetParent() == nullptr)
                {
                    InsertElement(edge);
                    SetEntityParent(edge, this);
                }
            }
        }
    }
}

void CComponent::ReadDefinitionList(mfc::CArchive& archive)
{
    SerializeManager(m_definitionList, archive);
    // Component kinds other than the plain one hand over at once, before their own entities are
    // read; a plain component settles this at the end of Serialize.
    if (GetEntityType() != etComponent)
    {
        m_definitionList->HandOverToUnheldReadEntities();
    }
}

// Reads versions 9 and up, in the order WriteCurrentForm writes. The managers come before the
// entities here, while ReadOldForm has the entities first.
void CComponent::ReadCurrentForm(mfc::CArchive& archive, uint32_t version)
{
    SerializeManager(m_materialManager, archive);
    SerializeManager(m_layerManager, archive);
    ReadDefinitionList(archive);
    ReadEntities(archive);
    SerializeManager(m_relationshipMap, archive);
    // Read as any entity and then tested by type, so an unexpected object does not become the
    // active plane but is noted as unheld. The plane's parent is not checked here;
    // GetActiveSectionPlane does that on each request.
    CObject* plane = mfc::ReadObject(archive, CEntity::GetThisClass());
    m_activeSectionPlane = nullptr;
    if (auto* element = dynamic_cast<CDrawingElement*>(plane);
        element != nullptr && element->GetEntityType() == etSectionPlane)
    {
        m_activeSectionPlane = element;
    }
    else
    {
        NoteUnheldReadEntity(static_cast<CEntity*>(plane));
    }
    if (version == 10)
    {
        // The model's font table followed here in this version; without a current model
        // holding one the bytes cannot be placed.
        annotations::CFontManager* fonts = annotations::GetCurrentFontManager();
        if (fonts == nullptr)
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::badSchema, archive.GetFileName());
        }
        fonts->Serialize(archive);
    }
}

// Reads versions 0 to 8, where each part is present only from or up to a certain version, so the
// tests must keep this order. Version 4, for example, holds entities, transformation, relationship
// map, definition list, the own-material flag with its material, and the material manager, but no
// layers and no section plane.
void CComponent::ReadOldForm(mfc::CArchive& archive, uint32_t version)
{
    ReadEntities(archive);
    if (version < 7)
    {
        geometry::CTransformation legacy;
        mfc::ArchiveReadTransformation(archive, legacy);
        // Only a transformation that does something is stored. It is not applied during the read;
        // ApplyLegacyTransformation does that.
        if (!legacy.HasIdentityFlag())
        {
            RareTransformations().legacy = legacy;
        }
    }
    if (version >= 1)
    {
        SerializeManager(m_relationshipMap, archive);
    }
    if (version >= 2)
    {
        ReadDefinitionList(archive);
    }
    CMaterial* ownMaterial = nullptr;
    // The version tests must stand before the read: ArchiveReadInt32 moves the archive on, and in
    // other versions the flag is not in the file.
    if (version >= 3 && version <= 5 && mfc::ArchiveReadInt32(archive) != 0)
    {
        // The component's own material of these versions.
        ArchiveReadMaterial(archive, ownMaterial);
    }
    if (version >= 4)
    {
        SerializeManager(m_materialManager, archive);
    }
    if (version >= 5)
    {
        SerializeManager(m_layerManager, archive);
    }
    // Waits until the material manager has been read, since only then can it tell whether it holds
    // this material.
    if (ownMaterial != nullptr)
    {
        // Kept when the material list holds it; a material no list owns would be left
        // to nobody, so the archive frees it after the load instead.
        auto* materials = dynamic_cast<IEntityContainer*>(m_materialManager);
        if (materials != nullptr && materials->Contains(ownMaterial))
        {
            m_material = ownMaterial;
        }
        else
        {
            archive.RegisterForDelete(ownMaterial);
        }
    }
    if (version >= 8)
    {
        CObject* plane = mfc::ReadObject(archive, CEntity::GetThisClass());
        auto* element = dynamic_cast<CDrawingElement*>(plane);
        m_activeSectionPlane =
            element != nullptr && element->GetEntityType() == etSectionPlane ? element : nullptr;
        if (m_activeSectionPlane == nullptr)
        {
            NoteUnheldReadEntity(static_cast<CEntity*>(plane));
        }
    }
}

void CComponent::RemoveDuplicateDictionaries()
{
    CAttributeContainer* attributes = GetAttributeContainer();
    if (attributes == nullptr)
    {
        return;
    }
    for (const char16_t* name : kSingleDictionaries)
    {
        bool kept = false;
        // Walking from the end keeps the last dictionary of a name and lets the others be removed
        // without shifting the indices still to come. With matches at 1, 3 and 4, index 4 stays
        // and 3 and 1 go.
        for (int32_t index = attributes->GetCount(); index-- > 0;)
        {
            CAttribute* dictionary = attributes->GetDictionary(index);
            if (dictionary == nullptr || !dictionary->HasName(name))
            {
                continue;
            }
            if (!kept)
            {
                kept = true;
                continue;
            }
            attributes->RemoveDictionary(dictionary);
        }
    }
}

// Inserts the definitions placed by this component's instances, groups and images and, when
// recursive, those placed inside these definitions too. If this places A twice and A places B, the
// result is A, or A and B when recursive, with A expanded once.
void CComponent::CollectDefinitions(CEntitySet& set, bool recursive) const
{
    // A work list: each definition is expanded once, so cycles in a damaged file end.
    std::vector<const CComponent*> pending{this};
    // Starts with this component, so a definition that places itself is inserted in the set but
    // not walked a second time.
    std::set<const CComponent*> expanded{this};
    while (!pending.empty())
    {
        const CComponent* component = pending.back();
        pending.pop_back();
        const_cast<ElementSet&>(component->m_entities)
            .ForEach(
                [&](CDrawingElement* element)
                {
                    const int32_t type = element->GetEntityType();
                    // The cast below is valid only for these three types, so the test must come
                    // first.
                    if (type != etComponentInstance && type != etGroup && type != etImage)
                    {
                        return;
                    }
                    CComponentDefinition* definition =
                        static_cast<CComponentInstance*>(element)->GetDefinition();
                    if (definition == nullptr)
                    {
                        return;
                    }
                    set.Insert(definition);
                    if (recursive && expanded.insert(definition).second)
                    {
                        pending.push_back(definition);
                    }
                });
    }
}

// Tests counts, not shape: each edge must have exactly two uses, with at least 6 edges and 4
// faces, the numbers of a tetrahedron. A cube passes with 12 and 6; without one face, four of its
// edges have a single use and it fails. Two separate tetrahedra pass as well, since connection is
// not tested.
bool CComponent::IsClosedSolid() const
{
    int32_t edges = 0;
    int32_t faces = 0;
    bool solid = true;
    const_cast<ElementSet&>(m_entities)
        .ForEach(
            [&](CDrawingElement* element)
            {
                // ForEach goes on to the end, so once the answer is no, the remaining elements are
                // passed over here.
                if (!solid)
                {
                    return;
                }
                switch (element->GetEntityType())
                {
                case etComponentInstance:
                case etGroup:
                case etImage:
                    // A nested instance, group or image rules out a solid, whatever it contains.
                    solid = false;
                    break;
                case etEdge:
                    ++edges;
                    solid = static_cast<CEdge*>(element)->GetUseCount() == 2;
                    break;
                case etFace:
                    ++faces;
                    break;
                default:
                    break;
                }
            });
    return solid && edges >= 6 && faces > 3;
}

double CComponent::GetLastArcRadius() const
{
    const ElementSet& entities = m_entities;
    for (uint32_t slot = entities.GetSlotCount(); slot-- > 0;)
    {
        CDrawingElement* element = entities.SlotAt(slot);
        if (element == nullptr || element->GetEntityType() != etEdge)
        {
            continue;
        }
        if (const CArcCurve* arc = static_cast<CEdge*>(element)->GetArcCurve())
        {
            return arc->GetArc().GetRadius();
        }
    }
    return 0.0;
}

// Applies the transformations kept by ReadOldForm to this component and to the definitions reached
// through definition lists. A second call finds those already applied reset and does not move
// anything twice.
void CComponent::ApplyLegacyTransformation()
{
    std::vector<CComponent*> pending{this};
    std::set<const CComponent*> done;
    while (!pending.empty())
    {
        CComponent* component = pending.back();
        pending.pop_back();
        // A component can be queued more than once, through several lists or a cycle; it is
        // handled the first time only.
        if (!done.insert(component).second)
        {
            continue;
        }
        if (!component->GetLegacyTransformation().HasIdentityFlag())
        {
            // A copy is needed because the stored value is reset before Transform runs with it.
            const geometry::CTransformation legacy = component->GetLegacyTransformation();
            component->m_rareTransformations->legacy = geometry::CTransformation();
            component->Transform(legacy);
        }
        // Done for each definition reached, moved or not, but not for the component the call
        // started from.
        if (component != this && component->GetEntityType() == etComponentDefinition)
        {
            static_cast<CComponentDefinition*>(component)->ResetInsertionPoint();
        }
        if (CDefinitionList* list = component->m_definitionList)
        {
            for (CComponentDefinition* definition : list->GetDefinitions())
            {
                pending.push_back(definition);
            }
        }
    }
}

CDrawingElement* CComponent::GetActiveSectionPlane(bool displaySectionCuts) const
{
    if (m_activeSectionPlane == nullptr || !displaySectionCuts)
    {
        return nullptr;
    }
    // The stored plane may have been moved elsewhere or lost its parent, so it counts only while
    // it is a direct child of this component. The field itself is left alone.
    return m_activeSectionPlane->GetParent() == this ? m_activeSectionPlane : nullptr;
}

// Null means no active plane. The parent is not checked here, so a plane from another component is
// stored but GetActiveSectionPlane will not return it.
void CComponent::SetActiveSectionPlane(CDrawingElement* plane)
{
    if (plane == m_activeSectionPlane)
    {
        return;
    }
    // Both the plane being left and the new one drop their slices, so that no outline from before
    // the switch is kept; either may be null.
    for (CDrawingElement* changed : {m_activeSectionPlane, plane})
    {
        if (auto* sectionPlane = mfc::DynamicDownCast<CSectionPlane>(changed))
        {
            sectionPlane->DeleteSlice();
        }
    }
    MarkChanged(true);
    m_activeSectionPlane = plane;
    // Posted after the field is set, so observers asking for the active plane get the new one.
    // Setting the same plane again returns early and posts nothing.
    GetNotificationCenter().PostNotification("Section Plane Activated", this);
}

} // namespace orlend::model
