// Operations across the model's members: purging what nothing uses, making definitions, a
// model made out of a definition, putting stray layer references right, the fonts of texts
// and dimensions, and editing the active component.

#include "model/ModelMaintenance.h"

#include "annotations/CDimension.h"
#include "annotations/CFontManager.h"
#include "annotations/CText.h"
#include "annotations/CTextStyle.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CTvoStyleManager.h"
#include "components/CComponent.h"
#include "components/CComponentBehavior.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "components/CDrawingElement.h"
#include "foundation/LocalizedString.h"
#include "kernel/CBackReferenceMap.h"
#include "model/CContributorManager.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/COptionsManager.h"
#include "model/CTarvioModel.h"
#include "model/CUndoManager.h"
#include "model/UndoRecording.h"
#include "model/detail/ComponentManagers.h"
#include "operations/CCopier.h"

#include <set>

namespace orlend::model
{

namespace
{
constexpr int32_t kPurgeOperation = 2;

// The element takes the manager's layer of the same name, or its layer joins the manager.
void FixLayer(CDrawingElement& element, CLayerManager& layers)
{
    // An element without a layer needs nothing, and neither does one whose layer the manager
    // already contains.
    CLayer* layer = element.GetLayer();
    if (layer == nullptr || layers.Contains(layer))
    {
        return;
    }
    // The manager's layer wins over a stray one of the same name, so the manager does not end up
    // with two layers of that name through this call.
    if (CLayer* same = layers.FindLayerByName(layer->GetName()))
    {
        element.SetLayer(same);
    }
    else
    {
        // Once the stray layer has joined, later elements that refer to the same layer pass the
        // Contains test above and keep it.
        layers.Add(layer);
    }
}

// Each component is walked once: definitions met many times give the same result, and
// definitions nested in a cycle by a damaged file end the walk.
void FixComponentLayers(CComponent& component, CLayerManager& layers, std::set<CComponent*>& walked)
{
    // The mark is set before going deeper, which is what stops a cycle; setting it after the loop
    // would let the recursion run on.
    if (!walked.insert(&component).second)
    {
        return;
    }
    for (int32_t i = 0; i < component.GetCount(); ++i)
    {
        auto* element = dynamic_cast<CDrawingElement*>(component.GetAt(i));
        if (element == nullptr)
        {
            continue;
        }
        if (!CLayer::IsDefaultLayer(element->GetLayer()))
        {
            FixLayer(*element, layers);
        }
        // Only elements that are components themselves are entered from here. Definitions are
        // reached through the component's definition list further down.
        if (auto* nested = dynamic_cast<CComponent*>(element))
        {
            FixComponentLayers(*nested, layers, walked);
        }
    }
    if (CDefinitionList* definitions = component.GetDefinitionList())
    {
        for (int32_t i = 0; i < definitions->GetCount(); ++i)
        {
            auto* definition = dynamic_cast<CComponentDefinition*>(definitions->GetAt(i));
            // A definition walked earlier is skipped before its layer is looked at, so it is
            // handled once even when it is listed again.
            if (definition == nullptr || walked.count(definition) != 0)
            {
                continue;
            }
            // The definition's reference is cleared a few lines below, so what lasts from this
            // call is that a stray layer with a name new to the manager joins it.
            FixLayer(*definition, layers);
            FixComponentLayers(*definition, layers, walked);
            if (definition->GetLayer() != nullptr)
            {
                // A definition ends up with no layer of its own, whatever FixLayer found for it;
                // the test above avoids a call that would change nothing.
                definition->SetLayer(nullptr);
            }
        }
    }
}
} // namespace

// Goes through definitions, layers, materials and styles in that order. With recordUndo the whole
// purge is one operation; the same condition guards its start and its commit, so the two stay
// paired.
void CTarvioModel::Purge(bool recordUndo)
{
    CComponent* root = GetRootComponent();
    if (recordUndo && m_undoManager)
    {
        m_undoManager->StartOperation(kPurgeOperation, utils::GetLocalizedString("Purge"), false,
                                      false);
    }
    if (CDefinitionList* definitions = root->GetDefinitionList())
    {
        definitions->PurgeUnused(false);
    }
    if (CLayerManager* layers = LayersOf(root))
    {
        layers->PurgeUnusedLayers(this);
    }
    if (CMaterialManager* materials = MaterialsOf(root))
    {
        {
            // Counting is bookkeeping and is kept out of the undo record. The block ends before
            // the materials are purged, so that their removal can still be recorded. The count is
            // taken after the definitions and layers were purged, so it covers what is left.
            UndoRecordingSuspender suspender;
            materials->ResetUseCounts();
            root->RecountMaterialUses();
        }
        materials->PurgeUnusedMaterials();
    }
    if (m_styleManager != nullptr)
    {
        m_styleManager->PurgeUnusedStyles();
    }
    if (recordUndo && m_undoManager)
    {
        m_undoManager->CommitOperation(0, false);
    }
}

// Answers at the first kind that has something unused: materials, then definitions, then styles.
// Layers are not asked.
bool CTarvioModel::HasUnusedItems()
{
    CComponent* root = GetRootComponent();
    if (CMaterialManager* materials = MaterialsOf(root);
        materials != nullptr && materials->HasUnusedMaterials())
    {
        return true;
    }
    if (root->GetDefinitionList() != nullptr && root->GetDefinitionList()->HasUnusedDefinitions())
    {
        return true;
    }
    return m_styleManager != nullptr && m_styleManager->HasUnusedStyles();
}

// The definition may get another name than the one asked for, since the list makes it unique
// first; callers that need the name should read it from the result. Null when the root has no
// definition list.
CComponentDefinition* CTarvioModel::CreateDefinition(const utils::orlend_ustring& name,
                                                     int32_t value)
{
    CDefinitionList* definitions = GetRootComponent()->GetDefinitionList();
    if (definitions == nullptr)
    {
        return nullptr;
    }
    CComponentDefinition* definition =
        CComponentDefinition::Create(definitions->MakeUniqueName(name, false), value);
    definitions->AddDefinition(definition, true);
    return definition;
}

CTarvioModel::CTarvioModel(CComponentDefinition* definition)
{
    // With a null definition the model gets no root, behaviour, GUID or name here, and only
    // FinishConstruction runs.
    if (definition != nullptr)
    {
        // This scope and the suspender below last to the end of the block, so the copying runs
        // with this model as the current one and without undo recording, and both have ended when
        // FinishConstruction is called.
        CurrentModelScope scope(this);
        UndoRecordingSuspender suspender;
        m_root = new CComponent;
        m_root->SetModel(this);
        // A copy of the definition's entities; the materials, definitions, layers and fonts
        // they use stay the source model's (AdoptUsedResources gives the model its own).
        std::vector<CEntity*> entities;
        definition->CollectEntities(entities);
        CCopier copier(definition->GetModel());
        // Copy works in place: the vector goes in with the definition's entities and comes out
        // with their copies, which are what the root receives.
        copier.Copy(entities);
        m_root->AddEntities(entities);
        // The model's own copy of the behaviour: the model erases its behaviour when it is
        // destroyed, and the definition erases its own.
        m_componentBehavior = new CComponentBehavior(this);
        // A definition without a behaviour leaves the new object with the values it was
        // constructed with.
        if (const CComponentBehavior* behavior = definition->GetBehavior())
        {
            m_componentBehavior->SetGlued(behavior->IsGlued());
            m_componentBehavior->SetSnapTo(behavior->GetSnapTo());
            m_componentBehavior->SetCutsOpening(behavior->CutsOpening());
            m_componentBehavior->SetAlwaysFaceCamera(behavior->AlwaysFacesCamera());
            m_componentBehavior->SetShadowsFaceSun(behavior->ShadowsFaceSun());
            m_componentBehavior->SetExtraValue(behavior->GetExtraValue());
        }
        // The model takes over the definition's GUID and does not get a new one, so the two can be
        // matched by it.
        m_guid = definition->GetGuid();
        SetName(definition->GetName());
        SetDescription(definition->GetDescription());
        m_root->CopyAttributes(definition, true);
    }
    FinishConstruction();
}

// Gives a model made from a definition its own resources. The entities are copied first, because
// the definitions, materials, layers and fonts gathered afterwards are those the new copies refer
// to. Nothing happens for a null source, a source without a root, or the model itself.
void CTarvioModel::AdoptUsedResources(CTarvioModel* source)
{
    CComponent* root = GetRootComponent();
    CComponent* sourceRoot = source != nullptr ? source->GetRootComponent() : nullptr;
    if (sourceRoot == nullptr || source == this)
    {
        return;
    }
    CurrentModelScope scope(this);
    UndoRecordingSuspender suspender;
    // The source owns and erases the objects the root's entities refer to: adopting those
    // very objects would erase them twice. A new copy that shares only this model's own
    // resources refers to copies of them, one per source object, which this model owns.
    std::vector<CEntity*> entities;
    root->CollectEntities(entities);
    CCopier copier(this);
    if (!entities.empty())
    {
        // The copies have to exist before the originals are erased, since they are made from them;
        // the vector then holds the copies that go back into the root.
        copier.Copy(entities);
        root->EraseAllEntities();
        root->AddEntities(entities);
    }

    CEntitySet definitions;
    // The set is used twice: to fill the definition list here and to collect the fonts inside the
    // definitions at the end.
    root->CollectDefinitions(definitions, true);
    if (CDefinitionList* list = root->GetDefinitionList())
    {
        for (CEntity* entity : definitions)
        {
            if (auto* definition = dynamic_cast<CComponentDefinition*>(entity))
            {
                list->AddDefinition(definition, true);
            }
        }
    }

    if (CMaterialManager* materials = MaterialsOf(root))
    {
        std::vector<CMaterial*> used;
        // The root already holds the new copies, so the materials found are the ones this model is
        // to own.
        root->CollectUsedMaterials(used);
        for (CMaterial* material : used)
        {
            materials->Add(material);
        }
    }

    CLayerManager* layers = LayersOf(root);
    CLayerManager* sourceLayers = LayersOf(sourceRoot);
    if (layers != nullptr)
    {
        // The default layer is put in place before any copied layer is added; the first layer of
        // the manager is used again below.
        layers->EnsureDefaultLayer();
        // Every layer that was copied is in use; each joins in the source's order.
        for (int32_t i = 0; sourceLayers != nullptr && i < sourceLayers->GetCount(); ++i)
        {
            // Walking the source's manager, and not the entities, is what keeps the source's
            // order. A layer that was not copied has no copy to cast and is left out. The default
            // layer is left out as well, because this model has its own.
            CLayer* layer = sourceLayers->GetLayerAt(i);
            auto* copy = dynamic_cast<CLayer*>(copier.GetCopy(layer));
            if (copy != nullptr && copy != layer && !CLayer::IsDefaultLayer(layer))
            {
                layers->Add(copy);
            }
        }
        CLayer* first = layers->GetLayerAt(0);
        CLayer* sourceFirst = sourceLayers != nullptr ? sourceLayers->GetLayerAt(0) : nullptr;
        if (first != nullptr && first->GetMaterial() != nullptr && sourceFirst != nullptr &&
            sourceFirst->GetMaterial() != nullptr)
        {
            // The first layer stays this model's object, so only the contents of its material are
            // taken over and the two models share no material through it.
            first->GetMaterial()->CopyFrom(*sourceFirst->GetMaterial());
        }
    }

    // CollectTextFonts does not go into nested components, so the root and each collected
    // definition need a call of their own.
    CollectTextFonts(root, m_fontManager);
    for (CEntity* entity : definitions)
    {
        CollectTextFonts(dynamic_cast<CComponentDefinition*>(entity), m_fontManager);
    }
}

// Looks only at the entities directly in the component. A null component is accepted, which lets
// callers pass the result of a failed cast.
void CollectTextFonts(CComponent* component, annotations::CFontManager* fonts)
{
    if (component == nullptr || fonts == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < component->GetCount(); ++i)
    {
        CEntity* entity = component->GetAt(i);
        if (auto* text = dynamic_cast<annotations::CText*>(entity))
        {
            fonts->AddFont(text->GetFont());
        }
        else if (auto* dimension = dynamic_cast<annotations::CDimension*>(entity))
        {
            fonts->AddFont(dimension->GetFont());
        }
    }
}

// Null arguments widen the work: without layers the model's own manager is used, and without a
// component the whole model is done, including the layers of the root and of the axes. For a given
// component its own layer is left alone and only what it contains is put right.
void CTarvioModel::FixLayerReferences(CComponent* component, CLayerManager* layers)
{
    CComponent* root = GetRootComponent();
    if (layers == nullptr)
    {
        layers = LayersOf(root);
    }
    if (layers == nullptr)
    {
        return;
    }
    if (component == nullptr)
    {
        component = root;
        FixLayer(*root, *layers);
        FixLayer(m_axes, *layers);
    }
    std::set<CComponent*> walked;
    FixComponentLayers(*component, *layers, walked);
}

// False when the model has no contributor manager, otherwise the manager's own answer.
bool CTarvioModel::AddContributor(const utils::orlend_ustring& userId,
                                  const utils::orlend_ustring& nickname)
{
    return m_contributorManager != nullptr &&
           m_contributorManager->AddContributor(userId, nickname);
}

// Without an active component nothing is added, and the caller gets no sign of it.
void CTarvioModel::AddEntitiesToActiveComponent(const std::vector<CEntity*>& entities)
{
    if (CComponent* active = GetActiveComponent(this))
    {
        active->AddEntities(entities);
    }
}

// False both when there is no active component and when that component does not remove the entity.
bool CTarvioModel::RemoveFromActiveComponent(CEntity* entity)
{
    CComponent* active = GetActiveComponent(this);
    return active != nullptr && active->RemoveEntity(entity);
}

void CTarvioModel::EnsureTextFont()
{
    // The font is supplied as upkeep of the text style and not as an edit, so it is kept out of
    // the undo record.
    UndoRecordingSuspender suspender;
    if (m_textStyle != nullptr)
    {
        m_textStyle->EnsureFont();
    }
}

} // namespace orlend::model
