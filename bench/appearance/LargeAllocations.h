#pragma once

// The bytes of all large allocations (256 KiB and up) made through operator new since the
// process started: a benchmark divides their growth by the bytes it handled to see how many
// copies of them it made. Linking LargeAllocations.cpp replaces the global operator new.

#include <cstddef>
#include <cstdint>

inline constexpr size_t kLargeAllocation = 256 * 1024;

uint64_t LargeAllocationBytes();
