#pragma once

// The engine's side of the block compressors: one compressor set up for a compressed
// texture format, working on engine image buffers. An engine image of height x width is
// described to the compressor with that size as both real and padded size and no row
// padding, over its own buffer and size.

#include "gfx/VLGfxExport.h"
#include "gfx/compression/DxtcCompressor.h"
#include "gfx/compression/EtcCompressor.h"

#include <cstddef>
#include <cstdint>

namespace Vor::Gfx
{

// Every operation answers false for a format the codec does not handle (isValid() false),
// for buffers too small or of the wrong size, negative or zero sizes, and when the
// compressor refuses; nothing is written then, or the output is left partly written.
class VL_GFX_API TextureCodec
{
public:
    // RGB_DXT1 (DXT1), RGBA_DXT5 (DXT5) and ETC1_RGB8_OES (ETC1, split left and right only).
    // RGBA_DXT1 and RGBA_DXT3 are refused: their blocks are not DXT5 blocks. blueFirst gives
    // and takes uncompressed DXT pixels blue first.
    TextureCodec(int format, bool blueFirst);
    TextureCodec(const TextureCodec&) = delete;
    TextureCodec& operator=(const TextureCodec&) = delete;

    bool isValid() const { return m_compressor != nullptr; }
    bool usesEtc() const { return m_useEtc; }
    // Whether the blocks are 16 bytes (DXT5) rather than 8.
    bool hasLargeBlocks() const { return m_largeBlocks; }
    int getCompressedFormat() const { return m_format; }
    // Bytes of one uncompressed pixel (3 or 4).
    int getPixelBytes() const { return m_largeBlocks ? 4 : 3; }
    image_codec_compression::BlockCompressor* getCompressor() { return m_compressor; }

    // The ten operations of the compressor on engine buffers.
    bool supportsFormat() const;
    bool isValidCompressedImage(const void* data, size_t size, int height, int width) const;
    // 0 for a size the codec refuses.
    size_t computeCompressedDataSize(int height, int width) const;
    bool compress(int height, int width, int rowPadding, const void* pixels, size_t pixelsSize,
                  void* out, size_t outSize);
    // Rows of width pixels each followed by rowPadding bytes, height of them.
    bool decompress(const void* data, size_t size, int height, int width, int rowPadding, void* out,
                    size_t outSize);
    // Into a buffer of computeCompressedDataSize((height + 1) / 2, (width + 1) / 2) bytes.
    bool downsample(const void* data, size_t size, int height, int width, void* out,
                    size_t outSize);
    // Into a buffer of computeCompressedDataSize(paddedHeight, paddedWidth) bytes, each at
    // least the image's size.
    bool pad(const void* data, size_t size, int height, int width, int paddedHeight,
             int paddedWidth, void* out, size_t outSize);
    bool compressWithPadding(int height, int width, int paddedHeight, int paddedWidth,
                             int rowPadding, const void* pixels, size_t pixelsSize, void* out,
                             size_t outSize);
    bool createSolidImage(int height, int width, const uint8_t* pixel, void* out, size_t outSize);
    // The subHeight x subWidth region at (row, column), all multiples of 4.
    bool copySubimage(const void* data, size_t size, int height, int width, int row, int column,
                      int subHeight, int subWidth, void* out, size_t outSize);

private:
    image_codec_compression::CompressedBlockImage describe(const void* data, size_t size,
                                                           int height, int width) const;
    image_codec_compression::CompressedBlockImage output(void* out, size_t outSize) const;

    bool m_useEtc = false;
    bool m_largeBlocks = false;
    int m_format = image_codec_compression::FORMAT_RGB;
    image_codec_compression::DxtcCompressor m_dxtc;
    image_codec_compression::EtcCompressor m_etc;
    image_codec_compression::BlockCompressor* m_compressor = nullptr;
};

} // namespace Vor::Gfx
