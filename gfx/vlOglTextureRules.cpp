// The texture rules of the OpenGL context that need no device.

#include "gfx/vlImage.h"
#include "gfx/vlOglTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>

namespace Vor::Gfx::vlOglTextureRules
{

namespace
{
// The compressed ETC1 format as the context names it.
constexpr GLenum kEtc1Format = 0x898A;

// One row ties an engine format to the format GL stores and the format in which GL reads the
// client's pixels.
struct FormatRow
{
    int format;
    GLenum internalFormat;
    GLenum glFormat;
};

// Searched from the top by formatsOf, so the order of rows carries no meaning. Compressed formats
// repeat their token in both columns. A format left out here cannot be uploaded by the plain
// sub-image route.
const FormatRow kFormats[] = {
    {VL_GFX_TEXTURE_FORMAT_L_8, GL_LUMINANCE, GL_LUMINANCE},
    {VL_GFX_TEXTURE_FORMAT_A_8, GL_ALPHA, GL_ALPHA},
    {VL_GFX_TEXTURE_FORMAT_LA_44_8, GL_LUMINANCE4_ALPHA4, GL_LUMINANCE_ALPHA},
    {VL_GFX_TEXTURE_FORMAT_LA_88_16, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA},
    {VL_GFX_TEXTURE_FORMAT_RGB_332_8, GL_R3_G3_B2, GL_RGB},
    {VL_GFX_TEXTURE_FORMAT_RGB_888_24, GL_RGB, GL_RGB},
    {VL_GFX_TEXTURE_FORMAT_RGBA_2222_8, GL_RGBA2, GL_RGBA},
    {VL_GFX_TEXTURE_FORMAT_RGBA_8888_32, GL_RGBA, GL_RGBA},
    {VL_GFX_TEXTURE_FORMAT_RGBA_5551_16, GL_RGB5_A1, GL_RGBA},
    {VL_GFX_TEXTURE_FORMAT_RGBA_4444_16, GL_RGBA4, GL_RGBA},
    {VL_GFX_TEXTURE_FORMAT_RGB_565_16, GL_RGB, GL_RGB},
    {VL_GFX_TEXTURE_FORMAT_RGBA_3328_16, GL_RGBA, GL_RGBA},
    {VL_GFX_TEXTURE_FORMAT_RGBA_5553_16, GL_RGBA, GL_RGBA},
    {VL_GFX_TEXTURE_FORMAT_RGB_DXT1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
     GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
    {VL_GFX_TEXTURE_FORMAT_RGBA_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
    {VL_GFX_TEXTURE_FORMAT_RGBA_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
    {VL_GFX_TEXTURE_FORMAT_RGBA_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    {VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES, kEtc1Format, kEtc1Format},
    {VL_GFX_TEXTURE_FORMAT_X_8, GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX},
    {VL_GFX_TEXTURE_FORMAT_X_4, GL_COLOR_INDEX4_EXT, GL_COLOR_INDEX},
    {VL_GFX_TEXTURE_FORMAT_XA_88_16, GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX},
};
} // namespace

// On false both outputs keep their old values, so a caller must test the result before using them.
bool formatsOf(int format, uint32_t& internalFormat, uint32_t& glFormat)
{
    for (const FormatRow& row : kFormats)
        if (row.format == format)
        {
            internalFormat = row.internalFormat;
            glFormat = row.glFormat;
            return true;
        }
    return false;
}

// Three packed 16-bit formats have a type of their own. Any other value, an unknown one included,
// gives GL_UNSIGNED_BYTE, so the result does not show whether a format is supported; formatsOf
// does that.
uint32_t typeOf(int format)
{
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_RGBA_5551_16:
        return GL_UNSIGNED_SHORT_5_5_5_1;
    case VL_GFX_TEXTURE_FORMAT_RGBA_4444_16:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case VL_GFX_TEXTURE_FORMAT_RGB_565_16:
        return GL_UNSIGNED_SHORT_5_6_5;
    default:
        return GL_UNSIGNED_BYTE;
    }
}

// A range test that leans on the order of the enum: the compressed formats must stay together,
// with RGB_DXT1 first and ETC1 last.
bool isCompressedFormat(int format)
{
    return format >= VL_GFX_TEXTURE_FORMAT_RGB_DXT1 &&
           format <= VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES;
}

// Returns 0 for an unknown filter. No GL filter token has that value, so the setters of the
// context use it as their validity test.
uint32_t filterOf(int filter)
{
    switch (filter)
    {
    case VL_GFX_TEXTURE_FILTER_NEAREST:
        return GL_NEAREST;
    case VL_GFX_TEXTURE_FILTER_LINEAR:
        return GL_LINEAR;
    case VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
        return GL_NEAREST_MIPMAP_NEAREST;
    case VL_GFX_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
        return GL_NEAREST_MIPMAP_LINEAR;
    case VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
        return GL_LINEAR_MIPMAP_NEAREST;
    case VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR:
        return GL_LINEAR_MIPMAP_LINEAR;
    default:
        return 0;
    }
}

// The region variants map to the same GL modes as the plain ones. With edgeClamp off, clamping
// uses GL_CLAMP, which lets linear filtering blend in the border colour; GL_CLAMP_TO_EDGE does
// not. An unknown mode gives 0.
uint32_t wrapOf(int wrap, bool edgeClamp)
{
    switch (wrap)
    {
    case VL_GFX_TEXTURE_WRAP_CLAMP:
    case VL_GFX_TEXTURE_WRAP_REGION_CLAMP:
        return edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    case VL_GFX_TEXTURE_WRAP_REPEAT:
    case VL_GFX_TEXTURE_WRAP_REGION_REPEAT:
        return GL_REPEAT;
    default:
        return 0;
    }
}

// Counts the levels below the base by halving the longer side down to 1: 256 by 64 gives 8, and 5
// by 3 gives 2 (5, 2, 1). A side of 1 or less gives 0.
int fullPyramid(int width, int height)
{
    int side = std::max(width, height);
    int levels = 0;
    while (side > 1)
    {
        side /= 2;
        ++levels;
    }
    return levels;
}

// A power of two has a single bit set, which value - 1 clears: 64 & 63 is 0, while 96 & 95 is 64.
// The first test keeps out zero, which would pass the second.
bool isPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Rounds up: 100 gives 128, 64 stays 64, and zero or a negative value gives 1. The bound at 1 <<
// 30 keeps the shift from overflowing int, so a larger value gets 1 << 30, which is below it.
int nextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

// Storage cost per texel, used by estimateMemory. The block-compressed formats appear with their
// average, for example 8 bytes for a 4 by 4 block of DXT1, which is 4 bits. GL_RGBA, GL_RGBA8 and
// any format not listed fall to the default of 32.
int bitsPerTexel(uint32_t internalFormat)
{
    switch (internalFormat)
    {
    case GL_ALPHA4:
    case GL_LUMINANCE4:
    case GL_INTENSITY4:
    case GL_COLOR_INDEX4_EXT:
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
    case kEtc1Format:
        return 4;
    case GL_COLOR_INDEX:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_R3_G3_B2:
    case GL_ALPHA8:
    case GL_LUMINANCE8:
    case GL_LUMINANCE4_ALPHA4:
    case GL_LUMINANCE6_ALPHA2:
    case GL_INTENSITY:
    case GL_INTENSITY8:
    case GL_RGBA2:
    case GL_COLOR_INDEX8_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return 8;
    case GL_ALPHA12:
    case GL_LUMINANCE12:
    case GL_INTENSITY12:
    case GL_RGB4:
        return 12;
    case GL_LUMINANCE_ALPHA:
    case GL_ALPHA16:
    case GL_LUMINANCE16:
    case GL_LUMINANCE8_ALPHA8:
    case GL_LUMINANCE12_ALPHA4:
    case GL_INTENSITY16:
    case GL_RGB5:
    case GL_RGBA4:
    case GL_RGB5_A1:
        return 16;
    case GL_RGB:
    case GL_LUMINANCE12_ALPHA12:
    case GL_RGB8:
        return 24;
    case GL_RGB12:
        return 36;
    case GL_RGB16:
    case GL_RGBA12:
        return 48;
    case GL_RGBA16:
        return 64;
    default:
        return 32;
    }
}

// Adds up the bytes of the base level and mipLevels further levels, each a quarter of the one
// before, times six for a cube map. DXT1 at 256 by 256 has a base of 32768 bytes, and with 8 more
// levels the total is 43690. mipLevels excludes the base, as the result of fullPyramid does. The
// result is at least 1, even for empty or negative sizes.
int64_t estimateMemory(uint32_t internalFormat, int width, int height, int mipLevels, bool cubeMap)
{
    const int64_t bits = bitsPerTexel(internalFormat);
    // Widened before the multiplication, since two large int sides can exceed 32 bits.
    const int64_t texels = int64_t{std::max(width, 0)} * std::max(height, 0);
    // Formats under 16 bits multiply before dividing. Dividing first would turn 4 bits into 0
    // bytes per texel.
    const int64_t base = bits >= 16 ? bits / 8 * texels : std::max<int64_t>(1, bits * texels / 8);
    int64_t total = base;
    int64_t term = base;
    for (int level = 0; level < mipLevels; ++level)
    {
        term /= 4;
        total += term;
    }
    if (cubeMap)
        total *= 6;
    return std::max<int64_t>(total, 1);
}

// Chooses a sized GL format by the sum of the requested bits. Three non-zero colours give an RGB
// or RGBA format; otherwise the request is treated as luminance, alpha or both. Sizes 4, 4, 4, 4
// sum to 16 and give GL_RGBA4, while 5, 5, 5, 1 have the same sum but one alpha bit and give
// GL_RGB5_A1. Sizes 10, 10, 10, 2 give GL_RGB10_A2.
uint32_t internalFormatForSizes(unsigned red, unsigned green, unsigned blue, unsigned alpha)
{
    const unsigned colour = red + green + blue;
    if (red != 0 && green != 0 && blue != 0)
    {
        if (alpha != 0)
        {
            const unsigned total = colour + alpha;
            if (total <= 8)
                return GL_RGBA2;
            if (total <= 16)
                return alpha > 1 ? GL_RGBA4 : GL_RGB5_A1;
            if (total <= 32)
                return alpha > 2 ? GL_RGBA8 : GL_RGB10_A2;
            if (total <= 36)
                return GL_RGBA12;
            if (total <= 48)
                return GL_RGBA16;
            return GL_RGBA;
        }
        if (colour <= 8)
            return GL_R3_G3_B2;
        if (colour <= 12)
            return GL_RGB4;
        if (colour <= 15)
            return GL_RGB5;
        if (colour <= 24)
            return GL_RGB8;
        if (colour <= 32)
            return GL_RGB10;
        if (colour <= 36)
            return GL_RGB12;
        if (colour <= 48)
            return GL_RGB16;
        return GL_RGB;
    }
    // With at least one colour missing, the first non-zero one in the order red, green, blue
    // supplies the luminance size. Zero here means that no colour was asked for.
    const unsigned luminance = red != 0 ? red : green != 0 ? green : blue;
    if (alpha != 0)
    {
        if (luminance == 0)
        {
            if (alpha <= 4)
                return GL_ALPHA4;
            if (alpha <= 8)
                return GL_ALPHA8;
            if (alpha <= 12)
                return GL_ALPHA12;
            if (alpha <= 16)
                return GL_ALPHA16;
            return GL_ALPHA;
        }
        if (luminance <= 8)
            return alpha <= 2   ? GL_LUMINANCE6_ALPHA2
                   : alpha <= 4 ? GL_LUMINANCE4_ALPHA4
                                : GL_LUMINANCE8_ALPHA8;
        if (luminance <= 16)
            return alpha <= 4    ? GL_LUMINANCE12_ALPHA4
                   : alpha <= 12 ? GL_LUMINANCE12_ALPHA12
                                 : GL_LUMINANCE16_ALPHA16;
        return GL_LUMINANCE_ALPHA;
    }
    if (luminance == 0)
        return GL_LUMINANCE;
    if (luminance <= 4)
        return GL_LUMINANCE4;
    if (luminance <= 8)
        return GL_LUMINANCE8;
    if (luminance <= 12)
        return GL_LUMINANCE12;
    return GL_LUMINANCE16;
}

// Finds the unpack alignment and row length that make GL step through the image at its real
// stride. For 3-byte pixels and width 5 the tight row is 15 bytes: a stride of 15 gives {1, 0}, 16
// gives {4, 0} and 18 gives {1, 6}. A stride of 17 fits none of these and is refused.
bool unpackLayoutOf(const vlImage& image, UnpackLayout& layout)
{
    const int bytes = static_cast<int>(vlImage::getWholeBytesPerPixel(image.getPixelFormat()));
    const int64_t rowBytes = image.getBytesPerRow();
    // The last test compares the rows GL would read with the bytes the image holds, so that an
    // upload cannot run past its end.
    if (bytes <= 0 || image.getWidth() <= 0 || image.getHeight() <= 0 || rowBytes <= 0 ||
        image.getData() == nullptr || rowBytes * image.getHeight() > image.getImageSize())
        return false;
    const int64_t tight = int64_t{image.getWidth()} * bytes;
    // GL counts the row length in pixels, so the third form works only for a stride that is a
    // whole number of pixels. The tight and the 4-byte aligned forms are tried first and need no
    // row length.
    if (rowBytes == tight)
        layout = {1, 0};
    else if (rowBytes == (tight + 3) / 4 * 4)
        layout = {4, 0};
    else if (rowBytes > tight && rowBytes % bytes == 0)
        layout = {1, static_cast<int>(rowBytes / bytes)};
    else
        return false;
    return true;
}

// Sets the unpack state for one upload and remembers the old alignment. The old row length is not
// remembered, because the destructor returns it to 0; nesting two of these would therefore lose
// the outer row length.
ScopedUnpack::ScopedUnpack(const UnpackLayout& layout)
{
    // Starts at GL's own default, so the value restored later is usable even if the query writes
    // nothing.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    _alignment = alignment;
    glPixelStorei(GL_UNPACK_ALIGNMENT, layout.alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, layout.rowLength);
}

// Unpack state belongs to the whole context, so a row length left behind would skew the next
// upload that expects tight rows.
ScopedUnpack::~ScopedUnpack()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, _alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

} // namespace Vor::Gfx::vlOglTextureRules
