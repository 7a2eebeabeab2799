#pragma once

// The TIFF reader behind every TIFF the image code decodes: libtiff called directly, reading
// from the bytes in memory, with its allocations capped and its errors refusing the picture.
// Before any pixel buffer is made the declared sides are weighed against the caps and against
// the strips' or tiles' bytes in the file, at the most one byte of the file's compression can
// unpack to: a file of a few hundred bytes never stands for a picture of hundreds of megabytes.
//
// Decoded as the image library decoded TIFF files for the program: pictures of contiguous
// unsigned samples, RGB of 8 or 16 bits (with alpha as a fourth sample), grey of 1 to 16 bits
// and palette pictures of 1 to 8 bits, from strips or tiles, read sample by sample (16-bit
// pictures as 16-bit images the image code scales to 8 bits); every other form (YCbCr, CMYK,
// separate planes, ...) through libtiff's RGBA reader, 24-bit, or 32 bits with extra samples.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// The sides of the file's first picture and its bits per pixel (bits per sample times the
// samples per pixel); false when the file is not a TIFF or its first directory is damaged.
bool ReadTiffHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                    unsigned& bitsPerPixel);

// The first picture as a library bitmap (rows bottom-up), owned by the caller; null for a
// damaged or oversized file.
FIBITMAP* DecodeTiffBitmap(const uint8_t* bytes, size_t length, bool native = false);

} // namespace orlend::imageutils
