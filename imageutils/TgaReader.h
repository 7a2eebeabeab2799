#pragma once

// The program's own TGA reader. The image library's TGA decoder writes past its pixel buffer
// when run-length packets run beyond the picture's last pixel, so no TGA file is ever handed
// to it: the header and the pixels of every TGA are read here.
//
// Read: image types 1, 2 and 3 and their run-length forms 9, 10 and 11; colour-mapped
// pictures of 8- or 16-bit indices into a map of 15-, 16-, 24- or 32-bit entries, true colour
// of 15, 16, 24 or 32 bits, greyscale of 8 bits. Run-length packets may cross rows; a packet
// that runs past the last pixel ends the picture there. Every read is bounded by the bytes
// given; a file that ends before its last pixel is refused.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// The sides a TGA header declares and the bits per pixel of the bitmap it decodes to (32 for
// pictures with alpha: 32-bit pixels or 32-bit map entries; else 24). False when the header is
// cut or declares no type this reader decodes.
bool ReadTgaHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel);

// The whole picture as a library bitmap of 24 or 32 bits (rows bottom-up, blue, green, red,
// alpha), owned by the caller; null for a damaged file. The caller has already checked the
// declared size against its caps.
FIBITMAP* DecodeTgaBitmap(const uint8_t* bytes, size_t length);

} // namespace orlend::imageutils
