/*
 * Computes camera movement in small steps and registers the functions that create these
 * animations. A step typically changes the camera, asks the view's timer for a delay and returns
 * true while it wants another call. Frame counts and step sizes follow the view's measured draw
 * times, so a slow view gets fewer, larger steps. The slideshow drives a nested animation: it owns
 * the current scene's transition, forwards steps to it until it answers false, then advances to
 * the next scene. InstallToolHooks must run before the view side can obtain any of the three, and
 * RemoveToolHooks sets their factories back to null.
 */
#include "tools/CameraAnimations.h"

#include "model/CTarvioModel.h"
#include "model/UndoRecording.h"
#include "render/ViewAnimations.h"
#include "render/api/IModelView.h"
#include "render/api/IMorrelView.h"
#include "scenes/CCameraPath.h"
#include "scenes/CPageList.h"
#include "scenes/CViewDefinition.h"
#include "scenes/CViewPage.h"
#include "scenes/PageNotification.h"
#include "scenes/SceneOptions.h"
#include "shadows/picking/DepthBufferProbe.h"

#include <algorithm>

namespace orlend::render
{

using geometry::CPoint3d;
using geometry::CVector3d;

namespace
{
// Autopan steps per average draw time, and the fewest steps that cross the viewport.
constexpr double kAutopanRatePerDrawTime = 2.0;
constexpr double kAutopanSmallestRate = 4.0;

// The delay that makes a step plus the frame it draws last one step period.
double RemainingStepPeriod(IModelView* view)
{
    // A frame that took 0.02 s leaves a delay of 0.0425 s; one that took 0.1 s has used up the
    // period and leaves none.
    const double drawTime = view->GetLastDrawTime();
    return drawTime < kAnimationStepPeriod ? kAnimationStepPeriod - drawTime : 0.0;
}

model::CPageList* PagesOf(IModelView* view)
{
    model::CTarvioModel* model = view != nullptr ? view->GetModel() : nullptr;
    return model != nullptr ? model->GetPageList() : nullptr;
}
} // namespace

// --- Camera transition

CCameraTransition::CCameraTransition(const scenes::CCamera& from, const scenes::CCamera& to,
                                     double duration)
    : m_from(from), m_to(to), m_duration(duration), m_path(scenes::CreateCameraPath(from, to))
{
}

// Defined here because the header only forward-declares CCameraPath, and the unique_ptr needs the
// complete type to delete it.
CCameraTransition::~CCameraTransition() = default;

bool CCameraTransition::Step(IModelView* view)
{
    if (view == nullptr)
    {
        return false;
    }
    // A count of 0 marks a transition not yet started. The count is fixed on the first step, so
    // later changes in draw time alter the pace but not the number of frames.
    if (m_frameCount == 0)
    {
        // Two seconds at an average draw time of 0.02 s use the 0.0625 s minimum and give 32
        // frames; at 0.1 s they give 20.
        const double period = std::max(view->GetAverageDrawTime(), kAnimationStepPeriod);
        // A duration that is no number at all still shows the target once.
        const double frames = m_duration / period;
        // The comparison is false for NaN, zero and negative durations, which all yield one frame.
        // The cap of 1e6 keeps the cast within the range of int.
        m_frameCount = frames >= 1.0 ? static_cast<int>(std::min(frames, 1e6)) : 1;
    }
    ++m_frameIndex;
    if (m_frameIndex > m_frameCount)
    {
        return false;
    }
    // The stored target is set directly instead of evaluating the path at 1, so rounding in the
    // path cannot shift the final camera. This frame still returns true; the call after it reports
    // the end.
    if (m_frameIndex == m_frameCount)
    {
        view->SetCamera(m_to, 0.0);
    }
    else
    {
        // Starts as a copy of the target, so whatever the path does not write already has its
        // final value.
        scenes::CCamera camera = m_to;
        m_path->Evaluate(static_cast<double>(m_frameIndex) / m_frameCount, camera);
        view->SetCamera(camera, 0.0);
    }
    view->SetTimerInterval(m_frameIndex > 1 ? RemainingStepPeriod(view) : 0.0);
    return true;
}

void CCameraTransition::Finish()
{
    m_frameIndex = m_frameCount;
}

// --- Slideshow

CSlideshow::CSlideshow(model::CViewPage* startScene, IModelView* view)
    : m_currentScene(NextShownScene(startScene, view))
{
}

CSlideshow::~CSlideshow()
{
    ReleaseSceneTransition();
}

// Clears the member before destroying the animation, so the slideshow never holds a pointer to a
// destroyed transition.
void CSlideshow::ReleaseSceneTransition()
{
    scenes::IAnimation* transition = m_sceneTransition;
    m_sceneTransition = nullptr;
    scenes::DestroyAnimation(transition);
}

// Tries each page at most once, wrapping at the end: with four pages and a start at index 2, the
// order is 2, 3, 0, 1. A scene that is not in the list comes back unchanged, and Step then ends on
// it.
model::CViewPage* CSlideshow::NextShownScene(model::CViewPage* scene, IModelView* view)
{
    model::CPageList* pages = PagesOf(view);
    if (scene == nullptr || pages == nullptr)
    {
        return scene;
    }
    const int32_t count = pages->GetCount();
    int32_t index = pages->IndexOf(scene);
    if (index < 0)
    {
        return scene;
    }
    for (int32_t tried = 0; tried < count; ++tried)
    {
        auto* candidate = dynamic_cast<model::CViewPage*>(pages->GetPage(index));
        if (candidate != nullptr && candidate->IsIncludedInAnimation())
        {
            return candidate;
        }
        index = (index + 1) % count;
    }
    return scene;
}

bool CSlideshow::Step(IModelView* view)
{
    model::CPageList* pages = PagesOf(view);
    // A scene that left the model (or a model without scenes) ends the slideshow.
    if (m_currentScene == nullptr || pages == nullptr || pages->IndexOf(m_currentScene) < 0)
    {
        return false;
    }
    // Stays in scope until the function returns, so it also covers the work done in StartScene and
    // AdvanceScene.
    model::UndoRecordingSuspender noUndo;
    if (m_sceneTransition != nullptr)
    {
        if (m_sceneTransition->Step(view))
        {
            return true;
        }
        ReleaseSceneTransition();
        return AdvanceScene(view, false);
    }
    return StartScene(view);
}

// Shows the current scene. The transition is created before Activate acts on the view, and its
// first step runs in this same call, so the scene does not wait for another timer tick. A
// transition that ends at once is released and the slideshow advances immediately.
bool CSlideshow::StartScene(IModelView* view)
{
    model::CPageList* pages = PagesOf(view);
    pages->SetSelectedPage(m_currentScene);
    m_currentScene->ApplyStyle();
    m_sceneTransition = m_currentScene->CreateTransition(view, m_previousScene);
    m_currentScene->Activate(view);
    if (m_sceneTransition != nullptr)
    {
        if (m_sceneTransition->Step(view))
        {
            return true;
        }
        ReleaseSceneTransition();
        return AdvanceScene(view, false);
    }
    // A scene that stores no camera leaves the camera where it is.
    if (m_currentScene->Stores(model::CViewPage::kStoreCamera))
    {
        view->SetCamera(m_currentScene->GetCameraForView(view), 0.0);
    }
    model::PostPageFrameNotification(m_previousScene, m_currentScene, 1.0);
    return AdvanceScene(view, true);
}

// Selects the scene to show next and sets the wait before it. No transition is held at this point,
// so the next Step goes to StartScene. With three pages and index 2, next becomes 3 and either
// wraps to 0 or ends the show.
bool CSlideshow::AdvanceScene(IModelView* view, bool useDefaultDelay)
{
    model::CPageList* pages = PagesOf(view);
    if (m_currentScene == nullptr || pages == nullptr)
    {
        return false;
    }
    const int32_t index = pages->IndexOf(m_currentScene);
    if (index < 0)
    {
        return false;
    }
    int32_t next = index + 1;
    if (next >= pages->GetCount())
    {
        if (!scenes::GetDefaultLoopSlideshow())
        {
            return false;
        }
        next = 0;
    }
    // Must be read before m_currentScene changes below, because the wait belongs to the scene just
    // shown.
    double delay = model::CViewPage::GetSlideTime(m_currentScene);
    if (delay < 0.0 && useDefaultDelay)
    {
        delay = scenes::GetDefaultTransitionTime();
    }
    m_previousScene = m_currentScene;
    m_currentScene = NextShownScene(dynamic_cast<model::CViewPage*>(pages->GetPage(next)), view);
    if (m_currentScene == nullptr)
    {
        return false;
    }
    view->SetTimerInterval(delay);
    return true;
}

// Clearing the current scene makes any later Step return false.
void CSlideshow::Finish()
{
    if (m_sceneTransition != nullptr)
    {
        m_sceneTransition->Finish();
        ReleaseSceneTransition();
    }
    m_currentScene = nullptr;
    m_previousScene = nullptr;
}

// Between scenes there is no transition, and the call does nothing.
void CSlideshow::Pause(bool paused)
{
    if (m_sceneTransition != nullptr)
    {
        m_sceneTransition->Pause(paused);
    }
}

// --- Autopan

CAutopanAnimation::CAutopanAnimation(IModelView* view, int dx, int dy)
    : m_dx(std::clamp(dx, -1, 1)), m_dy(std::clamp(dy, -1, 1))
{
    if (view == nullptr)
    {
        return;
    }
    const scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const scenes::CCamera& camera = definition.GetCamera();
    int32_t centreX = 0;
    int32_t centreY = 0;
    definition.GetViewportCenter(centreX, centreY);
    shadows::DepthBufferProbe probe;
    probe.Attach(view);
    probe.ProbeAround(centreX, centreY);
    // The camera target is the fallback anchor when the probe finds no depth or the point cannot
    // be mapped.
    m_anchor = camera.GetTarget();
    CPoint3d found;
    const CPoint3d screen(centreX, centreY, probe.AverageDepth());
    // A view that cannot map the point itself leaves it to its view definition.
    if (probe.count > 0 &&
        (view->ScreenToModel(screen, found) || definition.ScreenToModel(screen, found)))
    {
        m_anchor = found;
    }
    // A negative dot product means the found point lies behind the eye, so it cannot serve as the
    // pan depth.
    if ((m_anchor - camera.GetEye()).Dot(CVector3d(camera.GetDirection())) < 0.0)
    {
        m_anchor = camera.GetTarget();
    }
    // Measured once: the pan moves along the right and up axes, so the anchor's depth does not
    // change.
    m_pixelSize = view->PixelsToModel(1.0, m_anchor);
}

bool CAutopanAnimation::Step(IModelView* view)
{
    if (view == nullptr)
    {
        return false;
    }
    scenes::CViewDefinition& definition = *view->GetViewDefinition();
    const double drawTime = std::max(view->GetAverageDrawTime(), kAnimationStepPeriod);
    // At a draw time of 0.0625 s the rate is 32, so an 800 pixel wide view moves 25 pixels per
    // step. At 1 s the quotient 2 is raised to 4, which gives 200 pixels.
    const double rate = std::max(kAutopanRatePerDrawTime / drawTime, kAutopanSmallestRate);
    const double horizontal = definition.GetViewportWidth() * m_dx / rate;
    const double vertical = definition.GetViewportHeight() * m_dy / rate;
    const scenes::CCamera& camera = definition.GetCamera();
    if (camera.HasImageShift())
    {
        definition.PanImageShiftByPixels(static_cast<int>(horizontal), static_cast<int>(vertical));
    }
    else
    {
        // Eye and target move by the same offset, which keeps the viewing direction and distance.
        const CVector3d offset = CVector3d(definition.GetRightAxis()) * (horizontal * m_pixelSize) +
                                 CVector3d(definition.GetUpAxis()) * (vertical * m_pixelSize);
        const CVector3d up(camera.GetUp());
        definition.SetCameraEyeTargetUp(camera.GetEye() + offset, camera.GetTarget() + offset, up);
    }
    view->SetTimerInterval(RemainingStepPeriod(view));
    // With a view the pan never ends by itself; whoever steps it has to stop.
    return true;
}

// --- Hooks

namespace
{
scenes::IAnimation* MakeCameraTransition(IModelView*, const scenes::CCamera& from,
                                         const scenes::CCamera& to, double seconds)
{
    return new CCameraTransition(from, to, seconds);
}

// A null page, or one that is not a CViewPage, gives no slideshow.
scenes::IAnimation* MakeSlideshow(IMorrelView* view, model::CTarvioPage* page)
{
    auto* scene = dynamic_cast<model::CViewPage*>(page);
    return scene != nullptr ? new CSlideshow(scene, view) : nullptr;
}

scenes::IAnimation* MakeAutopan(IMorrelView* view, int dx, int dy)
{
    return view != nullptr ? new CAutopanAnimation(view, dx, dy) : nullptr;
}
} // namespace

void InstallToolHooks()
{
    SetCameraTransitionFactory(&MakeCameraTransition);
    SetSlideshowFactory(&MakeSlideshow);
    SetAutopanFactory(&MakeAutopan);
}

void RemoveToolHooks()
{
    SetCameraTransitionFactory(nullptr);
    SetSlideshowFactory(nullptr);
    SetAutopanFactory(nullptr);
}

} // namespace orlend::render
