#pragma once

// A test executable that links the allocation counter has its global operator new replaced
// by one that counts every allocation, so a test can show that a path takes no memory from
// the heap.

namespace tarvio::testing
{
// The allocations made through operator new since the process started.
long AllocationCount();
} // namespace tarvio::testing
