// One frame of the model view: the refresh around it (level of detail, measurement, the
// full-detail timer), the frame itself (GL state, lights, clearing, the pipeline or the
// legacy sequence), the model draw, the projection and the watermarks.

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CWatermark.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/ShadowStencil.h"
#include "components/CComponent.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "geometry/CBoundingBox3d.h"
#include "model/CLayerManager.h"
#include "model/CMorrelCS.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelView.h"
#include "render/CMorrelViewDelegate.h"
#include "render/IGLContext.h"
#include "render/LevelOfDetail.h"
#include "render/RenderPipeline.h"
#include "render/api/IDrawingHelper.h"
#include "scenegraph/Scene.h"
#include "scenes/CPageTransition.h"
#include "scenes/IAnimation.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tools/CTool.h"
#include "tools/CToolManager.h"

#include <algorithm>

namespace orlend::render
{

using geometry::CBoundingBox3d;
using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{
// Set while a view draws a frame; cleared on every way out of the frame.
bool g_drawingFrame = false;

struct FrameFlagScope
{
    FrameFlagScope() { g_drawingFrame = true; }
    ~FrameFlagScope() { g_drawingFrame = false; }
    // Copying is deleted because the destructor of a second object would clear the flag while the
    // frame is still being drawn.
    FrameFlagScope(const FrameFlagScope&) = delete;
    FrameFlagScope& operator=(const FrameFlagScope&) = delete;
};

// The process's current model for the length of a refresh, restored on every exit.
struct CurrentModelScope
{
    // The initialiser reads the old current model before the body replaces it. The other way
    // round, the destructor would put back this view's own model.
    explicit CurrentModelScope(model::CTarvioModel* model) : previous(model::GetCurrentModel())
    {
        model::SetCurrentModel(model);
    }
    ~CurrentModelScope() { model::SetCurrentModel(previous); }
    CurrentModelScope(const CurrentModelScope&) = delete;
    CurrentModelScope& operator=(const CurrentModelScope&) = delete;
    model::CTarvioModel* previous;
};

// Null when there is no root, or when its layer manager is not a CLayerManager; dynamic_cast
// passes a null pointer through, so one test at the end covers both.
model::CLayer* DefaultLayerOf(model::CComponent* root)
{
    auto* layers =
        root != nullptr ? dynamic_cast<model::CLayerManager*>(root->GetLayerManager()) : nullptr;
    return layers != nullptr ? layers->GetDefaultLayer() : nullptr;
}

// A null tool gives null too, so callers can pass the result of GetCurrentTool without testing it
// first.
CTool* AsTool(ITool* tool)
{
    return dynamic_cast<CTool*>(tool);
}

// The detail word the current tool asks for: its own answer when it is one of the program's
// tools, else the process-wide "RequiredToolLOD".
int RequiredDetailOf(ITool* tool)
{
    if (CTool* programTool = AsTool(tool))
    {
        return programTool->GetRequiredLOD();
    }
    return CTool::GetRequiredToolLOD();
}
} // namespace

// The flag belongs to the process and not to one view, so this also answers true while a different
// view is inside Draw.
bool CMorrelView::IsDrawingFrame()
{
    return g_drawingFrame;
}

// Wraps Draw in what a frame needs around it: the current model, a scene when the scene graph is
// in use, pushed detail flags and the time measurement. Afterwards the measured time and the
// effective detail decide whether the timer is armed for a full-detail refresh. Without a model it
// returns at once, and no refresh notification is posted.
void CMorrelView::Refresh(int, int, int, int, bool onScreen)
{
    if (GetModel() == nullptr)
    {
        return;
    }
    const CurrentModelScope current(m_model);
    if (UseSceneGraph() && m_scene == nullptr)
    {
        EnsureScene();
        if (m_scene != nullptr)
        {
            m_scene->SetPolygonOffsetScale(m_glContext != nullptr ? m_glContext->GetScale() : 1.0);
            // A new scene has no camera yet: the projection applied before this refresh (a
            // tile's, say) was not handed to it.
            ApplyProjection();
        }
    }
    // A wait started by an earlier refresh ends here; the timer is armed again below if this
    // frame, too, falls short of full detail.
    m_lodTimer->Disarm();
    if (m_delegate->IsResetDetailPending())
    {
        m_lodHelper->Reset();
        m_delegate->ClearResetDetailPending();
    }
    IToolManager* tools = GetToolManager();
    ITool* tool = tools != nullptr ? tools->GetCurrentTool() : nullptr;
    bool pushed = false;
    // A detail requested for this refresh goes before what the tool asks for, and zero means no
    // request. With neither a request nor a tool nothing is pushed, so the local flag keeps the
    // pop below in step with the push.
    if (m_requestedDetail != 0)
    {
        PushDetailFlags(static_cast<uint32_t>(m_requestedDetail));
        pushed = true;
    }
    else if (tool != nullptr)
    {
        PushDetailFlags(static_cast<uint32_t>(RequiredDetailOf(tool)));
        pushed = true;
    }
    m_lodHelper->BeginFrame();
    if (IsEdgeModeForScreen() && !m_itemBufferSuspended)
    {
        BeginItemBufferDrawing();
    }
    Draw(onScreen);
    // While the item buffer is suspended the purpose is left as it was found, just as the block
    // above leaves it alone; otherwise it goes back to normal for the draws that follow the frame.
    if (!m_itemBufferSuspended)
    {
        m_drawPurpose = kDrawNormal;
    }
    m_itemIds.Stop();
    m_lodHelper->EndFrame();
    AddFrameTime(m_lodHelper->GetLastDrawTime());
    // The whole flag word must match, so a frame that lacks even one detail counts as reduced.
    // Times of reduced frames stay out of the full-detail time, because that time sets the delay
    // of the timer below.
    const bool fullDetail = m_lodHelper->GetEffectiveFlags() == detail_flags::kFullDetail;
    if (fullDetail)
    {
        m_frameStatistics.SetLastFullDetailTime(m_lodHelper->GetLastDrawTime());
    }
    appearance::CRenderingOptions* options = GetRenderingOptions();
    // The tool may have gone with the frame (a tool can pop itself while it draws).
    tool = tools != nullptr ? tools->GetCurrentTool() : nullptr;
    CTool* programTool = AsTool(tool);
    // This test and the one before DrawTool in Draw exclude each other on UsesFrontBufferOverlay,
    // so a tool is drawn either inside the frame or over it here, not both. Change them together.
    if (!SuppressesToolOverlay() && programTool != nullptr &&
        programTool->UsesFrontBufferOverlay() && options != nullptr && m_toolsInFrame)
    {
        programTool->DrawOverlayNow(this);
    }
    // Popped after the overlay, so the tool draws under the same detail flags as the frame.
    if (pushed)
    {
        PopDetailFlags();
    }
    if (m_lodEnabled && !fullDetail)
    {
        const double low = prefs::Preferences::GetFullDetailRenderDelayMin();
        const double high = prefs::Preferences::GetFullDetailRenderDelayMax();
        // The wait is the last full-detail time held between the two preferences. With limits 0.2
        // and 1.0, a time of 0.05 waits 0.2, 0.6 waits 0.6 and 3.0 waits 1.0. If the preferences
        // are crossed, say 2.0 and 1.0, the inner max raises the upper limit to 2.0 and the lower
        // preference wins.
        m_lodTimer->Arm(std::min(std::max(m_frameStatistics.GetLastFullDetailTime(), low),
                                 std::max(low, high)));
    }
    // A request holds for one refresh; the next one goes back to what the tool asks for.
    m_requestedDetail = 0;
    GetNotificationCenter().PostNotification(notifications::kViewRefreshNotification, this);
}

// Puts the drawing state back to a known start, since highlights, shadows and tools of the
// previous frame change it. Draw makes the context current first, as these settings go to
// whichever context is current.
void CMorrelView::ResetFrameState()
{
    IDrawingHelper* helper = m_drawingHelper;
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    ResetOriginAndNormal(camera.GetEye(), CVector3d(camera.GetDirection()));
    ResetDrawState();
    helper->SetBlendEnabled(false);
    helper->SetBlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    helper->SetAlphaFunc(gl::kAlways, 0.0f);
    helper->SetDepthTestEnabled(true);
    // A clear of the depth buffer obeys the depth write mask, so writes must be on before Draw
    // clears.
    helper->SetDepthMask(true);
    helper->SetStencilTestEnabled(false);
    helper->SetStencilFunc(gl::kAlways, 0, -1);
    // With a zero mask no stencil bits are written, not even by a clear. The branches of Draw that
    // clear the stencil therefore set their own mask first.
    helper->SetStencilMask(0);
    helper->SetLineStipple(0);
    // The helper stipples while it holds a pattern: frames start unstippled, and what
    // stipples (highlights, hidden faces) sets its own pattern and takes it away again.
    helper->SetPolygonStipple(nullptr);
    helper->LoadIdentity(gl::kTexture);
    helper->LoadMatrix(gl::kProjection, m_viewDefinition.GetProjection().m);
    LoadCameraMatrix();
}

// Computes the view matrix just as ApplyProjection does for the scene. The two must stay alike, or
// what the helper draws and what the scene draws would no longer line up.
void CMorrelView::LoadCameraMatrix()
{
    geometry::CTransformation view;
    m_viewDefinition.GetCamera().ComputeViewTransform(view, true);
    double modelView[16];
    view.ToMatrix4d(modelView);
    m_drawingHelper->LoadMatrix(gl::kModelView, modelView);
}

// Draws one frame in a fixed order: state reset, lights, camera, clearing, then the pipeline or
// the legacy sequence, and last the view name, the tool and the foreground watermarks before the
// frame is presented. The choices made on the way (transparency mode, stencil use) have to be
// settled before the clear, because they decide which buffers are cleared and to what value.
void CMorrelView::Draw(bool presentFrame)
{
    // Returning before FrameFlagScope exists matters: its destructor would otherwise clear the
    // flag on a call that drew nothing.
    if (CTool::IsDrawingOverlay() || m_drawingHelper == nullptr)
    {
        return;
    }
    const FrameFlagScope frame;
    MakeCurrent();
    IDrawingHelper* helper = m_drawingHelper;
    ResetFrameState();
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (root == nullptr || options == nullptr)
    {
        return;
    }
    const CNotificationSuspender quiet;
    // Pushed after the last early return, so the PopLayer at the end of the method has its match.
    PushLayer(DefaultLayerOf(root));
    // The lights are placed in eye space (the headlight shines along the view)...
    helper->LoadIdentity(gl::kModelView);

    // The two answers go different ways: this one decides on stencil shadows and goes on to the
    // legacy frame, while the next one goes to the lights.
    const bool shadowsByDetail = ShouldDrawShadows(false);
    const bool shadowsWanted = ShouldDrawShadows(true);
    const bool ids = m_drawPurpose == kDrawEntityIds;
    SetupLights(shadowsWanted);
    // ...and the model draws in model coordinates, under the camera.
    LoadCameraMatrix();
    SetClearColor(options);
    // Identifier drawing goes without fog, which would alter the colours it draws.
    ApplyFog(options->GetDisplayFog() && !ids);

    m_transparencyMode = 0;
    bool useStencil = false;
    if (!ids)
    {
        // Mode 1 is transparency of the whole model, 2 that of materials and 0 none. Model
        // transparency wins when both options are on, and wireframe sets either back to 0.
        m_transparencyMode = options->GetModelTransparency()      ? 1
                             : options->GetMaterialTransparency() ? 2
                                                                  : 0;
        if (options->GetRenderMode() == appearance::kRenderWireframe)
        {
            m_transparencyMode = 0;
        }
        appearance::CShadowInfo* shadows = GetShadowInfo();
        // Mode 1 rules out stencil shadows, and identifier drawing does not get here, so
        // useStencil stays false for it.
        useStencil = shadowsByDetail && HasStencilBuffer() && shadows != nullptr &&
                     shadows->GetDisplayOnAllFaces() && m_transparencyMode != 1;
    }
    const unsigned colourAndDepth = gl::kColorBufferBit | gl::kDepthBufferBit;
    const int stencilBits = GetStencilBits();
    bool stencilCleared = false;
    // A shown matched photo goes before shadow volumes: the stencil starts at zero instead of the
    // middle value, and useStencil is dropped so that the legacy frame takes the plain model draw.
    if (HasMatchedPhoto() && m_matchedPhotoShown)
    {
        helper->SetClearStencil(0);
        helper->SetStencilMask(255);
        helper->Clear(static_cast<int>(colourAndDepth | gl::kStencilBufferBit));
        useStencil = false;
        stencilCleared = true;
    }
    else if (useStencil && stencilBits >= 1)
    {
        // Shadow volumes count around the middle value: the bits below the top one.
        helper->SetClearStencil(static_cast<int>(appearance::LowBitsMask(stencilBits)));
        // The mask covers every stencil bit so that the clear reaches them all. With 8 bits the
        // clear value is 127, which leaves room to count up and down. DrawFaceShadowsStencil later
        // adds sunlight where the stencil equals LowBitsMask of the same bit count, so the clear
        // value and that reference must change together.
        helper->SetStencilMask(static_cast<int>(appearance::AllBitsMask(stencilBits)));
        helper->Clear(static_cast<int>(colourAndDepth | gl::kStencilBufferBit));
        stencilCleared = true;
    }
    else
    {
        // A context that reports no stencil depth cannot count shadow volumes.
        useStencil = false;
        helper->Clear(static_cast<int>(colourAndDepth));
    }
    if (stencilCleared)
    {
        if (DisablesStencilTest())
        {
            helper->SetStencilTestEnabled(false);
        }
        else
        {
            helper->SetStencilTestEnabled(true);
            // The test is on but passes everything and keeps the stored values, so ordinary
            // drawing is unaffected until a shadow draw sets its own function.
            helper->SetStencilFunc(gl::kAlways, 0, -1);
            helper->SetStencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
        }
    }

    // The stage tree draws the frame; the identifier drawing of the item buffer and views
    // without the scene graph keep the legacy sequence.
    tarvio::graphics::RenderPipeline* pipeline = m_pipeline.Get();
    if (!ids && pipeline != nullptr && UseSceneGraph())
    {
        m_nprEdgeSettings.Init(this);
        // The scene draws on the engine context of the view's render surface (the window's
        // view and the off-screen views realise one); a view without one runs the stages on
        // its own drawing.
        pipeline->Execute(m_renderSurface.get(),
                          m_renderSurface != nullptr ? m_scene.get() : nullptr);
        // DrawLegacyFrame does the same after its transparent pass; the tool and overlays that
        // follow should not find a transparency mode left over from the model.
        m_transparencyMode = 0;
    }
    else
    {
        DrawLegacyFrame(shadowsByDetail, useStencil);
    }

    ResetDrawState();
    if (ShowsViewName())
    {
        DrawCameraNameOverlay();
    }
    // Fog ends before the tool draws, so that distance does not fade the tool's graphics.
    ApplyFog(false);
    IToolManager* tools = GetToolManager();
    CTool* tool = tools != nullptr ? AsTool(tools->GetCurrentTool()) : nullptr;
    if (!SuppressesToolOverlay() && m_toolsInFrame &&
        (tool == nullptr || !tool->UsesFrontBufferOverlay()))
    {
        if (auto* manager = dynamic_cast<CToolManager*>(tools))
        {
            manager->DrawTool(this);
        }
    }
    m_nprEdgeSettings.End();
    m_nprEdgeSettings.Detach();
    // Group 0 is the foreground, drawn after the model and the tool so that it lies on top of
    // both.
    if (!ids && options->GetDisplayWatermarks())
    {
        DrawWatermarks(0);
    }
    if (presentFrame)
    {
        Present();
    }
    if (IsAnimating())
    {
        StartTimer();
    }
    // A shadow build that failed during this frame is reported once, with shadows off.
    if (m_shadowMaster != nullptr)
    {
        m_shadowMaster->ReportFailure();
    }
    PopLayer();
}

// Draws from back to front: sky, background watermarks, ground, photo, axes, and then the model in
// one or two passes. The early steps are meant to be covered by later ones, so moving them changes
// what is visible.
void CMorrelView::DrawLegacyFrame(bool shadowsByDetail, bool useStencil)
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    if (options == nullptr || root == nullptr)
    {
        return;
    }
    const bool ids = m_drawPurpose == kDrawEntityIds;
    const uint32_t detail = GetDetailFlags();
    if (options->GetDrawHorizon())
    {
        DrawSkyAndGround(true);
    }
    // Background watermarks come after the sky, which would paint over them, and before the
    // ground, and they are left out when fog is displayed.
    if (!ids && options->GetDisplayWatermarks() && !options->GetDisplayFog())
    {
        DrawWatermarks(1);
    }
    if (options->GetDrawGround())
    {
        DrawSkyAndGround(false);
    }
    DrawPhotoOverlay(true, false);
    m_nprEdgeSettings.Init(this);
    if (options->GetDisplayMorrelAxes())
    {
        m_model->GetAxes().Draw(this);
    }
    if (m_drawModelEnabled)
    {
        if (ShowsNorth())
        {
            DrawNorthArrow();
        }
        // Filters left over from before are dropped, so the model is filtered by this frame's view
        // frustum alone; ClearGeometryFilters below takes that one away again.
        if (GetGeometryFilter() != nullptr)
        {
            ClearGeometryFilters();
        }
        PushViewFrustumFilter();
        // Read once, so that EndEditContext matches BeginEditContext even if the option changes
        // while the model draws.
        const bool editContext = options->GetViewStateFlag2();
        if (editContext)
        {
            BeginEditContext(m_model);
        }
        if (shadowsByDetail && !ids && (detail & detail_flags::kGroundShadows) != 0)
        {
            DrawGroundShadows(m_transparencyMode == 1);
        }
        // With transparency the model is drawn twice: opaque parts first, to fill the depth
        // buffer, then the transparent ones blended over them. In mode 0 a single pass draws
        // everything and the view state value is left alone.
        if (m_transparencyMode != 0)
        {
            options->SetViewStateValue1(appearance::kOpaqueViewStatePass);
        }
        // The stencil draw calls DrawModel itself, before and after the shadow volumes, so it
        // takes the place of the plain call instead of adding to it.
        if (useStencil && (detail & detail_flags::kFaceShadows) != 0)
        {
            DrawFaceShadowsStencil(m_transparencyMode == 1);
        }
        else
        {
            DrawModel();
        }
        // An equality and not a bit test: the ground plane is left out as soon as one detail is
        // missing.
        if (detail == detail_flags::kFullDetail)
        {
            DrawGroundPlane();
        }
        DrawActivePath();
        if (m_transparencyMode != 0 && !ids)
        {
            // Both the view state value and the mode are put back after this pass, or later draws
            // would still be treated as part of it.
            options->SetViewStateValue1(appearance::kTransparentViewStatePass);
            DrawModel();
            options->SetViewStateValue1(appearance::kNoViewStatePass);
            m_transparencyMode = 0;
        }
        if (m_transparencyMode != 0)
        {
            options->SetViewStateValue1(appearance::kNoViewStatePass);
        }
        if (HasMatchedPhoto() && m_matchedPhotoShown)
        {
            DrawSelection();
        }
        if (editContext)
        {
            EndEditContext();
            m_model->GetComponentAxes().Draw(this);
        }
        ClearGeometryFilters();
        DrawCameraFrame();
    }
    DrawPhotoOverlay(false, true);
}

// Draws the box and axes of each instance on the edit path, from the outermost inwards. On a path
// of three instances, 0 and 1 draw in the outside mode and 2, the one being edited, in the open
// mode.
void CMorrelView::DrawActivePath()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (m_drawPurpose == kDrawEntityIds || m_model == nullptr || options == nullptr ||
        !options->GetViewStateFlag2())
    {
        return;
    }
    const model::CInstancePath* path = m_model->FindEditPath();
    if (path == nullptr || path->IsEmpty())
    {
        return;
    }
    const int32_t count = path->GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        auto* instance = dynamic_cast<model::CComponentInstance*>(path->GetElementAt(i));
        if (instance == nullptr)
        {
            // Skipped before PushEditMode, so pushes and pops stay paired. The element still
            // counts towards the index, and therefore towards which one is last.
            continue;
        }
        PushEditMode(i == count - 1 ? kDrawModeOpenInstance : kDrawModeOutside);
        instance->DrawEditBox(this);
        instance->DrawEditAxes(this);
        PopEditMode();
    }
}

// Draws the edges under the transparent pass value whatever pass is in force, and puts the
// caller's value back afterwards.
void CMorrelView::DrawLegacyEdgeStrokes()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (options == nullptr)
    {
        return;
    }
    const int32_t pass = options->GetViewStateValue1();
    options->SetViewStateValue1(appearance::kTransparentViewStatePass);
    m_itemIds.Restart();
    DrawNPREdges();
    options->SetViewStateValue1(pass);
}

void CMorrelView::DrawLegacyGroundShadows()
{
    DrawGroundShadows(GetTransparencyMode() == 1);
}

// Draws the model once for the pass held in the view state, through the scene if it can and
// otherwise through the root component. A frame may call it several times, for the opaque and
// transparent passes and on either side of the shadow volumes, so the item ids restart on each
// call.
void CMorrelView::DrawModel()
{
    m_itemIds.Restart();
    appearance::CRenderingOptions* options = GetRenderingOptions();
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    if (options == nullptr || root == nullptr)
    {
        return;
    }
    bool useGraph = UseSceneGraph();
    // These three cases go to the component's own drawing: identifiers, back edges drawn together
    // with faces, and a shown matched photo.
    if (useGraph && (m_drawPurpose == kDrawEntityIds ||
                     (options->GetDrawBackEdges() && options->DrawsEdgesWithFaces()) ||
                     (HasMatchedPhoto() && m_matchedPhotoShown)))
    {
        useGraph = false;
    }
    // Sorting needs the transparent pass, a sort setting above 1 and the detail flag, all at once.
    // Such a pass also goes to DrawContents, even when there is a scene.
    const bool sortedPass =
        options->GetViewStateValue1() == appearance::kTransparentViewStatePass &&
        options->GetTransparencySort() > 1 &&
        (GetDetailFlags() & detail_flags::kSortedTransparency) != 0;
    tarvio::graphics::Scene* scene = useGraph ? EnsureScene() : nullptr;
    if (scene != nullptr && !sortedPass)
    {
        const int count = GetMinimumDetailCount();
        float size = 0.0f;
        if (count > 0)
        {
            const int smaller =
                std::min(m_viewDefinition.GetViewportWidth(), m_viewDefinition.GetViewportHeight());
            // The size is 5% of the shorter viewport side for each count: in a 1200 by 800
            // viewport a count of 2 gives 800 * 0.05 * 2 = 80. A count of zero leaves it at 0.
            size = static_cast<float>(smaller * 0.05 * count);
        }
        scene->SetDetail(GetDetailFlags(), size);
        // The frame through the scene's own stage on the view's surface; while the scene
        // does not draw, the model draws itself so that the frame is never empty.
        tarvio::graphics::ViewFrustumInfo frustum;
        frustum.Set(m_viewDefinition);
        if (scene->Draw(m_renderSurface.get(), frustum))
        {
            // After a successful scene draw the edges and annotations follow here; the fallback
            // below makes one call, DrawContents, instead.
            DrawNPREdges();
            DrawAnnotations();
            return;
        }
    }
    root->DrawContents(this);
}

void CMorrelView::DrawNPREdges()
{
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    if (root == nullptr)
    {
        return;
    }
    // Begin and End bracket the edge draw alone. The settings must already have been given this
    // view through Init, which Draw or DrawLegacyFrame does earlier in the frame.
    m_nprEdgeSettings.Begin();
    root->DrawEdgesNPR(this);
    m_nprEdgeSettings.End();
}

void CMorrelView::DrawAnnotations()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    if (root == nullptr || options == nullptr || m_drawPurpose == kDrawEntityIds)
    {
        return;
    }
    const int32_t pass = options->GetViewStateValue1();
    // Keeps annotations from being drawn twice under stencil shadows: DrawFaceShadowsStencil sets
    // the second value to 1 for its first model draw, which is skipped here, and to 2 for the
    // next, which passes.
    if ((pass == 0 || pass == 1) && options->GetViewStateValue2() != 1)
    {
        root->DrawAnnotations(this);
    }
}

void CMorrelView::DrawNorthArrow()
{
    appearance::CShadowInfo* info = GetShadowInfo();
    if (m_drawPurpose == kDrawEntityIds || m_model == nullptr || info == nullptr)
    {
        return;
    }
    const CPoint3d origin = m_model->GetAxes().GetOrigin();
    DrawRay(geometry::CLine3d(origin, info->GetNorth()), 0, false, utils::CColor(255, 127, 0, 255),
            3.0);
    // DrawRay was given orange and a width of 3, so black and width 1 are set again for what draws
    // next.
    SetColor(utils::CColor(0, 0, 0, 255));
    SetLineWidth(1.0);
}

CBoundingBox3d CMorrelView::ComputeModelBounds()
{
    CBoundingBox3d box;
    model::CComponent* root = m_model != nullptr ? m_model->FindRootComponent() : nullptr;
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (root != nullptr)
    {
        box = root->GetBounds();
        // An empty root that still has bounds gets a margin of a fifth of the diagonal; a diagonal
        // of 10 grows the box by 2.
        if (root->IsEmpty() && !box.IsEmpty())
        {
            box.Grow(box.Diagonal() / 5.0);
        }
    }
    // The axes' origin stands in when the model gives no extent; it is not added to a box that
    // already has one.
    if (box.IsEmpty() && options != nullptr && options->GetDisplayMorrelAxes() &&
        m_model != nullptr)
    {
        box.Add(m_model->GetAxes().GetOrigin());
    }
    return box;
}

// Collects the extent of all that may be drawn (model, edit path, tool, ground shadows), fits the
// clip range to it, and then hands the matrices to the scene and the helper. Geometry missing from
// the box could be cut off by the near or far plane.
void CMorrelView::ApplyProjection()
{
    CBoundingBox3d box = ComputeModelBounds();
    if (m_model != nullptr)
    {
        if (const model::CInstancePath* path = m_model->FindEditPath())
        {
            // Each instance in model coordinates: under the instances that hold it.
            for (int32_t i = 0; i < path->GetCount(); ++i)
            {
                if (auto* instance =
                        dynamic_cast<model::CComponentInstance*>(path->GetElementAt(i)))
                {
                    geometry::CTransformation outer;
                    if (i > 0)
                    {
                        // For i = 2 this combines elements 0 and 1. The outermost instance has
                        // nothing above it and keeps the default transformation.
                        path->GetTransformationUpTo(outer, i - 1);
                    }
                    CBoundingBox3d bounds;
                    instance->GetTransformedBounds(outer, bounds);
                    box.Union(bounds);
                }
            }
        }
        IToolManager* tools = GetToolManager();
        if (ITool* tool = tools != nullptr ? tools->GetCurrentTool() : nullptr)
        {
            CBoundingBox3d bounds;
            // The tool's box counts when the tool says it filled one in, which keeps what it draws
            // outside the model within the clip range.
            if (tool->GetBounds(bounds))
            {
                box.Union(bounds);
            }
        }
    }
    GrowBoundsForGroundShadows(box);
    if (box.IsEmpty())
    {
        box.Add(CPoint3d(0.0, 0.0, 0.0));
    }
    // This has to come before the projection is read below, since the near and far distances are
    // part of that matrix. The box is not empty here: the origin was added if nothing else was
    // found.
    m_viewDefinition.UpdateClipRange(box);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    m_viewDefinition.GetViewport(x, y, width, height);
    geometry::CTransformation view;
    m_viewDefinition.GetCamera().ComputeViewTransform(view, true);
    double modelView[16];
    view.ToMatrix4d(modelView);
    // The scene draws under the same camera: the window's view, which keeps its scene from
    // frame to frame, has it follow the camera here (SetupLights applies the projection at
    // every frame).
    if (m_scene != nullptr)
    {
        m_scene->SetProjection(m_viewDefinition.GetProjection().m);
        m_scene->SetModelView(modelView);
    }
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    // The render surface follows the viewport through SetViewportSize.
    m_drawingHelper->SetViewport(x, y, width, height);
    m_drawingHelper->LoadMatrix(gl::kProjection, m_viewDefinition.GetProjection().m);
    m_drawingHelper->LoadMatrix(gl::kModelView, modelView);
}

// Refits the clip range alone, from the model and its ground shadows. It leaves out the edit path
// and the tool and loads no matrices, so the new range reaches the drawing with the next
// ApplyProjection.
void CMorrelView::UpdateModelBounds()
{
    CBoundingBox3d box = ComputeModelBounds();
    GrowBoundsForGroundShadows(box);
    if (box.IsEmpty())
    {
        box.Add(CPoint3d(0.0, 0.0, 0.0));
    }
    m_viewDefinition.UpdateClipRange(box);
}

void CMorrelView::DrawWatermarks(int group)
{
    if (auto* transition = dynamic_cast<scenes::CPageTransition*>(m_animation))
    {
        // During a page transition the animation may draw the group itself; true means it did, and
        // the manager's list is then left alone.
        if (transition->DrawWatermarkTransition(this, group != 0))
        {
            return;
        }
    }
    model::CWatermarkManager* manager =
        m_model != nullptr ? m_model->GetWatermarkManager() : nullptr;
    if (manager == nullptr)
    {
        return;
    }
    // A null entry separates the background group (first) from the foreground group.
    const bool background = group != 0;
    bool inBackground = true;
    // For a list of A, null, B, C, group 1 draws A and group 0 draws B and C. Without a null entry
    // every watermark belongs to the background, and a second null changes nothing.
    for (model::CWatermark* watermark : manager->GetList())
    {
        if (watermark == nullptr)
        {
            inBackground = false;
            continue;
        }
        if (inBackground == background && IsWatermarkVisible(watermark))
        {
            watermark->Draw(*this, background);
        }
    }
}

} // namespace orlend::render
