/*
 * Holds the state of a model view and offers drawing code its primitives: the model, the camera in
 * the view definition, the GL context with its drawing helper, and the stacks pushed and popped
 * while drawing. Replacing the model, the helper or the context first lets go of what depended on
 * the old one. The drawing helper may be missing, and the code that uses it tests for that, so the
 * view can exist before OpenGL is set up. The draw purpose changes how colours, line widths and
 * pictures come out, so that an identifier pass gets exact colours. Animations, scenes and camera
 * moves share one animation slot and its timer.
 */
#include "render/CMorrelView.h"

#include "appearance/AxisColor.h"
#include "appearance/CBackgroundImage.h"
#include "appearance/CMaterial.h"
#include "appearance/CRenderingOptions.h"
#include "appearance/CShadowInfo.h"
#include "appearance/CTvoStyleManager.h"
#include "components/CComponentDefinition.h"
#include "components/CComponentInstance.h"
#include "components/CInstancePath.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/NotificationNames.h"
#include "foundation/Preferences.h"
#include "foundation/PreferencesRegistry.h"
#include "geometry/CBoundingBox3d.h"
#include "imageutils/ImageRep.h"
#include "kernel/CEntity.h"
#include "model/CSelectionSet.h"
#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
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
#include "scenes/CViewPage.h"
#include "scenes/IAnimation.h"
#include "scenes/PageNotification.h"
#include "shadows/picking/CItemBuffer.h"
#include "shadows/shadows/ShadowMaster.h"
#include "tools/ClippedLines.h"
#include "tools/CommandIds.h"

#include <cmath>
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

// The program's default colour: resets and item-buffer drawing use it.
const CColor kDefaultColor(0, 0, 0, 255);
// The corners (CBoundingBox3d::GetCorner indices) of the six faces of a box, each face
// counter-clockwise seen from outside, with its outward normal.
struct BoxFace
{
    int corners[4];
    double normal[3];
};
// The table takes corner indices as bits, x in bit 0, y in bit 1 and z in bit 2: corner 6 is low
// x, high y, high z. The first face thus lists the four corners with bit 0 clear.
constexpr BoxFace kBoxFaces[6] = {
    {{0, 2, 6, 4}, {-1.0, 0.0, 0.0}}, {{1, 5, 7, 3}, {1.0, 0.0, 0.0}},
    {{0, 4, 5, 1}, {0.0, -1.0, 0.0}}, {{2, 3, 7, 6}, {0.0, 1.0, 0.0}},
    {{0, 1, 3, 2}, {0.0, 0.0, -1.0}}, {{4, 6, 7, 5}, {0.0, 0.0, 1.0}},
};
// Entities that component editing never hides: instances, groups and images.
bool IsNeverSuppressed(const model::CEntity* entity)
{
    // A null entity gets the type -1 instead of being dereferenced.
    const int32_t type = entity != nullptr ? entity->GetEntityType() : -1;
    return type == model::etComponentInstance || type == model::etGroup || type == model::etImage;
}
// The helper's fog hints: 0 don't care, 1 fastest, 2 nicest.
constexpr int kDontCareHint = 0;
constexpr int kFastestHint = 1;
constexpr int kNicestHint = 2;

// A stored value outside the range of known methods falls back to "not chosen", so a damaged
// setting does not reach the shadow code.
int ReadStencilMethod()
{
    const int32_t method =
        prefs::GetPreferences()->GetInt(kPreferencesSection, u"FaceShadowsDrawingMethod", 0);
    return method >= shadows::kStencilMethodNotChosen && method <= shadows::kPerPrimitive
               ? method
               : shadows::kStencilMethodNotChosen;
}
} // namespace

// Makes the helpers that need no OpenGL; the context and the drawing helper arrive later through
// their setters. SetModel uses the level-of-detail helper without a test, so it has to exist from
// here on.
CMorrelView::CMorrelView() : m_textDrawingHelper(this)
{
    m_lodEnabled = prefs::GetPreferences()->GetBool(kLODSection, u"LODEnabled", true);
    m_lodTimer = std::make_unique<LODTimerCallback>(this);
    m_delegate = std::make_unique<CMorrelViewDelegate>(this);
    m_lodHelper = std::make_unique<LevelOfDetailHelper>(this);
    m_lodHelper->Reset();
    m_pipeline.Build(this);
    m_shadowMaster = std::make_unique<shadows::ShadowMaster>(this);
    m_shadowMaster->m_stencilMethod = ReadStencilMethod();
}

// The owned members go in their declaration's reverse order (see CMorrelView.h).
CMorrelView::~CMorrelView() = default;

// Makes TearDown a step of destruction: a member of this type runs it while the members declared
// before it are still alive.
CMorrelView::TeardownStep::~TeardownStep()
{
    view->TearDown();
}

// The animation is finished while the view still has its model. SetModel(nullptr) comes last; it
// drops the scene, detaches the observers and gives back the reference.
void CMorrelView::TearDown()
{
    ClearGeometryFilters();
    m_pipeline.Reset();
    StopAnimation();
    SetModel(nullptr);
}

// Runs when the owning pointer is reset or destroyed. ReleaseGLObjects takes the pointer out first
// and so writes its own trace line.
void CMorrelView::GLContextDeleter::operator()(IGLContext* context) const
{
    TraceViewPart("glContext", false);
    delete context;
}

// --- IDrawingBase

void CMorrelView::PushTransform(const CTransformation& transform, bool applyToGL)
{
    CDrawingBase::PushTransform(transform, applyToGL);
    // The base class has recorded the transform by now, so mapping through it works even when GL
    // is left alone.
    if (applyToGL && m_drawingHelper != nullptr)
    {
        double matrix[16];
        transform.ToMatrix4d(matrix);
        m_drawingHelper->PushMatrix(gl::kModelView);
        m_drawingHelper->MultMatrix(gl::kModelView, matrix);
    }
}

// applyToGL must have the value given to the matching push, or the GL matrix stack drifts away
// from the transforms kept by the base class.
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
    // Setting the same model again takes no second reference and resets nothing.
    if (model == m_model)
    {
        return;
    }
    // The scene's nodes point at the old model's entities: it goes first.
    m_scene.reset();
    // The delegate and the shadow master detach while m_model still points at the old model, and
    // attach again below once the new one is in place.
    if (m_delegate != nullptr)
    {
        m_delegate->Detach();
    }
    if (m_shadowMaster != nullptr)
    {
        m_shadowMaster->Detach();
    }
    model::CTarvioModel* old = m_model;
    // The pointer is changed before the old model is released, so code that runs during the
    // release does not reach the old model through this view.
    m_model = model;
    if (old != nullptr)
    {
        old->Release();
    }
    if (m_model != nullptr)
    {
        // Drops GL objects the new model may already hold and tells observers of the reset.
        ResetOpenGL();
        // The view keeps one reference for as long as m_model is set; the Release above returns it
        // at the next change.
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

// Builds the scene at the first request after a model is set, and returns null without a model.
// Scales set while no scene existed were kept in the members, so a new scene is given them here.
tarvio::graphics::Scene* CMorrelView::EnsureScene()
{
    if (m_scene == nullptr && m_model != nullptr)
    {
        m_scene = std::make_unique<tarvio::graphics::Scene>(this, m_model);
        m_scene->SetPixelSizeScale(m_pixelSizeScale);
        m_scene->SetLineWidthScale(m_lineWidthScale);
    }
    return m_scene.get();
}

// Takes a copy of the definition. The origin and normal must follow the new camera, as they do in
// StoreCamera.
void CMorrelView::SetViewDefinition(const scenes::CViewDefinition& definition)
{
    m_viewDefinition = definition;
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    ResetOriginAndNormal(camera.GetEye(), CVector3d(camera.GetDirection()));
}

// The view owns the helper and deletes the one it replaces. The early return matters for that:
// passing the present helper again would otherwise delete it while in use.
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
        // The current helper is shared outside this view, so it is moved only if it is the one
        // about to be deleted.
        if (GetCurrentDrawingHelper() == old)
        {
            SetCurrentDrawingHelper(helper);
        }
        delete old;
    }
}

// The context is made current first, because GL objects are deleted in whichever context is
// current. The model, the context and the helper stay, and EnsureScene can build the scene again.
void CMorrelView::ReleaseGraphics()
{
    MakeCurrent();
    StopAnimation();
    m_itemBuffer.reset();
    ResetOpenGL();
    m_scene.reset();
}

// Frees the GL objects of the model and the text cache but keeps the context and the helper. It
// does not make the context current itself; ReleaseGraphics does so before calling it.
void CMorrelView::ResetOpenGL()
{
    // The GL objects exist only for a drawing helper; observers hear of the reset anyway.
    if (m_drawingHelper != nullptr)
    {
        if (m_model != nullptr)
        {
            m_model->ReleaseGLResources(m_drawingHelper);
        }
        m_textCache.Release(m_drawingHelper);
    }
    GetNotificationCenter().PostNotification(notifications::kResetOpenGLNotification, this);
}

// --- Viewport and mapping

void CMorrelView::GetViewportSize(int& width, int& height)
{
    width = m_viewDefinition.GetViewportWidth();
    height = m_viewDefinition.GetViewportHeight();
}

// Drawing coordinates and screen coordinates are the same in this view, so mapping and unmapping
// both return the point unchanged.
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

// The ray runs in the model's own coordinates, outside any drawing transform: from the eye
// through the point for a perspective camera, along the view direction from the near plane
// for a parallel one. An empty viewport or a projection that cannot be inverted has no ray.
bool CMorrelView::ScreenPointToRay(int x, int y, geometry::CLine3d& ray)
{
    if (m_viewDefinition.GetViewportWidth() <= 0 || m_viewDefinition.GetViewportHeight() <= 0)
    {
        return false;
    }
    const geometry::CLine3d through = m_viewDefinition.GetPickRay(x, y);
    if (!through.IsValid())
    {
        return false;
    }
    // The result is written here alone, so a call that returns false leaves the caller's ray as it
    // was.
    ray = through;
    return true;
}

// Returns the old scale so that a caller can put it back. Without a scene the value waits in the
// member for EnsureScene.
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

// Finds the model length of the pixels at the point, then divides out the scale of the current
// transform on each axis: a length of 2 under an x scale of 4 gives 0.5. A scale of 0 or less
// leaves the length undivided.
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

// Goes from the screen to the model's own space, then back through the drawing transform. On
// failure the caller's point is not written.
bool CMorrelView::ScreenToModel(const CPoint3d& screen, CPoint3d& model)
{
    CPoint3d world;
    if (!m_viewDefinition.ScreenToModel(screen, world))
    {
        return false;
    }
    if (!HasTransform())
    {
        model = world;
        return true;
    }
    // Back through the current drawing transform, as ModelToScreen went forward through it.
    CTransformation inverse = GetTransform();
    // A transform that flattens an axis, such as one with a zero scale, has no way back.
    if (!inverse.IsInvertible())
    {
        return false;
    }
    inverse.Invert();
    model = inverse * world;
    return true;
}

// --- Level of detail and frame statistics

uint32_t CMorrelView::GetDetailFlags()
{
    return static_cast<uint32_t>(m_lodHelper->GetEffectiveFlags());
}

// Bits outside kFullDetail are masked off. IsFullDetail tests for equality, so a stray bit would
// make a fully detailed view look reduced.
void CMorrelView::PushDetailFlags(uint32_t flags)
{
    m_lodHelper->PushDetailFlags(static_cast<int>(flags & detail_flags::kFullDetail));
}

uint32_t CMorrelView::PopDetailFlags()
{
    return static_cast<uint32_t>(m_lodHelper->PopDetailFlags());
}

bool CMorrelView::IsFullDetail()
{
    return GetDetailFlags() == detail_flags::kFullDetail;
}

int CMorrelView::GetMinimumDetailCount()
{
    return m_lodHelper->GetMinimumCount();
}

double CMorrelView::GetLastDrawTime()
{
    return m_lodHelper->GetLastDrawTime();
}

double CMorrelView::GetAverageDrawTime()
{
    return m_frameStatistics.GetAverage();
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

// The preference counts as on for any non-zero value, so the swap-copy wishes 1 and 2 are treated
// alike here.
bool CMorrelView::NeedsFastFeedback()
{
    return m_frameStatistics.NeedsFastFeedback(prefs::Preferences::GetUseFastFeedback() != 0,
                                               IsFullDetail(),
                                               prefs::Preferences::GetMaxDrawTime());
}

void CMorrelView::AddFrameTime(double seconds)
{
    m_frameStatistics.AddFrame(seconds);
}

// Clears both records together, so that neither goes on judging by frames drawn earlier.
void CMorrelView::ResetDrawStatistics()
{
    m_frameStatistics.Reset();
    m_lodHelper->Reset();
}

// --- Camera

void CMorrelView::SetCamera(const scenes::CCamera& camera, double transitionSeconds)
{
    // A move longer than 0.1 seconds is animated if a factory is set and returns a transition. It
    // then returns without setting the camera, which is left to the animation. In other cases,
    // such as a time of 0.0, the camera jumps at once.
    if (transitionSeconds > 0.1)
    {
        if (CameraTransitionFactory factory = GetCameraTransitionFactory())
        {
            if (scenes::IAnimation* transition =
                    factory(this, m_viewDefinition.GetCamera(), camera, transitionSeconds))
            {
                // SetAnimation has to come before StartTimer, because stopping an earlier
                // animation also stops the timer.
                SetAnimation(transition);
                StartTimer();
                return;
            }
        }
    }
    m_viewDefinition.SetCamera(camera);
}

// Writes the view's camera back to the model. The origin and normal follow the camera even when
// there is no model.
void CMorrelView::StoreCamera()
{
    const scenes::CCamera& camera = m_viewDefinition.GetCamera();
    if (m_model != nullptr)
    {
        m_model->SetCamera(camera);
    }
    ResetOriginAndNormal(camera.GetEye(), CVector3d(camera.GetDirection()));
}

// Brackets a camera move together with EndCameraChange, as SelectPage and CenterOnScreenPoint do,
// so that the delegate is called both before and after it.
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

// The current tool supplies the box only if its command is kBoundsToolCommand. With another tool,
// no tool or no tool manager, the zoom gets neither a selection nor a box.
void CMorrelView::ZoomToToolBounds()
{
    IToolManager* tools = GetToolManager();
    ITool* tool = tools != nullptr ? tools->GetCurrentTool() : nullptr;
    if (tool != nullptr && tool->GetCommandId() == commands::kBoundsToolCommand)
    {
        geometry::CBoundingBox3d box;
        tool->GetBounds(box);
        ZoomExtents(nullptr, &box);
        return;
    }
    ZoomExtents(nullptr, nullptr);
}

// Without a model this makes the same call as ZoomToToolBounds does without a bounds tool.
void CMorrelView::ZoomSelection()
{
    ZoomExtents(m_model != nullptr ? &m_model->GetSelection() : nullptr, nullptr);
}

// Returns the old setting, so that a caller can turn autopan off for a while and restore it.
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
    // The member is cleared before observers and the animation itself are called. If one of them
    // calls StopAnimation again it finds nothing to stop, and the animation is destroyed once.
    scenes::IAnimation* animation = m_animation;
    m_animation = nullptr;
    m_animationPaused = false;
    StopTimer();
    // Observers still get a live animation here, but must not keep the pointer: it is destroyed at
    // the end of this call.
    AnimationEvent event{kAnimationStopped, animation, this};
    GetNotificationCenter().PostNotification(notifications::kAnimationNotification, &event);
    // The stopped animation jumps to its end state before it goes.
    animation->Finish();
    scenes::DestroyAnimation(animation);
}

// The view takes over the animation and destroys it when it is stopped or replaced; null just
// stops the present one. The timer is not started here, so callers follow with StartTimer.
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
        AnimationEvent event{kAnimationInstalled, m_animation, this};
        GetNotificationCenter().PostNotification(notifications::kAnimationNotification, &event);
    }
}

// The flag is kept besides telling the animation, because StepAnimation tests it and must not step
// a paused one if it is still called.
void CMorrelView::PauseAnimation(bool paused)
{
    if (paused)
    {
        StopTimer();
    }
    m_animationPaused = paused;
    if (m_animation != nullptr)
    {
        m_animation->Pause(paused);
    }
}

// Does one tick: announces the step, lets the animation advance, and removes it when Step returns
// false to say that it has ended.
void CMorrelView::StepAnimation()
{
    if (m_animation == nullptr || m_animationPaused)
    {
        return;
    }
    // Remembering the pointer shows, after each outside call, whether the same animation is still
    // installed. Without the second comparison, an animation that Step put in its own place would
    // be ended at once.
    scenes::IAnimation* animation = m_animation;
    AnimationEvent event{kAnimationStepping, animation, this};
    GetNotificationCenter().PostNotification(notifications::kAnimationNotification, &event);
    // An observer may have ended the animation in the meantime.
    if (m_animation == animation && !animation->Step(this) && m_animation == animation)
    {
        SetAnimation(nullptr);
    }
}

int CMorrelView::CountAnimatedScenes()
{
    return SceneNavigation::CountAnimated(m_model != nullptr ? m_model->GetPageList() : nullptr);
}

// Works as a switch: while an animation is installed the call stops it and returns null. Otherwise
// it needs a factory and at least one animated scene.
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
    // Using m_model without a test relies on the count above being 0 when there is no model.
    model::CPageList* pages = m_model->GetPageList();
    model::CTarvioPage* page = pages->GetSelectedPage();
    // Without a selected scene the first one is selected, so that the show has a place to start.
    if (page == nullptr)
    {
        page = pages->GetPage(0);
        pages->SetSelectedPage(page);
    }
    scenes::IAnimation* slideshow = factory(this, page);
    // With start false the slideshow is returned without being installed, and the view keeps no
    // pointer to it.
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
    // The helper, the scene and the surface belong to the old context, so they go before the new
    // one is installed.
    ReleaseGLObjects();
    m_glContext.reset(context);
    if (m_glContext != nullptr)
    {
        TraceViewPart("glContext", true);
    }
    InitGLState();
}

// Works from the users of the context down to the context: the helper first, then the scene and
// the surface, the context last. The shared current helper is cleared only if it is this view's,
// which leaves another view's helper in place.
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
    m_scene.reset();
    m_renderSurface.reset();
    if (m_glContext != nullptr)
    {
        // Taking the pointer out first leaves m_glContext null whatever happens during the delete,
        // and keeps the owning pointer's deleter from running as well.
        IGLContext* context = m_glContext.release();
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
    // With "less", a fragment at the same depth as the stored one is rejected, so of two coplanar
    // faces the one drawn first stays visible.
    m_drawingHelper->SetDepthFunc(gl::kLess);
}

// A render surface takes precedence over the plain context. The current helper is set even when it
// is null, so that drawing code does not use another view's helper in this view's context.
void CMorrelView::MakeCurrent()
{
    if (m_renderSurface != nullptr)
    {
        m_renderSurface->MakeCurrent();
    }
    else if (m_glContext != nullptr)
    {
        m_glContext->MakeCurrent();
    }
    SetCurrentDrawingHelper(m_drawingHelper);
}

bool CMorrelView::IsAccelerated()
{
    return m_glContext != nullptr && m_glContext->IsAccelerated();
}

// Returns -1 without a context, which differs from the 0 of a context without stencil bits.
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
    // Set first, so that a view without a context reports 0 by 0.
    x = 0;
    y = 0;
    if (m_glContext != nullptr)
    {
        m_glContext->GetResolution(&x, &y);
    }
}

// Chooses its target in the same order as MakeCurrent, so the buffer shown is the one that was
// drawn into.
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

// --- The frame (MorrelViewFrame.cpp draws it).

// The model's background picture (the current scene's, which the model holds) draws itself
// on this view: behind the model before it, and after the frame's body its message when only
// the reduced copy of the picture is held. The picture's own display flags decide what
// shows; the picture over the model's faces is the model's front-picture pass. An
// identifier drawing shows no picture.
void CMorrelView::DrawPhotoOverlay(bool behind, bool inFront)
{
    // The picture's pixels would otherwise be read back as identifiers.
    if (m_drawPurpose == kDrawEntityIds || m_model == nullptr)
    {
        return;
    }
    model::CBackgroundImage* picture = m_model->GetBackgroundImage();
    if (picture == nullptr)
    {
        return;
    }
    if (behind)
    {
        picture->Draw(*this, true, false, false);
    }
    if (inFront)
    {
        picture->Draw(*this, false, true, false);
    }
}

// Picks the light's strengths and direction and sets the projection along the way, so a frame that
// calls this needs no ApplyProjection of its own first.
void CMorrelView::SetupLights(bool shadows)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    appearance::CRenderingOptions* options = GetRenderingOptions();
    // Hidden-line drawing puts the whole light into the ambient part, so faces look flat whichever
    // way they turn. In other modes, with equal ambient and diffuse material colours, a face
    // turned to the light gets 0.2 + 0.2 + 0.8 = 1.2, clamped to 1, and an edge-on face gets 0.4.
    const bool unlit =
        options != nullptr && options->GetRenderMode() == appearance::kRenderHiddenLine;
    float modelAmbient = unlit ? 0.0f : 0.2f;
    float lightAmbient = unlit ? 1.0f : 0.2f;
    float lightDiffuse = unlit ? 0.0f : 0.8f;
    appearance::CShadowInfo* info = GetShadowInfo();
    // A directional light: the headlight shines along the eye's view.
    float position[3] = {0.0f, 0.0f, 1.0f};
    // The sun lights shadowed drawing, and other drawing if the shadow settings ask for it.
    // Without shadow settings the headlight is used.
    const bool sunLight = info != nullptr && (shadows || info->GetUseSunForAllShading());
    if (sunLight)
    {
        const geometry::CUnitVector3d sun = info->GetSunDirection();
        position[0] = static_cast<float>(sun.x);
        position[1] = static_cast<float>(sun.y);
        position[2] = static_cast<float>(sun.z);
        if (!unlit)
        {
            // The settings are percentages: a dark value of 45 becomes an ambient of 0.45, and a
            // light value of 80 a diffuse of 0.8. Hidden-line drawing keeps its flat values even
            // with the sun.
            lightAmbient = static_cast<float>(info->GetDark() * 0.01);
            lightDiffuse = static_cast<float>(info->GetLight() * 0.01);
        }
    }
    // The projection follows the camera and the model's bounds (clip range, viewport and
    // both matrices) at every placing of the lights, so a frame after a camera move clips
    // to where the model now is.
    if (sunLight)
    {
        // GL places a light by the model-view matrix current when it is set: the sun is a
        // model direction and goes in under the camera, the headlight in eye space.
        ApplyProjection();
        // The camera matrix is needed just while the direction is set; the pop gives the caller's
        // matrix back.
        m_drawingHelper->PushMatrix(gl::kModelView);
        LoadCameraMatrix();
        m_drawingHelper->SetLightDirection(position);
        m_drawingHelper->PopMatrix(gl::kModelView);
    }
    else
    {
        m_drawingHelper->SetLightDirection(position);
    }
    const float ambient[4] = {lightAmbient, lightAmbient, lightAmbient, 1.0f};
    const float diffuse[4] = {lightDiffuse, lightDiffuse, lightDiffuse, 1.0f};
    const float model[4] = {modelAmbient, modelAmbient, modelAmbient, 1.0f};
    m_drawingHelper->SetLightAmbient(ambient);
    m_drawingHelper->SetLightDiffuse(diffuse);
    m_drawingHelper->SetAmbientLight(model);
    if (!sunLight)
    {
        // The sun branch has already applied the projection, so this applies it for the headlight
        // and it runs once either way.
        ApplyProjection();
    }
}

// An identifier pass clears to one fixed colour. Otherwise a fog colour of its own takes the place
// of the background, so that empty space matches geometry lost in the fog.
void CMorrelView::SetClearColor(appearance::CRenderingOptions* options)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    CColor color = GetBackgroundColor();
    if (m_drawPurpose == kDrawEntityIds)
    {
        color = kDefaultColor;
    }
    else if (options != nullptr && options->GetDisplayFog() && !options->GetFogUseBkColor())
    {
        color = options->GetFogColor();
    }
    m_drawingHelper->SetClearColor(color.GetRed() / 255.0, color.GetGreen() / 255.0,
                                   color.GetBlue() / 255.0, color.GetAlpha() / 255.0);
}

// This view offers no rendering into an image and leaves the image as it is; GrabImage reads what
// has already been drawn.
bool CMorrelView::RenderToImage(imageutils::ImageRep&)
{
    return false;
}

bool CMorrelView::GrabImage(imageutils::ImageRep& image)
{
    // The read writes width x height four-byte pixels in rows of the image's stride, so only
    // a four-channel image whose block holds the whole read may take it.
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // An image 100 wide and 50 high needs a stride of at least 400 bytes that divides by 4, and a
    // block of at least 20000 bytes with that stride. The product is taken in 64 bits, so large
    // sizes do not overflow and pass.
    if (m_drawingHelper == nullptr || width <= 0 || height <= 0 || image.GetPixels() == nullptr ||
        image.GetPixelType() != imageutils::ImageRep::kPixelRGBA || image.GetBytesPerPixel() != 4 ||
        image.GetRowStride() % 4 != 0 || image.GetRowStride() < width * 4 ||
        static_cast<int64_t>(image.GetRowStride()) * height > image.GetImageSize())
    {
        return false;
    }
    // Must come before the pack settings are read, because they belong to the current context.
    MakeCurrent();
    // The pack settings are kept and put back after the read, so that later reads by other code
    // are not changed.
    const int alignment = m_drawingHelper->GetPackAlignment();
    const int rowLength = m_drawingHelper->GetPackRowLength();
    const bool skipRows = m_drawingHelper->GetPackSkipRows();
    const bool skipPixels = m_drawingHelper->GetPackSkipPixels();
    // An alignment of 1 adds no padding of GL's own, so the row length alone sets the stride. A
    // stride of 512 bytes for 100 pixels gives a row length of 128; an unpadded image gives 0,
    // which means the width of the read.
    m_drawingHelper->SetPackAlignment(1);
    // Rows of the image's stride, so a padded image is filled row by row.
    m_drawingHelper->SetPackRowLength(image.GetRowStride() / 4 == width ? 0
                                                                        : image.GetRowStride() / 4);
    m_drawingHelper->SetPackSkipRows(false);
    m_drawingHelper->SetPackSkipPixels(false);
    // Buffer 0 reads the framebuffer an off-screen surface draws into, or the back buffer of
    // a window's surface; a view without a surface reads its back buffer.
    const int buffer = m_renderSurface != nullptr ? 0 : gl::kBack;
    m_drawingHelper->ReadPixels(buffer, 0, 0, width, height, gl::kBGRA, gl::kUnsignedByte,
                                image.GetPixels());
    m_drawingHelper->SetPackAlignment(alignment);
    m_drawingHelper->SetPackRowLength(rowLength);
    m_drawingHelper->SetPackSkipRows(skipRows);
    m_drawingHelper->SetPackSkipPixels(skipPixels);
    return true;
}

// Saves what the buffer holds now and draws nothing itself. The tests run in order, so pixels are
// allocated only for a real viewport and read only into an image that was created.
bool CMorrelView::SaveViewportImage(const utils::orlend_ustring& path)
{
    int width = 0;
    int height = 0;
    GetViewportSize(width, height);
    imageutils::ImageRep image;
    if (width <= 0 || height <= 0 ||
        !image.Create(width, height, imageutils::ImageRep::kPixelRGBA) || !GrabImage(image))
    {
        return false;
    }
    return image.SaveWithDefaultQuality(path);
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

// Without options the foreground is black and the background white, so text drawn without a model
// stays readable.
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
    // The options' rule, with the view's foreground (black without options) for other codes.
    CColor color;
    return appearance::GetFixedAxisColor(axis, color) ? color : GetForegroundColor();
}

bool CMorrelView::HasEdgeEffects()
{
    // Any of the options' edge effects (profiles, extensions, jitter, depth cue, end marks,
    // sketchy edges) routes the component's edges through its edge pass.
    const appearance::CRenderingOptions* options = GetRenderingOptions();
    return options != nullptr && options->HasEdgeEffect(appearance::kAllEdgeEffects);
}

// The detail bit is tested besides the option, so stroke edges drop out while the level of detail
// is reduced.
bool CMorrelView::IsEdgeModeWithDetail()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return options != nullptr && options->GetEdgeType() == appearance::kEdgeTypeStrokes &&
           (GetDetailFlags() & detail_flags::kEdgeEffects) != 0;
}

// Narrows the test to normal drawing, so identifier and item-buffer passes do not count.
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

// Tests the same conditions as ShouldDrawShadows(false), so a change to one needs to be made in
// the other.
bool CMorrelView::ShouldDrawShadowVolumes()
{
    appearance::CShadowInfo* info = GetShadowInfo();
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return info != nullptr && options != nullptr && info->GetDisplayShadows() &&
           (GetDetailFlags() & detail_flags::kShadows) != 0 &&
           options->GetRenderMode() != appearance::kRenderWireframe;
}

// Forcing skips the level-of-detail test and nothing else: with shadows turned off or in wireframe
// the answer is still false.
bool CMorrelView::ShouldDrawShadows(bool force)
{
    appearance::CShadowInfo* info = GetShadowInfo();
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return info != nullptr && options != nullptr && info->GetDisplayShadows() &&
           options->GetRenderMode() != appearance::kRenderWireframe &&
           (force || (GetDetailFlags() & detail_flags::kShadows) != 0);
}

// Returns 16 when shadows are shown on all faces and neither kind of transparency is on, otherwise
// 32. Missing options count as no transparency.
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
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (!on || options == nullptr)
    {
        m_drawingHelper->SetFogEnabled(false);
        return;
    }
    const double start = options->GetFogStartDist();
    const double end = options->GetFogEndDist();
    // Written as a negated test so that a distance that is not a number also fails it and turns
    // the fog off.
    if (!(start >= 0.0 && start < end))
    {
        // An empty or reversed range would fog everything at once: no fog.
        m_drawingHelper->SetFogEnabled(false);
        return;
    }
    m_drawingHelper->SetFogEnabled(true);
    // Linear fog grows evenly over the range: with a start of 10 and an end of 30, a point at
    // distance 20 is half fogged.
    m_drawingHelper->SetFogMode(gl::kLinearFog);
    m_drawingHelper->SetFogColor(options->GetFogColor());
    m_drawingHelper->SetFogRange(start, end);
    const int quality = options->GetQualityMode();
    m_drawingHelper->SetFogHint(quality == 1   ? kFastestHint
                                : quality == 2 ? kNicestHint
                                               : kDontCareHint);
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
    // Set directly and not through SetColor, which would fade it inside an edit context.
    m_color = kDefaultColor;
    m_drawingHelper->SetColor(m_color);
}

// Applies the view's scale and keeps the result at 1 or more: 3 at a scale of 0.25 is 0.75 and
// becomes 1. An identifier pass uses a width of 1 whatever was asked.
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

// Returns the width after scaling. Handing it back to SetLineWidth scales it again: at a scale of
// 2, a width of 3 reads as 6 and would be set as 12.
double CMorrelView::GetLineWidth()
{
    return m_drawingHelper != nullptr ? m_drawingHelper->GetLineWidth() : 1.0;
}

// Takes effect at the next SetLineWidth; the width already set in GL stays.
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

void CMorrelView::SetColorRGBA(double red, double green, double blue, double alpha)
{
    SetColor(CColor(red, green, blue, alpha));
}

// A colour with all four parts 0 means "keep the present colour". The colour kept in m_color is
// the one after fading, and it is recorded even without a helper.
void CMorrelView::SetColor(CColor color)
{
    if (color == CColor(0, 0, 0, 0))
    {
        return;
    }
    // Identifier colours must arrive exactly, since a blended colour would stand for another item.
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

// Uses one colour for ambient and diffuse, so shading changes the brightness and not the hue.
// Returns false when there is no helper to take it.
bool CMorrelView::SetMaterialColors(int face, CColor color)
{
    if (m_drawingHelper == nullptr)
    {
        return false;
    }
    const float rgba[4] = {color.GetRed() / 255.0f, color.GetGreen() / 255.0f,
                           color.GetBlue() / 255.0f, color.GetAlpha() / 255.0f};
    m_drawingHelper->SetMaterialAmbient(face, rgba);
    m_drawingHelper->SetMaterialDiffuse(face, rgba);
    return true;
}

void CMorrelView::ApplyMaterial(model::CMaterial*, bool) {}

model::CMaterial* CMorrelView::SubstituteMaterial(model::CMaterial* material, bool)
{
    return material;
}

// The default is whatever material is on top of the draw-object stack; the result is null if the
// stack is empty or its top is of another kind.
model::CMaterial* CMorrelView::GetDefaultMaterial()
{
    return mfc::DynamicDownCast<model::CMaterial>(TopDrawObject());
}

// --- Immediate primitives

void CMorrelView::DrawPoint(const CPoint3d& point, double size)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    // GL does not accept a change of point size between Begin and End, so it is set before.
    m_drawingHelper->SetPointSize(size);
    m_drawingHelper->Begin(gl::kPoints);
    m_drawingHelper->Vertex(point);
    m_drawingHelper->End();
}

// Leaves lighting off and its colour, stipple and width in force afterwards, so a caller that
// draws on must set what it needs. The width passes through SetLineWidth and is scaled.
void CMorrelView::DrawStyledLine(const CPoint3d& start, const CPoint3d& end, CColor color,
                                 double width, uint16_t stipple)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    m_drawingHelper->SetLightingEnabled(false);
    SetColor(color);
    m_drawingHelper->SetLineStipple(stipple);
    SetLineWidth(width);
    DrawLine(start, end);
}

void CMorrelView::DrawEdgeWithEnds(const CPoint3d& start, const CPoint3d& end, bool startMark,
                                   bool endMark)
{
    if (m_drawingHelper == nullptr)
    {
        return;
    }
    // Colour and stipple are the caller's, set before. The segment is clipped by the section
    // planes and in clip space, so that it survives the near and far planes; the marks are
    // drawn solid and the stipple stays off.
    m_drawingHelper->SetLightingEnabled(false);
    DrawClippedSegment(this, start, end);
    m_drawingHelper->SetLineStipple(0);
    if (startMark || endMark)
    {
        // Across the segment in the view plane.
        CVector3d across = (end - start).Cross(CVector3d(GetCamera()->GetDirection()));
        // Fails for a segment without length or one that runs along the view direction; there is
        // then no direction for the marks and none are drawn.
        if (across.Normalize())
        {
            if (startMark)
            {
                // Five pixels to each side, measured at this end, so the mark is ten pixels long
                // at its own depth even in perspective.
                const CVector3d half = across * PixelsToModel(5.0, start);
                DrawLine(start - half, start + half);
            }
            if (endMark)
            {
                const CVector3d half = across * PixelsToModel(5.0, end);
                DrawLine(end - half, end + half);
            }
        }
    }
}

// Outlines the six faces one by one. A box edge belongs to two faces, so it is drawn twice, once
// in each colour where one face looks at the eye and the other does not.
void CMorrelView::DrawBoxFaces(const geometry::CBoundingBox3d& box, const CPoint3d& eye,
                               CColor facing, CColor other, double width, uint16_t stipple)
{
    if (m_drawingHelper == nullptr || box.IsEmpty())
    {
        return;
    }
    for (const BoxFace& face : kBoxFaces)
    {
        const CPoint3d first = box.GetCorner(face.corners[0]);
        const CPoint3d opposite = box.GetCorner(face.corners[2]);
        const CPoint3d centre((first.x + opposite.x) / 2.0, (first.y + opposite.y) / 2.0,
                              (first.z + opposite.z) / 2.0);
        const CVector3d normal(face.normal[0], face.normal[1], face.normal[2]);
        // The face looks at the eye when the eye lies on its outer side. For the high-x face at x
        // = 1 and an eye at x = 5 the product is 4; an eye exactly in the plane gives 0 and counts
        // as turned away.
        const bool towards = normal.Dot(eye - centre) > 0.0;
        // The remainder closes the outline: the fourth side runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
        {
            DrawStyledLine(box.GetCorner(face.corners[i]), box.GetCorner(face.corners[(i + 1) % 4]),
                           towards ? facing : other, width, stipple);
        }
    }
}

void CMorrelView::DrawRay(const geometry::CLine3d& ray, uint16_t stipple, bool bothWays,
                          CColor color, double width)
{
    DrawClippedRay(this, ray, stipple, bothWays, color, width);
}

void CMorrelView::DrawScreenText(const utils::orlend_ustring& text, int x, int y, int alignment)
{
    DrawScreenTextWithFont(text, x, y, alignment, m_color, kScreenTextPoints);
}

// Takes x and y in pixels from the viewport's top left, y downwards, and draws under a pixel
// projection of its own with y upwards. Both matrices are pushed and popped, but the colour set
// here stays.
void CMorrelView::DrawScreenTextWithFont(const utils::orlend_ustring& text, int x, int y,
                                         int alignment, CColor color, int fontSize)
{
    if (m_drawingHelper == nullptr || text.empty())
    {
        return;
    }
    SetColor(color);
    annotations::FontDescription font;
    font.size = fontSize;
    // The cache must hold this text before its size is read, since the placing below depends on
    // it.
    m_textCache.SetText(m_drawingHelper, text, alignment, font);
    if (!m_textCache.CanDraw())
    {
        return;
    }
    int width = 0;
    int height = 0;
    GetViewportSize(width, height);
    const int textWidth = m_textCache.GetWidth();
    const int textHeight = m_textCache.GetHeight();
    m_drawingHelper->PushMatrix(gl::kProjection);
    m_drawingHelper->LoadIdentity(gl::kProjection);
    m_drawingHelper->Ortho(gl::kProjection, 0.0, width, 0.0, height, 0.0, 1.0);
    m_drawingHelper->PushMatrix(gl::kModelView);
    m_drawingHelper->LoadIdentity(gl::kModelView);
    // x is the left end, the middle or the right end of the text for alignment 0, 1 and 2. At x =
    // 200 a text 60 wide starts at 200, 170 or 140.
    double left = x;
    if (alignment == 1)
    {
        left -= textWidth / 2.0;
    }
    else if (alignment == 2)
    {
        left -= textWidth;
    }
    // Turns y over and steps down by the text's height: in a viewport 600 high, y = 10 and a
    // height of 20 give 570, so the text's top is at 590, ten pixels below the top edge.
    m_drawingHelper->Translate(gl::kModelView, left, height - y - textHeight, 0.0);
    // Text writes no depth, so it does not hide geometry drawn later over the same pixels. The
    // mask is then set to true, whatever it was before.
    m_drawingHelper->SetDepthMask(false);
    m_textCache.Draw(m_drawingHelper);
    m_drawingHelper->SetDepthMask(true);
    m_drawingHelper->PopMatrix(gl::kModelView);
    m_drawingHelper->PopMatrix(gl::kProjection);
}

void CMorrelView::DrawCameraNameOverlay()
{
    const utils::orlend_ustring name = GetCameraName(CVector3d(GetCamera()->GetDirection()));
    if (name.empty() || m_drawingHelper == nullptr)
    {
        return;
    }
    // The size follows the pixel scale, 20 at a scale of 2. The same size is used for measuring
    // and drawing, so the offset fits the text.
    const int fontSize = static_cast<int>(std::lround(10.0 * m_pixelSizeScale));
    // Measure first: the place depends on the text's height.
    annotations::FontDescription font;
    font.size = fontSize;
    m_textCache.SetText(m_drawingHelper, name, 0, font);
    const int textHeight = m_textCache.GetHeight();
    // At the top left: a quarter of the text height in, the text's top at the viewport's
    // top (screen y 0 puts it at GL y = height - text height).
    DrawScreenTextWithFont(name, textHeight / 4, 0, 0, GetForegroundColor(), fontSize);
}

// --- Edit context and draw-state stacks

bool CMorrelView::IsEditFadingOn()
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return options != nullptr && options->GetDisplayEditContext();
}

// Needs a matching PopEditContext with the fading option unchanged in between, as both return
// early while it is off. Each push adds one element to the path and one mode.
void CMorrelView::PushEditContext(model::CEntity* entity)
{
    if (!IsEditFadingOn())
    {
        return;
    }
    m_editContext.EnterPath(entity);
    // An entity that is not a component instance keeps the mode of its surroundings.
    int mode = TopEditMode();
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (auto* instance = dynamic_cast<model::CComponentInstance*>(entity))
    {
        const model::CComponent* edited =
            m_model != nullptr ? model::CTarvioModel::GetActiveComponent(m_model) : nullptr;
        // True only with an edited component, and so only with a model, which is why m_model can
        // be used on the next line without a test.
        const bool ofEdited = edited != nullptr && static_cast<const model::CComponent*>(
                                                       instance->GetDefinition()) == edited;
        const model::CInstancePath* open = ofEdited ? m_model->FindEditPath() : nullptr;
        // The path tells the instance that was opened from other copies of the same component. It
        // already contains this instance, because EnterPath ran first.
        mode = m_editContext.ModeInsideInstance(options->GetInactiveHidden(), ofEdited,
                                                open != nullptr &&
                                                    open->GetElements() == m_editContext.GetPath());
    }
    PushEditMode(mode);
}

void CMorrelView::PopEditContext()
{
    if (!IsEditFadingOn())
    {
        return;
    }
    PopEditMode();
    m_editContext.LeavePath();
}

bool CMorrelView::IsInEditContext()
{
    return m_editContext.IsInEditContext();
}

CColor CMorrelView::FadeColorForEditContext(CColor color)
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    if (options == nullptr || !m_editContext.FadesColors())
    {
        return color;
    }
    // What lies outside the edited component and what is another instance fade by separate
    // settings. Over a white background, a fade of 0.25 turns black into a grey of about 64.
    const double fade =
        m_editContext.FadesAsOutside() ? options->GetInactiveFade() : options->GetInstanceFade();
    // Blend keeps t of this colour: the fade is the share of the background.
    color.Blend(GetBackgroundColor(), 1.0 - fade);
    return color;
}

// Geometry in the active or open-instance mode is not hidden, nor are the kinds named in
// IsNeverSuppressed. Without options nothing is hidden.
bool CMorrelView::IsSuppressedByEditContext(const model::CEntity* entity)
{
    const int mode = TopEditMode();
    if (mode == kDrawModeActive || mode == kDrawModeOpenInstance || IsNeverSuppressed(entity))
    {
        return false;
    }
    appearance::CRenderingOptions* options = GetRenderingOptions();
    return options != nullptr &&
           m_editContext.Hides(options->GetInactiveHidden(), options->GetInstanceHidden());
}

int CMorrelView::TopEditMode()
{
    return m_editContext.TopMode();
}

void CMorrelView::PopEditMode()
{
    m_editContext.PopMode();
}

// Passes true when no component below the root is being edited: there is no model, no active
// component, or the root itself is active.
void CMorrelView::BeginEditContext(model::CTarvioModel* model)
{
    const model::CComponent* active =
        model != nullptr ? model::CTarvioModel::GetActiveComponent(model) : nullptr;
    m_editContext.BeginModel(active == nullptr || active == model->GetRootComponent());
}

model::CLayer* CMorrelView::TopLayer()
{
    return m_layerStack.empty() ? nullptr : m_layerStack.back();
}

// An unmatched pop is ignored, since removing from an empty container is undefined.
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

int CMorrelView::NextItemIdValue()
{
    return m_itemIds.Next();
}

// Identifiers become colours only while the counter is encoding them; at other times the default
// colour is returned.
CColor CMorrelView::ItemIdColor(int id) const
{
    return m_itemIds.EncodesColors() ? shadows::ItemIdToColor(id) : kDefaultColor;
}

// Each call uses up one identifier, even while colours are not encoded, so identifiers follow the
// order of the calls. The entity plays no part.
void CMorrelView::NextItemId(CColor& color, const model::CEntity*)
{
    color = ItemIdColor(NextItemIdValue());
}

// Outside an identifier pass the given colour is ignored and the default one drawn.
void CMorrelView::SetItemBufferColor(CColor color)
{
    SetColor(m_drawPurpose == kDrawEntityIds ? color : kDefaultColor);
}

// Restarts the counter, so identifiers of one pass do not run on into the next.
void CMorrelView::BeginItemIdPass()
{
    m_drawPurpose = kDrawEntityIds;
    m_itemIds.Restart();
}

// While the item buffer is suspended the draw purpose is left as it is;
// SetItemBufferSuspended(false) puts it back to normal later.
void CMorrelView::EndItemIdPass()
{
    m_itemIds.Stop();
    if (!m_itemBufferSuspended)
    {
        m_drawPurpose = kDrawNormal;
    }
}

void CMorrelView::SetItemBufferSuspended(bool suspended)
{
    m_itemBufferSuspended = suspended;
    if (!suspended)
    {
        m_drawPurpose = kDrawNormal;
    }
}

// The caller owns the result; BeginItemBufferDrawing puts it into m_itemBuffer.
shadows::CItemBuffer* CMorrelView::CreateItemBuffer()
{
    return new shadows::CItemBuffer(this, IsAccelerated(), 0);
}

// The buffer is made at first use and kept until ReleaseGraphics. The result tells whether it
// could be rendered.
bool CMorrelView::BeginItemBufferDrawing()
{
    if (m_itemBuffer == nullptr)
    {
        m_itemBuffer.reset(CreateItemBuffer());
    }
    const bool drawn = m_itemBuffer != nullptr && m_itemBuffer->Render();
    // Set after Render, because the end of an identifier pass puts the purpose back to normal. It
    // is set even if Render failed, so the caller has to restore it in either case.
    m_drawPurpose = kDrawItemBuffer;
    return drawn;
}

// --- Scenes

void CMorrelView::SelectPage(model::CTarvioPage* page)
{
    if (page == nullptr)
    {
        return;
    }
    model::PostPageNotification(page, model::kPageBeforeSelecting);
    model::CPageList* pages = model::CTarvioPage::GetPageList(page);
    {
        // Showing a scene is not an edit, so nothing done in this block is recorded for undo.
        // Recording resumes at the closing brace, before the second notification.
        model::UndoRecordingSuspender suspend;
        BeginCameraChange();
        // A running animation jumps to its end state here; later in the block it would overwrite
        // the camera of the new scene.
        SetAnimation(nullptr);
        model::CTarvioPage* previous = pages != nullptr ? pages->GetSelectedPage() : nullptr;
        auto* scene = dynamic_cast<model::CViewPage*>(page);
        if (scene != nullptr)
        {
            scene->Activate(this);
        }
        // A transition takes over the change of view. Without one, the camera jumps, the style is
        // applied at once and a redraw is asked for.
        if (scenes::IAnimation* transition = page->CreateTransition(this, previous))
        {
            SetAnimation(transition);
            StartTimer();
        }
        else
        {
            if (scene != nullptr)
            {
                SetCamera(scene->GetCameraForView(this), 0.0);
                scene->ApplyStyle();
            }
            Invalidate(false);
        }
        EndCameraChange(0);
    }
    model::PostPageNotification(page, model::kPageAfterSelecting);
    if (pages != nullptr)
    {
        pages->SetSelectedPage(page);
    }
}

void CMorrelView::NextPage()
{
    model::CPageList* pages = m_model != nullptr ? m_model->GetPageList() : nullptr;
    const int32_t next = SceneNavigation::NextIndex(pages);
    // A negative index means there is no scene to go to. Using the list without a test below
    // relies on this also covering a missing list.
    if (next < 0)
    {
        return;
    }
    model::CTarvioPage* page = pages->GetPage(next);
    pages->SetSelectedPage(page);
    SelectPage(page);
}

void CMorrelView::PreviousPage()
{
    model::CPageList* pages = m_model != nullptr ? m_model->GetPageList() : nullptr;
    const int32_t previous = SceneNavigation::PreviousIndex(pages);
    if (previous < 0)
    {
        return;
    }
    model::CTarvioPage* page = pages->GetPage(previous);
    pages->SetSelectedPage(page);
    SelectPage(page);
}

// Captures the view into a new scene and selects it, without recording undo. Returns null without
// a scene list.
model::CTarvioPage* CMorrelView::AddPage(int after, const utils::orlend_ustring& name,
                                         uint32_t settings, int)
{
    model::CPageList* pages = m_model != nullptr ? m_model->GetPageList() : nullptr;
    if (pages == nullptr)
    {
        return nullptr;
    }
    // Read before the insertion, after which the list is no longer empty.
    const bool wasEmpty = pages->GetCount() == 0;
    const utils::orlend_ustring pageName = SceneNavigation::NameForNewScene(*pages, name);
    model::CViewPage* page = nullptr;
    {
        model::UndoRecordingSuspender suspend;
        page = new model::CViewPage(pageName, utils::orlend_ustring(), settings);
        // The scene gets its model before it captures the view, so the model is there if the
        // capture needs it.
        page->SetModel(m_model);
        page->UpdateFromView(this, model::CViewPage::kCaptureAll, true);
        // The position is that of the scene to follow: 2 inserts at 3, and a negative value
        // inserts at the front.
        pages->InsertPage(page, after < 0 ? 0 : after + 1);
        pages->SetSelectedPage(page);
    }
    if (wasEmpty && m_sceneNavigation.GetTabsShownForFirstScene())
    {
        // Passed by address, so it is valid only during the notification.
        int show = 1;
        GetNotificationCenter().PostNotification(notifications::kShowPageTabsNotification, &show);
    }
    return page;
}

int CMorrelView::CountActivePages()
{
    // Whether there are none, one or several is all the callers ask.
    return SceneNavigation::CountAnimated(m_model != nullptr ? m_model->GetPageList() : nullptr, 2);
}

bool CMorrelView::HasSeveralPages()
{
    return SceneNavigation::HasSeveral(m_model != nullptr ? m_model->GetPageList() : nullptr);
}

// --- Camera history moves

// Both walks wrap around at the ends of the history, so either is open whenever the history
// holds a record.
bool CMorrelView::CanGoPreviousCamera()
{
    return m_delegate->CanGoPrevious();
}

bool CMorrelView::CanGoNextCamera()
{
    return m_delegate->CanGoNext();
}

void CMorrelView::GoPreviousCamera()
{
    if (CanGoPreviousCamera())
    {
        m_delegate->GoPrevious();
    }
}

void CMorrelView::GoNextCamera()
{
    if (CanGoNextCamera())
    {
        m_delegate->GoNext();
    }
}

// --- Style commands, centring and the viewport

void CMorrelView::SetRenderMode(int mode)
{
    appearance::CRenderingOptions* options = GetRenderingOptions();
    // Choosing the mode already in force neither touches the options nor causes a redraw.
    if (options != nullptr && options->GetRenderMode() != mode)
    {
        options->SetRenderMode(mode);
        Invalidate(false);
    }
}

// Moves the camera sideways so that the point under the pixel lands in the middle of the view; the
// direction and the distance to the point stay the same.
void CMorrelView::CenterOnScreenPoint(const CPoint2d& pixel)
{
    BeginCameraChange();
    scenes::CCamera camera = m_viewDefinition.GetCamera();
    const CVector3d direction(camera.GetDirection());
    CPoint3d point = PointUnderCursor(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    // The distance along the view direction, which needs a direction of length 1. With the eye at
    // the origin looking along y, the point (2, 10, 1) has depth 10, the centre line passes (0,
    // 10, 0) and the shift is (2, 0, 1).
    double depth = (point - camera.GetEye()).Dot(direction);
    // A point at or behind the eye cannot be centred, so the target is used; as it lies on the
    // view line, the shift comes out as zero.
    if (depth <= 0.0)
    {
        point = camera.GetTarget();
        depth = (point - camera.GetEye()).Dot(direction);
    }
    // The move across the view direction that brings the point onto the centre line.
    const CPoint3d onAxis = camera.GetEye() + direction * depth;
    const CVector3d shift = point - onAxis;
    // The eye and the target move by the same amount, which keeps the view direction.
    camera.SetEyeTargetUp(camera.GetEye() + shift, camera.GetTarget() + shift,
                          CVector3d(camera.GetUp()));
    SetCamera(camera, 0.0);
    EndCameraChange(0);
    Invalidate(false);
}

// An empty size is ignored, so the last usable viewport stays and later mapping does not divide by
// zero.
void CMorrelView::SetViewportSize(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return;
    }
    if (m_renderSurface != nullptr)
    {
        m_renderSurface->Resize(width, height);
    }
    m_viewDefinition.SetViewport(x, y, width, height);
}

} // namespace orlend::render
