#pragma once

// The view's level-of-detail state and the one-shot timer that asks for a full-detail redraw
// after interaction. The frame's detail bookkeeping (detail word and stack, draw-time
// measurement and threshold) lives in LevelOfDetailHelper; LODTimerCallback is armed only
// while a reduced-detail frame is on screen.

#include <cstdint>
#include <vector>

namespace orlend::render
{

class IModelView;

class LevelOfDetailHelper
{
public:
    explicit LevelOfDetailHelper(IModelView* view);
    LevelOfDetailHelper(const LevelOfDetailHelper&) = delete;
    LevelOfDetailHelper& operator=(const LevelOfDetailHelper&) = delete;
    ~LevelOfDetailHelper();

    // Full detail, empty timing history.
    void Reset();
    int GetResetCount() const { return m_resetCount; }

    uint32_t GetEffectiveFlags() const { return m_effectiveFlags; }
    void PushFlags(uint32_t flags);
    // The popped word, 0 when the stack is empty.
    uint32_t PopFlags();
    // The next measured draw time stays out of the history.
    void IgnoreNextDrawTime() { m_ignoreNextDrawTime = true; }
    double GetLastDrawTime() const { return m_lastDrawTime; }

private:
    IModelView* m_view;
    uint32_t m_effectiveFlags = 511;
    std::vector<uint32_t> m_stack;
    double m_lastDrawTime = 0.0;
    bool m_ignoreNextDrawTime = false;
    int m_resetCount = 0;
};

class LODTimerCallback
{
public:
    explicit LODTimerCallback(IModelView* view);
    LODTimerCallback(const LODTimerCallback&) = delete;
    LODTimerCallback& operator=(const LODTimerCallback&) = delete;
    // Disarms first.
    ~LODTimerCallback();

    void Arm(double seconds);
    void Disarm();
    bool IsArmed() const { return m_armed; }

private:
    IModelView* m_view;
    bool m_armed = false;
    double m_delay = 0.0;
};

} // namespace orlend::render
