/*
 * Elapsed time is the sum of finished runs in _accumulated plus, while running, the time since
 * _startTime.
 */
#include "platform/engine/VLCore/vlTimer.h"

#include "platform/engine/VLCore/vlArkRegister.h"

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlTimer, vlObject, vlNoLibraryInit, nullptr, nullptr, nullptr)

void vlTimer::start()
{
    _accumulated = 0;
    _startTime = Clock::now();
    _running = true;
}

void vlTimer::stop()
{
    if (!_running)
        return;
    // Adds to earlier runs: 2 s before a stop and 3 s after a resume give 5.
    _accumulated += std::chrono::duration<double>(Clock::now() - _startTime).count();
    _running = false;
}

void vlTimer::resume()
{
    if (_running)
        return;
    _startTime = Clock::now();
    _running = true;
}

double vlTimer::getElapsedSeconds() const
{
    if (!_running)
        return _accumulated;
    return _accumulated + std::chrono::duration<double>(Clock::now() - _startTime).count();
}

} // namespace Vor::Core
