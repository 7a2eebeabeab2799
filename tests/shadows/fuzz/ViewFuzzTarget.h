#pragma once

// One model file from untrusted bytes, read as the program reads a file it opens and, when it
// loads, drawn off screen (no display) through the view's image export at a small size: once
// with the file's camera, once zoomed to its extents; then its statistics are counted. Used by
// the libFuzzer target and by the test that replays the kept corpus.

#include <cstddef>
#include <cstdint>

namespace viewfuzz
{

// Reads and draws the input; returns 0. A broken guard aborts.
int RunViewFuzzInput(const uint8_t* data, size_t size);

} // namespace viewfuzz
