/*
 * Decodes TIFF pictures from memory through libtiff into library bitmaps. Open wraps the caller's
 * bytes in a Source that the callbacks work on, ReadLayout collects the tags that later choices
 * depend on, and size and data checks run before any picture buffer is allocated. Common unsigned
 * grey, palette and RGB forms are then read as raw samples and converted here; other forms go
 * through libtiff's RGBA conversion. The Source must outlive the open TIFF, which keeps a pointer
 * to it. Rows arrive top first on the sample path, where they are flipped, but bottom first on the
 * RGBA path.
 */
#include "imageutils/TiffReader.h"

#include "imageutils/ImageLibrary.h"
#include "imageutils/detail/DecodeBuffer.h"
#include "imageutils/detail/PictureDecode.h"

#include <FreeImage.h>
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace orlend::imageutils
{

namespace
{

// Largest single block libtiff may allocate while reading (strip and tile buffers, tag arrays).
constexpr tmsize_t kMaxLibraryBlock = tmsize_t(256) << 20;

// A read cursor over bytes the caller owns. libtiff gets its address as the callbacks' handle, so
// it must stay in place while the file is open.
struct Source
{
    const uint8_t* bytes;
    uint64_t length;
    uint64_t position;
};

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t size)
{
    auto* source = static_cast<Source*>(handle);
    // A seek may leave position past the end; a read there gives 0 bytes, and one that crosses the
    // end gives only what is left.
    if (size <= 0 || source->position >= source->length)
    {
        return 0;
    }
    const uint64_t count =
        std::min<uint64_t>(static_cast<uint64_t>(size), source->length - source->position);
    std::memcpy(out, source->bytes + source->position, static_cast<size_t>(count));
    source->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<Source*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
    {
        base = source->position;
    }
    else if (whence == SEEK_END)
    {
        base = source->length;
    }
    // A sum that would wrap around 64 bits is refused and position stays unchanged. A position
    // past the end is allowed, and ReadProc deals with it. A whence other than the two above
    // counts from the start.
    if (offset > UINT64_MAX - base)
    {
        return static_cast<toff_t>(-1);
    }
    source->position = base + offset;
    return source->position;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<Source*>(handle)->length;
}

// The bytes are already in memory: libtiff reads them in place.
int MapProc(thandle_t handle, void** base, toff_t* size)
{
    auto* source = static_cast<Source*>(handle);
    *base = const_cast<uint8_t*>(source->bytes);
    *size = source->length;
    // The 1 reports success; with 0 libtiff would fall back on ReadProc and SeekProc.
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff's messages are dropped: a failed read refuses the picture.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    // A return of 1 marks the message as handled, so libtiff does not pass it on to its global
    // handlers.
    return 1;
}

struct TiffCloser
{
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

TiffFile Open(Source& source)
{
    const uint8_t* b = source.bytes;
    if (b == nullptr || source.length < 8 ||
        !((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')))
    {
        return nullptr;
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
    {
        return nullptr;
    }
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryBlock);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("texture", "r", &source, ReadProc, WriteProc, SeekProc,
                                   CloseProc, SizeProc, MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return TiffFile(tiff);
}

// The tag values by which the decoder chooses its path. libtiff writes them through untyped
// variadic arguments, so each uint16_t must keep exactly that width or its neighbours would be
// overwritten.
struct Layout
{
    detail::DeclaredPicture picture;
    uint16_t bitsPerSample = 1;
    uint16_t samples = 1;
    uint16_t photometric = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t extraSamples = 0;
};

bool ReadLayout(TIFF* tiff, Layout& layout)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // Picture sides are stored as int, so values above 0x7FFFFFFF are refused here and the casts
    // below cannot turn negative.
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0 ||
        width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
    {
        return false;
    }
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
    uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &layout.extraSamples, &extraKinds);
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric) != 1)
    {
        // A file without the photometric tag is taken as RGB from three samples up, else as grey
        // with 0 as black.
        layout.photometric = layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    }
    if (layout.bitsPerSample == 0 || layout.samples == 0)
    {
        return false;
    }
    layout.picture.width = static_cast<int>(width);
    layout.picture.height = static_cast<int>(height);
    // Even 65535 * 65535 fits into 32 unsigned bits; multiplying as int would overflow.
    layout.picture.bitsPerPixel = unsigned(layout.bitsPerSample) * layout.samples;
    return true;
}

// The most bytes one byte of the compression's data can unpack to.
uint64_t UnpackRatio(uint16_t compression)
{
    switch (compression)
    {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        // A two-byte PackBits run, count and value, gives at most 128 bytes, so 64 for each byte.
        return 64;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return 256;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    case COMPRESSION_LZW:
        return 2048;
    default:
        // Bit-level codes (fax) and the general compressors: a generous bound still keeps a
        // small file from standing for a huge picture.
        return 1u << 15;
    }
}

// Whether the strips or tiles in the file can hold the declared picture.
bool DataCanHoldPicture(TIFF* tiff, const Layout& layout, uint64_t length)
{
    const uint32_t pieces = TIFFIsTiled(tiff) ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    // Each piece has an offset and a byte count in the file.
    if (pieces == 0 || pieces > length / 4)
    {
        return false;
    }
    uint64_t packed = 0;
    for (uint32_t i = 0; i < pieces; ++i)
    {
        int failed = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, i, &failed);
        const uint64_t count = TIFFGetStrileByteCountWithErr(tiff, i, &failed);
        if (failed == 0 && offset < length)
        {
            // A piece counts only as far as the file reaches: one declaring 1000 bytes at offset
            // 900 of a 1000-byte file adds 100.
            packed += std::min(count, length - offset);
        }
    }
    const uint64_t rowBytes =
        (uint64_t(layout.picture.width) * layout.bitsPerSample * layout.samples + 7) / 8;
    return detail::PackedBytesCanHold(packed, UnpackRatio(layout.compression),
                                      rowBytes * uint64_t(layout.picture.height));
}

// Forms read sample by sample, as the image library read them.
bool ReadsBySample(TIFF* tiff, const Layout& layout)
{
    // Separate planes would need interleaving, which ReadSamples does not do; with one sample the
    // two arrangements are the same.
    if ((layout.planar != PLANARCONFIG_CONTIG && layout.samples > 1) ||
        layout.sampleFormat != SAMPLEFORMAT_UINT)
    {
        return false;
    }
    const uint16_t bits = layout.bitsPerSample;
    // ReadSamples places tile columns at whole byte offsets, which samples under 8 bits do not
    // have.
    if (TIFFIsTiled(tiff) && bits < 8)
    {
        return false;
    }
    switch (layout.photometric)
    {
    case PHOTOMETRIC_RGB:
        return (layout.samples == 3 || layout.samples == 4) && (bits == 8 || bits == 16);
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        // 16-bit grey with 0 as white is left out because DecodeBySample copies 16-bit samples
        // unchanged and would show it inverted.
        return layout.samples == 1 &&
               (bits == 1 || bits == 2 || bits == 4 || bits == 8 ||
                (bits == 16 && layout.photometric == PHOTOMETRIC_MINISBLACK));
    case PHOTOMETRIC_PALETTE:
        return layout.samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
    default:
        return false;
    }
}

// The whole picture's samples, rows top first, each row of rowBytes.
bool ReadSamples(TIFF* tiff, const Layout& layout, size_t rowBytes,
                 const detail::DecodeBuffer& rows)
{
    const auto height = static_cast<uint32_t>(layout.picture.height);
    const auto width = static_cast<uint32_t>(layout.picture.width);
    if (!TIFFIsTiled(tiff))
    {
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // A file without this tag yields the largest 32-bit value, which the clamp turns into one
        // strip for the whole picture; a 0 becomes 1, so that strips advance down the picture.
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
        const uint32_t strips = TIFFNumberOfStrips(tiff);
        for (uint32_t strip = 0; uint64_t(strip) * rowsPerStrip < height; ++strip)
        {
            const uint32_t first = strip * rowsPerStrip;
            // The last strip may be short: 10 rows at 4 a strip are read as 4, 4 and 2. The size
            // given bounds what libtiff writes into rows, and a strip that unpacks to fewer bytes
            // refuses the picture.
            const size_t expected = size_t(std::min(rowsPerStrip, height - first)) * rowBytes;
            if (strip >= strips ||
                TIFFReadEncodedStrip(tiff, strip, rows.data() + size_t(first) * rowBytes,
                                     static_cast<tmsize_t>(expected)) !=
                    static_cast<tmsize_t>(expected))
            {
                return false;
            }
        }
        return true;
    }
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
    const size_t pixelBytes = size_t(layout.samples) * layout.bitsPerSample / 8;
    const uint64_t tileRowBytes = TIFFTileRowSize64(tiff);
    const tmsize_t tileBytes = TIFFTileSize(tiff);
    // The copies below read up to tileWidth pixels from each of tileHeight rows, so a tile buffer
    // that could not hold them is refused; a zero side would also stop the loops from advancing.
    if (tileWidth == 0 || tileHeight == 0 || tileBytes <= 0 ||
        tileRowBytes < uint64_t(tileWidth) * pixelBytes ||
        uint64_t(tileHeight) * tileRowBytes > static_cast<uint64_t>(tileBytes))
    {
        return false;
    }
    detail::DecodeBuffer tile;
    if (!tile.Allocate(static_cast<size_t>(tileBytes)))
    {
        return false;
    }
    for (uint32_t y = 0; y < height; y += tileHeight)
    {
        for (uint32_t x = 0; x < width; x += tileWidth)
        {
            if (TIFFReadTile(tiff, tile.data(), x, y, 0, 0) != tileBytes)
            {
                return false;
            }
            // Tiles are stored whole even at the right and bottom edges. With width 100 and
            // tileWidth 64 the second tile gives 36 columns, and its padding is dropped.
            const size_t columns = std::min(tileWidth, width - x);
            for (uint32_t r = 0; r < tileHeight && y + r < height; ++r)
            {
                std::memcpy(rows.data() + size_t(y + r) * rowBytes + x * pixelBytes,
                            tile.data() + r * tileRowBytes, columns * pixelBytes);
            }
        }
        if (height - y <= tileHeight)
        {
            break;
        }
    }
    return true;
}

// Sample x of a row of samples of fewer than 8 bits.
unsigned PackedSample(const uint8_t* row, size_t x, unsigned bits)
{
    // Samples are packed from the high bit down, and 1, 2 or 4 bits never straddle a byte. For x =
    // 5 at 2 bits, bit is 10: byte 1 is shifted right by 8 - 2 - 2 = 4 and masked with 3.
    const size_t bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// Grey and palette samples as an 8-bit bitmap: grey levels under the library's grey palette,
// palette indices under the file's colours.
FIBITMAP* EightBitPicture(const Layout& layout, const detail::DecodeBuffer& rows, size_t rowBytes,
                          const std::vector<RGBQUAD>& palette)
{
    const int width = layout.picture.width;
    const int height = layout.picture.height;
    const unsigned bits = layout.bitsPerSample;
    const bool grey = layout.photometric != PHOTOMETRIC_PALETTE;
    FIBITMAP* bitmap = detail::AllocatePicture(width, height, 8);
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    if (!grey)
    {
        RGBQUAD* entries = FreeImage_GetPalette(bitmap);
        std::memset(entries, 0, sizeof(RGBQUAD) * 256);
        std::copy(palette.begin(), palette.end(), entries);
    }
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = rows.data() + size_t(y) * rowBytes;
        BYTE* out = FreeImage_GetScanLine(bitmap, height - 1 - y);
        for (int x = 0; x < width; ++x)
        {
            const unsigned index = bits == 8 ? in[x] : PackedSample(in, size_t(x), bits);
            // palette has one entry for each value a sample can take, so the index stays inside
            // it. For grey it holds levels with equal channels, and red stands for all three.
            out[x] = grey ? palette[index].rgbRed : static_cast<BYTE>(index);
        }
    }
    return bitmap;
}

// Reads the raw samples, then builds one of three results: a 16-bit-per-sample bitmap, an 8-bit
// one when native is set and the picture is grey or palette, or a 24- or 32-bit one. native has no
// effect on RGB or 16-bit pictures. Null when the samples cannot be read whole.
FIBITMAP* DecodeBySample(TIFF* tiff, const Layout& layout, bool native)
{
    const int width = layout.picture.width;
    const int height = layout.picture.height;
    const unsigned bits = layout.bitsPerSample;
    const size_t rowBytes = static_cast<size_t>((uint64_t(width) * bits * layout.samples + 7) / 8);
    // All offsets into rows assume this row size, so a file for which libtiff counts differently
    // is refused before its samples are read.
    if (rowBytes != TIFFScanlineSize64(tiff))
    {
        return nullptr;
    }
    detail::DecodeBuffer rows;
    if (!rows.Allocate(rowBytes * size_t(height)))
    {
        return nullptr;
    }
    if (!ReadSamples(tiff, layout, rowBytes, rows))
    {
        return nullptr;
    }
    const bool colour = layout.photometric == PHOTOMETRIC_RGB;
    FIBITMAP* bitmap = nullptr;
    if (bits == 16)
    {
        // Kept at 16 bits, the image code scales the samples to 8 as for every 16-bit image.
        const auto kind = !colour               ? detail::PictureKind::kGrey16
                          : layout.samples == 4 ? detail::PictureKind::kRgba16
                                                : detail::PictureKind::kRgb16;
        bitmap = detail::AllocatePicture(width, height, 16u * layout.samples, kind);
        if (bitmap == nullptr)
        {
            return nullptr;
        }
        // Only rowBytes are copied, since the bitmap's rows may be padded. The samples keep the
        // file's order here, unlike the 8-bit path below, which places channels by the FI_RGBA
        // constants.
        for (int y = 0; y < height; ++y)
        {
            std::memcpy(FreeImage_GetScanLine(bitmap, height - 1 - y),
                        rows.data() + size_t(y) * rowBytes, rowBytes);
        }
        return bitmap;
    }
    // The colours of 8-bit (or fewer) grey and palette samples.
    std::vector<RGBQUAD> palette;
    if (!colour)
    {
        const unsigned entries = 1u << bits;
        palette.resize(entries);
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (layout.photometric == PHOTOMETRIC_PALETTE)
        {
            if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr ||
                green == nullptr || blue == nullptr)
            {
                return nullptr;
            }
            // Maps of 8-bit entries exist beside the 16-bit ones of the standard.
            bool wide = false;
            // The whole map is checked before any entry is converted: in a 16-bit map a dark value
            // such as 0x0080 must become 0, not 128, and only the other entries show which kind of
            // map it is.
            for (unsigned i = 0; i < entries; ++i)
            {
                wide = wide || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
            }
            for (unsigned i = 0; i < entries; ++i)
            {
                palette[i].rgbRed = static_cast<BYTE>(wide ? red[i] >> 8 : red[i]);
                palette[i].rgbGreen = static_cast<BYTE>(wide ? green[i] >> 8 : green[i]);
                palette[i].rgbBlue = static_cast<BYTE>(wide ? blue[i] >> 8 : blue[i]);
            }
        }
        else
        {
            for (unsigned i = 0; i < entries; ++i)
            {
                // bits is at least 1, so the divisor is not 0. Sample 5 of 4 bits gives 5 * 255 /
                // 15 = 85, and 170 when 0 is white.
                auto grey = static_cast<BYTE>(i * 255 / (entries - 1));
                if (layout.photometric == PHOTOMETRIC_MINISWHITE)
                {
                    grey = static_cast<BYTE>(255 - grey);
                }
                palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = grey;
            }
        }
    }
    if (native && !colour)
    {
        return EightBitPicture(layout, rows, rowBytes, palette);
    }
    const bool alpha = colour && layout.samples == 4;
    bitmap = detail::AllocatePicture(width, height, alpha ? 32 : 24);
    if (bitmap == nullptr)
    {
        return nullptr;
    }
    const size_t outBytes = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = rows.data() + size_t(y) * rowBytes;
        BYTE* out = FreeImage_GetScanLine(bitmap, height - 1 - y);
        for (int x = 0; x < width; ++x, out += outBytes)
        {
            if (colour)
            {
                const uint8_t* pixel = in + size_t(x) * layout.samples;
                out[FI_RGBA_RED] = pixel[0];
                out[FI_RGBA_GREEN] = pixel[1];
                out[FI_RGBA_BLUE] = pixel[2];
                if (alpha)
                {
                    out[FI_RGBA_ALPHA] = pixel[3];
                }
                continue;
            }
            const unsigned index = bits == 8 ? in[x] : PackedSample(in, size_t(x), bits);
            out[FI_RGBA_RED] = palette[index].rgbRed;
            out[FI_RGBA_GREEN] = palette[index].rgbGreen;
            out[FI_RGBA_BLUE] = palette[index].rgbBlue;
        }
    }
    return bitmap;
}

// Any other form through libtiff's RGBA reader, rows bottom first, then into a 32-bit bitmap
// (its rows exactly 4 bytes a pixel).
FIBITMAP* DecodeThroughRgba(TIFF* tiff, const Layout& layout)
{
    // libtiff writes its reason into a buffer that must have 1024 bytes; the text is not used.
    char message[1024] = {};
    if (layout.sampleFormat != SAMPLEFORMAT_UINT || TIFFRGBAImageOK(tiff, message) != 1)
    {
        return nullptr;
    }
    const int width = layout.picture.width;
    const int height = layout.picture.height;
    FIBITMAP* bitmap = detail::AllocatePicture(width, height, 32);
    // The copy loop below walks all pixels without stepping row by row, so padding at the row ends
    // would shift the rows that follow.
    if (bitmap == nullptr || FreeImage_GetPitch(bitmap) != unsigned(width) * 4)
    {
        return detail::RefusePicture(bitmap);
    }
    detail::DecodeBuffer pixels;
    if (!pixels.Allocate(size_t(width) * size_t(height) * 4))
    {
        return detail::RefusePicture(bitmap);
    }
    auto* raster = reinterpret_cast<uint32_t*>(pixels.data());
    if (TIFFReadRGBAImageOriented(tiff, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                  raster, ORIENTATION_BOTLEFT, 0) != 1)
    {
        return detail::RefusePicture(bitmap);
    }
    BYTE* out = FreeImage_GetBits(bitmap);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i, out += 4)
    {
        const uint32_t abgr = raster[i];
        out[FI_RGBA_RED] = static_cast<BYTE>(TIFFGetR(abgr));
        out[FI_RGBA_GREEN] = static_cast<BYTE>(TIFFGetG(abgr));
        out[FI_RGBA_BLUE] = static_cast<BYTE>(TIFFGetB(abgr));
        out[FI_RGBA_ALPHA] = static_cast<BYTE>(TIFFGetA(abgr));
    }
    if (layout.extraSamples > 0)
    {
        return bitmap;
    }
    // With no extra samples the file has no alpha of its own, so the picture is cut to 24 bits.
    // The conversion makes a new bitmap, which is why the 32-bit one is freed even when the result
    // is null.
    FIBITMAP* opaque = FreeImage_ConvertTo24Bits(bitmap);
    FreeImage_Unload(bitmap);
    return opaque;
}

} // namespace

bool ReadTiffHeader(const uint8_t* bytes, size_t length, int& width, int& height,
                    unsigned& bitsPerPixel)
{
    // Declared before tiff so that it is destroyed after it: closing the file still passes this
    // address to the callbacks.
    Source source{bytes, length, 0};
    TiffFile tiff = Open(source);
    Layout layout;
    return detail::GiveDeclared(tiff != nullptr && ReadLayout(tiff.get(), layout), layout.picture,
                                width, height, bitsPerPixel);
}

FIBITMAP* DecodeTiffBitmap(const uint8_t* bytes, size_t length, bool native)
{
    Source source{bytes, length, 0};
    TiffFile tiff = Open(source);
    Layout layout;
    // The order matters: DataCanHoldPicture and the size check use the layout that ReadLayout
    // fills in, and decoding allocates only after all the tests have passed.
    if (tiff == nullptr || !ReadLayout(tiff.get(), layout) ||
        !DecodeSizeAcceptable(layout.picture.width, layout.picture.height,
                              layout.picture.bitsPerPixel) ||
        !DataCanHoldPicture(tiff.get(), layout, length))
    {
        return nullptr;
    }
    return ReadsBySample(tiff.get(), layout) ? DecodeBySample(tiff.get(), layout, native)
                                             : DecodeThroughRgba(tiff.get(), layout);
}

} // namespace orlend::imageutils
