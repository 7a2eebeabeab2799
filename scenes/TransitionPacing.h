#pragma once

// The frame pacing of a scene transition. Each frame covers the rest of the way in
// proportion to the estimated frame time over the time left, so the transition ends on time
// whatever the frame rate; frames come no more than 25 times a second.

#include <cstdint>

namespace orlend::scenes
{

// The shortest frame time counted, seconds (25 frames a second).
inline constexpr double kShortestTransitionFrame = 0.04;

struct TransitionFrame
{
    // The end is reached: the last frame shows the end state.
    bool ends = false;
    // Progress of this frame when it does not end, 0 to 1.
    double fraction = 0.0;
};

// The next frame from the running time so far, the estimated frame time (the mean frame
// time, or the view's average draw time on the first frame), the duration and the progress
// of the last frame.
TransitionFrame NextTransitionFrame(double runningTime, double frameTime, double duration,
                                    double fraction);

// The wait before the next frame: the shortest frame time less the last draw time after the
// first frame when the draw was quicker than that, else none.
double TransitionTimerInterval(int32_t frameCount, double lastDrawTime);

} // namespace orlend::scenes
