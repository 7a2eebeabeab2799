/*
 * Measures animation time as the difference between a recorded start and a later reading of a
 * process-wide time source. Construction and restart record the start and choose between counter
 * and wall clock; reading the elapsed time keeps to that choice. The source can be swapped at run
 * time, so a running clock needs a restart afterwards, or its difference mixes readings of two
 * sources.
 */
#include "scenes/AnimationClock.h"

#include <atomic>
#include <chrono>

namespace orlend::scenes
{

namespace
{

bool SteadyFrequency(int64_t& countsPerSecond)
{
    using Period = std::chrono::steady_clock::period;
    // A tick period of 1/1000000000 second gives 1000000000 counts per second.
    countsPerSecond = Period::den / Period::num;
    return countsPerSecond > 0;
}

int64_t SteadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// Whole milliseconds, as the wall-clock path has always had them.
double WallSeconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<double>(milliseconds / 1000) +
           static_cast<double>(milliseconds % 1000) / 1000.0;
}

const AnimationClock::TimeSource kDefaultSource{&SteadyFrequency, &SteadyNow, &WallSeconds};
std::atomic<const AnimationClock::TimeSource*> g_source{&kDefaultSource};

} // namespace

const AnimationClock::TimeSource& AnimationClock::DefaultTimeSource()
{
    return kDefaultSource;
}

const AnimationClock::TimeSource* AnimationClock::SetTimeSource(const TimeSource* source)
{
    // The address is stored, not the record, so a replacement must outlive its use by the clocks.
    return g_source.exchange(source != nullptr ? source : &kDefaultSource);
}

AnimationClock::AnimationClock()
{
    const TimeSource& source = *g_source.load();
    startSeconds = source.wallSeconds();
    startSecondsCopy = startSeconds;
    Restart();
}

void AnimationClock::Restart()
{
    const TimeSource& source = *g_source.load();
    // A reported frequency of zero or less also selects the wall clock, which keeps zero out of
    // the division in Elapsed.
    usesCounter = source.counterFrequency(frequency) && frequency > 0 ? 1 : 0;
    if (usesCounter != 0)
    {
        startCount = source.counterNow();
        startCountCopy = startCount;
    }
    else
    {
        startSeconds = source.wallSeconds();
        startSecondsCopy = startSeconds;
    }
}

double AnimationClock::Elapsed() const
{
    const TimeSource& source = *g_source.load();
    if (usesCounter != 0)
    {
        return static_cast<double>(source.counterNow() - startCount) /
               static_cast<double>(frequency);
    }
    return source.wallSeconds() - startSeconds;
}

} // namespace orlend::scenes
