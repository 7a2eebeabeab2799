// Stroked polylines: the visible runs of a projected polyline as the item buffer answers
// sample by sample (hidden parts, skipped segments, the fewest samples), and the strip of a
// run (dropout, fade, halo, extension, depth-cue widths, joints and the flipped rows).

#include "render/StrokedPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rendertest
{
namespace
{

using orlend::render::BuildStrokeStrip;
using orlend::render::FindStrokeRuns;
using orlend::render::StrokePoint;
using orlend::render::StrokeRun;
using orlend::render::StrokeSampling;
using orlend::render::StrokeSegment;
using orlend::render::StrokeShape;
using orlend::render::StrokeStrip;

// A polyline through screen points (depth 0.5, weight 1).
std::vector<StrokeSegment> Polyline(const std::vector<std::pair<double, double>>& points)
{
    std::vector<StrokeSegment> segments;
    for (size_t i = 1; i < points.size(); ++i)
    {
        StrokeSegment segment;
        segment.a = {points[i - 1].first, points[i - 1].second, 0.5, 1.0};
        segment.b = {points[i].first, points[i].second, 0.5, 1.0};
        segments.push_back(segment);
    }
    return segments;
}

StrokeSampling Sampling(double step, int minSamples, std::function<bool(double, double)> visible)
{
    StrokeSampling sampling;
    sampling.step = step;
    sampling.minSamples = minSamples;
    sampling.visible = std::move(visible);
    return sampling;
}

TEST(StrokeRuns, AWhollyVisiblePolylineIsOneRunFromEndToEnd)
{
    const std::vector<StrokeRun> runs =
        FindStrokeRuns(Polyline({{0, 0}, {100, 0}, {100, 50}}), Sampling(1, 2, nullptr));
    ASSERT_EQ(runs.size(), 1u);
    const StrokeRun& run = runs[0];
    ASSERT_EQ(run.points.size(), 3u);
    EXPECT_DOUBLE_EQ(run.points[0].x, 0);
    EXPECT_DOUBLE_EQ(run.points[1].x, 100);
    EXPECT_DOUBLE_EQ(run.points[2].y, 50);
    EXPECT_TRUE(run.atFirstVertex);
    EXPECT_TRUE(run.atLastVertex);
    EXPECT_FALSE(run.startsInside);
    EXPECT_FALSE(run.endsInside);
    // (int)(100 / 1 + 1) + (int)(50 / 1 + 1) samples.
    EXPECT_EQ(run.samples, 101 + 51);
}

TEST(StrokeRuns, HiddenPartsSplitRunsWhereTheSamplesChange)
{
    struct Row
    {
        const char* name;
        std::function<bool(double, double)> visible;
        int minSamples;
        std::vector<std::pair<double, double>> runs; // first and last x of each run
    };
    const Row rows[] = {
        {"AllHidden", [](double, double) { return false; }, 2, {}},
        // 101 pieces: sample k at 100 (k + 0.5) / 101; a run closes at 100 k / 101.
        {"HiddenMiddle",
         [](double x, double) { return x < 40 || x > 60; },
         2,
         {{0, 100 * 40 / 101.0}, {100 * 61.5 / 101, 100}}},
        {"HiddenStart", [](double x, double) { return x > 90; }, 2, {{100 * 91.5 / 101, 100}}},
        {"TooFewSamples", [](double x, double) { return x > 97; }, 5, {}},
        {"EnoughSamples", [](double x, double) { return x > 97; }, 2, {{100 * 98.5 / 101, 100}}},
    };
    for (const Row& row : rows)
    {
        const std::vector<StrokeRun> runs =
            FindStrokeRuns(Polyline({{0, 0}, {100, 0}}), Sampling(1, row.minSamples, row.visible));
        ASSERT_EQ(runs.size(), row.runs.size()) << row.name;
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_NEAR(runs[i].points.front().x, row.runs[i].first, 1e-9) << row.name;
            EXPECT_NEAR(runs[i].points.back().x, row.runs[i].second, 1e-9) << row.name;
            EXPECT_EQ(runs[i].startsInside, row.runs[i].first != 0) << row.name;
            EXPECT_EQ(runs[i].endsInside, row.runs[i].second != 100) << row.name;
        }
    }
}

TEST(StrokeRuns, SkippedSegmentsSampleNothingAndEndTheRun)
{
    std::vector<StrokeSegment> segments = Polyline({{0, 0}, {50, 0}, {100, 0}, {150, 0}});
    segments[1].skip = true;
    const std::vector<StrokeRun> runs = FindStrokeRuns(segments, Sampling(1, 2, nullptr));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_DOUBLE_EQ(runs[0].points.back().x, 50);
    EXPECT_TRUE(runs[0].endsInside);
    // 51 pieces over the last segment.
    EXPECT_NEAR(runs[1].points.front().x, 100 + 50 * 0.5 / 51, 1e-9);
    EXPECT_TRUE(runs[1].atLastVertex);
}

StrokeRun MakeRun(std::vector<StrokePoint> points, bool startsInside, bool endsInside)
{
    StrokeRun run;
    run.points = std::move(points);
    run.startsInside = startsInside;
    run.endsInside = endsInside;
    run.atFirstVertex = !startsInside;
    run.atLastVertex = !endsInside;
    run.samples = 100;
    return run;
}

StrokeShape Shape()
{
    StrokeShape shape;
    shape.minLength = 20;
    shape.fadeLength = 30;
    shape.width = 16;
    shape.useHalo = false;
    shape.viewportHeight = 100;
    return shape;
}

TEST(StrokeStrips, DropoutAndFadeFollowTheRunsLength)
{
    const struct
    {
        double length;
        size_t vertices;
        double alpha;
    } rows[] = {{19, 0, 1}, {20, 6, 0}, {25, 6, 0.5}, {29, 6, 0.9}, {30, 6, 1}, {64, 8, 1}};
    for (const auto& row : rows)
    {
        const StrokeStrip strip = BuildStrokeStrip(
            MakeRun({{0, 50, 0.5, 1}, {row.length, 50, 0.5, 1}}, false, false), Shape());
        EXPECT_EQ(strip.vertices.size(), row.vertices) << row.length;
        EXPECT_NEAR(strip.fadeAlpha, row.alpha, 1e-12) << row.length;
    }
}

TEST(StrokeStrips, TheStripRunsAlongTheRunWithTheRowsFlipped)
{
    // 64 pixels at width 16: n = (int)(64 / 32 + 1.5) = 3 steps, four pairs.
    const StrokeStrip strip =
        BuildStrokeStrip(MakeRun({{10, 20, 0.5, 1}, {74, 20, 0.5, 1}}, false, false), Shape());
    ASSERT_EQ(strip.vertices.size(), 8u);
    EXPECT_DOUBLE_EQ(strip.total, 64);
    for (size_t k = 0; k < 4; ++k)
    {
        const auto& upper = strip.vertices[2 * k];
        const auto& lower = strip.vertices[2 * k + 1];
        EXPECT_NEAR(upper.u, k / 3.0, 1e-12);
        EXPECT_EQ(upper.v, 0.0);
        EXPECT_EQ(lower.v, 1.0);
        EXPECT_NEAR(upper.x, 10 + 64 * k / 3.0, 1e-9);
        // Half width 8 on either side, given as viewport height - y.
        EXPECT_NEAR(upper.y, 100 - 28, 1e-9);
        EXPECT_NEAR(lower.y, 100 - 12, 1e-9);
        EXPECT_EQ(upper.z, 0.5);
    }
    // Width 0 (a model file's value) draws nothing rather than dividing by it.
    StrokeShape none = Shape();
    none.width = 0;
    EXPECT_TRUE(BuildStrokeStrip(MakeRun({{10, 20, 0.5, 1}, {74, 20, 0.5, 1}}, false, false), none)
                    .vertices.empty());
}

TEST(StrokeStrips, HaloPullsBackInsideEndsAndExtensionPushesOutRealEnds)
{
    StrokeShape shape = Shape();
    shape.useHalo = true;
    shape.halo = 6;
    shape.extend = true;
    shape.extension = 8;
    // Inside at both ends: the halo, 6 at the start, at most half the last segment at the end.
    StrokeStrip strip = BuildStrokeStrip(
        MakeRun({{0, 50, 0.5, 1}, {100, 50, 0.5, 1}, {108, 50, 0.5, 1}}, true, true), shape);
    EXPECT_DOUBLE_EQ(strip.total, 108 - 6 - 4);
    // The polyline's own ends: extended by 8 at the end, by at most half the first segment
    // at the start.
    strip = BuildStrokeStrip(
        MakeRun({{0, 50, 0.5, 1}, {10, 50, 0.5, 1}, {100, 50, 0.5, 1}}, false, false), shape);
    EXPECT_DOUBLE_EQ(strip.total, 100 + 5 + 8);
}

TEST(StrokeStrips, DepthCueAndEmphasisWidenTheStrip)
{
    const struct
    {
        bool depthCue;
        bool emphasise;
        double weight;
        double half;
    } rows[] = {{false, false, 0.2, 8},       {true, false, 1.0, 8 * 1.25},
                {true, false, 0.2, 8 * 0.33}, {true, true, 0.2, 8 * 1.25},
                {false, true, 0.2, 8 * 1.25}, {true, false, 0.0, 8 * 0.1}};
    for (const auto& row : rows)
    {
        StrokeShape shape = Shape();
        shape.depthCue = row.depthCue;
        shape.emphasise = row.emphasise;
        const StrokeStrip strip = BuildStrokeStrip(
            MakeRun({{0, 50, 0.5, row.weight}, {64, 50, 0.5, row.weight}}, false, false), shape);
        ASSERT_FALSE(strip.vertices.empty());
        EXPECT_NEAR(strip.vertices[0].y - strip.vertices[1].y, -2 * row.half, 1e-9)
            << row.depthCue << row.emphasise << row.weight;
    }
}

TEST(StrokeStrips, JointsTurnAlongBothSegments)
{
    // A right-angle turn: the last pair of the first segment lies on the diagonal normal.
    const StrokeStrip strip = BuildStrokeStrip(
        MakeRun({{0, 50, 0.5, 1}, {64, 50, 0.5, 1}, {64, 90, 0.5, 1}}, false, false), Shape());
    // n = 3 for the first segment: pairs 0 to 3; the joint is pair 3.
    const auto& upper = strip.vertices[6];
    const double r = 8 / std::sqrt(2.0);
    EXPECT_NEAR(upper.x, 64 - r, 1e-9);
    EXPECT_NEAR(100 - upper.y, 50 + r, 1e-9);
}

} // namespace
} // namespace rendertest
