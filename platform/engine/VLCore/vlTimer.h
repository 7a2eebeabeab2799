#pragma once

// vlTimer: a stopwatch on the monotonic clock.

#include "platform/engine/VLCore/vlObject.h"

#include <chrono>

namespace Vor::Core
{

class VL_CORE_API vlTimer : public vlObject
{
    VL_ENGINE_CLASS(vlTimer)

    // Starts (or restarts) from zero.
    void start();
    // Freezes the elapsed time; start continues from zero, resume from the frozen time.
    void stop();
    void resume();
    bool isRunning() const { return _running; }
    // Seconds since start, less the stopped periods (0 before the first start).
    double getElapsedSeconds() const;
    float getElapsedSecondsf() const { return static_cast<float>(getElapsedSeconds()); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _startTime{};
    double _accumulated = 0;
    bool _running = false;
};

} // namespace Vor::Core
