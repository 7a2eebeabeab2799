// The scene and its model: capturing the model's display state into the scene, restoring it,
// the layer visibility, the camera for a view and copies between scenes.

#include "appearance/CBackgroundImage.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyleManager.h"
#include "components/CComponent.h"
#include "components/CDrawingElement.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "model/CLayer.h"
#include "model/CLayerManager.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "model/IEntityContainer.h"
#include "render/api/IModelView.h"
#include "scenes/CViewDefinition.h"
#include "scenes/CViewPage.h"

#include <cmath>
#include <memory>

namespace orlend::model
{

namespace
{

// Compared with each coordinate of a background image's placement separately, not with its length.
constexpr double kPlacementTolerance = 0.001;

// Null when the model has no root component, or when that component's layer manager is missing or
// of another type; callers must test the result.
CLayerManager* RootLayers(CTarvioModel& model)
{
    CComponent* root = model.GetRootComponent();
    return root != nullptr ? dynamic_cast<CLayerManager*>(root->GetLayerManager()) : nullptr;
}

// Every element of the root component (not of nested components) with its hidden flag set.
template <typename Visit>
void ForEachHiddenElement(CTarvioModel& model, Visit&& visit)
{
    CComponent* root = model.GetRootComponent();
    if (root == nullptr)
    {
        return;
    }
    // The iterator is owned here and freed on return. Entities that are not drawing elements fail
    // the cast and are passed over.
    std::unique_ptr<IEntityIterator> entities(root->CreateEntityIterator());
    CEntity* entity = nullptr;
    while (entities->Next(entity))
    {
        auto* element = dynamic_cast<CDrawingElement*>(entity);
        if (element != nullptr && element->HasHiddenFlag())
        {
            visit(*element);
        }
    }
}

// Observers receive the address of the parameter, which is gone once this function returns, so
// they must not keep it.
void PostPageActivation(int32_t kind)
{
    ::GetNotificationCenter().PostNotification(notifications::kPageActivationNotification, &kind);
}

bool HiddenByDefault(const CLayer& layer)
{
    return (layer.GetBehavior() & kLayerHiddenByDefault) != 0;
}

} // namespace

// Copies the model's display state into the scene, limited to parts that are both stored by the
// scene and named in the mask. A null camera or null rendering options mean the model's own. The
// flags are not changed, so capturing cannot make the scene store a new part.
void CViewPage::Capture(CTarvioModel* model, const scenes::CCamera* camera,
                        const appearance::CRenderingOptions* renderingOptions, uint32_t mask,
                        bool forNewScene)
{
    if (model == nullptr)
    {
        return;
    }
    scenes::CCamera chosen = model->GetCamera();
    if (camera != nullptr)
    {
        chosen = *camera;
    }
    const appearance::CRenderingOptions* options =
        renderingOptions != nullptr ? renderingOptions : model->GetRenderingOptions();
    // A bit set on one side only has no effect: a mask with all bits set still skips the camera of
    // a scene that does not store one.
    const uint32_t parts = m_flags & mask;
    if ((parts & kStoreCamera) != 0)
    {
        m_camera = chosen;
        // The background image has no flag of its own and goes with the camera, here as well as in
        // Activate and CopySettingsFrom.
        SetBackgroundImage(model->GetBackgroundImage());
    }
    if ((parts & kStoreRenderingOptions) != 0)
    {
        if (m_renderingOptions == nullptr)
        {
            m_renderingOptions = new appearance::CRenderingOptions;
        }
        if (options != nullptr)
        {
            m_renderingOptions->Assign(*options);
        }
        const CTvoStyleManager* styles = model->GetStyleManager();
        // The scene refers to the style and does not copy it; without a style manager it has none.
        m_style = styles != nullptr ? styles->GetActiveStyle() : nullptr;
    }
    if ((parts & kStoreShadowInfo) != 0)
    {
        if (m_shadowInfo == nullptr)
        {
            m_shadowInfo = new appearance::CShadowInfo;
        }
        if (model->GetShadowInfo() != nullptr)
        {
            *m_shadowInfo = *model->GetShadowInfo();
        }
    }
    if ((parts & kStoreAxes) != 0)
    {
        EnsureAxes().CopyAxes(model->GetAxes());
    }
    if ((parts & kStoreSectionPlanes) != 0)
    {
        model->GetActiveSectionPlanes(m_sectionPlanes);
    }
    if ((parts & kStoreHiddenEntities) != 0)
    {
        m_hidden.clear();
        ForEachHiddenElement(*model, [&](CDrawingElement& element) { m_hidden.insert(&element); });
    }
    if ((parts & kStoreLayers) != 0)
    {
        m_layers.clear();
        if (const CLayerManager* layers = RootLayers(*model))
        {
            for (int32_t index = 0; index < layers->GetCount(); ++index)
            {
                CLayer* layer = layers->GetLayerAt(index);
                // The list holds exceptions only. Layers in their default state are left out, and
                // ApplyLayers restores them by resetting whatever is not listed.
                if (layer != nullptr && !layer->IsInDefaultState(forNewScene))
                {
                    m_layers.push_back(layer);
                }
            }
        }
    }
}

// Gathers the view's model, camera and options and hands them to Capture. A view without a camera
// passes null, which makes Capture take the model's camera.
void CViewPage::UpdateFromView(render::IModelView* view, uint32_t mask, bool forNewScene)
{
    if (view == nullptr)
    {
        return;
    }
    const scenes::CCamera* viewCamera = view->GetCamera();
    std::unique_ptr<scenes::CCamera> camera;
    if (viewCamera != nullptr)
    {
        camera = std::make_unique<scenes::CCamera>(*viewCamera);
    }
    Capture(view->GetModel(), camera.get(), view->GetRenderingOptions(), mask, forNewScene);
}

// Puts the scene's stored parts into its model and leaves alone what it does not store. The base
// class is activated last, once the model shows the scene's state; without a model nothing
// happens, not even that call.
void CViewPage::Activate(render::IModelView* view)
{
    CTarvioModel* model = GetModel();
    if (model == nullptr)
    {
        return;
    }
    if (Stores(kStoreCamera))
    {
        // The camera is adapted to this view's shape first; the stored camera stays as it is.
        model->SetCamera(GetCameraForView(view));
        model->SetBackgroundImage(m_backgroundImage);
    }
    if (Stores(kStoreRenderingOptions))
    {
        CTvoStyleManager* styles = model->GetStyleManager();
        // Observers hear of the change of options twice, with 0 before it and 1 after it. Both are
        // sent even if there was nothing to assign, and the second precedes the change of style.
        PostPageActivation(0);
        if (m_renderingOptions != nullptr && model->GetRenderingOptions() != nullptr)
        {
            model->GetRenderingOptions()->Assign(*m_renderingOptions);
        }
        PostPageActivation(1);
        if (styles != nullptr)
        {
            // When the scene's style is already active, its manager's edit copy is applied to the
            // model instead of activating the style again.
            if (m_style == styles->GetActiveStyle())
            {
                styles->ApplyStyleToModel(styles->GetEditCopy(), model);
            }
            else
            {
                styles->SetActiveStyle(m_style, true);
            }
        }
        ApplyStyleWatermarks();
    }
    if (Stores(kStoreShadowInfo) && m_shadowInfo != nullptr)
    {
        model->SetShadowInfo(*m_shadowInfo);
    }
    if (Stores(kStoreAxes) && m_axes != nullptr)
    {
        model->SetAxes(*m_axes);
    }
    if (Stores(kStoreSectionPlanes))
    {
        model->SetActiveSectionPlanes(m_sectionPlanes);
    }
    if (Stores(kStoreHiddenEntities))
    {
        // The elements are collected first because SetHidden changes the very flag that the
        // iteration tests. Showing them all and then hiding the scene's own leaves no element
        // hidden merely because it was hidden before.
        std::vector<CDrawingElement*> shown;
        ForEachHiddenElement(*model, [&](CDrawingElement& element) { shown.push_back(&element); });
        for (CDrawingElement* element : shown)
        {
            element->SetHidden(false);
        }
        for (CDrawingElement* element : m_hidden)
        {
            element->SetHidden(true);
        }
    }
    // Tests the layer flag itself, and its result is not needed here.
    ApplyLayers();
    CTarvioPage::Activate(view);
}

// Works in two passes: layers away from their default are reset, then each listed layer is
// switched to the opposite of its default. The result is true if a layer was reset or the list has
// entries, even when the layers end up as they were; it is false when the scene stores no layers
// or no layer manager is found.
bool CViewPage::ApplyLayers()
{
    CTarvioModel* model = GetModel();
    if (!Stores(kStoreLayers) || model == nullptr)
    {
        return false;
    }
    CLayerManager* layers = RootLayers(*model);
    if (layers == nullptr)
    {
        return false;
    }
    bool changed = false;
    for (int32_t index = 0; index < layers->GetCount(); ++index)
    {
        CLayer* layer = layers->GetLayerAt(index);
        if (layer != nullptr && !layer->IsInDefaultState(false))
        {
            layers->SetLayerHidden(layer, HiddenByDefault(*layer));
            changed = true;
        }
    }
    for (CLayer* layer : m_layers)
    {
        // A listed layer that is hidden by default is shown, and one that is visible by default is
        // hidden. The first pass must be finished by now, or it would undo this.
        layers->SetLayerHidden(layer, !HiddenByDefault(*layer));
    }
    return changed || !m_layers.empty();
}

// Returns a copy of the scene's camera, shifted to fit its background image to the view. The copy
// comes back unchanged if there is no image or view, if the camera already has a shift of its own,
// or if the placement is practically zero.
scenes::CCamera CViewPage::GetCameraForView(render::IModelView* view) const
{
    scenes::CCamera camera = m_camera;
    if (m_backgroundImage == nullptr || view == nullptr || !camera.IsImageShiftNeutral())
    {
        return camera;
    }
    const geometry::CVector3d& placement = m_backgroundImage->GetPlacement();
    // All three must be small to skip the shift: (0.0005, 0, 0) leaves the camera alone, while (0,
    // 0, 0.5) goes on.
    if (std::fabs(placement.x) <= kPlacementTolerance &&
        std::fabs(placement.y) <= kPlacementTolerance &&
        std::fabs(placement.z) <= kPlacementTolerance)
    {
        return camera;
    }
    const scenes::CViewDefinition* definition = view->GetViewDefinition();
    if (definition == nullptr)
    {
        return camera;
    }
    double scale = 1.0;
    double shiftX = 0.0;
    double shiftY = 0.0;
    // The placement depends on the viewport's shape, so the result suits this view only and has to
    // be worked out again after a resize.
    m_backgroundImage->GetViewPlacement(definition->GetViewportAspect(), scale, shiftX, shiftY);
    camera.SetImageShift(true, scale, shiftX, shiftY);
    return camera;
}

// Copies just the parts that both scenes store and leaves the flags as they are. Hidden elements,
// layers, section planes and the style are copied as pointers, so both scenes then refer to the
// same objects.
void CViewPage::CopySettingsFrom(const CViewPage& other)
{
    const uint32_t shared = m_flags & other.m_flags;
    if ((shared & kStoreCamera) != 0)
    {
        m_camera = other.m_camera;
        // The picture is reference counted, so it goes through SetBackgroundImage and not a plain
        // pointer assignment.
        SetBackgroundImage(other.m_backgroundImage);
    }
    if ((shared & kStoreRenderingOptions) != 0)
    {
        m_style = other.m_style;
        // The target gets an options object even if the other scene has none. Shadows and axes
        // differ: they are skipped entirely when the source lacks them.
        if (m_renderingOptions == nullptr)
        {
            m_renderingOptions = new appearance::CRenderingOptions;
        }
        if (other.m_renderingOptions != nullptr)
        {
            m_renderingOptions->Assign(*other.m_renderingOptions);
        }
    }
    if ((shared & kStoreShadowInfo) != 0 && other.m_shadowInfo != nullptr)
    {
        if (m_shadowInfo == nullptr)
        {
            m_shadowInfo = new appearance::CShadowInfo;
        }
        *m_shadowInfo = *other.m_shadowInfo;
    }
    if ((shared & kStoreAxes) != 0 && other.m_axes != nullptr)
    {
        EnsureAxes().CopyAxes(*other.m_axes);
    }
    if ((shared & kStoreSectionPlanes) != 0)
    {
        m_sectionPlanes = other.m_sectionPlanes;
    }
    if ((shared & kStoreHiddenEntities) != 0 && &other != this)
    {
        m_hidden = other.m_hidden;
    }
    if ((shared & kStoreLayers) != 0)
    {
        m_layers = other.m_layers;
    }
}

} // namespace orlend::model
