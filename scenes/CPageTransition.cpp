/*
 * Plays the animated change from the current view to a scene. The constructor compares the two and
 * prepares one helper or flag for each part that is to move; a part without one is left out of the
 * frames. Step drives the frames: its first call starts the clock, later calls turn the running
 * time into a fraction that Apply writes into the view. When the pacing says the time is up, End
 * writes the final state and calls Finish, after which Step returns false.
 */
#include "scenes/CPageTransition.h"

#include "appearance/CRenderingOptions.h"
#include "appearance/CWatermarkManager.h"
#include "appearance/CWatermarkTransition.h"
#include "model/CTarvioModel.h"
#include "render/api/IModelView.h"
#include "scenes/CCameraPath.h"
#include "scenes/CViewPage.h"
#include "scenes/PageNotification.h"
#include "scenes/RenderingOptionsBlend.h"
#include "scenes/TransitionPacing.h"

namespace orlend::scenes
{

using model::CViewPage;

CPageTransition::CPageTransition(render::IModelView* view, CViewPage* fromScene, CViewPage* toScene,
                                 double duration)
    : m_fromScene(fromScene), m_toScene(toScene), m_duration(duration)
{
    model::CTarvioModel* model = view->GetModel();
    // Kept apart from the camera path: a view without a camera gets no path, yet End still sets
    // the scene's camera.
    m_animateCamera = toScene->Stores(CViewPage::kStoreCamera);
    m_endCamera = toScene->GetCameraForView(view);
    if (m_animateCamera && view->GetCamera() != nullptr)
    {
        m_cameraPath.reset(CreateCameraPath(*view->GetCamera(), m_endCamera));
    }

    appearance::CShadowInfo* current = model != nullptr ? model->GetShadowInfo() : nullptr;
    appearance::CShadowInfo* target = toScene->GetShadowInfo();
    m_animateShadows =
        toScene->Stores(CViewPage::kStoreShadowInfo) && target != nullptr && current != nullptr;
    if (m_animateShadows)
    {
        // A scene animates the time and the shadow flags, never the place.
        target->SetLocation(current->GetCountry(), current->GetCity(), current->GetLongitude(),
                            current->GetLatitude());
        target->SetTZOffset(current->GetTZOffset());
        target->SetNorthAngle(current->GetNorthAngle());
        // Both copies are taken after the current place was written into the target, so that End
        // hands the model its own place back together with the scene's time and flags.
        m_startShadows.CopySettings(*current);
        m_endShadows.CopySettings(*target);
    }

    if (toScene->Stores(CViewPage::kStoreSectionPlanes) && model != nullptr)
    {
        std::vector<model::CSectionPlane*> active;
        model->GetActiveSectionPlanes(active);
        const appearance::CRenderingOptions* options = toScene->GetRenderingOptions();
        // Cuts count as shown unless the scene stores rendering options that exist and switch them
        // off.
        const bool cutsShown = !toScene->Stores(CViewPage::kStoreRenderingOptions) ||
                               options == nullptr || options->GetDisplaySectionCuts();
        model::BuildSectionTransitions(m_sectionTransitions, std::move(active),
                                       toScene->GetSectionPlanes(), view, cutsShown);
    }

    if (toScene->Stores(CViewPage::kStoreRenderingOptions) &&
        toScene->GetRenderingOptions() != nullptr && view->GetRenderingOptions() != nullptr)
    {
        m_optionsBlend = std::make_unique<RenderingOptionsBlend>(*view->GetRenderingOptions(),
                                                                 *toScene->GetRenderingOptions());
    }

    if (toScene->TransitionsWatermarks() && model != nullptr &&
        model->GetWatermarkManager() != nullptr)
    {
        const model::CWatermarkTransition::List& shown = model->GetWatermarkManager()->GetList();
        // A copy, so that GetStyleWatermarks changes this list and not the manager's. Without a
        // style or stored options it stays equal to the shown list.
        model::CWatermarkTransition::List wanted = shown;
        if (toScene->GetStyle() != nullptr && toScene->Stores(CViewPage::kStoreRenderingOptions))
        {
            toScene->GetStyleWatermarks(wanted);
        }
        m_watermarkTransition = model::CWatermarkTransition::Create(shown, wanted);
    }
}

// Defined here because the header only declares the classes held by unique_ptr, and their deletion
// needs the full types.
CPageTransition::~CPageTransition() = default;

namespace
{
// The shadow settings of the view's model, null without model or settings.
appearance::CShadowInfo* ViewShadowInfo(render::IModelView* view)
{
    model::CTarvioModel* model = view->GetModel();
    return model != nullptr ? model->GetShadowInfo() : nullptr;
}
} // namespace

// Puts the progress back to zero and fills m_startTime and m_shadowDelta, which Apply needs for
// its shadow step.
void CPageTransition::Start(render::IModelView* view)
{
    m_fraction = 0.0;
    m_started = true;
    m_finished = false;
    model::PostPageFrameNotification(m_fromScene, m_toScene, 0.0);
    if (m_animateShadows)
    {
        m_startTime = m_startShadows.GetShadowTime();
        m_shadowDelta = ComputeShadowTimeDelta(m_startTime, m_endShadows.GetShadowTime());
        if (appearance::CShadowInfo* shadows = ViewShadowInfo(view))
        {
            shadows->SetShadowTime(m_startTime);
        }
    }
    // The clock starts last, so that the notification and the shadow work above do not count as
    // running time.
    m_clock.Restart();
    m_pausedTime = 0.0;
    m_paused = false;
}

// The frame that ends the transition still returns true; false comes with the next call, which
// changes nothing.
bool CPageTransition::Step(render::IModelView* view)
{
    if (m_finished)
    {
        return false;
    }
    double running = 0.0;
    double frameTime = 0.0;
    if (m_frameCount > 0)
    {
        // Pauses are taken out of the elapsed time, and the mean over the frames so far serves as
        // the frame time: a running time of 0.6 after 3 frames gives 0.2. The first frame has no
        // such mean and uses the view's average draw time.
        running = m_clock.Elapsed() - m_pausedTime;
        frameTime = running / m_frameCount;
    }
    else
    {
        Start(view);
        frameTime = view->GetAverageDrawTime();
    }
    const TransitionFrame frame = NextTransitionFrame(running, frameTime, m_duration, m_fraction);
    if (frame.ends)
    {
        End(view);
    }
    else
    {
        m_fraction = frame.fraction;
        Apply(view, m_fraction);
    }
    // Counted before the interval is chosen, so the first frame passes 1.
    ++m_frameCount;
    view->SetTimerInterval(TransitionTimerInterval(m_frameCount, view->GetLastDrawTime()));
    return true;
}

void CPageTransition::Apply(render::IModelView* view, double t)
{
    // Apply can be called without a Step before it; the shadow start values must exist by then.
    if (!m_started)
    {
        Start(view);
    }
    if (m_cameraPath)
    {
        CCamera camera = m_endCamera;
        m_cameraPath->Evaluate(t, camera);
        view->SetCamera(camera, 0.0);
    }
    if (m_animateShadows)
    {
        // The settings are looked up again for each frame instead of being kept as a pointer. If
        // they are gone, the rest of the frame is skipped, its notification included.
        appearance::CShadowInfo* shadows = ViewShadowInfo(view);
        if (shadows == nullptr)
        {
            return;
        }
        shadows->SetShadowTime(InterpolateShadowTime(m_startTime, m_shadowDelta, t));
    }
    for (const auto& transition : m_sectionTransitions)
    {
        transition->Step(t);
        if (ViewShadowInfo(view) == nullptr)
        {
            return;
        }
    }
    if (m_optionsBlend && view->GetRenderingOptions() != nullptr)
    {
        m_optionsBlend->Apply(t, *view->GetRenderingOptions());
    }
    if (m_watermarkTransition)
    {
        m_watermarkTransition->Draw(t, *view);
    }
    // Posted last, so that observers find the state at t already in the view.
    model::PostPageFrameNotification(m_fromScene, m_toScene, t);
}

void CPageTransition::End(render::IModelView* view)
{
    if (m_animateCamera)
    {
        view->SetCamera(m_endCamera, 0.0);
    }
    if (m_animateShadows && view->GetModel() != nullptr)
    {
        // The frames move only the shadow time; the remaining shadow settings, such as the flags,
        // arrive here in one go.
        view->GetModel()->SetShadowInfo(m_endShadows);
    }
    if (m_optionsBlend && view->GetRenderingOptions() != nullptr)
    {
        m_optionsBlend->Apply(1.0, *view->GetRenderingOptions());
    }
    model::PostPageFrameNotification(m_fromScene, m_toScene, 1.0);
    Finish();
}

// Reached through End or called directly to stop early. The guard makes a second call do nothing,
// so the helpers are finished and released once.
void CPageTransition::Finish()
{
    if (m_finished)
    {
        return;
    }
    m_finished = true;
    for (const auto& transition : m_sectionTransitions)
    {
        transition->Finish();
    }
    if (m_watermarkTransition)
    {
        m_watermarkTransition->ReleaseAll();
    }
}

void CPageTransition::Pause(bool paused)
{
    if (paused)
    {
        m_pauseClock.Restart();
        m_paused = true;
    }
    else if (m_paused)
    {
        // Ended pauses add up, and Step subtracts the sum: pauses of 2 and 3 take 5 off the
        // elapsed time. Resuming without a pause adds nothing.
        m_pausedTime += m_pauseClock.Elapsed();
        m_paused = false;
    }
}

bool CPageTransition::DrawWatermarkTransition(render::IModelView* view, bool behind)
{
    if (m_watermarkTransition)
    {
        m_watermarkTransition->DrawLayer(*view, behind);
    }
    return !m_finished;
}

} // namespace orlend::scenes
