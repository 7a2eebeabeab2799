#include "components/ComponentServices.h"

#include "annotations/ModelComponentHooks.h"
#include "components/CComponent.h"
#include "components/CComponentDefinition.h"
#include "components/CDefinitionList.h"
#include "components/CDrawingElement.h"
#include "components/CImage.h"
#include "geometry/CMatrix4d.h"
#include "geometry/CTransformation2d.h"
#include "kernel/CFace.h"
#include "kernel/CFaceTextureCoords.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMaterialManager.h"
#include "model/CTarvioModel.h"

#include <algorithm>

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

// The root component of the element's model, or of the current model when the element has
// none.
CComponent* RootOf(const CDrawingElement* element)
{
    CTarvioModel* model = element != nullptr ? element->GetModel() : nullptr;
    if (model == nullptr)
    {
        model = GetCurrentModel();
    }
    return model != nullptr ? model->FindRootComponent() : nullptr;
}

CLayerManager* LayersOf(const CDrawingElement* element)
{
    CComponent* root = RootOf(element);
    return root != nullptr ? mfc::DynamicDownCast<CLayerManager>(root->GetLayerManager()) : nullptr;
}

CMaterial* CurrentColorMaterial(utils::CColor color)
{
    CTarvioModel* model = GetCurrentModel();
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    auto* materials =
        root != nullptr ? dynamic_cast<CMaterialManager*>(root->GetMaterialManager()) : nullptr;
    return materials != nullptr ? materials->FindOrCreateColorMaterial(color) : nullptr;
}

CLayer* DefaultLayerOf(const CDrawingElement* element)
{
    CLayerManager* layers = LayersOf(element);
    return layers != nullptr ? layers->GetDefaultLayer() : nullptr;
}

CLayer* CurrentLayerOf(const CDrawingElement* element)
{
    CLayerManager* layers = LayersOf(element);
    return layers != nullptr ? layers->GetCurrentLayer() : nullptr;
}

// What the element's own model says of a reference; no model, no root or no manager skips
// the check.
template <class Manager>
CDrawingElement::ManagerAnswer AskManager(const CDrawingElement* element, const CEntity* held,
                                          CEntity* (CComponent::*manager)() const)
{
    CDrawingElement::ManagerAnswer answer;
    CTarvioModel* model = element->GetModel();
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    answer.manager = root != nullptr ? (root->*manager)() : nullptr;
    if (answer.manager == nullptr)
    {
        return answer;
    }
    const auto* typed = dynamic_cast<const Manager*>(answer.manager);
    answer.isManager = typed != nullptr;
    answer.holds = typed != nullptr && typed->Contains(held);
    return answer;
}

CDrawingElement::ManagerAnswer AskMaterials(const CDrawingElement* element, const CEntity* held)
{
    return AskManager<CMaterialManager>(element, held, &CComponent::GetMaterialManager);
}

CDrawingElement::ManagerAnswer AskLayers(const CDrawingElement* element, const CEntity* held)
{
    return AskManager<CLayerManager>(element, held, &CComponent::GetLayerManager);
}

// After a font change every entity of the root component lets its GL objects go. Before any
// element's text cache was made there are none (a model read from a file, whose font change
// comes before anything is drawn): no walk over every entity.
void ReleaseRootGLResources(CTarvioModel& model)
{
    if (!annotations::AnyElementTextCacheMade())
    {
        return;
    }
    if (CComponent* root = model.FindRootComponent())
    {
        root->ReleaseGLResources(nullptr);
    }
}

// An exploded image's face: both sides placed by the image's texture matrix and projected
// along +z, the direction the image faces in its own frame.
void MakeImageTextureMapping(CFace* face, const double matrix[16])
{
    geometry::CMatrix4d values;
    std::copy(matrix, matrix + 16, values.m);
    geometry::CTransformation2d transformation;
    transformation.SetFromMatrix4d(values);
    TextureSide side;
    side.SetTransformation(transformation);
    side.direction = geometry::CVector3d(0.0, 0.0, 1.0);
    side.flags |= TextureSide::kHasDirection;
    face->SetSideTextureCoords(true, side);
    face->SetSideTextureCoords(false, side);
}

// The services are in place as soon as the library is loaded, so a component made before
// (or without) the model kernel's start-up call still makes its managers. Everything this
// sets is a plain pointer or a function-local static, so the order in which the library's
// objects are initialised does not matter.
struct ServicesAtLoad
{
    ServicesAtLoad() { InstallComponentServices(); }
};
const ServicesAtLoad s_servicesAtLoad;

} // namespace

CLayerManager* GetCurrentLayerManager()
{
    CTarvioModel* model = GetCurrentModel();
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    return root != nullptr ? mfc::DynamicDownCast<CLayerManager>(root->GetLayerManager()) : nullptr;
}

CMaterial* GetCurrentModelMaterial(bool add)
{
    CTarvioModel* model = GetCurrentModel();
    CComponent* root = model != nullptr ? model->FindRootComponent() : nullptr;
    auto* materials =
        root != nullptr ? dynamic_cast<CMaterialManager*>(root->GetMaterialManager()) : nullptr;
    return materials != nullptr ? materials->GetFrontMaterial(add) : nullptr;
}

void InstallComponentServices()
{
    ComponentManagerMakers makers;
    makers.makeMaterialManager = &MakeMaterialManager;
    makers.makeLayerManager = &MakeLayerManager;
    makers.resetManager = &ResetManager;
    SetComponentManagerMakers(makers);
    annotations::SetModelContainersLister(&ListContainers);
    annotations::SetRootComponentGLReleaser(&ReleaseRootGLResources);
    CDrawingElement::SetModelLookups(&CurrentColorMaterial, &DefaultLayerOf, &CurrentLayerOf);
    CDrawingElement::SetManagerLookups(&AskMaterials, &AskLayers);
    CImage::SetTextureMappingMaker(&MakeImageTextureMapping);
}

} // namespace orlend::model
