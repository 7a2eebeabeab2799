#pragma once

// The program's own PSD and PSB reader. The image library's PSD decoder writes past its pixel
// buffer on damaged run-length data and allocates whatever size a header declares, so no PSD
// is ever handed to it: the header and the merged picture of every PSD are read here.
//
// Read: the merged image of version 1 (PSD) and version 2 (PSB) files, raw or run-length
// (PackBits) channels; bitmap pictures of 1 bit, and greyscale, duotone (its grey plate),
// indexed, RGB and CMYK pictures of 8 or 16 bits a channel (16-bit values keep their high
// byte). A channel after the colour channels is the picture's alpha. CMYK is shown as RGB
// through the ink amounts: red = (255 - cyan) x (255 - black) / 255 (rounded down), the same
// for green and blue. Refused: Lab, multichannel, 32-bit and zip-compressed pictures.
//
// The sides and channels a header declares are weighed against the bytes that follow before
// any buffer is made, every read is bounded by the bytes given, and a run-length row that
// decodes to more or fewer bytes than its row holds is refused.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils
{

// The sides a PSD or PSB header declares and the bits per pixel of the bitmap it decodes to
// (32 with alpha, else 24). False when the header is cut or declares a form this reader does
// not decode.
bool ReadPsdHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel);

// The merged picture as a library bitmap of 24 or 32 bits (rows bottom-up, blue, green, red,
// alpha), owned by the caller; null for a damaged file or one whose declared sides its bytes
// cannot hold. The caller has already checked the declared size against its caps.
FIBITMAP* DecodePsdBitmap(const uint8_t* bytes, size_t length);

} // namespace orlend::imageutils
