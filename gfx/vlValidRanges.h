#pragma once

// The range lists of double-buffered arrays: sorted, disjoint records that cover the elements
// and tell, per record, which of the two buffers holds its current data.

#include "gfx/vlPingPongArrays.h"

#include <functional>
#include <vector>

namespace Vor::Gfx
{

// Elements a range list can address (its starts and counts are 16-bit).
constexpr unsigned kMostRangeElements = 0xFFFF;

std::vector<vlValidRange> vlRangesOf(const vlValidRangeArray& array);
// Replaces the records (memory from the array's pool); false when memory runs out.
bool vlAssignRanges(vlValidRangeArray& array, const std::vector<vlValidRange>& ranges);
void vlFreeRanges(vlValidRangeArray& array);
// The position of the record holding element `e`, or -1.
int vlFindRange(const vlValidRangeArray& array, unsigned e);
// Marks [start, start + count) as held by the buffers of `mask` only, within `total` elements.
void vlAddValidRange(vlValidRangeArray& array, int start, int count, unsigned total, uint8_t mask);
// For every record meeting [first, first + count) whose mask lacks `mask`: `copy` (start,
// count) brings the data over, then the record takes the mask. Neighbours with equal masks
// merge.
void vlValidateRange(vlValidRangeArray& array, unsigned first, unsigned count, uint8_t mask,
                     const std::function<void(unsigned, unsigned)>& copy);
// Drops the records past `total` elements and cuts the last one there.
void vlTruncateRanges(vlValidRangeArray& array, unsigned total);

} // namespace Vor::Gfx
