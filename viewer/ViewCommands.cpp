#include "viewer/ViewCommands.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "dialogs/ComboBoxFill.h"
#include "components/CDrawingElement.h"
#include "geometry/CVector3d.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/CBaseDoc.h"
#include "render/CMorrelView.h"
#include "render/ShellServices.h"
#include "tools/CToolManager.h"
#include "tools/CameraCommands.h"
#include "tools/CameraTools.h"

#include <algorithm>
#include <wx/event.h>

using orlend::appearance::CRenderingOptions;
using orlend::geometry::CVector3d;
using orlend::render::CMorrelView;
using orlend::render::CToolManager;

namespace
{

CToolManager* CurrentToolManager()
{
    return dynamic_cast<CToolManager*>(orlend::render::GetCurrentToolManager());
}

// The options of the view's model; without a view those of the current model.
CRenderingOptions* ViewOptions(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        return view->GetRenderingOptions();
    }
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    return model != nullptr ? model->GetRenderingOptions() : nullptr;
}

// The options of the current model (fog and the section commands act on those).
CRenderingOptions* CurrentModelOptions()
{
    orlend::model::CTarvioModel* model = orlend::model::GetCurrentModel();
    return model != nullptr ? model->GetRenderingOptions() : nullptr;
}

void Redraw(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->Invalidate(false);
    }
}

void RefreshViews()
{
    orlend::render::UpdateActiveDocumentViews();
}

void AlwaysEnabled(ViewCommandTarget&, ViewCommandUpdate& update)
{
    update.enabled = true;
}

// --- Camera and standard views

template <int X, int Y, int Z, int UpX, int UpY, int UpZ>
void StandardView(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->SetStandardView(CVector3d(X, Y, Z), CVector3d(UpX, UpY, UpZ));
    }
}

void ViewIso(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->SetIsometricView();
    }
}

void PreviousCamera(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->GoPreviousCamera();
        view->Invalidate(false);
    }
}

void CanGoPrevious(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->CanGoPreviousCamera();
}

void NextCamera(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->GoNextCamera();
        view->Invalidate(false);
    }
}

void CanGoNext(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->CanGoNextCamera();
}

void ToggleParallelProjection(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->ParallelProjectionCommand();
        target.MarkDocumentModified();
    }
}

void ParallelChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.check = view != nullptr && !view->IsPerspective() ? 1 : 0;
}

void TogglePerspective(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->PerspectiveCommand();
        target.MarkDocumentModified();
    }
}

void PerspectiveChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.check = view != nullptr && view->IsPerspective() && !view->IsPlanCamera() ? 1 : 0;
}

// Entering two-point perspective makes the Pan tool current: a current one is cancelled and
// kept, one lower on the stack is popped down to, else the stack starts again with a new one.
void ToggleTwoPointPerspective(ViewCommandTarget& target)
{
    CMorrelView* view = target.GetCommandView();
    if (view == nullptr)
    {
        return;
    }
    if (view->IsPlanCamera())
    {
        view->TwoPointPerspectiveCommand();
        return;
    }
    if (!view->CanApplyPlanCamera())
    {
        return;
    }
    view->TwoPointPerspectiveCommand();
    CToolManager* tools = CurrentToolManager();
    if (tools == nullptr)
    {
        return;
    }
    if (CToolManager::IsCurrentToolCommand(tools, kPanToolCommand))
    {
        tools->CancelTool(1, view);
    }
    else if (tools->HasTool(kPanToolCommand))
    {
        tools->PopToTool(kPanToolCommand);
    }
    else
    {
        tools->SelectTool(new orlend::render::CCameraDollyTool(), kPanToolCommand);
    }
}

void TwoPointState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->CanApplyPlanCamera();
    update.check = view != nullptr && view->IsPlanCamera() ? 1 : 0;
}

void ZoomExtents(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->ZoomExtents(nullptr, nullptr);
    }
}

void ZoomToPhoto(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->AdjustPhotoCamera(false);
    }
}

void CanZoomToPhoto(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->CanAdjustPhotoCamera();
}

void ExitCamera(ViewCommandTarget&)
{
    orlend::render::ExitCameraTool();
}

// --- Camera tools

template <void (*Start)()>
void StartTool(ViewCommandTarget&)
{
    Start();
}

template <int Id>
void ToolState(ViewCommandTarget&, ViewCommandUpdate& update)
{
    update.check = ToolCommandState(Id);
}

// Walking and the field of view need a perspective camera.
template <int Id>
void PerspectiveToolState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->IsPerspective();
    update.check = ToolCommandState(Id);
}

// --- Face styles

template <int Mode>
void SetRenderMode(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->SetRenderMode(Mode);
    }
}

template <int Mode>
void RenderModeChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    update.check = options != nullptr && options->GetRenderMode() == Mode ? 1 : 0;
}

// Shaded and Shaded With Textures share render mode 2 and differ in Texture.
template <bool Texture>
void SetShaded(ViewCommandTarget& target)
{
    CMorrelView* view = target.GetCommandView();
    if (view == nullptr)
    {
        return;
    }
    view->SetRenderMode(2);
    CRenderingOptions* options = view->GetRenderingOptions();
    if (options != nullptr && options->GetTexture() != Texture)
    {
        options->SetTexture(Texture);
        view->Invalidate(false);
    }
}

void ShadedChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    update.check =
        options != nullptr && options->GetRenderMode() == 2 && !options->GetTexture() ? 1 : 0;
}

void ShadedWithTexturesChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    const int mode = options != nullptr ? options->GetRenderMode() : -1;
    update.check = (mode == 2 || mode == 3) && options->GetTexture() ? 1 : 0;
}

// X-ray and dashed back edges are never both on: switching one on switches the other off.
void ToggleXRay(ViewCommandTarget& target)
{
    CRenderingOptions* options = ViewOptions(target);
    if (options == nullptr)
    {
        return;
    }
    const bool on = !options->GetModelTransparency();
    options->SetModelTransparency(on);
    if (on && options->GetDrawBackEdges())
    {
        options->SetDrawBackEdges(false);
    }
    Redraw(target);
}

void XRayState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    const bool faces = options != nullptr && options->GetRenderMode() != 0;
    update.enabled = faces;
    update.check = faces && options->GetModelTransparency() ? 1 : 0;
}

// --- Edges and display

void ToggleEdges(ViewCommandTarget& target)
{
    if (CRenderingOptions* options = ViewOptions(target))
    {
        options->SetEdgeDisplayMode(options->GetEdgeDisplayMode() == 1 ? 0 : 1);
        RefreshViews();
    }
}

void EdgesChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    update.check = options != nullptr && options->GetEdgeDisplayMode() == 1 ? 1 : 0;
}

void ToggleBackEdges(ViewCommandTarget& target)
{
    CRenderingOptions* options = ViewOptions(target);
    if (options == nullptr)
    {
        return;
    }
    const bool on = !options->GetDrawBackEdges();
    options->SetDrawBackEdges(on);
    if (on && options->GetModelTransparency())
    {
        options->SetModelTransparency(false);
    }
    RefreshViews();
}

void BackEdgesState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    const bool usable = options != nullptr && options->DrawsEdgesWithFaces() &&
                        options->GetEdgeDisplayMode() != 0;
    update.enabled = usable;
    update.check = usable && options->GetDrawBackEdges() ? 1 : 0;
}

// A boolean option of the view's options: the toggle, then a refresh of every view of the
// document or a redraw of this one, and the check mark that follows the option.
template <bool (CRenderingOptions::*Get)() const, void (CRenderingOptions::*Set)(bool),
          bool RefreshAll>
void ToggleOption(ViewCommandTarget& target)
{
    CRenderingOptions* options = ViewOptions(target);
    if (options == nullptr)
    {
        return;
    }
    (options->*Set)(!(options->*Get)());
    if (RefreshAll)
    {
        RefreshViews();
    }
    else
    {
        Redraw(target);
    }
}

template <bool (CRenderingOptions::*Get)() const>
void OptionChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    update.check = options != nullptr && (options->*Get)() ? 1 : 0;
}

void ToggleFog(ViewCommandTarget& target)
{
    CRenderingOptions* options = CurrentModelOptions();
    if (options == nullptr)
    {
        return;
    }
    // Switching on with both distances unset takes the current view's near and far.
    orlend::render::ToggleFog(!options->GetDisplayFog());
    Redraw(target);
}

void FogChecked(ViewCommandTarget&, ViewCommandUpdate& update)
{
    CRenderingOptions* options = CurrentModelOptions();
    update.check = options != nullptr && options->GetDisplayFog() ? 1 : 0;
}

// Hidden geometry shown or not; hiding it again also takes hidden entities out of the
// selection, since they can no longer be seen there.
void ToggleHiddenGeometry(ViewCommandTarget& target)
{
    CMorrelView* view = target.GetCommandView();
    CRenderingOptions* options = ViewOptions(target);
    if (view == nullptr || options == nullptr)
    {
        return;
    }
    const bool show = !options->GetDrawHidden();
    options->SetDrawHidden(show);
    orlend::model::CTarvioModel* model = view->GetModel();
    if (!show && model != nullptr)
    {
        orlend::model::CSelectionSet& selection = model->GetSelection();
        std::vector<orlend::model::CEntity*> hidden;
        for (orlend::model::CEntity* entity : selection)
        {
            auto* element = dynamic_cast<orlend::model::CDrawingElement*>(entity);
            if (element != nullptr && element->IsHidden(view))
            {
                hidden.push_back(entity);
            }
        }
        for (orlend::model::CEntity* entity : hidden)
        {
            selection.Remove(entity, true);
        }
    }
    view->Invalidate(false);
}

void GuidesChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    update.check = options != nullptr && !options->GetHideConstructionGeometry() ? 1 : 0;
}

void ToggleSectionPlanes(ViewCommandTarget& target)
{
    if (orlend::render::CBaseDoc* document = target.GetCommandDocument())
    {
        document->ToggleSectionPlanes();
    }
}

void SectionPlanesChecked(ViewCommandTarget&, ViewCommandUpdate& update)
{
    if (CRenderingOptions* options = CurrentModelOptions())
    {
        update.check = options->GetDisplaySectionPlanes() ? 1 : 0;
    }
}

void ToggleSectionCuts(ViewCommandTarget& target)
{
    if (orlend::render::CBaseDoc* document = target.GetCommandDocument())
    {
        document->ToggleSectionCuts();
    }
}

void SectionCutsChecked(ViewCommandTarget&, ViewCommandUpdate& update)
{
    if (CRenderingOptions* options = CurrentModelOptions())
    {
        update.check = options->GetDisplaySectionCuts() ? 1 : 0;
    }
}

orlend::model::CTarvioModel* ViewModel(ViewCommandTarget& target)
{
    CMorrelView* view = target.GetCommandView();
    return view != nullptr ? view->GetModel() : nullptr;
}

void ToggleAxes(ViewCommandTarget& target)
{
    orlend::model::CTarvioModel* model = ViewModel(target);
    CRenderingOptions* options = model != nullptr ? model->GetRenderingOptions() : nullptr;
    if (options != nullptr)
    {
        options->SetDisplayMorrelAxes(!options->GetDisplayMorrelAxes());
        RefreshViews();
    }
}

void AxesChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    orlend::model::CTarvioModel* model = ViewModel(target);
    if (CRenderingOptions* options = model != nullptr ? model->GetRenderingOptions() : nullptr)
    {
        update.check = options->GetDisplayMorrelAxes() ? 1 : 0;
    }
}

orlend::appearance::CShadowInfo* ViewShadows(ViewCommandTarget& target)
{
    orlend::model::CTarvioModel* model = ViewModel(target);
    return model != nullptr ? model->GetShadowInfo() : nullptr;
}

void ToggleShadows(ViewCommandTarget& target)
{
    if (orlend::appearance::CShadowInfo* shadows = ViewShadows(target))
    {
        shadows->SetDisplayShadows(!shadows->GetDisplayShadows());
        Redraw(target);
    }
}

void ShadowsChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    orlend::appearance::CShadowInfo* shadows = ViewShadows(target);
    update.check = shadows != nullptr && shadows->GetDisplayShadows() ? 1 : 0;
}

// --- Scenes

void NextScene(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->NextPage();
    }
}

void PreviousScene(ViewCommandTarget& target)
{
    if (CMorrelView* view = target.GetCommandView())
    {
        view->PreviousPage();
    }
}

void PlayScenes(ViewCommandTarget& target)
{
    if (target.GetCommandView() != nullptr)
    {
        target.PlayScenes();
    }
}

void SeveralScenes(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CMorrelView* view = target.GetCommandView();
    update.enabled = view != nullptr && view->HasSeveralPages();
}

std::vector<ViewCommandEntry> BuildTable()
{
    using R = CRenderingOptions;
    return {
        {kViewTopCommand, &StandardView<0, 0, -1, 0, 1, 0>, &AlwaysEnabled},
        {kViewBottomCommand, &StandardView<0, 0, 1, 0, 1, 0>, &AlwaysEnabled},
        {kViewFrontCommand, &StandardView<0, 1, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewBackCommand, &StandardView<0, -1, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewLeftCommand, &StandardView<1, 0, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewRightCommand, &StandardView<-1, 0, 0, 0, 0, 1>, &AlwaysEnabled},
        {kViewIsoCommand, &ViewIso, &AlwaysEnabled},
        {kPreviousCameraCommand, &PreviousCamera, &CanGoPrevious},
        {kNextCameraCommand, &NextCamera, &CanGoNext},
        {kParallelProjectionCommand, &ToggleParallelProjection, &ParallelChecked},
        {kPerspectiveCommand, &TogglePerspective, &PerspectiveChecked},
        {kTwoPointPerspectiveCommand, &ToggleTwoPointPerspective, &TwoPointState},
        {kZoomExtentsViewCommand, &ZoomExtents, &AlwaysEnabled},
        {kZoomToPhotoCommand, &ZoomToPhoto, &CanZoomToPhoto},
        {kExitCameraCommand, &ExitCamera, &AlwaysEnabled},
        {kOrbitToolCommand, &StartTool<&orlend::render::StartOrbitTool>,
         &ToolState<kOrbitToolCommand>},
        {kPanToolCommand, &StartTool<&orlend::render::StartPanTool>, &ToolState<kPanToolCommand>},
        {kZoomToolCommand, &StartTool<&orlend::render::StartZoomTool>,
         &ToolState<kZoomToolCommand>},
        {kFieldOfViewToolCommand, &StartTool<&orlend::render::StartFieldOfViewTool>,
         &PerspectiveToolState<kFieldOfViewToolCommand>},
        {kZoomWindowToolCommand, &StartTool<&orlend::render::StartZoomWindowTool>,
         &ToolState<kZoomWindowToolCommand>},
        {kWalkToolCommand, &StartTool<&orlend::render::StartWalkTool>,
         &PerspectiveToolState<kWalkToolCommand>},
        {kLookAroundToolCommand, &StartTool<&orlend::render::StartLookAroundTool>,
         &ToolState<kLookAroundToolCommand>},
        {kWireframeCommand, &SetRenderMode<0>, &RenderModeChecked<0>},
        {kWireframeButton, &SetRenderMode<0>, &RenderModeChecked<0>},
        {kHiddenLineCommand, &SetRenderMode<1>, &RenderModeChecked<1>},
        {kHiddenLineButton, &SetRenderMode<1>, &RenderModeChecked<1>},
        {kShadedCommand, &SetShaded<false>, &ShadedChecked},
        {kShadedButton, &SetShaded<false>, &ShadedChecked},
        {kShadedWithTexturesCommand, &SetShaded<true>, &ShadedWithTexturesChecked},
        {kShadedWithTexturesButton, &SetShaded<true>, &ShadedWithTexturesChecked},
        {kMonochromeCommand, &SetRenderMode<5>, &RenderModeChecked<5>},
        {kMonochromeButton, &SetRenderMode<5>, &RenderModeChecked<5>},
        {kXRayCommand, &ToggleXRay, &XRayState},
        {kXRayButton, &ToggleXRay, &XRayState},
        {kEdgesButton, &ToggleEdges, &EdgesChecked},
        {kBackEdgesButton, &ToggleBackEdges, &BackEdgesState},
        {kProfileEdgesButton, &ToggleOption<&R::GetDrawSilhouettes, &R::SetDrawSilhouettes, true>,
         &OptionChecked<&R::GetDrawSilhouettes>},
        {kDepthCueButton, &ToggleOption<&R::GetDrawDepthQue, &R::SetDrawDepthQue, true>,
         &OptionChecked<&R::GetDrawDepthQue>},
        {kExtendedEdgesButton, &ToggleOption<&R::GetExtendLines, &R::SetExtendLines, true>,
         &OptionChecked<&R::GetExtendLines>},
        {kEndpointsButton, &ToggleOption<&R::GetDrawLineEnds, &R::SetDrawLineEnds, true>,
         &OptionChecked<&R::GetDrawLineEnds>},
        {kJitterEdgesButton, &ToggleOption<&R::GetJitterEdges, &R::SetJitterEdges, true>,
         &OptionChecked<&R::GetJitterEdges>},
        {kTransparentMaterialsButton,
         &ToggleOption<&R::GetMaterialTransparency, &R::SetMaterialTransparency, false>,
         &OptionChecked<&R::GetMaterialTransparency>},
        {kFogButton, &ToggleFog, &FogChecked},
        {kHiddenGeometryCommand, &ToggleHiddenGeometry, &OptionChecked<&R::GetDrawHidden>},
        {kGuidesCommand,
         &ToggleOption<&R::GetHideConstructionGeometry, &R::SetHideConstructionGeometry, false>,
         &GuidesChecked},
        {kSectionPlanesCommand, &ToggleSectionPlanes, &SectionPlanesChecked},
        {kSectionCutsCommand, &ToggleSectionCuts, &SectionCutsChecked},
        {kAxesCommand, &ToggleAxes, &AxesChecked},
        {kShadowsCommand, &ToggleShadows, &ShadowsChecked},
        {kShadowsButton, &ToggleShadows, &ShadowsChecked},
        {kNextSceneCommand, &NextScene, &SeveralScenes},
        {kPreviousSceneCommand, &PreviousScene, &SeveralScenes},
        {kPlayCommand, &PlayScenes, &SeveralScenes},
    };
}

} // namespace

int ToolCommandState(int commandId)
{
    CToolManager* tools = CurrentToolManager();
    if (CToolManager::IsCurrentToolCommand(tools, commandId))
    {
        return 1;
    }
    return tools != nullptr && tools->HasTool(commandId) ? 2 : 0;
}

const std::vector<ViewCommandEntry>& GetViewCommandTable()
{
    static const std::vector<ViewCommandEntry> table = BuildTable();
    return table;
}

const ViewCommandEntry* FindViewCommand(int id)
{
    const std::vector<ViewCommandEntry>& table = GetViewCommandTable();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [id](const ViewCommandEntry& entry) { return entry.id == id; });
    return found != table.end() ? &*found : nullptr;
}

bool RunViewCommand(int id, ViewCommandTarget& target)
{
    const ViewCommandEntry* entry = FindViewCommand(id);
    if (entry == nullptr)
    {
        return false;
    }
    if (entry->handler != nullptr)
    {
        entry->handler(target);
    }
    return true;
}

bool UpdateViewCommand(int id, ViewCommandTarget& target, ViewCommandUpdate& update)
{
    const ViewCommandEntry* entry = FindViewCommand(id);
    if (entry == nullptr)
    {
        return false;
    }
    if (entry->update != nullptr)
    {
        entry->update(target, update);
    }
    return true;
}

void ApplyViewCommandUpdate(const ViewCommandUpdate& update, wxUpdateUIEvent& event)
{
    if (update.enabled.has_value())
    {
        event.Enable(*update.enabled);
    }
    if (update.check.has_value())
    {
        event.Check(*update.check != 0);
    }
    if (update.text.has_value())
    {
        event.SetText(ToWxString(*update.text));
    }
}
