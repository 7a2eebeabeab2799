// What a component's contents hold of the model's resources: material uses, the materials
// and layers in use, and the release of GL objects.

#include "appearance/CMaterial.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CDefinitionList.h"
#include "components/CInstancePath.h"
#include "kernel/CFace.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CTarvioModel.h"
#include "model/CUndoOperation.h"
#include "model/UndoRecording.h"

#include <algorithm>
#include <set>

namespace orlend::model
{

namespace
{

// A null list counts as empty and null slots are passed over, so visitors get a reference and need
// no check. The count is read again before each step, so a list that shrinks during a visit is not
// read past its end.
template <class Visit>
void ForEachDefinition(const CDefinitionList* list, Visit visit)
{
    if (list == nullptr)
    {
        return;
    }
    for (int32_t index = 0; index < list->GetCount(); ++index)
    {
        if (CComponentDefinition* definition = list->GetDefinitionAt(index))
        {
            visit(*definition);
        }
    }
}

void AddUse(CMaterial* material)
{
    if (material != nullptr)
    {
        material->AddUse(true);
    }
}

// Linear search, so the vector keeps the order in which materials were first met: with [A] in it,
// adding A and then B gives [A, B].
void AddUnlisted(std::vector<CMaterial*>& materials, CMaterial* material)
{
    if (material != nullptr &&
        std::find(materials.begin(), materials.end(), material) == materials.end())
    {
        materials.push_back(material);
    }
}

// The layer search over a component, each definition looked at once.
bool UsesLayer(const CLayer* layer, CComponent& component, std::set<const CComponent*>& visited)
{
    // A definition can be reached through many instances and again through a definition list. The
    // set cuts those repeats and also ends the recursion if definitions refer back to each other.
    // False is right for a repeat, because the first visit reports any use itself.
    if (!visited.insert(&component).second)
    {
        return false;
    }
    if (!component.IsOnDefaultLayer() && component.GetLayer() == layer)
    {
        return true;
    }
    bool used = false;
    // Definitions are gathered during the walk and searched after it, so nothing is searched
    // deeper once this component's own elements have settled the answer.
    std::vector<CComponentDefinition*> placed;
    component.GetEntitySet().ForEach(
        [&](CDrawingElement* element)
        {
            // An element on the default layer refers to none.
            if (!element->IsOnDefaultLayer() && element->GetLayer() == layer)
            {
                used = true;
            }
            if (CInstancePath::IsInstanceType(element->GetEntityType()))
            {
                if (CComponentDefinition* definition =
                        static_cast<CComponentInstance*>(element)->GetDefinition())
                {
                    placed.push_back(definition);
                }
            }
        });
    for (size_t index = 0; !used && index < placed.size(); ++index)
    {
        used = UsesLayer(layer, *placed[index], visited);
    }
    // Definitions that no instance places count as well: a layer used only inside an unplaced
    // definition is still in use.
    ForEachDefinition(component.GetDefinitionList(), [&](CComponentDefinition& definition)
                      { used = used || UsesLayer(layer, definition, visited); });
    return used;
}

} // namespace

void CComponent::ReleaseGLResources(render::IDrawingHelper* helper)
{
    m_entities.ForEach([helper](CDrawingElement* entity) { entity->ReleaseGLResources(helper); });
    ForEachDefinition(m_definitionList, [helper](CComponentDefinition& definition)
                      { definition.ReleaseGLResources(helper); });
}

// Calls AddUse once for each reference, not once for each material: a face with the same material
// on both sides adds two. Nothing here clears earlier uses, so a second run adds to the first.
void CComponent::RecountMaterialUses()
{
    AddUse(m_material);
    m_entities.ForEach(
        [](CDrawingElement* entity)
        {
            AddUse(entity->GetMaterial());
            // The type is tested before the cast, because only a face has a back material to ask
            // for.
            if (entity->GetEntityType() == etFace)
            {
                AddUse(static_cast<CFace*>(entity)->GetBackMaterial());
            }
        });
    ForEachDefinition(m_definitionList,
                      [](CComponentDefinition& definition) { definition.RecountMaterialUses(); });
}

// Appends to what the caller passes in and hands the same vector down to the definitions, so the
// materials of their entities are compared with everything found so far.
void CComponent::CollectUsedMaterials(std::vector<CMaterial*>& materials)
{
    if (m_material != nullptr)
    {
        materials.push_back(m_material);
    }
    m_entities.ForEach(
        [&materials](CDrawingElement* entity)
        {
            AddUnlisted(materials, entity->GetMaterial());
            if (entity->GetEntityType() == etFace)
            {
                AddUnlisted(materials, static_cast<CFace*>(entity)->GetBackMaterial());
            }
        });
    ForEachDefinition(m_definitionList, [&materials](CComponentDefinition& definition)
                      { definition.CollectUsedMaterials(materials); });
}

bool CLayerManager::IsLayerUsed(const CLayer* layer, CComponent* component) const
{
    if (layer == nullptr || component == nullptr)
    {
        return false;
    }
    // The set belongs to the search for one layer. Kept for a second layer, it would make every
    // component look already searched and the answer false.
    std::set<const CComponent*> visited;
    return UsesLayer(layer, *component, visited);
}

int32_t CLayerManager::PurgeUnusedLayers(CTarvioModel* model)
{
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    if (root == nullptr)
    {
        return 0;
    }
    // Unused layers are collected first and removed afterwards, since removing inside the index
    // loop would shift the list and skip layers.
    std::vector<CLayer*> unused;
    for (int32_t index = 0; index < GetCount(); ++index)
    {
        CLayer* layer = GetLayerAt(index);
        if (layer != nullptr && !CLayer::IsDefaultLayer(layer) && !IsLayerUsed(layer, root))
        {
            unused.push_back(layer);
        }
    }
    int32_t erased = 0;
    for (CLayer* layer : unused)
    {
        // The removal is recorded while the manager still holds the layer. With no operation
        // recording, the purge goes ahead without an undo record.
        if (CUndoOperation* operation = GetRecordingOperation())
        {
            operation->RecordRemove(layer, this);
        }
        // The layer is erased only once the manager has let go of it, so the manager never lists
        // an erased layer. The returned count covers successful removals alone.
        if (Remove(layer))
        {
            layer->Erase();
            ++erased;
        }
    }
    return erased;
}

} // namespace orlend::model
