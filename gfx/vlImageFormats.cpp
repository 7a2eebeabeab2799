// The size and bit-depth rules of the pixel formats, the format classes and the component
// orders of vlImage.

#include "gfx/vlImage.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Vor::Gfx
{

namespace
{

// How a format lays out its rows: plain rows of `perPixel` bytes a pixel (or half a byte,
// perPixel 0), or rows of 4×4 blocks or tiles: `blockRowBytes` a block column, image size
// `blockBytes` × bx × by (by8 for tiles 8 high).
enum class Layout
{
    Rows,
    // Two pixels share a byte and an odd last pixel takes a whole one, so 5 pixels need 3 bytes.
    HalfByteRows,
    Blocks,
    // Block columns are still counted 4 pixels wide; only the height is divided by 8.
    Blocks8,
};

// One record describes one format. The layout decides which size fields count: perPixel for Rows,
// the two block fields for both block layouts. Fields that do not apply are 0.
struct FormatRow
{
    int format;
    int components;
    Layout layout;
    int perPixel;      // Rows: bytes of one pixel
    int blockRowBytes; // Blocks: row bytes per block column
    int blockBytes;    // Blocks: image bytes per block
    // Bits per channel, in the order in which estimateBitDepths() hands them out. The initialisers
    // below are positional, so reordering these fields would silently change their meaning.
    int intensity, index, red, green, blue, alpha, depth;
};

// Looked up by format value, so the order of the records does not matter, but the first match wins
// and a format should appear once. A format without a record has no known size and reports zero
// bits for every channel.
constexpr FormatRow kFormats[] = {
    {VL_GFX_TEXTURE_FORMAT_L_8, 1, Layout::Rows, 1, 0, 0, 8, 0, 0, 0, 0, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_A_8, 1, Layout::Rows, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0},
    {VL_GFX_TEXTURE_FORMAT_LA_44_8, 2, Layout::Rows, 1, 0, 0, 4, 0, 0, 0, 0, 4, 0},
    {VL_GFX_TEXTURE_FORMAT_LA_88_16, 2, Layout::Rows, 2, 0, 0, 8, 0, 0, 0, 0, 8, 0},
    {VL_GFX_TEXTURE_FORMAT_RGB_332_8, 3, Layout::Rows, 1, 0, 0, 0, 0, 3, 3, 2, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_RGB_888_24, 3, Layout::Rows, 3, 0, 0, 0, 0, 8, 8, 8, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_2222_8, 4, Layout::Rows, 1, 0, 0, 0, 0, 2, 2, 2, 2, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, 4, Layout::Rows, 4, 0, 0, 0, 0, 8, 8, 8, 8, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, 4, Layout::Rows, 2, 0, 0, 0, 0, 5, 5, 5, 1, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, 4, Layout::Rows, 2, 0, 0, 0, 0, 4, 4, 4, 4, 0},
    {VL_GFX_TEXTURE_FORMAT_RGB_565_16, 3, Layout::Rows, 2, 0, 0, 0, 0, 5, 6, 5, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_3328_16, 4, Layout::Rows, 2, 0, 0, 0, 0, 3, 3, 2, 8, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_5553_16, 4, Layout::Blocks, 0, 8, 32, 0, 0, 4, 4, 4, 4, 0},
    {VL_GFX_TEXTURE_FORMAT_RGB_DXT1, 3, Layout::Blocks, 0, 8, 8, 0, 0, 1, 2, 1, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_DXT1, 4, Layout::Blocks, 0, 8, 8, 0, 0, 1, 1, 1, 1, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_DXT3, 4, Layout::Blocks, 0, 16, 16, 0, 0, 2, 2, 2, 2, 0},
    {VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, 4, Layout::Blocks, 0, 16, 16, 0, 0, 2, 2, 2, 2, 0},
    {VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, 3, Layout::Blocks, 0, 8, 8, 0, 0, 1, 2, 1, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_Z_8, 1, Layout::Rows, 1, 0, 0, 0, 0, 0, 0, 0, 0, 8},
    {VL_GFX_TEXTURE_FORMAT_Z_16, 2, Layout::Rows, 2, 0, 0, 0, 0, 0, 0, 0, 0, 16},
    {VL_GFX_TEXTURE_FORMAT_Z_24, 3, Layout::Rows, 3, 0, 0, 0, 0, 0, 0, 0, 0, 24},
    {VL_GFX_TEXTURE_FORMAT_Z_32, 4, Layout::Rows, 4, 0, 0, 0, 0, 0, 0, 0, 0, 32},
    {VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE, 4, Layout::Blocks, 0, 8, 32, 0, 0, 4, 4, 4,
     4, 0},
    {VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE, 3, Layout::Blocks, 0, 8, 32, 0, 0, 5, 6, 5, 0,
     0},
    {VL_GFX_TEXTURE_FORMAT_TILED_L_8_GAMECUBE, 1, Layout::Blocks8, 0, 4, 32, 8, 0, 0, 0, 0, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_TILED_LA_88_16_GAMECUBE, 2, Layout::Blocks, 0, 8, 32, 8, 0, 0, 0, 0, 8,
     0},
    {VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE, 2, Layout::Blocks8, 0, 4, 32, 4, 0, 0, 0, 0, 4,
     0},
    {VL_GFX_TEXTURE_FORMAT_TILED_Z_8_GAMECUBE, 1, Layout::Blocks8, 0, 4, 64, 0, 0, 0, 0, 0, 0, 8},
    {VL_GFX_TEXTURE_FORMAT_TILED_Z_16_GAMECUBE, 1, Layout::Blocks, 0, 8, 32, 0, 0, 0, 0, 0, 0, 16},
    {VL_GFX_TEXTURE_FORMAT_TILED_Z_32_GAMECUBE, 1, Layout::Blocks, 0, 16, 64, 0, 0, 0, 0, 0, 0, 32},
    {VL_GFX_TEXTURE_FORMAT_X_8, 1, Layout::Rows, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_X_4, 1, Layout::HalfByteRows, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0},
    {VL_GFX_TEXTURE_FORMAT_XA_88_16, 2, Layout::Rows, 2, 0, 0, 0, 8, 0, 0, 0, 8, 0},
};

// Null means the format has no record. A found record belongs to the constant table, so the
// pointer stays valid and must not be freed.
const FormatRow* findFormat(int format)
{
    for (const FormatRow& row : kFormats)
        if (row.format == format)
            return &row;
    return nullptr;
}

// Both ends are included. The format classes built on this depend on the numbering of the
// enumeration, so a new enumerator placed inside a range joins that class without any change here.
bool inRange(int format, int first, int last)
{
    return format >= first && format <= last;
}

// The array length is deduced from the argument, so a list can grow without a separate count to
// maintain.
template <size_t N>
bool isOneOf(int format, const int (&formats)[N])
{
    return std::find(formats, formats + N, format) != formats + N;
}

} // namespace

// Computes the layout from the format alone, with optional rounding of rows to 4 bytes. An unknown
// format writes no output and returns the imageSize passed in; an uninterpreted one returns -1,
// also without writing. Callers must therefore give the outputs starting values they can
// recognise.
int vlImage::estimateImageSize(int format, int width, int height, int& imageSize,
                               int& numComponents, int& bytesPerRow, bool alignRowsTo4)
{
    if (format == VL_GFX_TEXTURE_FORMAT_UNINTERPRETED)
        return -1;
    const FormatRow* row = findFormat(format);
    if (row == nullptr)
        return imageSize;
    // Negative sides count as 0. Row layouts then come out empty, while block layouts still take
    // at least one block.
    const int64_t w = std::max(width, 0);
    const int64_t h = std::max(height, 0);
    // Block counts are rounded down but never below 1: a side of 10 gives 2 and a side of 3 gives
    // 1. RGB_DXT1 at 10×10 thus has 16 row bytes and 8 * 2 * 2 = 32 image bytes.
    const int64_t bx = std::max<int64_t>(w / 4, 1);
    const int64_t by = std::max<int64_t>(h / 4, 1);
    const int64_t by8 = std::max<int64_t>(h / 8, 1);
    int64_t rowBytes = 0;
    int64_t size = 0;
    switch (row->layout)
    {
    case Layout::Rows:
    case Layout::HalfByteRows:
        // At width 5, RGB_888_24 has 15 bytes and X_4 has 3; alignment turns them into 16 and 4.
        rowBytes = row->layout == Layout::Rows ? w * row->perPixel : (w + 1) / 2;
        if (alignRowsTo4)
            rowBytes = (rowBytes + 3) / 4 * 4;
        // Up to 2^33 row bytes times 2^31 rows: an overflow is a size past any limit.
        if (__builtin_mul_overflow(rowBytes, h, &size))
            size = INT64_MAX;
        break;
    // Block layouts ignore alignRowsTo4. Their rowBytes covers one row of blocks divided over its
    // pixel rows or the whole block row, depending on the format, so it is not simply the size
    // divided by the height.
    case Layout::Blocks:
        rowBytes = row->blockRowBytes * bx;
        size = int64_t{row->blockBytes} * bx * by;
        break;
    case Layout::Blocks8:
        // TILED_L_8_GAMECUBE at 16×16 has bx = 4 and by8 = 2, which gives 16 row bytes and 32 * 4
        // * 2 = 256 image bytes.
        rowBytes = row->blockRowBytes * bx;
        size = int64_t{row->blockBytes} * bx * by8;
        break;
    }
    numComponents = row->components;
    // Sizes past what the 32-bit fields hold cannot be allocated: -1 marks them.
    bytesPerRow = rowBytes > INT_MAX ? -1 : static_cast<int>(rowBytes);
    // A row that does not fit makes the image size -1 too, so testing the size alone is enough to
    // catch both cases.
    imageSize = (size > INT_MAX || bytesPerRow < 0) ? -1 : static_cast<int>(size);
    return imageSize;
}

// Differs from the overload above in taking the row stride from correctBytesPerRow(), the image's
// own rule, and in deriving the size from that stride. Block formats bypass the correction. The
// outputs again stay untouched for unknown and uninterpreted formats.
int vlImage::estimateImageSize(int format, int width, int height, int& imageSize,
                               int& numComponents, int& bytesPerRow) const
{
    if (format == VL_GFX_TEXTURE_FORMAT_UNINTERPRETED)
        return -1;
    const FormatRow* row = findFormat(format);
    if (row == nullptr)
        return imageSize;
    if (row->layout != Layout::Rows && row->layout != Layout::HalfByteRows)
        return estimateImageSize(format, width, height, imageSize, numComponents, bytesPerRow,
                                 false);
    int unaligned = 0;
    int components = 0;
    int size = 0;
    estimateImageSize(format, width, height, size, components, unaligned, false);
    int aligned = unaligned;
    // A stride of -1 marks an overflow and must not be rounded into a value that looks usable.
    if (unaligned >= 0)
        correctBytesPerRow(aligned);
    numComponents = components;
    bytesPerRow = aligned;
    // Two int factors always fit in 64 bits, so the comparison with INT_MAX sees the true product.
    const int64_t total = int64_t{aligned} * std::max(height, 0);
    imageSize = (aligned < 0 || total > INT_MAX) ? -1 : static_cast<int>(total);
    return imageSize;
}

// An unknown format sets all seven outputs to 0, but an uninterpreted one leaves them as they are,
// so the caller's own values remain in that case.
void vlImage::estimateBitDepths(int format, int& intensity, int& index, int& red, int& green,
                                int& blue, int& alpha, int& depth)
{
    if (format == VL_GFX_TEXTURE_FORMAT_UNINTERPRETED)
        return;
    const FormatRow* row = findFormat(format);
    intensity = row ? row->intensity : 0;
    index = row ? row->index : 0;
    red = row ? row->red : 0;
    green = row ? row->green : 0;
    blue = row ? row->blue : 0;
    alpha = row ? row->alpha : 0;
    depth = row ? row->depth : 0;
}

// Same rules, for callers that have no use for the depth bits.
void vlImage::estimateBitDepths(int format, int& intensity, int& index, int& red, int& green,
                                int& blue, int& alpha)
{
    int depth = 0;
    estimateBitDepths(format, intensity, index, red, green, blue, alpha, depth);
}

// Combines a run of neighbouring enumerators with formats numbered outside it. unpack() converts
// only formats accepted here, so a format added to this list also needs an answer from
// vlImageConvert::estimateUnpackedFormat().
bool vlImage::isPacked(int format)
{
    static const int packed[] = {VL_GFX_TEXTURE_FORMAT_LA_44_8,
                                 VL_GFX_TEXTURE_FORMAT_RGB_332_8,
                                 VL_GFX_TEXTURE_FORMAT_RGBA_2222_8,
                                 VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE,
                                 VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE,
                                 VL_GFX_TEXTURE_FORMAT_TILED_LA_44_8_GAMECUBE,
                                 VL_GFX_TEXTURE_FORMAT_X_4};
    return inRange(format, VL_GFX_TEXTURE_FORMAT_RGBA_5551_16,
                   VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES) ||
           isOneOf(format, packed);
}

// convert() relies on this to choose between one converter call for the whole image and one call
// per row, so a format that is added here changes how its converter is called.
bool vlImage::isCompressed(int format)
{
    return inRange(format, VL_GFX_TEXTURE_FORMAT_RGB_DXT1, VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES);
}

// convert() passes the palette to the converter for these source formats only, and keeps it only
// if the target is indexed as well.
bool vlImage::isIndexed(int format)
{
    return inRange(format, VL_GFX_TEXTURE_FORMAT_X_8, VL_GFX_TEXTURE_FORMAT_XA_88_16);
}

bool vlImage::isPackedSubByte(int format)
{
    return format == VL_GFX_TEXTURE_FORMAT_X_4;
}

bool vlImage::isUninterpreted(int format)
{
    return format == VL_GFX_TEXTURE_FORMAT_UNINTERPRETED;
}

// A_8 is taken out by name because it holds alpha bits and no intensity.
bool vlImage::hasGray(int format)
{
    return inRange(format, VL_GFX_TEXTURE_FORMAT_L_8, VL_GFX_TEXTURE_FORMAT_LA_88_16) &&
           format != VL_GFX_TEXTURE_FORMAT_A_8;
}

bool vlImage::hasAlpha(int format)
{
    // These are raw enumeration values, so the list must be updated by hand whenever the formats
    // are renumbered or one with alpha is added.
    static const int alpha[] = {1, 2, 3, 6, 7, 8, 9, 11, 12, 14, 15, 16, 22, 25, 26};
    return isOneOf(format, alpha);
}

// The tiled colour formats are numbered apart from the plain ones and have to be named one by one.
bool vlImage::hasRGB(int format)
{
    return inRange(format, VL_GFX_TEXTURE_FORMAT_RGB_332_8, VL_GFX_TEXTURE_FORMAT_RGBA_5553_16) ||
           format == VL_GFX_TEXTURE_FORMAT_TILED_RGBA_5553_16_GAMECUBE ||
           format == VL_GFX_TEXTURE_FORMAT_TILED_RGB_565_16_GAMECUBE;
}

// Red, green and blue share one answer, since the test is made for the format class and not for
// the single channel. An unknown component gives false.
bool vlImage::hasComponent(VL_GFX_IMAGE_CMPNT component) const
{
    switch (component)
    {
    case VL_GFX_IMAGE_CMPNT_R:
    case VL_GFX_IMAGE_CMPNT_G:
    case VL_GFX_IMAGE_CMPNT_B:
        return hasRGB();
    case VL_GFX_IMAGE_CMPNT_A:
        return hasAlpha();
    case VL_GFX_IMAGE_CMPNT_L:
        return hasGray();
    case VL_GFX_IMAGE_CMPNT_X:
        return isIndexed();
    default:
        return false;
    }
}

// Chooses formats with 8 bits per component. Any other count, 0 and negative ones included, gives
// INVALID, and callers must handle that: vqmLoad() refuses the file, oldVqmLoad() falls back to
// RGB_888_24.
VL_GFX_TEXTURE_FORMAT vlImage::guessPixelFormatFromNumComponents(int count)
{
    switch (count)
    {
    case 1:
        return VL_GFX_TEXTURE_FORMAT_L_8;
    case 2:
        return VL_GFX_TEXTURE_FORMAT_LA_88_16;
    case 3:
        return VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    case 4:
        return VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    default:
        return VL_GFX_TEXTURE_FORMAT_INVALID;
    }
}

// Gives the position of each component within a pixel of four: in BGRA red is at 2 and blue at 0.
// All four outputs are set for any input, because an order not named here is treated as red,
// green, blue, alpha.
void vlImage::getIndexFromComponentOrder(int order, int& red, int& green, int& blue, int& alpha)
{
    switch (order)
    {
    case VL_GFX_IMAGE_ORDER_ABGR:
        red = 3, green = 2, blue = 1, alpha = 0;
        break;
    case VL_GFX_IMAGE_ORDER_ARGB:
    case VL_GFX_IMAGE_ORDER_GAMECUBE:
        red = 1, green = 2, blue = 3, alpha = 0;
        break;
    case VL_GFX_IMAGE_ORDER_BGRA:
    case VL_GFX_IMAGE_ORDER_DX:
        red = 2, green = 1, blue = 0, alpha = 3;
        break;
    default:
        red = 0, green = 1, blue = 2, alpha = 3;
        break;
    }
}

// Tests the numeric range, so OGL and GAMECUBE must remain the first and last orders in the
// enumeration.
bool vlImage::validateOrder(int order)
{
    return order >= VL_GFX_IMAGE_ORDER_OGL && order <= VL_GFX_IMAGE_ORDER_GAMECUBE;
}

// Assumes red comes first and does not look at _order; blue in RGB_888_24 is at 2 in either case.
// A component the format lacks also gives 0, so presence has to be checked with hasComponent().
int vlImage::getOffsetOfComponent(VL_GFX_IMAGE_CMPNT component) const
{
    switch (_pfmt)
    {
    case VL_GFX_TEXTURE_FORMAT_LA_88_16:
        return component == VL_GFX_IMAGE_CMPNT_A ? 1 : 0;
    case VL_GFX_TEXTURE_FORMAT_RGB_888_24:
        return component == VL_GFX_IMAGE_CMPNT_G ? 1 : component == VL_GFX_IMAGE_CMPNT_B ? 2 : 0;
    case VL_GFX_TEXTURE_FORMAT_RGBA_8888_32:
        return component == VL_GFX_IMAGE_CMPNT_G   ? 1
               : component == VL_GFX_IMAGE_CMPNT_B ? 2
               : component == VL_GFX_IMAGE_CMPNT_A ? 3
                                                   : 0;
    default:
        return 0;
    }
}

} // namespace Vor::Gfx
