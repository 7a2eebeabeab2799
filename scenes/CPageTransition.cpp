#include "scenes/CPageTransition.h"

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
    m_animateCamera = toScene->Stores(CViewPage::kStoreCamera);
    m_endCamera = toScene->GetCamera();
    if (m_animateCamera && view->GetCamera() != nullptr)
    {
        m_cameraPath.reset(CreateCameraPath(*view->GetCamera(), m_endCamera));
    }

    if (toScene->Stores(CViewPage::kStoreRenderingOptions) &&
        toScene->GetRenderingOptions() != nullptr && view->GetRenderingOptions() != nullptr)
    {
        m_optionsBlend = std::make_unique<RenderingOptionsBlend>(*view->GetRenderingOptions(),
                                                                 *toScene->GetRenderingOptions());
    }

    const model::CTarvioModel* model = view->GetModel();
    if (toScene->TransitionsWatermarks() && model != nullptr &&
        model->GetWatermarkManager() != nullptr)
    {
        const model::CWatermarkTransition::List& current = model->GetWatermarkManager()->GetList();
        model::CWatermarkTransition::List target = current;
        if (toScene->GetStyle() != nullptr && toScene->Stores(CViewPage::kStoreRenderingOptions))
        {
            toScene->GetStyleWatermarks(target);
        }
        m_watermarkTransition = model::CWatermarkTransition::Create(current, target);
    }
}

CPageTransition::~CPageTransition() = default;

void CPageTransition::Start()
{
    m_fraction = 0.0;
    m_started = true;
    m_finished = false;
    model::PostPageFrameNotification(m_fromScene, m_toScene, 0.0);
    m_clock.Restart();
    m_pausedTime = 0.0;
    m_paused = false;
}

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
        running = m_clock.Elapsed() - m_pausedTime;
        frameTime = running / m_frameCount;
    }
    else
    {
        Start();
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
    ++m_frameCount;
    view->SetTimerInterval(TransitionTimerInterval(m_frameCount, view->GetLastDrawTime()));
    return true;
}

void CPageTransition::Apply(render::IModelView* view, double t)
{
    if (!m_started)
    {
        Start();
    }
    if (m_cameraPath)
    {
        CCamera camera = m_endCamera;
        m_cameraPath->Evaluate(t, camera);
        view->SetCamera(camera, 0.0);
    }
    if (m_optionsBlend && view->GetRenderingOptions() != nullptr)
    {
        m_optionsBlend->Apply(t, *view->GetRenderingOptions());
    }
    if (m_watermarkTransition)
    {
        m_watermarkTransition->Draw(t, *view);
    }
    model::PostPageFrameNotification(m_fromScene, m_toScene, t);
}

void CPageTransition::End(render::IModelView* view)
{
    if (m_animateCamera)
    {
        view->SetCamera(m_endCamera, 0.0);
    }
    if (m_optionsBlend && view->GetRenderingOptions() != nullptr)
    {
        m_optionsBlend->Apply(1.0, *view->GetRenderingOptions());
    }
    model::PostPageFrameNotification(m_fromScene, m_toScene, 1.0);
    Finish();
}

void CPageTransition::Finish()
{
    if (m_finished)
    {
        return;
    }
    m_finished = true;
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
