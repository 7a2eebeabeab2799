#pragma once

// The program's stopwatch: seconds since it was started, from the monotonic counter when the
// machine has one and from the millisecond wall clock otherwise. It runs on the animation
// clock, so the process-wide time source of that clock (AnimationClock::SetTimeSource)
// drives it in tests. Frame timing, tools, animations and the shadow trace scopes use it.

#include "scenes/AnimationClock.h"

namespace orlend::shadows
{

class Stopwatch
{
public:
    // Started.
    Stopwatch() = default;

    void Restart() { m_clock.Restart(); }
    // Seconds since the start (or the last restart).
    double GetElapsedSeconds() const { return m_clock.Elapsed(); }
    bool IsHighResolution() const { return m_clock.usesCounter != 0; }

private:
    scenes::AnimationClock m_clock;
};

} // namespace orlend::shadows
