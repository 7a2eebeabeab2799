// The row converters between pixel formats and the in-place reorders of the OpenGL image
// side. 16-bit words are little-endian; every bit reduction truncates.

#include "gfx/TextureCodec.h"
#include "gfx/vlClut.h"
#include "gfx/vlImage.h"
#include "gfx/vlOglImageUtils.h"

#include <algorithm>
#include <cstring>

namespace Vor::Gfx
{

namespace
{

using Bytes = uint8_t*;
using ConstBytes = const uint8_t*;

// Put together from single bytes, so neither the machine's byte order nor an odd address matters.
uint16_t getWord(ConstBytes p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Bits above the low 16 are dropped, which rotateWords counts on.
void putWord(Bytes p, unsigned value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

// Repeats the top bits in the freed low ones, so the full range is reached: 31 gives 255, 16 gives
// 132 and 0 stays 0.
uint8_t expand5(unsigned v)
{
    return static_cast<uint8_t>(v << 3 | v >> 2);
}

// The 6-bit counterpart of expand5: 63 gives 255 and 32 gives 130.
uint8_t expand6(unsigned v)
{
    return static_cast<uint8_t>(v << 2 | v >> 4);
}

// The expanding converters walk from the last pixel to the first.
void la44ToLa88(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    // Going backwards lets dest be the same buffer as src: pixel i writes bytes 2i and 2i + 1,
    // while the sources still to be read lie below i.
    for (int i = count - 1; i >= 0; --i)
    {
        // Copied out first, because at pixel 0 in one shared buffer the first write lands on this
        // very byte.
        const uint8_t byte = s[i];
        // Times 17 repeats the nibble in both halves: 0xA becomes 0xAA, and 0xF becomes 255.
        d[2 * i] = static_cast<uint8_t>((byte >> 4) * 17);
        d[2 * i + 1] = static_cast<uint8_t>((byte & 0xF) * 17);
    }
}

void la88ToLa44(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    // Luminance keeps the high nibble and alpha takes the low one: 0xF3 and 0x8C pack to 0xF8.
    for (int i = 0; i < count; ++i)
        d[i] = static_cast<uint8_t>((s[2 * i] & 0xF0) | s[2 * i + 1] >> 4);
}

void la88ToRgba(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = count - 1; i >= 0; --i)
    {
        // Both bytes are read before any write, since at pixel 0 of a shared buffer the luminance
        // copies overwrite the alpha.
        const uint8_t l = s[2 * i];
        const uint8_t a = s[2 * i + 1];
        d[4 * i] = d[4 * i + 1] = d[4 * i + 2] = l;
        d[4 * i + 3] = a;
    }
}

// The alpha-creating converters: alpha from the byte extra addresses, opaque without one.
void rgbToRgba(void* dest, const void* src, int count, void* extra)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    const uint8_t alpha = extra != nullptr ? *static_cast<ConstBytes>(extra) : 255;
    for (int i = count - 1; i >= 0; --i)
    {
        d[4 * i] = s[3 * i];
        d[4 * i + 1] = s[3 * i + 1];
        d[4 * i + 2] = s[3 * i + 2];
        d[4 * i + 3] = alpha;
    }
}

void rgbToRgba5551(void* dest, const void* src, int count, void* extra)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    // One bit of alpha is left: 128 and above count as opaque, 127 and below as transparent.
    const unsigned alpha = extra != nullptr ? *static_cast<ConstBytes>(extra) >> 7 : 1;
    for (int i = 0; i < count; ++i)
    {
        ConstBytes p = s + 3 * i;
        // Red sits in the top five bits and alpha in bit 0: opaque pure red gives 0xF801, stored
        // as the bytes 01 F8.
        putWord(d + 2 * i, (p[0] >> 3) << 11 | (p[1] >> 3) << 6 | (p[2] >> 3) << 1 | alpha);
    }
}

void rgbToRgb565(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = 0; i < count; ++i)
    {
        ConstBytes p = s + 3 * i;
        // Green keeps six bits, one more than red and blue: 255, 128, 0 gives 0xFC00.
        putWord(d + 2 * i, (p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
    }
}

void rgbaToRgb(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = 0; i < count; ++i)
        std::memcpy(d + 3 * i, s + 4 * i, 3);
}

void rgbaToRgba5551(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = 0; i < count; ++i)
    {
        ConstBytes p = s + 4 * i;
        // The same word layout as rgbToRgba5551, but the alpha bit comes from the pixel's own
        // fourth byte.
        putWord(d + 2 * i, (p[0] >> 3) << 11 | (p[1] >> 3) << 6 | (p[2] >> 3) << 1 | p[3] >> 7);
    }
}

void rgbaToRgba4444(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = 0; i < count; ++i)
    {
        ConstBytes p = s + 4 * i;
        // The high nibbles in reading order: 0x12, 0x34, 0x56, 0x78 gives 0x1357.
        putWord(d + 2 * i, (p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | p[3] >> 4);
    }
}

void rgba5551ToRgba(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = count - 1; i >= 0; --i)
    {
        // The whole word is taken before the four writes, so that pixel 0 also survives when dest
        // is src.
        const unsigned w = getWord(s + 2 * i);
        d[4 * i] = expand5(w >> 11 & 0x1F);
        d[4 * i + 1] = expand5(w >> 6 & 0x1F);
        d[4 * i + 2] = expand5(w >> 1 & 0x1F);
        // A single bit has only two results, so alpha does not come back as it was before packing:
        // 200 returns as 255.
        d[4 * i + 3] = (w & 1) ? 255 : 0;
    }
}

void rgba4444ToRgba(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = count - 1; i >= 0; --i)
    {
        const unsigned w = getWord(s + 2 * i);
        // The shift runs 12, 8, 4, 0 for red, green, blue, alpha: 0x1357 opens to 0x11, 0x33,
        // 0x55, 0x77.
        for (int c = 0; c < 4; ++c)
            d[4 * i + c] = static_cast<uint8_t>((w >> (12 - 4 * c) & 0xF) * 17);
    }
}

void rgb565ToRgb(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    for (int i = count - 1; i >= 0; --i)
    {
        const unsigned w = getWord(s + 2 * i);
        // Widening does not restore the bits lost in packing: 0xFC00 opens to 255, 130, 0, though
        // rgbToRgb565 makes it from 255, 128, 0.
        d[3 * i] = expand5(w >> 11 & 0x1F);
        d[3 * i + 1] = expand6(w >> 5 & 0x3F);
        d[3 * i + 2] = expand5(w & 0x1F);
    }
}

// Indices through a palette of 4-byte entries; an index past the last entry takes the last.
// Without a usable palette (which canConvert refuses) the pixels become transparent black.
void index8ToRgba(void* dest, const void* src, int count, void* extra)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    auto* clut = static_cast<vlClut*>(extra);
    const uint8_t* entries = clut != nullptr ? clut->getData() : nullptr;
    const int entryCount = clut != nullptr ? static_cast<int>(clut->getNumEntries()) : 0;
    // The stride and size checks prove that all entryCount entries lie within the palette's data,
    // so the clamp below is enough to bound the read.
    const bool usable = entries != nullptr && entryCount > 0 && clut->getStride() == 4 &&
                        clut->getSize() >= 4 * entryCount;
    for (int i = count - 1; i >= 0; --i)
    {
        if (!usable)
        {
            std::memset(d + 4 * i, 0, 4);
            continue;
        }
        // With 16 entries, index 200 takes entry 15.
        std::memcpy(d + 4 * i, entries + 4 * std::min<int>(s[i], entryCount - 1), 4);
    }
}

// Whole-image block conversions; the pixel rows are those of the OpenGL images, aligned
// to 4 bytes.
struct WholeImage
{
    int width;
    int height;
    // Bytes between the end of a row's pixels and the next multiple of 4, so 0 to 3.
    int rowPadding;
    // Pixel bytes of the image without the padding after the last row.
    size_t pixelBytes;
};

// For the block converters count is not a number of pixels: its low 16 bits hold the width and its
// high 16 bits the height. With 3-byte pixels, 0x00030005 is 5 wide and 3 high: rows of 15 bytes
// aligned to 16, padding 1, and 2 * 16 + 15 = 47 bytes.
WholeImage wholeImage(int count, int pixelSize)
{
    const int width = count & 0xFFFF;
    // Shifted as unsigned, so that a height of 32768 or more does not come out negative.
    const int height = static_cast<int>(static_cast<unsigned>(count) >> 16);
    const int rowBytes = width * pixelSize;
    const int aligned = (rowBytes + 3) / 4 * 4;
    // Without the test, a height of 0 would wrap height - 1 round to a huge size.
    const size_t bytes = height > 0 ? size_t(height - 1) * aligned + rowBytes : 0;
    return {width, height, aligned - rowBytes, bytes};
}

template <int Format, bool BlueFirst>
void compressImage(void* dest, const void* src, int count, void*)
{
    TextureCodec codec(Format, BlueFirst);
    const WholeImage image = wholeImage(count, codec.getPixelBytes());
    // The codec takes height before width, here and in the size computation.
    codec.compress(image.height, image.width, image.rowPadding, src, image.pixelBytes, dest,
                   codec.computeCompressedDataSize(image.height, image.width));
}

template <int Format, bool BlueFirst>
void decompressImage(void* dest, const void* src, int count, void*)
{
    TextureCodec codec(Format, BlueFirst);
    const WholeImage image = wholeImage(count, codec.getPixelBytes());
    // The output size counts the last row's padding too, unlike in compressImage: 47 + 1 = 48 in
    // the example above, so the destination must hold full aligned rows.
    codec.decompress(src, codec.computeCompressedDataSize(image.height, image.width), image.height,
                     image.width, image.rowPadding, dest, image.pixelBytes + image.rowPadding);
}

// Sides of 1, 2 and 3 pass, as the small mip levels have them; from 4 up only multiples of 4 do,
// so 6 is refused.
bool blockSized(int n)
{
    return n < 4 || n % 4 == 0;
}

// A RowConverter receives neither format nor order, so both are fixed as template arguments and
// the choice is made here. Formats without a case, RGBA_DXT1 and RGBA_DXT3 among them, give null.
RowConverter compressor(int order, int format)
{
    const bool dx = order == VL_GFX_IMAGE_ORDER_DX;
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_RGB_DXT1:
        return dx ? &compressImage<VL_GFX_TEXTURE_FORMAT_RGB_DXT1, true>
                  : &compressImage<VL_GFX_TEXTURE_FORMAT_RGB_DXT1, false>;
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT5:
        return dx ? &compressImage<VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, true>
                  : &compressImage<VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, false>;
    case VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES:
        // ETC1 has one variant, red first, whatever the order.
        return &compressImage<VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, false>;
    default:
        return nullptr;
    }
}

// Mirrors compressor case by case, so a format that can be compressed can also be decompressed.
RowConverter decompressor(int order, int format)
{
    const bool dx = order == VL_GFX_IMAGE_ORDER_DX;
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_RGB_DXT1:
        return dx ? &decompressImage<VL_GFX_TEXTURE_FORMAT_RGB_DXT1, true>
                  : &decompressImage<VL_GFX_TEXTURE_FORMAT_RGB_DXT1, false>;
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT5:
        return dx ? &decompressImage<VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, true>
                  : &decompressImage<VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, false>;
    case VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES:
        return &decompressImage<VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, false>;
    default:
        return nullptr;
    }
}

// Turns 16-bit words in place by bits, which must lie between 1 and 15. Nothing is lost: what
// leaves at one end returns at the other, and the same call with right reversed undoes it.
void rotateWords(void* data, int count, int bits, bool right)
{
    auto p = static_cast<Bytes>(data);
    for (int i = 0; i < count; ++i)
    {
        const unsigned w = getWord(p + 2 * i);
        // The shifts are done in a wider type, and putWord cuts off what passes bit 15: 0xF801
        // turned right by 1 is 0xFC00.
        putWord(p + 2 * i, right ? (w >> bits | w << (16 - bits)) : (w << bits | w >> (16 - bits)));
    }
}

} // namespace

// The first pixel of a pair goes into the low nibble: 3 and 10 pack to 0xA3. Indices above 15 lose
// their upper bits.
void vlImageConvert::pal_8_To_pal_4(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    // Stops before an unpaired last pixel: of three pixels 1, 2, 3 the loop packs 0x21 and the
    // step after it writes 0x30.
    for (int i = 0; i + 1 < count; i += 2)
        d[i / 2] = static_cast<uint8_t>(s[i + 1] << 4 | (s[i] & 0xF));
    // An odd last pixel sits in the high nibble.
    if (count > 0 && count % 2 != 0)
        d[count / 2] = static_cast<uint8_t>(s[count - 1] << 4);
}

void vlImageConvert::pal_4_To_pal_8(void* dest, const void* src, int count, void*)
{
    auto d = static_cast<Bytes>(dest);
    auto s = static_cast<ConstBytes>(src);
    // Works from the end, so the wider output can share the packed input's buffer.
    int i = count - 1;
    if (count > 0 && count % 2 != 0)
    {
        // The unpaired pixel is in the high nibble, where pal_8_To_pal_4 puts it; an even index is
        // otherwise read from the low one.
        d[i] = s[i / 2] >> 4;
        --i;
    }
    // From here i is odd and names the second pixel of a pair. For a count of 3 it starts at 1 and
    // reads byte 0; for a count of 0 it starts at -1 and nothing runs.
    for (; i > 0; i -= 2)
    {
        d[i] = s[i / 2] >> 4;
        d[i - 1] = s[i / 2] & 0xF;
    }
}

void vlImageConvert::alpha_8_To_luminance_8(void* dest, const void* src, int count, void*)
{
    // Both formats hold one byte per pixel, so the conversion is a plain copy and nothing at all
    // in place, where memcpy must not be used. The count test keeps a negative count from turning
    // into a huge size.
    if (dest != src && count > 0)
        std::memcpy(dest, src, static_cast<size_t>(count));
}

void vlImageConvert::luminance_8_To_alpha_8(void* dest, const void* src, int count, void*)
{
    if (dest != src && count > 0)
        std::memcpy(dest, src, static_cast<size_t>(count));
}

// Names the format a packed one opens to. It covers more formats than getPackConverter: RGB_332,
// RGBA_2222, RGBA_3328 and RGBA_5553 get an answer here but have no converter there.
int vlImageConvert::estimateUnpackedFormat(int format)
{
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_LA_44_8:
        return VL_GFX_TEXTURE_FORMAT_LA_88_16;
    case VL_GFX_TEXTURE_FORMAT_RGB_332_8:
    case VL_GFX_TEXTURE_FORMAT_RGB_565_16:
        return VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    case VL_GFX_TEXTURE_FORMAT_RGBA_2222_8:
    case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_4444_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_3328_16:
    case VL_GFX_TEXTURE_FORMAT_RGBA_5553_16:
        return VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    case VL_GFX_TEXTURE_FORMAT_RGB_DXT1:
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT5:
    case VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES:
        // Block formats are answered with themselves, although getPackConverter does have a
        // decompressor for them.
        return format;
    case VL_GFX_TEXTURE_FORMAT_X_4:
        return VL_GFX_TEXTURE_FORMAT_X_8;
    default:
        // A packed format without a case has no known target; one that is not packed is already
        // its own answer.
        return vlImage::isPacked(format) ? VL_GFX_TEXTURE_FORMAT_INVALID : format;
    }
}

// The format is the packed side in both directions, and unpack chooses the way. Order matters for
// the DXT formats alone; formats without a case, ETC1 included, give null.
RowConverter vlOglImageConvert::getPackConverter(int order, int format, bool unpack)
{
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_LA_44_8:
        return unpack ? &la44ToLa88 : &la88ToLa44;
    case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
        return unpack ? &rgba5551ToRgba : &rgbaToRgba5551;
    case VL_GFX_TEXTURE_FORMAT_RGBA_4444_16:
        return unpack ? &rgba4444ToRgba : &rgbaToRgba4444;
    case VL_GFX_TEXTURE_FORMAT_RGB_565_16:
        return unpack ? &rgb565ToRgb : &rgbToRgb565;
    case VL_GFX_TEXTURE_FORMAT_X_4:
        return unpack ? &vlImageConvert::pal_4_To_pal_8 : &vlImageConvert::pal_8_To_pal_4;
    case VL_GFX_TEXTURE_FORMAT_RGB_DXT1:
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT5:
        // Unpacking decompresses and packing compresses: a compressor handed pixels of the
        // other kind would read past its buffer.
        return unpack ? decompressor(order, format) : compressor(order, format);
    default:
        return nullptr;
    }
}

// Finds the direct converter for a pair of formats, or null. The caller must pass count to suit
// the result: a number of pixels for the row converters, but width and height packed as wholeImage
// reads them when either format is compressed. Width and height are checked only in that second
// case.
RowConverter vlOglImageConvert::getConverter(int order, int from, int to, int width, int height)
{
    using F = VL_GFX_TEXTURE_FORMAT;
    const auto pair = [from, to](F a, F b) { return from == a && to == b; };
    if (vlImage::isCompressed(from) || vlImage::isCompressed(to))
    {
        // Refused before the pair is looked at, so an image 6 pixels wide gets no block converter
        // in either direction.
        if (!blockSized(width) || !blockSized(height))
            return nullptr;
        // A block format pairs with one pixel format only: DXT1 and ETC1 with 24-bit RGB, DXT5
        // with 32-bit RGBA. RGBA to DXT1 therefore gives null.
        if (pair(VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGB_DXT1) ||
            pair(VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES) ||
            pair(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, VL_GFX_TEXTURE_FORMAT_RGBA_DXT5))
            return compressor(order, to);
        if (pair(VL_GFX_TEXTURE_FORMAT_RGB_DXT1, VL_GFX_TEXTURE_FORMAT_RGB_888_24) ||
            pair(VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, VL_GFX_TEXTURE_FORMAT_RGB_888_24) ||
            pair(VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32))
            return decompressor(order, from);
        // Two compressed formats never convert directly into each other.
        return nullptr;
    }
    struct Row
    {
        F from;
        F to;
        RowConverter converter;
    };
    // Only exact pairs count and no steps are chained: L_8 to RGBA_8888 gives null, and so does a
    // format to itself, as no row has equal sides. A new row needs a converter whose count is in
    // pixels.
    static const Row kRows[] = {
        {VL_GFX_TEXTURE_FORMAT_L_8, VL_GFX_TEXTURE_FORMAT_A_8,
         &vlImageConvert::luminance_8_To_alpha_8},
        {VL_GFX_TEXTURE_FORMAT_A_8, VL_GFX_TEXTURE_FORMAT_L_8,
         &vlImageConvert::alpha_8_To_luminance_8},
        {VL_GFX_TEXTURE_FORMAT_LA_44_8, VL_GFX_TEXTURE_FORMAT_LA_88_16, &la44ToLa88},
        {VL_GFX_TEXTURE_FORMAT_LA_88_16, VL_GFX_TEXTURE_FORMAT_LA_44_8, &la88ToLa44},
        {VL_GFX_TEXTURE_FORMAT_LA_88_16, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, &la88ToRgba},
        {VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, &rgbToRgba},
        {VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, &rgbToRgba5551},
        {VL_GFX_TEXTURE_FORMAT_RGB_888_24, VL_GFX_TEXTURE_FORMAT_RGB_565_16, &rgbToRgb565},
        {VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, VL_GFX_TEXTURE_FORMAT_RGB_888_24, &rgbaToRgb},
        {VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, &rgbaToRgba5551},
        {VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, &rgbaToRgba4444},
        {VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, &rgba5551ToRgba},
        {VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, &rgba4444ToRgba},
        {VL_GFX_TEXTURE_FORMAT_RGB_565_16, VL_GFX_TEXTURE_FORMAT_RGB_888_24, &rgb565ToRgb},
        {VL_GFX_TEXTURE_FORMAT_X_8, VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, &index8ToRgba},
        {VL_GFX_TEXTURE_FORMAT_X_8, VL_GFX_TEXTURE_FORMAT_X_4, &vlImageConvert::pal_8_To_pal_4},
        {VL_GFX_TEXTURE_FORMAT_X_4, VL_GFX_TEXTURE_FORMAT_X_8, &vlImageConvert::pal_4_To_pal_8},
    };
    for (const Row& row : kRows)
        if (pair(row.from, row.to))
            return row.converter;
    return nullptr;
}

// Exchanges bytes 0 and 2 of 4-byte pixels and leaves green and alpha, so a second call restores
// the data.
void vlOglImageConvert::swapRedBlue32(void* data, int count, int*)
{
    auto p = static_cast<Bytes>(data);
    for (int i = 0; i < count; ++i)
        std::swap(p[4 * i], p[4 * i + 2]);
}

// The same exchange at a step of 3 bytes; count is still in pixels.
void vlOglImageConvert::swapRedBlue24(void* data, int count, int*)
{
    auto p = static_cast<Bytes>(data);
    for (int i = 0; i < count; ++i)
        std::swap(p[3 * i], p[3 * i + 2]);
}

// An order of OGL turns the words right, which takes alpha from bit 0 to bit 15 and moves the
// colours down by one. Any other order, a null pointer included, turns them left and so reverses
// that.
void vlOglImageConvert::reorder5551(void* data, int count, int* order)
{
    rotateWords(data, count, 1, order != nullptr && *order == VL_GFX_IMAGE_ORDER_OGL);
}

// As reorder5551, but by one nibble: 0x1357 turned right becomes 0x7135, with alpha in front.
void vlOglImageConvert::reorder4444(void* data, int count, int* order)
{
    rotateWords(data, count, 4, order != nullptr && *order == VL_GFX_IMAGE_ORDER_OGL);
}

// The empty reorders share the signature of the working ones, so a caller can run them alike and
// the pixels stay as they are.
void vlOglImageConvert::reorderKeep0(void*, int, int*) {}
void vlOglImageConvert::reorderKeep1(void*, int, int*) {}
void vlOglImageConvert::reorderKeep2(void*, int, int*) {}
void vlOglImageConvert::reorderKeep3(void*, int, int*) {}

// Here count is in bytes, each holding two 4-bit pixels: 0xA3 becomes 0x3A.
void vlOglImageConvert::swapNibbles(void* data, int count, int*)
{
    auto p = static_cast<Bytes>(data);
    for (int i = 0; i < count; ++i)
        p[i] = static_cast<uint8_t>(p[i] << 4 | p[i] >> 4);
}

void vlOglImageConvert::reorderKeep4(void*, int, int*) {}

} // namespace Vor::Gfx
