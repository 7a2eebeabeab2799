// The day and second changes of a scene transition's sun time, and the time it shows part way.

#include "scenes/ShadowTimeTransition.h"

#include <gtest/gtest.h>

namespace scenestest
{
namespace
{

using orlend::appearance::CLocalTime;
using orlend::scenes::ComputeShadowTimeDelta;
using orlend::scenes::InterpolateShadowTime;
using orlend::scenes::ShadowTimeDelta;

CLocalTime At(int year, int month, int day, int hour, int minute = 0)
{
    CLocalTime time;
    time.Set(year, month, day, hour, minute, 0);
    return time;
}

struct DeltaCase
{
    const char* name;
    CLocalTime start;
    CLocalTime end;
    ShadowTimeDelta expected;
};

TEST(ShadowTimeTransitionTest, DayAndSecondChanges)
{
    // Days are counted the shorter way round the year: January 1 to July 3 is 183 days forward, so
    // the result is 183 - 365 = -182. A night crossing becomes seconds alone: 23:00 to 01:00 is
    // 7200 seconds and no day, not one day less 22 hours.
    const DeltaCase cases[] = {
        {"same day, later", At(2025, 6, 1, 6), At(2025, 6, 1, 18), {0, 43200}},
        {"through the night forward", At(2025, 6, 1, 23), At(2025, 6, 2, 1), {0, 7200}},
        {"through the night back", At(2025, 6, 2, 1), At(2025, 6, 1, 23), {0, -7200}},
        {"days and earlier clock", At(2025, 3, 1, 10), At(2025, 3, 5, 8), {4, -7200}},
        {"end year ignored", At(2025, 6, 10, 12), At(2030, 6, 12, 12), {2, 0}},
        {"new year forward", At(2025, 12, 31, 12), At(2026, 1, 1, 12), {1, 0}},
        {"new year forward, leap", At(2024, 12, 31, 12), At(2025, 1, 1, 12), {1, 0}},
        {"new year back", At(2026, 1, 1, 12), At(2025, 12, 31, 12), {-1, 0}},
        {"new year night", At(2025, 12, 31, 23), At(2026, 1, 1, 1), {0, 7200}},
        {"under half a year forward", At(2025, 1, 1, 12), At(2025, 7, 1, 12), {181, 0}},
        {"over half a year goes back", At(2025, 1, 1, 12), At(2025, 7, 3, 12), {-182, 0}},
        {"late in the year forward", At(2025, 11, 20, 9), At(2025, 2, 10, 9), {82, 0}},
    };
    for (const DeltaCase& c : cases)
    {
        const ShadowTimeDelta delta = ComputeShadowTimeDelta(c.start, c.end);
        EXPECT_EQ(delta.days, c.expected.days) << c.name;
        EXPECT_EQ(delta.seconds, c.expected.seconds) << c.name;
    }
}

// The run is 12 hours across the year's end, and at fraction 1 the result must carry the new
// year's date, not December 31 of the old year.
TEST(ShadowTimeTransitionTest, EndOfNewYearRunIsTheEndDate)
{
    const CLocalTime start = At(2025, 12, 31, 20);
    const CLocalTime end = At(2026, 1, 1, 8);
    const ShadowTimeDelta delta = ComputeShadowTimeDelta(start, end);
    EXPECT_EQ(InterpolateShadowTime(start, delta, 1.0), end);
}

// Days and seconds are scaled and cut separately. Half of 3 days is 1.5, cut to 1, and half of
// 7201 is 3600.5, cut to 3600. Scaling the joint sum of 266401 seconds would give 133200 instead
// of 90000.
TEST(ShadowTimeTransitionTest, PartWayTruncatesDaysAndSecondsTowardZero)
{
    const CLocalTime start = At(2025, 6, 10, 12);
    EXPECT_EQ(InterpolateShadowTime(start, {3, 7201}, 0.0), start);
    EXPECT_EQ(InterpolateShadowTime(start, {3, 7201}, 0.5).GetTime(),
              start.GetTime() + 86400 + 3600);
    // Rounding down would give -2 days and -3601 seconds here; cutting toward zero mirrors the
    // forward case.
    EXPECT_EQ(InterpolateShadowTime(start, {-3, -7201}, 0.5).GetTime(),
              start.GetTime() - 86400 - 3600);
    EXPECT_EQ(InterpolateShadowTime(start, {3, 7201}, 1.0).GetTime(),
              start.GetTime() + 3 * 86400 + 7201);
}

} // namespace
} // namespace scenestest
