#pragma once

// The animations that move the camera by themselves over time, stepped by the view's
// one-shot animation timer: the smooth camera transition from one camera to another, the
// slideshow of the model's scenes, and the automatic pan while the left button is held at
// the edge of the view. Each step moves the camera, sets the delay before the next step with
// the view's timer interval and answers whether to go on. Walking is the walk tool's own
// animation (CCameraWalkTool.h).

#include "geometry/CPoint3d.h"
#include "scenes/CCamera.h"
#include "scenes/IAnimation.h"

#include <memory>

namespace orlend::model
{
class CViewPage;
}

namespace orlend::scenes
{
class CCameraPath;
}

namespace orlend::render
{

class IMorrelView;

// The shortest period between two animation steps: at most 16 steps per second.
inline constexpr double kAnimationStepPeriod = 0.0625;

// The camera moved from one camera to another along a camera path (straight or helical),
// one frame per step, never more than 16 frames per second; the last frame is exactly the
// target camera.
class CCameraTransition : public scenes::IAnimation
{
public:
    CCameraTransition(const scenes::CCamera& from, const scenes::CCamera& to, double duration);
    ~CCameraTransition() override;
    CCameraTransition(const CCameraTransition&) = delete;
    CCameraTransition& operator=(const CCameraTransition&) = delete;

    bool Step(IModelView* view) override;
    // No further camera is set.
    void Finish() override;
    void Pause(bool) override {}

    int GetFrameCount() const { return m_frameCount; }
    int GetFrameIndex() const { return m_frameIndex; }
    double GetDuration() const { return m_duration; }

private:
    scenes::CCamera m_from;
    scenes::CCamera m_to;
    double m_duration = 0.0;
    int m_frameCount = 0;
    int m_frameIndex = 0;
    std::unique_ptr<scenes::CCameraPath> m_path;
};

// The model's scenes that are included in animations, one after the other: each scene is
// shown by its transition (or at once), held for its slide time, then the next one starts.
// After the last scene it starts again with the first while LoopSlideshow is on.
class CSlideshow : public scenes::IAnimation
{
public:
    CSlideshow(model::CViewPage* startScene, IModelView* view);
    ~CSlideshow() override;
    CSlideshow(const CSlideshow&) = delete;
    CSlideshow& operator=(const CSlideshow&) = delete;

    bool Step(IModelView* view) override;
    // Ends a running scene transition; nothing is shown any more.
    void Finish() override;
    // Passed to the running scene transition.
    void Pause(bool paused) override;

    // From the scene on (after the last comes the first), the first one shown in
    // animations; the given scene when none is.
    static model::CViewPage* NextShownScene(model::CViewPage* scene, IModelView* view);

    model::CViewPage* GetCurrentScene() const { return m_currentScene; }
    model::CViewPage* GetPreviousScene() const { return m_previousScene; }
    scenes::IAnimation* GetSceneTransition() const { return m_sceneTransition; }

private:
    bool StartScene(IModelView* view);
    bool AdvanceScene(IModelView* view, bool useDefaultDelay);
    void ReleaseSceneTransition();

    model::CViewPage* m_currentScene = nullptr;
    model::CViewPage* m_previousScene = nullptr;
    scenes::IAnimation* m_sceneTransition = nullptr;
};

// Pans the view towards the viewport edge the pointer touches, by 1/rate of the viewport per
// step, at the depth of the model under the viewport centre. dx is -1 at the left edge and
// 1 at the right one, dy 1 at the top edge and -1 at the bottom one.
class CAutopanAnimation : public scenes::IAnimation
{
public:
    CAutopanAnimation(IModelView* view, int dx, int dy);

    bool Step(IModelView* view) override;
    void Finish() override {}
    void Pause(bool) override {}

    const geometry::CPoint3d& GetAnchorPoint() const { return m_anchor; }
    double GetPixelSize() const { return m_pixelSize; }

private:
    double m_dx = 0.0;
    double m_dy = 0.0;
    geometry::CPoint3d m_anchor;
    double m_pixelSize = 0.0;
};

// Installs the view's camera-transition hook, slideshow factory and autopan factory. Called
// by the program's start-up and by tests, never from a static initialiser.
void InstallToolHooks();
// Removes the three again (for tests).
void RemoveToolHooks();

} // namespace orlend::render
