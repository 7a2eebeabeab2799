/*
 * Adapts engine calls, made with signed sizes and raw buffers, to a block compressor chosen once
 * from the texture format. The constructor points m_compressor at one of the two compressors held
 * in the object, or leaves it null for a format without a codec, and each operation tests that
 * first. After the argument checks, describe wraps compressed input, output wraps the destination,
 * and the compressor does the work. Sizes must pass the sign checks before side converts them,
 * since a negative int would turn into a huge unsigned size.
 */
#include "gfx/TextureCodec.h"

#include "gfx/vlGfxEnums.h"

#include <cstring>
#include <new>
#include <vector>

namespace Vor::Gfx
{

using image_codec_compression::BlockImageMetadata;
using image_codec_compression::CompressedBlockImage;

namespace
{

bool positive(int a, int b)
{
    return a > 0 && b > 0;
}

uint32_t side(int n)
{
    return static_cast<uint32_t>(n);
}

} // namespace

TextureCodec::TextureCodec(int format, bool blueFirst)
{
    using namespace image_codec_compression;
    switch (format)
    {
    case VL_GFX_TEXTURE_FORMAT_RGB_DXT1:
        m_format = blueFirst ? FORMAT_BGR : FORMAT_RGB;
        m_compressor = &m_dxtc;
        break;
    case VL_GFX_TEXTURE_FORMAT_RGBA_DXT5:
        m_format = blueFirst ? FORMAT_BGRA : FORMAT_RGBA;
        m_largeBlocks = true;
        m_compressor = &m_dxtc;
        break;
    case VL_GFX_TEXTURE_FORMAT_ETC1_RGB8_OES:
        // blueFirst has no effect for this format: its pixels are FORMAT_RGB either way.
        m_format = FORMAT_RGB;
        m_useEtc = true;
        m_etc.splitMode = 1;
        m_compressor = &m_etc;
        break;
    default:
        // Everything else, RGBA_DXT1 and RGBA_DXT3 among them, has no codec.
        break;
    }
}

CompressedBlockImage TextureCodec::describe(const void* data, size_t size, int height,
                                            int width) const
{
    // The compressor compares the name with its own and derives the expected data size from the
    // padded size. Sizes that are not multiples of 4 stay as given: 5 x 5 is checked as 2 x 2
    // blocks.
    BlockImageMetadata m;
    m.format = m_format;
    m.compressor_name = m_useEtc ? "etc" : "dxtc";
    m.height = m.padded_height = side(height);
    m.width = m.padded_width = side(width);
    m.row_padding = 0;
    // The record only reads through this pointer: the input operations take it as const.
    return CompressedBlockImage(m, static_cast<uint8_t*>(const_cast<void*>(data)), size);
}

CompressedBlockImage TextureCodec::output(void* out, size_t outSize) const
{
    // The metadata starts empty because the compressor fills it in, together with the size it
    // needs, once its own checks pass.
    return CompressedBlockImage(BlockImageMetadata(), static_cast<uint8_t*>(out), outSize);
}

bool TextureCodec::supportsFormat() const
{
    return isValid() && m_compressor->SupportsFormat(m_format);
}

bool TextureCodec::isValidCompressedImage(const void* data, size_t size, int height,
                                          int width) const
{
    return isValid() && positive(height, width) &&
           m_compressor->IsValidCompressedImage(describe(data, size, height, width));
}

size_t TextureCodec::computeCompressedDataSize(int height, int width) const
{
    if (!isValid() || !positive(height, width))
        return 0;
    return m_compressor->ComputeCompressedDataSize(m_format, side(height), side(width));
}

bool TextureCodec::compress(int height, int width, int rowPadding, const void* pixels,
                            size_t pixelsSize, void* out, size_t outSize)
{
    return compressWithPadding(height, width, height, width, rowPadding, pixels, pixelsSize, out,
                               outSize);
}

bool TextureCodec::compressWithPadding(int height, int width, int paddedHeight, int paddedWidth,
                                       int rowPadding, const void* pixels, size_t pixelsSize,
                                       void* out, size_t outSize)
{
    // A null pixels pointer or a padded size below the real one is left to the compressor, which
    // refuses both.
    if (!isValid() || !positive(height, width) || !positive(paddedHeight, paddedWidth) ||
        rowPadding < 0 || out == nullptr)
        return false;
    CompressedBlockImage target = output(out, outSize);
    return m_compressor->CompressWithPadding(
        m_format, side(height), side(width), side(paddedHeight), side(paddedWidth),
        side(rowPadding), static_cast<const uint8_t*>(pixels), pixelsSize, &target);
}

bool TextureCodec::decompress(const void* data, size_t size, int height, int width, int rowPadding,
                              void* out, size_t outSize)
{
    if (!isValid() || !positive(height, width) || rowPadding < 0 || out == nullptr)
        return false;
    CompressedBlockImage image = describe(data, size, height, width);
    BlockImageMetadata m = image.GetMetadata();
    // describe sets no row padding, so the record is rebuilt with the caller's value, from which
    // the compressor works out the row stride of the pixels.
    m.row_padding = side(rowPadding);
    image = CompressedBlockImage(m, static_cast<uint8_t*>(const_cast<void*>(data)), size);
    try
    {
        std::vector<uint8_t> pixels;
        // Decoding goes to a temporary vector, so out stays untouched unless the whole picture
        // succeeds and fits. The size needed counts the padding after the last row too: 3 rows of
        // 5 three-byte pixels with 1 byte of padding take 3 * 16 = 48 bytes.
        if (!m_compressor->Decompress(image, &pixels) || pixels.size() > outSize)
            return false;
        std::memcpy(out, pixels.data(), pixels.size());
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool TextureCodec::downsample(const void* data, size_t size, int height, int width, void* out,
                              size_t outSize)
{
    if (!isValid() || !positive(height, width) || out == nullptr)
        return false;
    CompressedBlockImage target = output(out, outSize);
    return m_compressor->Downsample(describe(data, size, height, width), &target);
}

bool TextureCodec::pad(const void* data, size_t size, int height, int width, int paddedHeight,
                       int paddedWidth, void* out, size_t outSize)
{
    if (!isValid() || !positive(height, width) || !positive(paddedHeight, paddedWidth) ||
        out == nullptr)
        return false;
    CompressedBlockImage target = output(out, outSize);
    // A padded side smaller than the image's does not crop; the compressor keeps the larger of the
    // two.
    return m_compressor->Pad(describe(data, size, height, width), side(paddedHeight),
                             side(paddedWidth), &target);
}

bool TextureCodec::createSolidImage(int height, int width, const uint8_t* pixel, void* out,
                                    size_t outSize)
{
    if (!isValid() || !positive(height, width) || out == nullptr)
        return false;
    CompressedBlockImage target = output(out, outSize);
    return m_compressor->CreateSolidImage(m_format, side(height), side(width), pixel, &target);
}

bool TextureCodec::copySubimage(const void* data, size_t size, int height, int width, int row,
                                int column, int subHeight, int subWidth, void* out, size_t outSize)
{
    // The compressor checks alignment and bounds, and takes the limit from the padded size, here
    // the real one. In an image 10 pixels wide, column 8 with width 4 reaches 12 and is refused.
    if (!isValid() || !positive(height, width) || !positive(subHeight, subWidth) || row < 0 ||
        column < 0 || out == nullptr)
        return false;
    CompressedBlockImage target = output(out, outSize);
    return m_compressor->CopySubimage(describe(data, size, height, width), side(row), side(column),
                                      side(subHeight), side(subWidth), &target);
}

} // namespace Vor::Gfx
