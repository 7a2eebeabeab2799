#pragma once

// The program's own BMP reader, behind every BMP the image code decodes: the image library's
// BMP decoder refuses the run-length and version 4 and 5 forms that common tools write, and
// trusts the sides a header declares.
//
// Read: the core (12-byte), OS/2 (16- to 64-byte) and information headers of 40 bytes and
// versions 2 to 5 (52, 56, 108, 124 bytes); 1-, 4- and 8-bit palette pictures, raw or
// run-length encoded (RLE8, RLE4), 16- and 32-bit pictures with the default masks or bit
// fields (three or four masks, after the header or inside it), 24-bit pictures; rows bottom
// first, or top first for a negative height. A run-length picture may end rows and itself
// early and skip pixels; what it leaves out shows the palette's first colour. A palette
// index past the palette shows black.
//
// The sides are weighed against the bytes before any buffer is made: raw rows must all be in
// the file; run-length data must be able to cover the picture with runs, the densest of which
// stands for 255 pixels in 2 bytes. Every read is bounded by the bytes given.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// The sides a BMP header declares and the bits per pixel of the bitmap it decodes to (32 for
// 32-bit pictures whose fourth bytes or alpha mask carry alpha, else 24). False when the
// header is cut or declares a form this reader does not decode.
bool ReadBmpHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel);

// The whole picture as a library bitmap of 24 or 32 bits (rows bottom-up, blue, green, red,
// alpha), owned by the caller; null for a damaged file. The caller has already checked the
// declared size against its caps.
FIBITMAP* DecodeBmpBitmap(const uint8_t* bytes, size_t length);

} // namespace orlend::imageutils
