// The display half of the view's command table: face styles and their toolbar twins, edges,
// display options, section planes and cuts, axes and shadows.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "components/CDrawingElement.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/CBaseDoc.h"
#include "render/CMorrelView.h"
#include "tools/CameraCommands.h"
#include "tools/CommandIds.h"
#include "viewer/detail/ViewCommandParts.h"

#include <iterator>

using namespace orlend::commands;

using orlend::appearance::CRenderingOptions;
using orlend::render::CMorrelView;

namespace viewcommands
{

namespace
{

// --- Face styles

template <orlend::appearance::RenderModeValue Mode>
void SetRenderMode(ViewCommandTarget& target)
{
    // The mode is set through the view, so without one nothing changes, although RenderModeChecked
    // can still read the current model's options. Mode is a template argument because a table
    // entry holds a plain function pointer, which cannot carry a value of its own.
    if (CMorrelView* view = target.GetCommandView())
    {
        view->SetRenderMode(Mode);
    }
}

template <orlend::appearance::RenderModeValue Mode>
void RenderModeChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    // The mark is written in both cases: missing options give 0 rather than an empty field, so an
    // old check mark is cleared.
    update.check = options != nullptr && options->GetRenderMode() == Mode ? 1 : 0;
}

// Shaded and Shaded With Textures share the shaded render mode and differ in Texture.
template <bool Texture>
void SetShaded(ViewCommandTarget& target)
{
    CMorrelView* view = target.GetCommandView();
    if (view == nullptr)
    {
        return;
    }
    // The render mode is set even when the view has no options; only the texture step below
    // depends on them.
    view->SetRenderMode(orlend::appearance::kRenderShaded);
    CRenderingOptions* options = view->GetRenderingOptions();
    // The flag is written, and the view invalidated here, only when it differs. Going from Shaded
    // to Shaded With Textures finds GetTexture() false against Texture true, so it sets the flag;
    // choosing the same style again skips this block.
    if (options != nullptr && options->GetTexture() != Texture)
    {
        options->SetTexture(Texture);
        view->Invalidate(false);
    }
}

void ShadedChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    // Exactly the shaded mode with textures off counts here. With textures on, this rule gives 0
    // and ShadedWithTexturesChecked gives 1, so the two items are not checked together.
    update.check = options != nullptr &&
                           options->GetRenderMode() == orlend::appearance::kRenderShaded &&
                           !options->GetTexture()
                       ? 1
                       : 0;
}

void ShadedWithTexturesChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    // The -1 stands for missing options. The texture flag below is read through the pointer only
    // after one of the two shaded modes has matched, so this value also keeps a null pointer from
    // being used. Unlike ShadedChecked, this rule accepts kRenderShadedOther as well.
    const int mode = options != nullptr ? options->GetRenderMode() : -1;
    update.check = (mode == orlend::appearance::kRenderShaded ||
                    mode == orlend::appearance::kRenderShadedOther) &&
                           options->GetTexture()
                       ? 1
                       : 0;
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
    // Only switching on touches the other option. With X-ray off and back edges on, one call
    // leaves X-ray on and back edges off; a second call switches X-ray off but does not bring the
    // back edges back.
    if (on && options->GetDrawBackEdges())
    {
        options->SetDrawBackEdges(false);
    }
    Redraw(target);
}

void XRayState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    // X-ray needs faces, so the item is disabled in wireframe mode. Its mark is cleared there too,
    // even if the option is still on, and returns with the next update after a mode with faces is
    // chosen.
    const bool faces =
        options != nullptr && options->GetRenderMode() != orlend::appearance::kRenderWireframe;
    update.enabled = faces;
    update.check = faces && options->GetModelTransparency() ? 1 : 0;
}

// --- Edges and display

void ToggleEdges(ViewCommandTarget& target)
{
    if (CRenderingOptions* options = ViewOptions(target))
    {
        // The edge display mode is a number, not a flag: 1 becomes 0, and any other value becomes
        // 1. A mode of 2 therefore goes to 1 first and to 0 on the next call.
        options->SetEdgeDisplayMode(options->GetEdgeDisplayMode() == 1 ? 0 : 1);
        RefreshViews();
    }
}

void EdgesChecked(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    // Only mode 1 counts as checked, matching the test in ToggleEdges; another non-zero mode
    // leaves the button clear.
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
    // The mirror of the step in ToggleXRay, which keeps the two options exclusive from either
    // side. Switching back edges off leaves X-ray alone.
    if (on && options->GetModelTransparency())
    {
        options->SetModelTransparency(false);
    }
    // This refreshes the active document's views, where ToggleXRay redraws only the target's view.
    RefreshViews();
}

void BackEdgesState(ViewCommandTarget& target, ViewCommandUpdate& update)
{
    CRenderingOptions* options = ViewOptions(target);
    // Back edges need edges drawn along with faces and an edge display mode other than 0. This is
    // wider than EdgesChecked: a mode of 2 enables this button while the edges button stays clear.
    // The mark is cleared whenever the button is disabled, whatever the option holds.
    const bool usable =
        options != nullptr && options->DrawsEdgesWithFaces() && options->GetEdgeDisplayMode() != 0;
    update.enabled = usable;
    update.check = usable && options->GetDrawBackEdges() ? 1 : 0;
}

// A boolean option of the view's options: the toggle, then a refresh of every view of the
// document or a redraw of this one, and the check mark that follows the option.
template <bool (CRenderingOptions::*Get)() const, void (CRenderingOptions::*Set)(bool),
          bool RefreshAll>
void ToggleOption(ViewCommandTarget& target)
{
    // The getter and setter are template arguments, so each instantiation is an ordinary function
    // that fits ViewCommandHandler. Both must name the same option, or the toggle would write one
    // option from the state of another.
    CRenderingOptions* options = ViewOptions(target);
    if (options == nullptr)
    {
        return;
    }
    (options->*Set)(!(options->*Get)());
    // RefreshAll is fixed for each table entry: true refreshes the active document's views, false
    // invalidates only the target's view.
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
    // The getter must be the one given to ToggleOption in the same table entry, so that the mark
    // follows what the handler changes.
    update.check = options != nullptr && (options->*Get)() ? 1 : 0;
}

void ToggleFog(ViewCommandTarget& target)
{
    // Fog is read from the current model, not from the target's view, and FogChecked reads the
    // same place so that button and state agree. The null test must come first, because the new
    // state is worked out from these options.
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
    // Both the view and the options are required: the view is needed further on to test each
    // element and to redraw.
    CRenderingOptions* options = ViewOptions(target);
    if (view == nullptr || options == nullptr)
    {
        return;
    }
    const bool show = !options->GetDrawHidden();
    // The option changes before the selection is examined, so the IsHidden tests below run with
    // the new setting in place.
    options->SetDrawHidden(show);
    orlend::model::CTarvioModel* model = view->GetModel();
    if (!show && model != nullptr)
    {
        orlend::model::CSelectionSet& selection = model->GetSelection();
        // The entities to drop are collected first and removed in a second loop, because removing
        // them during the walk would change the set being iterated.
        std::vector<orlend::model::CEntity*> hidden;
        for (orlend::model::CEntity* entity : selection)
        {
            auto* element = dynamic_cast<orlend::model::CDrawingElement*>(entity);
            // The cast filters the selection: an entity that is not a drawing element gives null
            // and stays selected.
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
    // The option says hide while the menu item says show, so the mark is inverted:
    // GetHideConstructionGeometry() false gives 1. OptionChecked would show the opposite state.
    update.check = options != nullptr && !options->GetHideConstructionGeometry() ? 1 : 0;
}

void ToggleSectionPlanes(ViewCommandTarget& target)
{
    // The document does the switching and this handler asks for no redraw of its own. Without a
    // document nothing happens.
    if (orlend::render::CBaseDoc* document = target.GetCommandDocument())
    {
        document->ToggleSectionPlanes();
    }
}

void SectionPlanesChecked(ViewCommandTarget&, ViewCommandUpdate& update)
{
    // The state comes from the current model, not from the target. With no model the check field
    // stays empty, so the item keeps its look, unlike the rules that write 0 in that case.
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
    // As with section planes, missing options leave the mark untouched instead of clearing it.
    if (CRenderingOptions* options = CurrentModelOptions())
    {
        update.check = options->GetDisplaySectionCuts() ? 1 : 0;
    }
}

orlend::model::CTarvioModel* ViewModel(ViewCommandTarget& target)
{
    // Unlike ViewOptions, this does not fall back to the current model, so the axes and shadow
    // commands do nothing without a view.
    CMorrelView* view = target.GetCommandView();
    return view != nullptr ? view->GetModel() : nullptr;
}

void ToggleAxes(ViewCommandTarget& target)
{
    orlend::model::CTarvioModel* model = ViewModel(target);
    // The axes flag is taken from the model's options rather than from
    // view->GetRenderingOptions(), and AxesChecked must read the same object for the mark to
    // follow the toggle.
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
    // Without a model or its options the check field stays empty and the item keeps its present
    // mark.
    if (CRenderingOptions* options = model != nullptr ? model->GetRenderingOptions() : nullptr)
    {
        update.check = options->GetDisplayMorrelAxes() ? 1 : 0;
    }
}

orlend::appearance::CShadowInfo* ViewShadows(ViewCommandTarget& target)
{
    orlend::model::CTarvioModel* model = ViewModel(target);
    // Shadow settings live in the model's shadow info, apart from the rendering options, so the
    // generic ToggleOption cannot serve them.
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
    // No shadow info counts as shadows off, so the mark is cleared rather than left as it was.
    update.check = shadows != nullptr && shadows->GetDisplayShadows() ? 1 : 0;
}

} // namespace

void AddDisplayCommands(std::vector<ViewCommandEntry>& table)
{
    using R = CRenderingOptions;
    // Each row holds an id, its handler and its update rule. A menu command and its button twin
    // have separate ids but share both functions, so one update pass gives them the same state. A
    // new row needs an id that no other row uses, since the lookup stops at the first match.
    const ViewCommandEntry entries[] = {
        {kWireframeCommand, &SetRenderMode<orlend::appearance::kRenderWireframe>,
         &RenderModeChecked<orlend::appearance::kRenderWireframe>},
        {kWireframeButton, &SetRenderMode<orlend::appearance::kRenderWireframe>,
         &RenderModeChecked<orlend::appearance::kRenderWireframe>},
        {kHiddenLineCommand, &SetRenderMode<orlend::appearance::kRenderHiddenLine>,
         &RenderModeChecked<orlend::appearance::kRenderHiddenLine>},
        {kHiddenLineButton, &SetRenderMode<orlend::appearance::kRenderHiddenLine>,
         &RenderModeChecked<orlend::appearance::kRenderHiddenLine>},
        {kShadedCommand, &SetShaded<false>, &ShadedChecked},
        {kShadedButton, &SetShaded<false>, &ShadedChecked},
        {kShadedWithTexturesCommand, &SetShaded<true>, &ShadedWithTexturesChecked},
        {kShadedWithTexturesButton, &SetShaded<true>, &ShadedWithTexturesChecked},
        {kMonochromeCommand, &SetRenderMode<orlend::appearance::kRenderMonochrome>,
         &RenderModeChecked<orlend::appearance::kRenderMonochrome>},
        {kMonochromeButton, &SetRenderMode<orlend::appearance::kRenderMonochrome>,
         &RenderModeChecked<orlend::appearance::kRenderMonochrome>},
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
    };
    // The rows are copied behind those already in the table, so the local array may go out of
    // scope afterwards.
    table.insert(table.end(), std::begin(entries), std::end(entries));
}

} // namespace viewcommands
