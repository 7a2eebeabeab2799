// The frame statistics on their own: the average, the reset that keeps the last frame, and
// the fast-feedback rule.

#include "render/FrameStatistics.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using orlend::render::FrameStatistics;

// An average without frames is 0 and not a division by zero. The times are exact in binary: (0.5 +
// 0.25) / 2 = 0.375. After the reset the last frame's 0.25 and the full-detail time of 0.5 are
// still there.
TEST(FrameStatisticsTest, AveragesTheFramesAndResetsCountAndAverageOnly)
{
    FrameStatistics frames;
    EXPECT_DOUBLE_EQ(frames.GetAverage(), 0.0);
    frames.AddFrame(0.5);
    frames.AddFrame(0.25);
    EXPECT_EQ(frames.GetFrameCount(), 2);
    EXPECT_DOUBLE_EQ(frames.GetAverage(), 0.375);
    EXPECT_DOUBLE_EQ(frames.GetLastFrameTime(), 0.25);
    frames.SetLastFullDetailTime(0.5);
    frames.Reset();
    EXPECT_EQ(frames.GetFrameCount(), 0);
    EXPECT_DOUBLE_EQ(frames.GetAverage(), 0.0);
    EXPECT_DOUBLE_EQ(frames.GetLastFrameTime(), 0.25);
    EXPECT_DOUBLE_EQ(frames.GetLastFullDetailTime(), 0.5);
}

struct FeedbackRow
{
    const char* name;
    int frames;
    double lastSeconds;
    bool on;
    bool fullDetail;
    bool expected;
};

std::ostream& operator<<(std::ostream& out, const FeedbackRow& row)
{
    // Lets GoogleTest print the row's name in a failure instead of its bytes.
    return out << row.name;
}

// The maximum draw time of the rows is 0.1 s.
const FeedbackRow kFeedbackRows[] = {
    {"SlowFramesAtFullDetail", 2, 0.3, true, true, true},
    {"OneFrameIsNotEnough", 1, 0.3, true, true, false},
    {"TheLastFrameWasQuick", 3, 0.05, true, true, false},
    {"ExactlyTheMaximumIsNotSlow", 2, 0.1, true, true, false},
    {"FastFeedbackOff", 2, 0.3, false, true, false},
    {"ReducedDetailAlready", 2, 0.3, true, false, false},
};

class FrameFeedback : public testing::TestWithParam<FeedbackRow>
{
};

TEST_P(FrameFeedback, FollowsTheRule)
{
    const FeedbackRow& row = GetParam();
    FrameStatistics frames;
    // Starts at 1 because the frame added after the loop completes the count. The fillers are
    // quick, so with two frames of 0.01 s and 0.3 s only the last one can make the rule answer
    // true. A time equal to the limit of 0.1 s does not.
    for (int i = 1; i < row.frames; ++i)
    {
        frames.AddFrame(0.01);
    }
    frames.AddFrame(row.lastSeconds);
    EXPECT_EQ(frames.NeedsFastFeedback(row.on, row.fullDetail, 0.1), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameFeedback, testing::ValuesIn(kFeedbackRows),
                         [](const testing::TestParamInfo<FeedbackRow>& row)
                         { return std::string(row.param.name); });

} // namespace
