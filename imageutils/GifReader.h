#pragma once

// The program's own GIF reader, behind every GIF the image code decodes (the image library's
// GIF decoder is its own code, not a maintained format library, and sizes its buffers by the
// header).
//
// Read: the first picture of a GIF87a or GIF89a file at its own sides, through its local
// colour table, else the global one, else a grey ramp; an index past the table shows black.
// The transparent index of a graphic control extension before the picture makes that index
// transparent. Interlaced pictures are put back in row order. The LZW data is decoded with
// every code checked; data that ends before the picture's last pixel, or codes that name no
// string, are refused.
//
// The sides are weighed against the LZW bytes before any buffer is made: a code of at least 3
// bits stands for a string of at most 4096 pixels, so data of n bytes can cover at most
// n x 8 / 3 x 4096 pixels.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// The sides of the first picture and the bits per pixel of the bitmap it decodes to (32 when
// it has a transparent index, else 24). False for a file cut before that picture.
bool ReadGifPicture(const uint8_t* bytes, size_t length, int& width, int& height,
                    unsigned& bitsPerPixel);

// The first picture as a library bitmap of 24 or 32 bits (rows bottom-up, blue, green, red,
// alpha), owned by the caller; null for a damaged file. The caller has already checked the
// declared size against its caps.
FIBITMAP* DecodeGifBitmap(const uint8_t* bytes, size_t length);

} // namespace orlend::imageutils
