/*
 * Keeps lists of element ranges, each tagged with a mask of the buffers that hold its current
 * data. An edit loads the records into a vector, splits, retags or cuts them there, and writes the
 * result back through vlAssignRanges, where the storage grows when needed. The search and the
 * truncation rely on records sorted by start and disjoint, so edits emit their pieces in ascending
 * order.
 */
#include "gfx/vlValidRanges.h"

#include "platform/engine/VLCore/vlMemory.h"

#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

namespace
{

unsigned endOf(const vlValidRange& r)
{
    // One past the last element, widened to unsigned so that a start and count near 65535 do not
    // wrap.
    return unsigned(r.start) + r.count;
}

vlValidRange record(unsigned start, unsigned count, uint8_t mask)
{
    vlValidRange r{};
    r.start = static_cast<uint16_t>(start);
    r.count = static_cast<uint16_t>(count);
    r.mask = mask;
    return r;
}

// Joins neighbours that touch and have the same mask.
std::vector<vlValidRange> merged(const std::vector<vlValidRange>& ranges)
{
    std::vector<vlValidRange> out;
    for (const vlValidRange& r : ranges)
    {
        // Splitting leaves zero-length pieces where edges coincide; they are dropped here.
        if (r.count == 0)
            continue;
        if (!out.empty() && out.back().mask == r.mask && endOf(out.back()) == r.start)
            out.back().count = static_cast<uint16_t>(out.back().count + r.count);
        else
            out.push_back(r);
    }
    return out;
}

} // namespace

std::vector<vlValidRange> vlRangesOf(const vlValidRangeArray& array)
{
    if (array.ranges == nullptr)
        return {};
    return std::vector<vlValidRange>(array.ranges, array.ranges + array.count);
}

bool vlAssignRanges(vlValidRangeArray& array, const std::vector<vlValidRange>& ranges)
{
    if (ranges.size() > array.capacity)
    {
        const size_t capacity = std::max<size_t>(ranges.size(), 2 * size_t(array.capacity));
        // Old records are not carried over, as the whole list is replaced. The old block is freed
        // only once the new one is obtained, so a failure leaves the array as it was. Capacity 4
        // with 5 records grows to 8.
        auto* grown = static_cast<vlValidRange*>(
            Core::vlMemory::vlMallocFromPool(capacity * sizeof(vlValidRange), array.pool));
        if (grown == nullptr)
            return false;
        Core::vlMemory::vlFree(array.ranges);
        array.ranges = grown;
        array.capacity = static_cast<uint32_t>(capacity);
    }
    if (!ranges.empty())
        std::memcpy(array.ranges, ranges.data(), ranges.size() * sizeof(vlValidRange));
    array.count = static_cast<uint32_t>(ranges.size());
    return true;
}

void vlFreeRanges(vlValidRangeArray& array)
{
    Core::vlMemory::vlFree(array.ranges);
    array.ranges = nullptr;
    array.count = 0;
    array.capacity = 0;
}

int vlFindRange(const vlValidRangeArray& array, unsigned e)
{
    // Binary search over the sorted records. With no records hi starts at -1 and the loop is not
    // entered.
    int lo = 0;
    int hi = static_cast<int>(array.count) - 1;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        const vlValidRange& r = array.ranges[mid];
        if (e < r.start)
            hi = mid - 1;
        else if (e >= endOf(r))
            lo = mid + 1;
        else
            return mid;
    }
    return -1;
}

void vlAddValidRange(vlValidRangeArray& array, int start, int count, unsigned total, uint8_t mask)
{
    if (start < 0)
    {
        // A start of -2 with a count of 5 becomes 3 elements from 0.
        count += start;
        start = 0;
    }
    const unsigned first = static_cast<unsigned>(start);
    if (count <= 0 || first >= total)
        return;
    const unsigned end = std::min<unsigned>(first + static_cast<unsigned>(count), total);
    std::vector<vlValidRange> pieces;
    unsigned covered = 0;
    for (const vlValidRange& r : vlRangesOf(array))
    {
        covered = std::max(covered, endOf(r));
        if (endOf(r) <= first || r.start >= end)
        {
            pieces.push_back(r);
            continue;
        }
        const unsigned from = std::max<unsigned>(r.start, first);
        const unsigned to = std::min(endOf(r), end);
        // Head, overwritten middle and tail: a record [0, 10) met by the new range [3, 5) gives
        // [0, 3), [3, 5) and [5, 10), and only the middle takes the new mask.
        pieces.push_back(record(r.start, from - r.start, r.mask));
        pieces.push_back(record(from, to - from, mask));
        pieces.push_back(record(to, endOf(r) - to, r.mask));
    }
    if (end > covered)
    {
        const unsigned from = std::max(first, covered);
        pieces.push_back(record(from, end - from, mask));
    }
    vlAssignRanges(array, merged(pieces));
}

void vlValidateRange(vlValidRangeArray& array, unsigned first, unsigned count, uint8_t mask,
                     const std::function<void(unsigned, unsigned)>& copy)
{
    if (count == 0)
        return;
    std::vector<vlValidRange> ranges = vlRangesOf(array);
    const unsigned last = first + count - 1;
    bool changed = false;
    for (vlValidRange& r : ranges)
    {
        if (endOf(r) <= first || r.start > last || (r.mask & mask) != 0)
            continue;
        // The whole record is copied even if the request meets only part of it, because the mask
        // speaks for all its elements: asking for element 4 of [0, 10) copies all ten.
        copy(r.start, r.count);
        r.mask = static_cast<uint8_t>(r.mask | mask);
        changed = true;
    }
    if (changed)
        vlAssignRanges(array, merged(ranges));
}

void vlTruncateRanges(vlValidRangeArray& array, unsigned total)
{
    std::vector<vlValidRange> kept;
    for (vlValidRange r : vlRangesOf(array))
    {
        // In sorted order, nothing after the first record at or past total can be kept.
        if (r.start >= total)
            break;
        if (endOf(r) > total)
            r.count = static_cast<uint16_t>(total - r.start);
        kept.push_back(r);
    }
    vlAssignRanges(array, kept);
}

} // namespace Vor::Gfx
