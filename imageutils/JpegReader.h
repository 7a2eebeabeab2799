#pragma once

// The JPEG reader behind every JPEG the image code decodes whole: libjpeg called directly, its
// fatal errors and a file that ends before its last pixel refusing the picture. The declared
// sides are weighed against the pixel cap and against the file's bytes before any pixel buffer
// is made, and a progressive file may run through at most a bounded number of scans.
//
// Decoded as the image library decoded JPEG files for the program: the fast integer DCT and
// plain upsampling, grey
// and colour pictures as 24-bit colour, CMYK and YCCK pictures as 24-bit colour of each ink
// times the key (the inverted inks Adobe's tools write), no Exif rotation.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// The sides the header declares (bits per pixel 24); false when the file is not a JPEG or its
// header is damaged.
bool ReadJpegHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                    unsigned& bitsPerPixel);

// The picture as a 24-bit library bitmap (rows bottom-up, blue, green, red), owned by the
// caller; null for a damaged or oversized file.
FIBITMAP* DecodeJpegBitmap(const uint8_t* bytes, size_t length, bool native = false);

} // namespace orlend::imageutils
