// libpng reports errors through its error function, which must not return: it longjmps back to
// the decoding function, which holds no object with a destructor while libpng runs.

#include "imageutils/PngReader.h"

#include "imageutils/ImageLibrary.h"
#include "imageutils/detail/DecodeBuffer.h"
#include "imageutils/detail/PictureDecode.h"

#include <FreeImage.h>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <png.h>

namespace orlend::imageutils
{

namespace
{

using detail::DeclaredPicture;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The most bytes one byte of deflate data unpacks to.
constexpr uint64_t kDeflateRatio = 1032;
// libpng's own limit of either side (its default), kept whatever its build says.
constexpr uint32_t kMaxSide = 1000000;
// Ancillary chunks (text, profiles) libpng keeps or unpacks are small.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// PNG numbers have their highest byte first: 0, 0, 1, 0 reads as 256. The casts come before the
// shifts because a byte widened to int could overflow when moved up by 24.
uint32_t Big32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

struct Header
{
    DeclaredPicture picture;
    int bitDepth = 0;
    int colourType = 0;
    int channels = 0;
    // Size of the unpacked image data: packed rows, with one filter byte in front of each.
    uint64_t rawBytes = 0;
    uint64_t dataBytes = 0;
};

// Also guards the kChannels lookup in ParseHeader: a colour type above 6 is refused here and
// cannot index past the table.
bool DepthAllowed(int colourType, int depth)
{
    switch (colourType)
    {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// The header chunk and the sum of the image data chunks' lengths (within the file).
bool ParseHeader(const uint8_t* bytes, size_t length, Header& header)
{
    // 33 bytes are the signature (8) and a whole header chunk: length (4), name (4), data (13) and
    // checksum (4). The fixed offsets up to 28 rely on it.
    if (bytes == nullptr || length < 33 || std::memcmp(bytes, kSignature, 8) != 0 ||
        Big32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
    {
        return false;
    }
    const uint32_t width = Big32(bytes + 16);
    const uint32_t height = Big32(bytes + 20);
    header.bitDepth = bytes[24];
    header.colourType = bytes[25];
    // Sides up to 0x7FFFFFFF fit the int fields below. The last three bytes are the compression
    // and filter methods, where PNG defines 0, and interlacing, which is 0 or 1.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
        !DepthAllowed(header.colourType, header.bitDepth) || bytes[26] != 0 || bytes[27] != 0 ||
        bytes[28] > 1)
    {
        return false;
    }
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    header.channels = kChannels[header.colourType];
    header.picture.width = static_cast<int>(width);
    header.picture.height = static_cast<int>(height);
    if (header.bitDepth == 16)
    {
        header.picture.bitsPerPixel = header.channels == 1 ? 16 : header.channels == 3 ? 48 : 64;
    }
    else
    {
        // The largest form the decoder gives such a picture, four channels of 8 bits;
        // DecodePngBitmap uses it for the size check.
        header.picture.bitsPerPixel = 32;
    }
    const uint64_t rowBits = uint64_t(width) * header.channels * header.bitDepth;
    // A 1-bit grey row 10 pixels wide has 10 bits, so 2 bytes, plus the filter byte: 3 bytes a
    // row.
    header.rawBytes = ((rowBits + 7) / 8 + 1) * height;
    for (size_t at = 8; at + 12 <= length;)
    {
        const uint64_t chunk = Big32(bytes + at);
        // The loop condition keeps this subtraction from wrapping; 12 stands for a chunk's length,
        // name and checksum. A chunk that runs past the end of the file is not counted.
        if (chunk > length - at - 12)
        {
            break;
        }
        if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0)
        {
            header.dataBytes += chunk;
        }
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
        {
            break;
        }
        at += static_cast<size_t>(chunk) + 12;
    }
    return true;
}

struct Source
{
    const uint8_t* bytes;
    size_t length;
    size_t position;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // The position never passes the length, so the difference cannot wrap. png_error does not
    // return, so the copy below runs with enough bytes left.
    if (count > source->length - source->position)
    {
        png_error(png, "cut");
    }
    std::memcpy(out, source->bytes + source->position, count);
    source->position += count;
}

[[noreturn]] void ErrorExit(png_structp png, png_const_charp)
{
    // Lands in the setjmp branch of DecodePngBitmap, which frees what was made so far; the message
    // is dropped.
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

} // namespace

// Works from ParseHeader without starting libpng, so damaged pixel data comes to light later, in
// DecodePngBitmap.
bool ReadPngHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                   unsigned& bitsPerPixel)
{
    Header header;
    return detail::GiveDeclared(ParseHeader(bytes, length, header), header.picture, width, height,
                                bitsPerPixel);
}

// Gives one of three forms: 16-bit grey, one byte a pixel when native is set and the file has a
// palette or plain grey of up to 8 bits, or else 24- or 32-bit colour. The declared size is
// checked before libpng is started.
FIBITMAP* DecodePngBitmap(const uint8_t* bytes, size_t length, bool native)
{
    Header header;
    if (!ParseHeader(bytes, length, header) ||
        !detail::PackedBytesCanHold(header.dataBytes, kDeflateRatio, header.rawBytes) ||
        !DecodeSizeAcceptable(header.picture.width, header.picture.height,
                              header.picture.bitsPerPixel))
    {
        return nullptr;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, IgnoreWarning);
    if (png == nullptr)
    {
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    // Set after setjmp and read after a longjmp; without volatile on the variables themselves
    // their values would then be indeterminate.
    FIBITMAP* volatile bitmap = nullptr;
    png_bytep* volatile rows = nullptr;
    uint8_t* volatile guarded = nullptr;
    volatile size_t guardedBytes = 0;
    Source source{bytes, length, 0};
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        detail::FreeDecodeBuffer(guarded, guardedBytes);
        std::free(rows);
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        return detail::RefusePicture(bitmap);
    }
    // Checked after setjmp, since png_error needs a place to jump back to.
    if (info == nullptr)
    {
        png_error(png, "no memory");
    }
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_cache_max(png, 1000);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_read_fn(png, &source, ReadBytes);
    png_read_info(png, info);
    // Grey with a transparent level needs an alpha channel, so it takes the colour path.
    const bool grey16 =
        header.colourType == 0 && header.bitDepth == 16 && !png_get_valid(png, info, PNG_INFO_tRNS);
    const bool palette = header.colourType == 3;
    const bool eightBit =
        native && header.bitDepth <= 8 &&
        (palette || (header.colourType == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)));
    if (grey16)
    {
        // Kept at 16 bits, the image code scales the samples to 8 as for every 16-bit image.
        png_set_swap(png);
    }
    else if (eightBit)
    {
        // One byte a pixel: palette indices, or grey levels spread over 0 to 255.
        if (palette)
        {
            // Unpacks small samples without scaling them, since palette indices must keep their
            // values.
            png_set_packing(png);
        }
        else
        {
            png_set_expand_gray_1_2_4_to_8(png);
        }
    }
    else
    {
        // Palettes, small greys and transparency become 8-bit channels, 16-bit samples lose their
        // low byte, grey is repeated as colour, and the order becomes blue first. That leaves 3 or
        // 4 channels, as checked below.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
    }
    png_set_interlace_handling(png);
    // Has to follow the settings above, so that the channel count and row size describe the
    // converted rows.
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (((grey16 || eightBit) && channels != 1) ||
        (!grey16 && !eightBit && channels != 3 && channels != 4))
    {
        png_error(png, "unexpected channels");
    }
    bitmap = grey16 ? detail::AllocatePicture(header.picture.width, header.picture.height, 16,
                                              detail::PictureKind::kGrey16)
                    : detail::AllocatePicture(header.picture.width, header.picture.height,
                                              eightBit ? 8u : static_cast<unsigned>(channels) * 8);
    // A full converted row goes into each bitmap line, so a line must be at least that long.
    if (bitmap == nullptr ||
        png_get_rowbytes(png, info) > static_cast<size_t>(FreeImage_GetPitch(bitmap)))
    {
        png_error(png, "no bitmap");
    }
    if (eightBit && palette)
    {
        png_colorp colours = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &colours, &count) != 0 && colours != nullptr)
        {
            // Entries past the file's palette stay black.
            RGBQUAD* entries = FreeImage_GetPalette(bitmap);
            std::memset(entries, 0, sizeof(RGBQUAD) * 256);
            for (int i = 0; i < count && i < 256; ++i)
            {
                entries[i].rgbRed = colours[i].red;
                entries[i].rgbGreen = colours[i].green;
                entries[i].rgbBlue = colours[i].blue;
            }
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0 && alphas != nullptr &&
            alphaCount > 0)
        {
            FreeImage_SetTransparencyTable(bitmap, alphas, std::min(alphaCount, 256));
        }
    }
    // Plain malloc, because a longjmp would skip a vector's destructor; the setjmp branch frees
    // it.
    rows = static_cast<png_bytep*>(
        std::malloc(sizeof(png_bytep) * static_cast<size_t>(header.picture.height)));
    if (rows == nullptr)
    {
        png_error(png, "no memory");
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
#if defined(TARVIO_GUARDED_DECODE_BUFFERS)
    // libpng writes into a buffer whose end is guarded; its rows are copied afterwards.
    guardedBytes = rowBytes * static_cast<size_t>(header.picture.height);
    guarded = detail::AllocateDecodeBuffer(guardedBytes);
    if (guarded == nullptr)
    {
        png_error(png, "no memory");
    }
    for (int y = 0; y < header.picture.height; ++y)
    {
        // The buffer runs top first; the copy after decoding turns the rows over.
        rows[y] = guarded + static_cast<size_t>(y) * rowBytes;
    }
#else
    // The library's rows run bottom first.
    for (int y = 0; y < header.picture.height; ++y)
    {
        rows[y] = FreeImage_GetScanLine(bitmap, header.picture.height - 1 - y);
    }
#endif
    // What follows the pixels (text, the end chunk) is not needed.
    png_read_image(png, rows);
    // Null unless the guarded build made the buffer.
    if (guarded != nullptr)
    {
        for (int y = 0; y < header.picture.height; ++y)
        {
            std::memcpy(FreeImage_GetScanLine(bitmap, header.picture.height - 1 - y), rows[y],
                        rowBytes);
        }
        detail::FreeDecodeBuffer(guarded, guardedBytes);
    }
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return bitmap;
}

} // namespace orlend::imageutils
