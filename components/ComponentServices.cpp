#include "components/ComponentServices.h"

#include "annotations/ModelComponentHooks.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"

namespace orlend::model
{

namespace
{

CEntity* MakeMaterialManager()
{
    return new CMaterialManager;
}

// A new component's layer list starts with its default layer current.
CEntity* MakeLayerManager()
{
    auto* manager = new CLayerManager;
    manager->CreateDefaultLayer();
    return manager;
}

// The component's reset: the materials go; the layers go and a new default layer is made.
void ResetManager(CEntity* manager)
{
    if (auto* materials = dynamic_cast<CMaterialManager*>(manager))
    {
        materials->EraseAllMaterials();
    }
    if (auto* layers = dynamic_cast<CLayerManager*>(manager))
    {
        layers->EraseAllLayers();
        layers->CreateDefaultLayer();
    }
}

// The root component first, then every definition of its list in list order.
void ListContainers(CTarvioModel& model, std::vector<IEntityContainer*>& containers)
{
    CComponent* root = model.FindRootComponent();
    if (root == nullptr)
    {
        return;
    }
    containers.push_back(root);
    const CDefinitionList* list = root->GetDefinitionList();
    if (list == nullptr)
    {
        return;
    }
    for (int32_t index = 0; index < list->GetCount(); ++index)
    {
        if (CComponentDefinition* definition = list->GetDefinitionAt(index))
        {
            containers.push_back(definition);
        }
    }
}

} // namespace

void InstallComponentServices()
{
    ComponentManagerMakers makers;
    makers.makeMaterialManager = &MakeMaterialManager;
    makers.makeLayerManager = &MakeLayerManager;
    makers.resetManager = &ResetManager;
    SetComponentManagerMakers(makers);
    annotations::SetModelContainersLister(&ListContainers);
}

} // namespace orlend::model
