#pragma once

// Named profiling scopes: a vlScopeSignal (usually a static) names a piece of code; each
// vlScopeSignalScope on it counts one entry and adds the time spent inside. Nothing in the
// engine depends on the figures.

#include "platform/engine/VLCore/VLCoreExport.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Vor::Core
{

class VL_CORE_API vlScopeSignal
{
public:
    explicit vlScopeSignal(const char* name) : _name(name) {}
    const char* getName() const { return _name; }
    uint64_t getCount() const { return _count.load(); }
    double getTotalSeconds() const { return static_cast<double>(_nanoseconds.load()) * 1e-9; }
    void record(uint64_t nanoseconds);
    void reset();

private:
    const char* _name;
    std::atomic<uint64_t> _count{0};
    std::atomic<uint64_t> _nanoseconds{0};
};

class VL_CORE_API vlScopeSignalScope
{
public:
    explicit vlScopeSignalScope(vlScopeSignal& signal);
    ~vlScopeSignalScope();
    vlScopeSignalScope(const vlScopeSignalScope&) = delete;
    vlScopeSignalScope& operator=(const vlScopeSignalScope&) = delete;

private:
    vlScopeSignal& _signal;
    std::chrono::steady_clock::time_point _start;
};

} // namespace Vor::Core
