/*
 * Counts how often each value was added, in an ordered map with one entry per distinct value and a
 * running total that equals the sum of the entries.
 */
#pragma once

// vlTHistogram<T>: counts samples by value.

#include "platform/engine/VLUtils/VLUtilsExport.h"

#include <cstdint>
#include <map>

namespace Vor::Utils
{

template <class T>
class vlTHistogram
{
public:
    void addSample(T value)
    {
        ++_bins[value];
        ++_total;
    }
    // Looks up with find, so asking about a value never sampled gives 0 without adding a bin.
    uint64_t getCount(T value) const
    {
        auto it = _bins.find(value);
        return it != _bins.end() ? it->second : 0;
    }
    uint64_t getTotal() const { return _total; }
    uint32_t getBinCount() const { return static_cast<uint32_t>(_bins.size()); }
    const std::map<T, uint64_t>& getBins() const { return _bins; }
    void reset()
    {
        _bins.clear();
        _total = 0;
    }

private:
    std::map<T, uint64_t> _bins;
    uint64_t _total = 0;
};

class vlIntHistogram : public vlTHistogram<int>
{
};

} // namespace Vor::Utils
