#pragma once

// The animated change from what a view shows to what a scene stores, over the scene's
// transition time: the camera runs along a camera path, the sun time walks to the scene's,
// the section planes move, the rendering options blend and the watermarks cross-fade. Every
// frame posts "PageFrameNotification".

#include "appearance/CLocalTime.h"
#include "appearance/CShadowInfo.h"
#include "components/CSectionTransition.h"
#include "scenes/AnimationClock.h"
#include "scenes/CCamera.h"
#include "scenes/IAnimation.h"
#include "scenes/ShadowTimeTransition.h"

#include <cstdint>
#include <memory>

namespace orlend::model
{
class CViewPage;
class CWatermarkTransition;
} // namespace orlend::model

namespace orlend::scenes
{

class CCameraPath;
class RenderingOptionsBlend;

class CPageTransition : public IAnimation
{
public:
    // fromScene may be null.
    CPageTransition(render::IModelView* view, model::CViewPage* fromScene,
                    model::CViewPage* toScene, double duration);
    CPageTransition(const CPageTransition&) = delete;
    CPageTransition& operator=(const CPageTransition&) = delete;
    ~CPageTransition() override;

    bool Step(render::IModelView* view) override;
    // Stops where the last frame left the view.
    void Finish() override;
    void Pause(bool paused) override;

    // Writes the state at t (0 to 1) into the view.
    void Apply(render::IModelView* view, double t);
    // Draws the watermarks behind (true) or in front of the model; true while running.
    bool DrawWatermarkTransition(render::IModelView* view, bool behind);

    double GetDuration() const { return m_duration; }
    bool IsFinished() const { return m_finished; }
    double GetFraction() const { return m_fraction; }
    int32_t GetFrameCount() const { return m_frameCount; }
    double GetPausedTime() const { return m_pausedTime; }
    bool IsPaused() const { return m_paused; }

private:
    void Start(render::IModelView* view);
    void End(render::IModelView* view);

    model::CViewPage* m_fromScene;
    model::CViewPage* m_toScene;
    bool m_started = false;
    appearance::CShadowInfo m_startShadows;
    appearance::CShadowInfo m_endShadows;
    bool m_animateCamera = false;
    bool m_animateShadows = false;
    double m_duration;
    AnimationClock m_clock;
    AnimationClock m_pauseClock;
    double m_pausedTime = 0.0;
    bool m_paused = false;
    int32_t m_frameCount = 0;
    bool m_finished = false;
    double m_fraction = 0.0;
    std::unique_ptr<CCameraPath> m_cameraPath;
    CCamera m_endCamera;
    appearance::CLocalTime m_startTime;
    ShadowTimeDelta m_shadowDelta;
    model::SectionTransitionList m_sectionTransitions;
    std::unique_ptr<RenderingOptionsBlend> m_optionsBlend;
    std::unique_ptr<model::CWatermarkTransition> m_watermarkTransition;
};

} // namespace orlend::scenes
