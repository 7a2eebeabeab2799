#pragma once

// The time base of animations: seconds since the clock's construction or last restart. It
// reads a monotonic counter when one is available and the wall clock (seconds since the
// epoch with a millisecond fraction) otherwise. Both start values are kept twice, as the
// record always had them.
//
// The time source is process-wide and replaceable, so that tests can drive both paths.

#include <cstdint>

namespace orlend::scenes
{

struct AnimationClock
{
    // Where the clock reads "now". counterFrequency answers false when there is no counter.
    struct TimeSource
    {
        bool (*counterFrequency)(int64_t& countsPerSecond);
        int64_t (*counterNow)();
        double (*wallSeconds)();
    };
    // The steady clock of the standard library as counter, the system clock as wall time.
    static const TimeSource& DefaultTimeSource();
    // Replaces the source (null restores the default); returns the previous one.
    static const TimeSource* SetTimeSource(const TimeSource* source);

    AnimationClock();
    // Records "now" by the available means.
    void Restart();
    // Seconds since the last restart.
    double Elapsed() const;

    int32_t usesCounter = 0;
    int64_t frequency = 0;
    int64_t startCount = 0;
    int64_t startCountCopy = 0;
    double startSeconds = 0.0;
    double startSecondsCopy = 0.0;
};

} // namespace orlend::scenes
