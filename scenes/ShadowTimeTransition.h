#pragma once

// How a scene transition walks the sun time: the change of the date in whole days and the
// change of the clock time of day in seconds, run together over the transition.

#include "appearance/CLocalTime.h"

#include <cstdint>

namespace orlend::scenes
{

struct ShadowTimeDelta
{
    int32_t days = 0;
    int32_t seconds = 0;

    bool operator==(const ShadowTimeDelta& other) const = default;
};

// The year of the end is ignored: the end's month and day are taken in whichever of the
// start's year, the year before or the year after lies nearest to the start, so 31 December
// to 1 January is one day forward. A change of exactly one day across midnight becomes a run
// through the night (23:00 to 01:00 next day is +2 hours, not +1 day -22 hours).
ShadowTimeDelta ComputeShadowTimeDelta(const appearance::CLocalTime& start,
                                       const appearance::CLocalTime& end);

// start + trunc(t * days) days + trunc(t * seconds) seconds.
appearance::CLocalTime InterpolateShadowTime(const appearance::CLocalTime& start,
                                             const ShadowTimeDelta& delta, double t);

} // namespace orlend::scenes
