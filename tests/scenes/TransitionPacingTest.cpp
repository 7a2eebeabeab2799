// The frame pacing of scene transitions: a steady frame rate runs the progress evenly and
// ends on time, a transition shorter than a frame ends at once, and the timer waits out the
// rest of the shortest frame.

#include "scenes/TransitionPacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace scenestest
{
namespace
{

using orlend::scenes::NextTransitionFrame;
using orlend::scenes::TransitionFrame;
using orlend::scenes::TransitionTimerInterval;

// Runs frames of a constant time until the end; answers the fraction of every frame before it.
std::vector<double> RunSteadily(double frameTime, double duration)
{
    std::vector<double> fractions;
    double fraction = 0.0;
    for (int frame = 0; frame < 1000; ++frame)
    {
        const TransitionFrame next =
            NextTransitionFrame(frame * frameTime, frameTime, duration, fraction);
        if (next.ends)
            return fractions;
        fraction = next.fraction;
        fractions.push_back(fraction);
    }
    ADD_FAILURE() << "no end";
    return fractions;
}

TEST(TransitionPacingTest, SteadyFramesRunEvenlyAndEndOnTime)
{
    const std::vector<double> fractions = RunSteadily(0.04, 1.0);
    // Frames at 0 .. 0.92 s; the frame at 0.96 s ends, as 0.96 + 0.04 passes 0.999.
    ASSERT_EQ(fractions.size(), 24u);
    for (size_t i = 0; i < fractions.size(); ++i)
        EXPECT_NEAR(fractions[i], 0.04 * static_cast<double>(i + 1), 1e-12) << i;
}

TEST(TransitionPacingTest, FramesShorterThanTheShortestCountAsIt)
{
    EXPECT_NEAR(NextTransitionFrame(0.0, 0.01, 1.0, 0.0).fraction, 0.04, 1e-12);
    EXPECT_NEAR(NextTransitionFrame(0.5, 0.0, 1.0, 0.5).fraction, 0.54, 1e-12);
}

TEST(TransitionPacingTest, ShortTransitionEndsOnTheFirstFrame)
{
    EXPECT_TRUE(NextTransitionFrame(0.0, 0.0, 0.03, 0.0).ends);
    EXPECT_TRUE(NextTransitionFrame(0.0, 0.04, 0.0405, 0.0).ends);
    EXPECT_FALSE(NextTransitionFrame(0.0, 0.04, 0.042, 0.0).ends);
}

TEST(TransitionPacingTest, SlowFramesCoverMoreOfTheRest)
{
    // Half the time gone, half the way done: a frame of 0.1 s of the 0.5 s left covers a
    // fifth of the rest.
    EXPECT_NEAR(NextTransitionFrame(0.5, 0.1, 1.0, 0.5).fraction, 0.6, 1e-12);
    // Behind time: the same frame catches up on the rest.
    EXPECT_NEAR(NextTransitionFrame(0.5, 0.1, 1.0, 0.25).fraction, 0.4, 1e-12);
}

TEST(TransitionPacingTest, TimerWaitsOutTheShortestFrameAfterTheFirst)
{
    EXPECT_DOUBLE_EQ(TransitionTimerInterval(1, 0.01), 0.0);
    EXPECT_NEAR(TransitionTimerInterval(2, 0.01), 0.03, 1e-12);
    EXPECT_DOUBLE_EQ(TransitionTimerInterval(5, 0.05), 0.0);
}

} // namespace
} // namespace scenestest
