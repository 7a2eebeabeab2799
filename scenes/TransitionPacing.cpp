/*
 * Works out how far a transition moves in its next frame and how long to wait before drawing it,
 * from times in seconds and without state of its own.
 */
#include "scenes/TransitionPacing.h"

#include <algorithm>

namespace orlend::scenes
{

TransitionFrame NextTransitionFrame(double runningTime, double frameTime, double duration,
                                    double fraction)
{
    const double estimate = std::max(frameTime, kShortestTransitionFrame);
    TransitionFrame frame;
    // Ends up to a millisecond early instead of leaving a sliver of a frame: at 0.97 of 1.0 with
    // estimate 0.04 the sum is 0.01, so this is the last frame.
    if (runningTime + estimate - duration > -0.001)
    {
        frame.ends = true;
        frame.fraction = 1.0;
        return frame;
    }
    // The time left is at least 0.041 here, so the division holds. With duration 1, running time
    // 0.5, estimate 0.04 and fraction 0.5 the result is 0.5 + 0.04 / 0.5 * 0.5 = 0.54.
    frame.fraction = fraction + estimate / (duration - runningTime) * (1.0 - fraction);
    return frame;
}

double TransitionTimerInterval(int32_t frameCount, double lastDrawTime)
{
    // A last draw of 0.015 gives a wait of 0.025; the first frame never waits.
    if (frameCount > 1 && lastDrawTime < kShortestTransitionFrame)
        return kShortestTransitionFrame - lastDrawTime;
    return 0.0;
}

} // namespace orlend::scenes
