/*
 * Sums frame times and counts them, so the average needs no stored history.
 */
#include "render/FrameStatistics.h"

namespace orlend::render
{

void FrameStatistics::AddFrame(double seconds)
{
    m_timeSum += seconds;
    ++m_frameCount;
    m_lastFrameTime = seconds;
}

void FrameStatistics::Reset()
{
    m_frameCount = 0;
    m_timeSum = 0.0;
}

bool FrameStatistics::NeedsFastFeedback(bool fastFeedbackOn, bool fullDetail,
                                        double maxDrawTime) const
{
    // Reset zeroes the count, so two more frames must be added before this can hold again.
    return fastFeedbackOn && fullDetail && m_frameCount > 1 && m_lastFrameTime > maxDrawTime;
}

} // namespace orlend::render
