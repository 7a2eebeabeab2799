#pragma once

// One run of the archive reader over untrusted bytes: objects of two small persistent classes
// and strings, read until the data fails. Used by the libFuzzer target and by the test that
// replays the kept corpus.

#include <cstddef>
#include <cstdint>

namespace kerneltest
{
// Reads the input; returns 0. Any failure other than a kernel exception escapes (and fails).
int RunArchiveFuzzInput(const uint8_t* data, size_t size);
// The number of fuzz objects alive; 0 after every run.
int LiveFuzzObjects();
} // namespace kerneltest
