#pragma once

// The drawn frames' times of a view, in seconds: their count and average, the last frame's
// time and the last full-detail frame's, and from them whether the view should give fast
// feedback. Reset clears the count and the average only. No GL, no clock: the view enters
// the times it measured.

namespace orlend::render
{

class FrameStatistics
{
public:
    void AddFrame(double seconds);
    void Reset();
    int GetFrameCount() const { return m_frameCount; }
    // 0 before the first frame.
    double GetAverage() const { return m_frameCount > 0 ? m_timeSum / m_frameCount : 0.0; }
    double GetLastFrameTime() const { return m_lastFrameTime; }
    double GetLastFullDetailTime() const { return m_lastFullDetailTime; }
    void SetLastFullDetailTime(double seconds) { m_lastFullDetailTime = seconds; }
    // Fast feedback is on, the view draws at full detail, and after more than one frame the
    // last one took longer than the maximum draw time.
    bool NeedsFastFeedback(bool fastFeedbackOn, bool fullDetail, double maxDrawTime) const;

private:
    double m_timeSum = 0.0;
    int m_frameCount = 0;
    double m_lastFrameTime = 0.0;
    double m_lastFullDetailTime = 0.0;
};

} // namespace orlend::render
