#pragma once

// The walk tool: the camera moves like a person walking through the model. A drag away from
// the press point walks forward or back and turns, Shift slides sideways or up and down,
// Ctrl runs, the arrow keys walk without the mouse, and the camera keeps its eye height
// above the floor below it, climbs steps of up to a third of that height and stops in front
// of obstacles (Alt switches that off). Walking is an animation of the view, one step per
// timer tick, so it goes on while the mouse stands still.

#include "scenes/AnimationClock.h"
#include "scenes/IAnimation.h"
#include "tools/CameraTools.h"

namespace orlend::render
{

// The cursor shown while an obstacle stops the walk.
inline constexpr int kCursorWalkBlocked = 466;

class CCameraWalkTool : public CCameraEyeHeightTool, public scenes::IAnimation
{
public:
    CCameraWalkTool();
    // Stops walking when the tool still is the view's animation.
    ~CCameraWalkTool() override;

    utils::orlend_ustring GetStatusText() override;
    int GetCameraHistoryTag() override { return 6; }
    std::string GetClassName() const override { return "CameraWalkTool"; }

    void Activate() override;
    using CCameraEyeHeightTool::Deactivate;
    void Deactivate() override;
    void Suspend() override;
    bool OnContextMenu(int flags, int x, int y, IMorrelView* view) override;
    void OnLButtonDown(int flags, int x, int y, IMorrelView* view) override;
    void OnLButtonUp(int flags, int x, int y, IMorrelView* view) override;
    void OnMouseMove(int flags, int x, int y, IMorrelView* view) override;
    bool OnKeyDown(int key, int repeat, int flags, IMorrelView* view) override;
    bool OnKeyUp(int key, int repeat, int flags, IMorrelView* view) override;
    void OnCameraChanged(IMorrelView* view) override;
    void OnValueEntered(const utils::orlend_ustring& text) override;
    // The press-point cross while dragging.
    void Draw(IMorrelView* view) override;

    // The animation: one walking step per tick; it never ends by itself. The tool owns
    // itself, so Destroy deletes nothing.
    bool Step(IModelView* view) override;
    void Finish() override;
    void Pause(bool) override {}
    int Destroy() override { return 0; }

    void StartWalking();
    void StopWalking();
    // One step of walking (run by the view's animation timer).
    bool WalkAnimationStep(IMorrelView* view);
    // The distance from the eye down to the model below it, or the eye's z when nothing is
    // below.
    double MeasureEyeHeight(const geometry::CPoint3d& eye);

    bool IsWalking() const { return m_walking; }
    double GetEyeHeight() const { return m_eyeHeight; }
    int GetStepCount() const { return m_stepCount; }
    double GetLastStepDuration() const { return m_lastStepDuration; }
    int GetArrowKeys() const { return m_arrowKeys; }
    bool IsRunning() const { return m_run; }
    bool IsCrossDrawn() const { return m_crossDrawn; }

private:
    double StepDuration(IMorrelView* view) const;
    double ForwardFactor(IMorrelView* view) const;
    double TurnFactor(IMorrelView* view) const;
    void WalkTurnStep(IMorrelView* view);
    void WalkForwardStep(IMorrelView* view);
    void WalkSlideStep(IMorrelView* view);
    void ShowEyeHeight(double height);

    int m_stepCount = 0;
    int m_walkFlags = 0;
    int m_arrowKeys = 0;
    bool m_run = false;
    bool m_walking = false;
    scenes::AnimationClock m_stepClock;
    double m_lastStepDuration = 0.0;
    bool m_crossDrawn = false;
    double m_eyeHeight = 0.0;
    double m_lastShownEyeHeight = 0.0;
    // The view the tool walks in while walking.
    IMorrelView* m_walkView = nullptr;
};

} // namespace orlend::render
