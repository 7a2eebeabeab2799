#pragma once

// The view's level-of-detail state and the timers of views and tools.
//
// LevelOfDetailHelper adapts the detail flag word (detail_flags in render/api/IModelView.h, 511
// full detail) to the measured frame times: while frames take longer than the maximum draw time it
// switches the costly features off (sorted transparency first, textures last), and while they are
// fast it switches them back on in the opposite order, with hysteresis. Only bits whose feature is
// on in the model's settings count as a step; the others are passed over. Callers push detail
// requests on a stack; a push can only add bits to the requests below it.
//
// CTvoTimerCallback is the base of timer callbacks: Start makes a windowless thread timer
// with the one common timer procedure, which finds the callback through the list of running
// callbacks, so a callback deleted while its tick is pending is never called. LODTimerCallback
// asks its view for a full-detail redraw once the interaction has stopped.
//
// Interface thread only.

#include "render/api/IModelView.h"
#include "shadows/shadows/Stopwatch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orlend::render
{

class CMorrelView;

class LevelOfDetailHelper
{
public:
    explicit LevelOfDetailHelper(IModelView* view);
    LevelOfDetailHelper(const LevelOfDetailHelper&) = delete;
    LevelOfDetailHelper& operator=(const LevelOfDetailHelper&) = delete;
    virtual ~LevelOfDetailHelper();

    // Full detail, empty history, empty request stack; the next measured frame stays out of
    // the history.
    void Reset();
    int GetResetCount() const { return m_resetCount; }

    // Around each frame: BeginFrame adapts the detail and starts the measurement, EndFrame
    // stops it and enters the time in the history. Nested calls are ignored.
    void BeginFrame();
    void EndFrame();
    // One adaptation step from the last two frame times (see the .cpp for the rules).
    void Adapt();
    // One step down or up the detail bits.
    void Reduce();
    void Increase();
    // Whether the feature of a detail bit is on in the model's settings.
    bool IsBitInUse(int bit) const;

    // The flag word of the frame being drawn.
    int GetEffectiveFlags() const { return m_effectiveFlags; }
    int GetEnabledBits() const { return m_enabledBits; }
    int GetPreviousEnabledBits() const { return m_previousEnabledBits; }
    int GetMinimumCount() const { return m_minimumCount; }
    bool IsSettled() const { return m_settled; }
    bool HasChanged() const { return m_changed; }
    bool IsTiming() const { return m_timing; }
    // Pushes the word OR the current top (0 on an empty stack) and answers what it pushed.
    int PushDetailFlags(int flags);
    // The popped word, 0 when the stack is empty.
    int PopDetailFlags();
    int TopDetailFlags() const { return m_pushedFlags.empty() ? 0 : m_pushedFlags.back(); }
    // The next measured draw time stays out of the history.
    void IgnoreNextDrawTime() { m_skipHistory = true; }
    double GetLastDrawTime() const { return m_lastDrawTime; }
    double GetRecentDrawTime() const { return m_recentDrawTime; }
    double GetOlderDrawTime() const { return m_olderDrawTime; }
    double GetMaxDrawTime() const { return m_maxDrawTime; }
    void SetMaxDrawTime(double seconds) { m_maxDrawTime = seconds; }

private:
    IModelView* m_view;
    double m_maxDrawTime;
    int m_enabledBits = detail_flags::kFullDetail;
    int m_previousEnabledBits = detail_flags::kFullDetail;
    int m_effectiveFlags = detail_flags::kFullDetail;
    bool m_changed = false;
    int m_minimumCount = 0;
    std::vector<int> m_pushedFlags;
    bool m_timing = false;
    shadows::Stopwatch m_stopwatch;
    double m_lastDrawTime = -1.0;
    double m_recentDrawTime = -1.0;
    double m_olderDrawTime = -1.0;
    bool m_settled = false;
    bool m_skipHistory = true;
    int m_resetCount = 0;
};

class CTvoTimerCallback
{
public:
    CTvoTimerCallback() = default;
    CTvoTimerCallback(const CTvoTimerCallback&) = delete;
    CTvoTimerCallback& operator=(const CTvoTimerCallback&) = delete;
    // Leaves the list of running callbacks; the timer is killed when it still runs.
    virtual ~CTvoTimerCallback();
    virtual void OnTimer() {}
    virtual void OnStopped() {}

    // A new timer of the interval; a running one is stopped first (without OnStopped).
    void Start(int intervalMilliseconds, bool repeating);
    // Kills the timer, leaves the list, then OnStopped.
    void Stop();
    uintptr_t GetTimerId() const { return m_timerId; }
    bool IsRepeating() const { return m_repeating; }
    int GetInterval() const { return m_interval; }
    bool IsRunning() const;

    // The common timer procedure's work for one tick of the timer id.
    static void Dispatch(uintptr_t timerId);
    static size_t CountRunning();

private:
    void Unlist();

    uintptr_t m_timerId = 0;
    bool m_repeating = false;
    int m_interval = 0;
};

class LODTimerCallback : public CTvoTimerCallback
{
public:
    explicit LODTimerCallback(CMorrelView* view);
    // Disarms first.
    ~LODTimerCallback() override;

    // A one-shot full-detail redraw after the delay (seconds, truncated to milliseconds).
    void Arm(double seconds);
    void Disarm();
    bool IsArmed() const { return m_armed; }
    void OnTimer() override;

private:
    CMorrelView* m_view;
    bool m_armed = false;
};

} // namespace orlend::render
