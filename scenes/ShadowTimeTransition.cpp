#include "scenes/ShadowTimeTransition.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace orlend::scenes
{

using appearance::CLocalTime;

namespace
{

constexpr int64_t kSecondsPerDay = 86400;

// Noon of a calendar day, or nothing when the day is outside the clock's range.
std::optional<int64_t> NoonOf(int year, int month, int day)
{
    CLocalTime noon;
    noon.Set(year, month, day, 12, 0, 0);
    if (noon.GetTime() == -1)
        return std::nullopt;
    return noon.GetTime();
}

// Whole days from the start's date to the nearest day with the end's month and day.
int32_t NearestDayChange(const CLocalTime& start, const CLocalTime& end)
{
    const std::optional<int64_t> startNoon =
        NoonOf(start.GetYear(), start.GetMonth(), start.GetDay());
    if (!startNoon)
        return 0;
    std::optional<int64_t> best;
    // The start's own year first, so that it wins a tie.
    for (int yearShift : {0, 1, -1})
    {
        const std::optional<int64_t> noon =
            NoonOf(start.GetYear() + yearShift, end.GetMonth(), end.GetDay());
        if (!noon)
            continue;
        const int64_t days = (*noon - *startNoon) / kSecondsPerDay;
        if (!best || std::llabs(days) < std::llabs(*best))
            best = days;
    }
    return static_cast<int32_t>(best.value_or(0));
}

} // namespace

ShadowTimeDelta ComputeShadowTimeDelta(const CLocalTime& start, const CLocalTime& end)
{
    ShadowTimeDelta delta;
    CLocalTime startDateAtEndClock;
    startDateAtEndClock.Set(start.GetYear(), start.GetMonth(), start.GetDay(), end.GetHour(),
                            end.GetMinute(), end.GetSecond());
    if (startDateAtEndClock.GetTime() != -1)
        delta.seconds = static_cast<int32_t>(startDateAtEndClock.GetTime() - start.GetTime());
    delta.days = NearestDayChange(start, end);

    if (delta.days == 1 && delta.seconds < 0)
    {
        delta.days = 0;
        delta.seconds += kSecondsPerDay;
    }
    else if (delta.days == -1 && delta.seconds > 0)
    {
        delta.days = 0;
        delta.seconds -= kSecondsPerDay;
    }
    return delta;
}

CLocalTime InterpolateShadowTime(const CLocalTime& start, const ShadowTimeDelta& delta, double t)
{
    const auto days = static_cast<int64_t>(std::trunc(t * delta.days));
    const auto seconds = static_cast<int64_t>(std::trunc(t * delta.seconds));
    return CLocalTime(start.GetTime() + days * kSecondsPerDay + seconds);
}

} // namespace orlend::scenes
