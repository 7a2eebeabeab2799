/*
 * A scope object reads the steady clock when built and, when destroyed, records the elapsed
 * nanoseconds in its signal.
 */
#include "platform/engine/VLCore/vlScopeSignal.h"

namespace Vor::Core
{

void vlScopeSignal::record(uint64_t nanoseconds)
{
    // Two separate atomic updates, so a concurrent reader can see the new count with the old time.
    ++_count;
    _nanoseconds += nanoseconds;
}

void vlScopeSignal::reset()
{
    _count = 0;
    _nanoseconds = 0;
}

vlScopeSignalScope::vlScopeSignalScope(vlScopeSignal& signal)
    : _signal(signal), _start(std::chrono::steady_clock::now())
{
}

vlScopeSignalScope::~vlScopeSignalScope()
{
    const auto elapsed = std::chrono::steady_clock::now() - _start;
    _signal.record(static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
}

} // namespace Vor::Core
