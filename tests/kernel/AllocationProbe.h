#pragma once

// The test executable replaces the global operator new to remember the largest single
// allocation, so tests can show that a length read from a file is checked before memory is
// taken for it.

#include <cstddef>

namespace kerneltest
{
void ResetLargestAllocation();
size_t LargestAllocation();
} // namespace kerneltest
