#pragma once

// The pixel count a TGA header declares, checked against the bytes that follow it before any
// pixel buffer is made: a header of a few bytes can declare a picture of hundreds of
// megabytes, and the decoders allocate it whole before they find the data missing.

#include <cstddef>
#include <cstdint>

namespace orlend::imageutils
{

// Whether `available` bytes can hold width x height pixels of `pixelBytes` each: stored raw,
// every pixel takes its bytes; run-length encoded, at its densest a packet of one header
// byte and one pixel stands for 128 pixels.
bool TgaPixelsFit(int64_t width, int64_t height, int pixelBytes, bool runLength, size_t available);

// The same check on a whole TGA file: its header, identification field and colour map, then
// the pixels they declare. False for a file too short for its header or fields; true for
// image types that hold no pixel data the check can weigh (the decoder refuses those).
bool TgaFileCanHoldItsPixels(const uint8_t* bytes, size_t length);

} // namespace orlend::imageutils
