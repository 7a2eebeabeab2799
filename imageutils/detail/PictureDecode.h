#pragma once

// The steps every picture reader of the image code shares: the sides a header declares are
// weighed against the caps of ImageLibrary.h and against what the file's bytes can hold before
// anything of that size is made, and a reader that fails part way releases what it made.

#include <cstddef>
#include <cstdint>

struct FIBITMAP;

namespace orlend::imageutils::detail
{

// The sides and bits per pixel a picture's header declares; what Read<Format>Header gives.
struct DeclaredPicture
{
    int width = 0;
    int height = 0;
    unsigned bitsPerPixel = 0;
};

// Hands the declared picture out; false when the header could not be read.
inline bool GiveDeclared(bool read, const DeclaredPicture& declared, int& width, int& height,
                         unsigned& bitsPerPixel)
{
    if (!read)
    {
        return false;
    }
    width = declared.width;
    height = declared.height;
    bitsPerPixel = declared.bitsPerPixel;
    return true;
}

// The shape of the readers' Read<Format>Header: the header parsed, its sides handed out with
// the bits per pixel of the bitmap it decodes to, 32 with alpha, else 24.
template <class Header, bool (*Parse)(const uint8_t*, size_t, Header&),
          bool (Header::*Alpha)() const>
bool ReadStandardHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                        unsigned& bitsPerPixel)
{
    Header header;
    if (!Parse(bytes, length, header))
    {
        return false;
    }
    return GiveDeclared(true, {header.width, header.height, (header.*Alpha)() ? 32u : 24u}, width,
                        height, bitsPerPixel);
}

// Whether packed data of packedBytes can unpack to unpackedBytes when no byte of it stands for
// more than maxRatio bytes unpacked.
inline bool PackedBytesCanHold(uint64_t packedBytes, uint64_t maxRatio, uint64_t unpackedBytes)
{
    return packedBytes > 0 && unpackedBytes / maxRatio <= packedBytes;
}

// The kinds of library bitmap a reader makes: standard ones (8 to 32 bits a pixel), and
// images of 16-bit grey, RGB and RGBA samples.
enum class PictureKind
{
    kStandard,
    kGrey16,
    kRgb16,
    kRgba16,
};

// A new library bitmap of the sides and bits per pixel, or null when the sides are outside the
// caps or it could not be made.
FIBITMAP* AllocatePicture(int width, int height, unsigned bitsPerPixel,
                          PictureKind kind = PictureKind::kStandard);

// Releases a picture its reader gave up on; null, for the reader to return.
FIBITMAP* RefusePicture(FIBITMAP* bitmap);

} // namespace orlend::imageutils::detail
