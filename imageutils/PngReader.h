#pragma once

// The PNG reader behind every PNG the image code decodes: libpng called directly, with its
// limits set, and its errors (a damaged chunk, a cut file) refusing the picture. Before any
// pixel buffer is made the sides are weighed against the caps and against the compressed
// image data: deflate makes at most 1032 bytes of one, so a few hundred bytes never stand for
// a picture of hundreds of megabytes.
//
// Decoded as the image library decoded PNG files for the program, gamma ignored: 16-bit grey
// pictures become 16-bit grey images (scaled to 8 bits by the image code), every other form
// 24-bit colour, or 32 bits where the picture has alpha or a transparency chunk.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// The sides the header declares and the bits per pixel of the picture (64 for 16-bit pictures
// with four channels, 48 for 16-bit colour, 32 else); false when the file is not a PNG or its
// header is damaged.
bool ReadPngHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel);

// The picture as a library bitmap (rows bottom-up), owned by the caller; null for a damaged or
// oversized file. With native, grey and palette pictures of up to 8 bits are given as 8-bit
// palette bitmaps (grey ones with the library's grey palette), as the engine's textures keep
// them.
FIBITMAP* DecodePngBitmap(const uint8_t* bytes, size_t length, bool native = false);

} // namespace orlend::imageutils
