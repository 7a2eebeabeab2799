#include "render/CMorrelView.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyleManager.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CBoundingBox3d.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "render/CMorrelViewDelegate.h"
#include "render/IGLContext.h"
#include "render/LevelOfDetail.h"
#include "render/RenderSurface.h"
#include "render/ToolManager.h"
#include "render/ViewAnimations.h"
#include "render/ViewPartTrace.h"
#include "render/api/IDrawingHelper.h"
#include "scenegraph/Scene.h"
#include "scenes/CPageList.h"
#include "scenes/CTarvioPage.h"
#include "scenes/IAnimation.h"
#include "shadows/CItemBuffer.h"
#include "shadows/ShadowMaster.h"

#include <exception>

namespace orlend::render
{

using geometry::CPoint2d;
using geometry::CPoint3d;
using geometry::CTransformation;
using geometry::CVector3d;
using utils::CColor;

namespace
{
const utils::orlend_ustring kLODSection = u"LODPreferences";
const utils::orlend_ustring kPreferencesSection = u"Preferences";

// The detail bits of ground and face shadows.
constexpr uint32_t kShadowDetailBits = 32 | 64;
constexpr uint32_t kEdgeDetailBit = 128;
constexpr int kGLLess = 0x0201;

int ReadStencilMethod()
{
    const int32_t method =
        prefs::GetPreferences()->GetInt(kPreferencesSection, u"FaceShadowsDrawingMethod", 0);
    return method >= 0 && method <= 3 ? method : 0;
}
} // namespace

CMorrelView::CMorrelView() : m_textDrawingHelper(this)
{
    m_lodEnabled = prefs::GetPreferences()->GetBool(kLODSection, u"LODEnabled", true);
    m_lodTimer = new LODTimerCallback(this);
    m_delegate = new CMorrelViewDelegate(this);
    m_lodHelper = new LevelOfDetailHelper(this);
    m_lodHelper->Reset();
    m_pipeline.Build(this);
    m_shadowMaster = new shadows::ShadowMaster(this);
    m_shadowMaster->m_ignoredOperationKinds = {17, 90, 95};
    m_shadowMaster->m_stencilMethod = ReadStencilMethod();
}

CMorrelView::~CMorrelView()
{
    // The timer goes first: it must not fire into a view being taken apart.
    if (m_lodTimer != nullptr)
    {
        m_lodTimer->Disarm();
        delete m_lodTimer;
        m_lodTimer = nullptr;
    }
    delete m_lodHelper;
    m_lodHelper = nullptr;
    ClearGeometryFilters();
    StopAnimation();
    SetModel(nullptr);
    delete m_delegate;
    m_delegate = nullptr;
    delete m_shadowMaster;
    m_shadowMaster = nullptr;
    delete m_itemBuffer;
    m_itemBuffer = nullptr;
    delete m_scene;
    m_scene = nullptr;
    if (m_glContext != nullptr)
    {
        TraceViewPart("glContext", false);
        delete m_glContext;
        m_glContext = nullptr;
    }
    delete m_renderSurface;
    m_renderSurface = nullptr;
}

// --- IDrawingBase

void CMorrelView::PushTransform(const CTransformation& transform, bool applyToGL)
{
    CDrawingBase::PushTransform(transform, applyToGL);
    if (applyToGL && m_drawingHelper != nullptr)
    {
        double matrix[16];
        transform.ToMatrix4d(matrix);
        m_drawingHelper->PushMatrix(gl::kModelView);
        m_drawingHelper->MultMatrix(gl::kModelView, matrix);
    }
}

void CMorrelView::PopTransform(bool applyToGL)
{
    CDrawingBase::PopTransform(applyToGL);
    if (applyToGL && m_drawingHelper != nullptr)
    {
        m_drawingHelper->PopMatrix(gl::kModelView);
    }
}

// --- The model

void CMorrelView::SetModel(model::CTarvioModel* model)
{
    if (model == m_model)
    {
        return;
    }
    // The scene's nodes point at the old model's entities: it goes first.
    delete m_scene;
    m_scene = nullptr;
    if (m_delegate != nullptr)
    {
        m_delegate->Detach();
    }
    if (m_shadowMaster != nullptr)
    {
        m_shadowMaster->Detach();
    }
    model::CTarvioModel* old = m_model;
    m_model = model;
    if (old != nullptr)
    {
        old->Release();
    }
    if (m_model != nullptr)
    {
        ResetOpenGL();
        m_model->AddRef();
        m_lodHelper->Reset();
        if (m_delegate != nullptr)
        {
            m_delegate->Attach();
        }
        if (m_shadowMaster != nullptr)
        {
            m_shadowMaster->Attach();
        }
    }
}

tarvio::graphics::Scene* CMorrelView::EnsureScene()
{
    if (m_scene == nullptr && m_model != nullptr)
    {
        m_scene = new tarvio::graphics::Scene(this, m_model);
        m_scene->SetPixelSizeScale(m_pixelSizeScale);
        m_scene->SetLineWidthScale(m_lineWidthScale);
    }
    return m_scene;
}

void CMorrelView::SetViewDefinition(const scenes::CViewDefinition& definition)
{
    m_viewDefinition = definition;
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    ResetOriginAndNormal(camera.GetEye(), CVector3d(camera.GetDirection()));
}

void CMorrelView::SetDrawingHelper(IDrawingHelper* helper)
{
    if (helper == m_drawingHelper)
    {
        return;
    }
    IDrawingHelper* old = m_drawingHelper;
    m_drawingHelper = helper;
    m_textDrawingHelper.Bind(helper);
    if (old != nullptr)
    {
        if (GetCurrentDrawingHelper() == old)
        {
            SetCurrentDrawingHelper(helper);
        }
        delete old;
    }
}

void CMorrelView::ReleaseGraphics()
{
    MakeCurrent();
    StopAnimation();
    delete m_itemBuffer;
    m_itemBuffer = nullptr;
    ResetOpenGL();
    delete m_scene;
    m_scene = nullptr;
}

void CMorrelView::ResetOpenGL()
{
    if (m_model != nullptr)
    {
        m_model->ReleaseGLResources(m_drawingHelper);
    }
    m_textCache.Release(m_drawingHelper);
    GetNotificationCenter().PostNotification(notifications::kResetOpenGLNotification, this);
}

// --- Viewport and mapping

void CMorrelView::GetViewportSize(int& width, int& height)
{
    width = m_viewDefinition.GetViewportWidth();
    height = m_viewDefinition.GetViewportHeight();
}

CPoint2d CMorrelView::MapPoint2d(const CPoint2d& point)
{
    return point;
}

CPoint2d CMorrelView::UnmapPoint2d(const CPoint2d& point)
{
    return point;
}

void CMorrelView::GetFrustum(double& left, double& right, double& bottom, double& top)
{
    m_viewDefinition.GetNearPlaneExtents(left, right, bottom, top, true);
}

// The screen/model conversions are the drawing operations' (they need the projection the
// frame applies); until a frame has run they answer that nothing can be converted.
bool CMorrelView::ScreenPointToRay(int, int, geometry::CLine3d&)
{
    return false;
}

double CMorrelView::PixelsToModel(double, const CPoint3d&)
{
    return 0.0;
}

double CMorrelView::SetPixelSizeScale(double scale)
{
    const double old = m_pixelSizeScale;
    m_pixelSizeScale = scale;
    if (m_scene != nullptr)
    {
        m_scene->SetPixelSizeScale(scale);
    }
    return old;
}

void CMorrelView::PixelsToModelPerAxis(CVector3d& size, double pixels, const CPoint3d& at)
{
    const double length = PixelsToModel(pixels, at);
    const CTransformation& transform = GetTransform();
    const double sx = transform.XScale();
    const double sy = transform.YScale();
    const double sz = transform.ZScale();
    size = CVector3d(sx > 0.0 ? length / sx : length, sy > 0.0 ? length / sy : length,
                     sz > 0.0 ? length / sz : length);
}

bool CMorrelView::ModelToScreen(const CPoint3d&, CPoint3d&)
{
    return false;
}

bool CMorrelView::ScreenToModel(const CPoint3d&, CPoint3d&)
{
    return false;
}

// --- Level of detail and frame statistics

uint32_t CMorrelView::GetDetailFlags()
{
    return m_lodHelper->GetEffectiveFlags();
}

void CMorrelView::PushDetailFlags(uint32_t flags)
{
    m_lodHelper->PushFlags(flags);
}

uint32_t CMorrelView::PopDetailFlags()
{
    return m_lodHelper->PopFlags();
}

bool CMorrelView::IsFullDetail()
{
    return GetDetailFlags() == detail_flags::kFullDetail;
}

int CMorrelView::GetMinimumDetailCount()
{
    return 0;
}

double CMorrelView::GetLastDrawTime()
{
    return m_lodHelper->GetLastDrawTime();
}

double CMorrelView::GetAverageDrawTime()
{
    return m_frameCount > 0 ? m_drawTimeSum / m_frameCount : 0.0;
}

void CMorrelView::SetTimerInterval(double seconds)
{
    m_timerInterval = seconds;
    Invalidate(false);
}

void CMorrelView::IgnoreNextDrawTime()
{
    m_lodHelper->IgnoreNextDrawTime();
}

bool CMorrelView::NeedsFastFeedback()
{
    return prefs::Preferences::GetUseFastFeedback() != 0 && IsFullDetail() && m_frameCount > 1 &&
           m_lastFullDetailDrawTime > prefs::Preferences::GetMaxDrawTime();
}

void CMorrelView::ResetDrawStatistics()
{
    m_frameCount = 0;
    m_drawTimeSum = 0.0;
    m_lodHelper->Reset();
}

// --- Camera

void CMorrelView::SetCamera(const scenes::CCamera& camera, double transitionSeconds)
{
    if (transitionSeconds > 0.1)
    {
        if (CameraTransitionFactory factory = GetCameraTransitionFactory())
        {
            if (scenes::IAnimation* transition =
                    factory(this, m_viewDefinition.GetCamera(), camera, transitionSeconds))
            {
                SetAnimation(transition);
                StartTimer();
                return;
            }
        }
    }
    m_viewDefinition.SetCamera(camera);
}

void CMorrelView::StoreCamera()
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    if (m_model != nullptr)
    {
        m_model->SetCamera(camera);
    }
    ResetOriginAndNormal(camera.GetEye(), CVector3d(camera.GetDirection()));
}

void CMorrelView::BeginCameraChange()
{
    m_delegate->BeginCameraChange();
}

void CMorrelView::EndCameraChange(int tag)
{
    m_delegate->EndCameraChange(tag);
}

void CMorrelView::FlushCameraChange()
{
    m_delegate->FlushCameraChange();
}

void CMorrelView::ResetCameraHistory()
{
    m_delegate->ResetCameraHistory();
}

bool CMorrelView::IsPerspective()
{
    return m_viewDefinition.GetCamera().IsPerspective();
}

void CMorrelView::ZoomExtents(const model::CEntitySet*, const geometry::CBoundingBox3d*)
{
    // The fit itself is the view extents finder's; the bracket keeps the history and the
    // model's camera in step.
    BeginCameraChange();
    const int drawMode = GetDrawMode();
    SetDrawMode(4);
    SetDrawMode(drawMode);
    StoreCamera();
    EndCameraChange(0);
    Invalidate(false);
}

void CMorrelView::ZoomToToolBounds()
{
    IToolManager* tools = GetToolManager();
    ITool* tool = tools != nullptr ? tools->GetCurrentTool() : nullptr;
    if (tool != nullptr && tool->GetCommandId() == kBoundsToolCommand)
    {
        geometry::CBoundingBox3d box;
        tool->GetBounds(box);
        ZoomExtents(nullptr, &box);
        return;
    }
    ZoomExtents(nullptr, nullptr);
}

void CMorrelView::ZoomSelection()
{
    ZoomExtents(m_model != nullptr ? &m_model->GetSelection() : nullptr, nullptr);
}

bool CMorrelView::SetAutopanEnabled(bool enabled)
{
    const bool old = m_autopanEnabled;
    m_autopanEnabled = enabled;
    return old;
}

// --- Animation

void CMorrelView::StopAnimation()
{
    if (m_animation == nullptr)
    {
        return;
    }
    scenes::IAnimation* animation = m_animation;
    m_animation = nullptr;
    m_animationPaused = false;
    StopTimer();
    AnimationEvent event{2, animation, this};
    GetNotificationCenter().PostNotification(notifications::kAnimationNotification, &event);
    scenes::DestroyAnimation(animation);
}

void CMorrelView::SetAnimation(scenes::IAnimation* animation)
{
    if (animation == m_animation)
    {
        return;
    }
    StopAnimation();
    m_animation = animation;
    m_animationPaused = false;
    if (m_animation != nullptr)
    {
        AnimationEvent event{0, m_animation, this};
        GetNotificationCenter().PostNotification(notifications::kAnimationNotification, &event);
    }
}

void CMorrelView::PauseAnimation(bool paused)
{
    m_animationPaused = paused;
    if (m_animation != nullptr)
    {
        m_animation->Pause(paused);
    }
}

int CMorrelView::CountAnimatedScenes()
{
    model::CPageList* pages = m_model != nullptr ? m_model->GetPageList() : nullptr;
    if (pages == nullptr)
    {
        return 0;
    }
    int count = 0;
    for (int32_t i = 0; i < pages->GetCount(); ++i)
    {
        const model::CTarvioPage* page = pages->GetPage(i);
        if (page != nullptr && page->IsIncludedInAnimation())
        {
            ++count;
        }
    }
    return count;
}

scenes::IAnimation* CMorrelView::PlaySlideshow(bool start)
{
    if (m_animation != nullptr)
    {
        SetAnimation(nullptr);
        return nullptr;
    }
    SlideshowFactory factory = GetSlideshowFactory();
    if (factory == nullptr || CountAnimatedScenes() == 0)
    {
        return nullptr;
    }
    model::CPageList* pages = m_model->GetPageList();
    model::CTarvioPage* page = pages->GetSelectedPage();
    if (page == nullptr)
    {
        page = pages->GetPage(0);
        pages->SetSelectedPage(page);
    }
    scenes::IAnimation* slideshow = factory(this, page);
    if (slideshow != nullptr && start)
    {
        SetAnimation(slideshow);
        StartTimer();
    }
    return slideshow;
}

// --- GL context

void CMorrelView::SetGLContext(IGLContext* context)
{
    ReleaseGLObjects();
    m_glContext = context;
    if (m_glContext != nullptr)
    {
        TraceViewPart("glContext", true);
    }
    InitGLState();
}

void CMorrelView::ReleaseGLObjects()
{
    if (m_drawingHelper != nullptr)
    {
        if (GetCurrentDrawingHelper() == m_drawingHelper)
        {
            SetCurrentDrawingHelper(nullptr);
        }
        delete m_drawingHelper;
        m_drawingHelper = nullptr;
        m_textDrawingHelper.Bind(nullptr);
    }
    delete m_scene;
    m_scene = nullptr;
    delete m_renderSurface;
    m_renderSurface = nullptr;
    if (m_glContext != nullptr)
    {
        IGLContext* context = m_glContext;
        m_glContext = nullptr;
        TraceViewPart("glContext", false);
        try
        {
            delete context;
        }
        catch (const std::exception&)
        {
            // A context that fails to let go of its platform objects is gone all the same.
        }
    }
}

void CMorrelView::InitGLState()
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    m_drawingHelper->SetLightEnabled(true);
    m_drawingHelper->SetDepthTestEnabled(true);
    m_drawingHelper->SetDepthFunc(kGLLess);
}

void CMorrelView::MakeCurrent()
{
    if (m_glContext != nullptr)
    {
        m_glContext->MakeCurrent();
    }
    SetCurrentDrawingHelper(m_drawingHelper);
}

bool CMorrelView::IsAccelerated()
{
    return m_glContext != nullptr && m_glContext->IsAccelerated();
}

int CMorrelView::GetStencilBits()
{
    return m_glContext != nullptr ? m_glContext->GetStencilBits() : -1;
}

bool CMorrelView::HasStencilBuffer()
{
    return m_glContext != nullptr && m_glContext->HasStencilBuffer();
}

void CMorrelView::GetResolution(int& x, int& y)
{
    x = 0;
    y = 0;
    if (m_glContext != nullptr)
    {
        m_glContext->GetResolution(&x, &y);
    }
}

void CMorrelView::Present()
{
    if (m_renderSurface != nullptr)
    {
        m_renderSurface->EndFrame();
    }
    else if (m_glContext != nullptr)
    {
        m_glContext->SwapBuffers();
    }
}

bool CMorrelView::UseSceneGraph()
{
    return prefs::GetPreferences()->GetBool(kPreferencesSection, u"GfxUseSceneGraphOnScreen", true);
}

IToolManager* CMorrelView::GetToolManager()
{
    return GetCurrentToolManager();
}

// --- The frame. Frame drawing, the stages and the drawing operations fill these in; the
// view's bookkeeping around them is here.

void CMorrelView::Refresh(int, int, int, int, bool)
{
    if (m_delegate->IsResetDetailPending())
    {
        m_lodHelper->Reset();
        m_delegate->ClearResetDetailPending();
    }
    EnsureScene();
    if (!m_itemBufferSuspended)
    {
        m_drawPurpose = kDrawNormal;
    }
    m_requestedDetail = 0;
}

void CMorrelView::Draw() {}

void CMorrelView::DrawModel() {}

void CMorrelView::DrawSelection() {}

void CMorrelView::DrawWatermarks(int) {}

void CMorrelView::DrawPhotoOverlay(bool, bool) {}

void CMorrelView::DrawSkyAndGround(bool) {}

void CMorrelView::ApplyProjection() {}

void CMorrelView::UpdateModelBounds() {}

void CMorrelView::SetupLights(bool) {}

void CMorrelView::SetClearColor(appearance::CRenderingOptions*) {}

bool CMorrelView::RenderToImage(imageutils::ImageRep&)
{
    return false;
}

bool CMorrelView::ExportImage(const utils::orlend_ustring&, int, int, int, int, bool, bool)
{
    return false;
}

bool CMorrelView::SaveViewportImage(const utils::orlend_ustring&)
{
    return false;
}

void CMorrelView::BeginModelDrawing(bool)
{
    m_savedDrawMode = m_drawMode;
    m_drawMode = 3;
}

void CMorrelView::EndModelDrawing()
{
    m_drawMode = m_savedDrawMode;
}

// --- Options the frame reads

appearance::CRenderingOptions* CMorrelView::GetRenderingOptions()
{
    return m_model != nullptr ? m_model->GetRenderingOptions() : nullptr;
}

model::CTvoStyle* CMorrelView::GetStyle()
{
    if (m_model == nullptr || m_model->GetStyleManager() == nullptr)
    {
        return nullptr;
    }
    return m_model->GetStyleManager()->GetActiveStyle();
}

appearance::CShadowInfo* CMorrelView::GetShadowInfo()
{
    return m_model != nullptr ? m_model->GetShadowInfo() : nullptr;
}

CColor CMorrelView::GetForegroundColor()
{
    if (appearance::CRenderingOptions* options = GetRenderingOptions())
    {
        return options->GetForegroundColor();
    }
    return CColor(0, 0, 0, 255);
}

CColor CMorrelView::GetBackgroundColor()
{
    if (appearance::CRenderingOptions* options = GetRenderingOptions())
    {
        return options->GetBackgroundColor();
    }
    return CColor(255, 255, 255, 255);
}

CColor CMorrelView::GetAxisColor(int axis)
{
    switch (axis)
    {
    case 1:
        return CColor(255, 0, 0, 255);
    case 2:
        return CColor(0, 255, 0, 255);
    case 3:
        return CColor(0, 0, 255, 255);
    case 7:
    case 8:
    case 9:
        return CColor(255, 0, 255, 255);
    default:
        return GetForegroundColor();
    }
}

CColor CMorrelView::GetAxisAlignedColor(const CPoint3d&, const CPoint3d&)
{
    return GetForegroundColor();
}

bool CMorrelView::HasEdgeEffects()
{
    return false;
}

bool CMorrelView::IsEdgeModeWithDetail()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return options != nullptr && options->GetEdgeType() == 1 &&
           (GetDetailFlags() & kEdgeDetailBit) != 0;
}

bool CMorrelView::IsEdgeModeForScreen()
{
    return IsEdgeModeWithDetail() && m_drawPurpose == kDrawNormal;
}

bool CMorrelView::DrawsGround()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return options != nullptr && options->GetDrawGround();
}

bool CMorrelView::ShowsViewName()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return options != nullptr && options->GetShowViewName();
}

bool CMorrelView::ShowsNorth()
{
    appearance::CShadowInfo* info = GetShadowInfo();
    return info != nullptr && info->GetDisplayNorth();
}

bool CMorrelView::ShouldDrawShadowVolumes()
{
    appearance::CShadowInfo* info = GetShadowInfo();
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return info != nullptr && options != nullptr && info->GetDisplayShadows() &&
           (GetDetailFlags() & kShadowDetailBits) != 0 && options->GetRenderMode() != 0;
}

bool CMorrelView::ShouldDrawShadows(bool force)
{
    appearance::CShadowInfo* info = GetShadowInfo();
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return info != nullptr && options != nullptr && info->GetDisplayShadows() &&
           options->GetRenderMode() != 0 && (force || (GetDetailFlags() & kShadowDetailBits) != 0);
}

int CMorrelView::GetShadowDepthMode()
{
    appearance::CShadowInfo* info = GetShadowInfo();
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (info != nullptr && info->GetDisplayShadows() && info->GetDisplayOnAllFaces() &&
        (options == nullptr ||
         (!options->GetModelTransparency() && !options->GetMaterialTransparency())))
    {
        return 16;
    }
    return 32;
}

bool CMorrelView::IsWatermarkVisible(const model::CWatermark*)
{
    return true;
}

void CMorrelView::ApplyFog(bool on)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetFogEnabled(on);
    }
}

// --- Drawing state

void CMorrelView::ResetDrawState()
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    m_drawingHelper->SetLineWidth(1.0);
    m_drawingHelper->SetLineStipple(0);
    m_drawingHelper->SetLightingEnabled(false);
    m_color = CColor(0, 0, 0, 255);
    m_drawingHelper->SetColor(m_color);
}

void CMorrelView::SetLineWidth(double width)
{
    double scaled = width * m_lineWidthScale;
    if (scaled < 1.0 || m_drawPurpose == kDrawEntityIds)
    {
        scaled = 1.0;
    }
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetLineWidth(scaled);
    }
}

double CMorrelView::GetLineWidth()
{
    return m_drawingHelper != nullptr ? m_drawingHelper->GetLineWidth() : 1.0;
}

void CMorrelView::SetLineWidthScale(double scale)
{
    m_lineWidthScale = scale;
    if (m_scene != nullptr)
    {
        m_scene->SetLineWidthScale(scale);
    }
}

void CMorrelView::SetLightingEnabled(bool enabled)
{
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetLightingEnabled(enabled);
    }
}

void CMorrelView::PushPolygonOffset(bool enabled, double factor, double units)
{
    m_polygonOffsetStack.push_back(
        PolygonOffsetRecord{enabled, static_cast<float>(factor), static_cast<float>(units)});
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetPolygonOffsetEnabled(enabled);
        m_drawingHelper->SetPolygonOffset(static_cast<float>(factor), static_cast<float>(units));
    }
}

void CMorrelView::PopPolygonOffset()
{
    if (m_polygonOffsetStack.empty())
    {
        return;
    }
    m_polygonOffsetStack.pop_back();
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    if (m_polygonOffsetStack.empty())
    {
        m_drawingHelper->SetPolygonOffsetEnabled(false);
        return;
    }
    const PolygonOffsetRecord& previous = m_polygonOffsetStack.back();
    m_drawingHelper->SetPolygonOffsetEnabled(previous.enabled);
    m_drawingHelper->SetPolygonOffset(previous.factor, previous.units);
}

void CMorrelView::SetColorRGBA(double red, double green, double blue, double alpha)
{
    SetColor(CColor(red, green, blue, alpha));
}

void CMorrelView::SetColor(CColor color)
{
    if (color == CColor(0, 0, 0, 0))
    {
        return;
    }
    if (m_drawPurpose != kDrawEntityIds)
    {
        color = FadeColorForEditContext(color);
    }
    m_color = color;
    if (m_drawingHelper != nullptr)
    {
        m_drawingHelper->SetColor(color);
    }
}

void CMorrelView::BindDrawable(void*, int, int) {}

bool CMorrelView::SetMaterialColors(int, CColor)
{
    return false;
}

void CMorrelView::ApplyMaterial(model::CMaterial*, bool) {}

model::CMaterial* CMorrelView::SubstituteMaterial(model::CMaterial* material, bool)
{
    return material;
}

// The immediate drawing primitives belong to the view's drawing operations.
void CMorrelView::DrawPoint(const CPoint3d&, double) {}
void CMorrelView::DrawPolylineDepthCued(const std::vector<CPoint3d>&, bool) {}
void CMorrelView::DrawStyledLine(const CPoint3d&, const CPoint3d&, CColor, double, uint16_t) {}
void CMorrelView::DrawLine(const CPoint3d&, const CPoint3d&) {}
void CMorrelView::DrawEdgeWithEnds(const CPoint3d&, const CPoint3d&, bool, bool) {}
void CMorrelView::DrawBoxFaces(const geometry::CBoundingBox3d&, const CPoint3d&, CColor, CColor,
                               double, uint16_t)
{
}
void CMorrelView::DrawBox(const geometry::CBoundingBox3d&, double) {}
void CMorrelView::DrawRay(const geometry::CLine3d&, uint16_t, bool, CColor, double) {}
void CMorrelView::DrawScreenText(const utils::orlend_ustring&, int, int, int) {}

// --- Edit context and draw-state stacks

void CMorrelView::PushEditContext(model::CEntity* entity)
{
    m_activePath.push_back(entity);
    PushEditMode(TopEditMode());
}

void CMorrelView::PopEditContext()
{
    PopEditMode();
    if (!m_activePath.empty())
    {
        m_activePath.pop_back();
    }
}

bool CMorrelView::IsInEditContext()
{
    const int mode = TopEditMode();
    return mode == kDrawModeOtherInstance || mode == kDrawModeOutside;
}

CColor CMorrelView::FadeColorForEditContext(CColor color)
{
    return color;
}

bool CMorrelView::IsSuppressedByEditContext(const model::CEntity*)
{
    return false;
}

int CMorrelView::TopEditMode()
{
    return m_editModeStack.empty() ? kDrawModeActive : m_editModeStack.back();
}

void CMorrelView::PopEditMode()
{
    if (!m_editModeStack.empty())
    {
        m_editModeStack.pop_back();
    }
}

void CMorrelView::BeginEditContext(model::CTarvioModel* model)
{
    const bool open = model != nullptr && model->FindEditPath() != nullptr &&
                      model::CTarvioModel::GetActiveInstance(model) != nullptr;
    PushEditMode(open ? kDrawModeOutside : kDrawModeActive);
}

model::CLayer* CMorrelView::TopLayer()
{
    return m_layerStack.empty() ? nullptr : m_layerStack.back();
}

void CMorrelView::PopLayer()
{
    if (!m_layerStack.empty())
    {
        m_layerStack.pop_back();
    }
}

void CMorrelView::PopDrawObject()
{
    if (!m_drawObjectStack.empty())
    {
        m_drawObjectStack.pop_back();
    }
}

model::CEntity* CMorrelView::TopDrawObject()
{
    return m_drawObjectStack.empty() ? nullptr : m_drawObjectStack.back();
}

// --- Item buffer

void CMorrelView::NextItemId(CColor& color, const model::CEntity*)
{
    color = CColor(0, 0, 0, 255);
}

void CMorrelView::SetItemBufferColor(CColor color)
{
    SetColor(m_drawPurpose == kDrawEntityIds ? color : CColor(0, 0, 0, 255));
}

void CMorrelView::SetItemBufferSuspended(bool suspended)
{
    m_itemBufferSuspended = suspended;
    if (!suspended)
    {
        m_drawPurpose = kDrawNormal;
    }
}

shadows::CItemBuffer* CMorrelView::CreateItemBuffer()
{
    return new shadows::CItemBuffer(this, IsAccelerated(), 0);
}

bool CMorrelView::BeginItemBufferDrawing()
{
    if (m_itemBuffer == nullptr)
    {
        m_itemBuffer = CreateItemBuffer();
    }
    const bool drawn = m_itemBuffer != nullptr && m_itemBuffer->Render();
    m_drawPurpose = kDrawItemBuffer;
    return drawn;
}

} // namespace orlend::render
