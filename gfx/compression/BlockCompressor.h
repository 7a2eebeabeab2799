#pragma once

// The part the DXT and ETC compressors share: the block grid, block extraction with edge
// repetition, decompression into rows, halving, padding, solid pictures and cutting. The
// formats themselves come in through the per-block operations below.

#include "gfx/VLGfxExport.h"
#include "gfx/compression/Compressor.h"

#include <array>

namespace image_codec_compression
{

// One 4x4 block of pixels, row by row, each red, green, blue, alpha.
using PixelBlock = std::array<uint8_t, 64>;

class VL_GFX_API BlockCompressor : public Compressor
{
public:
    bool IsValidCompressedImage(const CompressedBlockImage& image) const override;
    size_t ComputeCompressedDataSize(int format, uint32_t height, uint32_t width) const override;
    bool Compress(int format, uint32_t height, uint32_t width, uint32_t row_padding,
                  const uint8_t* pixels, size_t pixels_size, CompressedBlockImage* out) override;
    bool Decompress(const CompressedBlockImage& image, std::vector<uint8_t>* out) override;
    bool Downsample(const CompressedBlockImage& image, CompressedBlockImage* out) override;
    bool Pad(const CompressedBlockImage& image, uint32_t padded_height, uint32_t padded_width,
             CompressedBlockImage* out) override;
    bool CompressWithPadding(int format, uint32_t height, uint32_t width, uint32_t padded_height,
                             uint32_t padded_width, uint32_t row_padding, const uint8_t* pixels,
                             size_t pixels_size, CompressedBlockImage* out) override;
    bool CreateSolidImage(int format, uint32_t height, uint32_t width, const uint8_t* pixel,
                          CompressedBlockImage* out) override;
    bool CopySubimage(const CompressedBlockImage& image, uint32_t row, uint32_t column,
                      uint32_t height, uint32_t width, CompressedBlockImage* out) override;

    const char* GetName() const { return name_; }

protected:
    explicit BlockCompressor(const char* name) : name_(name) {}

    // Bytes of one block of a format code (0 for a code the compressor does not know).
    virtual size_t BlockBytes(int format) const = 0;
    // Bytes of one uncompressed pixel, 3 or 4.
    virtual uint32_t PixelBytes(int format) const = 0;
    // Whether uncompressed pixels of the code come blue first.
    virtual bool BlueFirst(int format) const = 0;
    // Encodes red-first pixels; a solid block lies outside the picture in both directions
    // and holds the picture's last pixel everywhere.
    virtual void EncodeBlock(int format, const PixelBlock& pixels, bool solid,
                             uint8_t* out) const = 0;
    // Decodes into red-first pixels (alpha 255 where the format has none).
    virtual void DecodeBlock(int format, const uint8_t* block, PixelBlock* pixels) const = 0;
    // The block of CreateSolidImage for one red-first pixel of PixelBytes bytes.
    virtual void EncodeSolidBlock(int format, const uint8_t* pixel, uint8_t* out) const = 0;
    // Padding blocks made from an edge block: right of the last block column, below the last
    // block row, and in the corner from the last block.
    virtual void MakeRightPadBlock(int format, const uint8_t* edge, uint8_t* out) const = 0;
    virtual void MakeBelowPadBlock(int format, const uint8_t* edge, uint8_t* out) const = 0;
    virtual void MakeCornerPadBlock(int format, const uint8_t* edge, uint8_t* out) const = 0;

private:
    // Describes an output picture of height x width and gives it its buffer.
    bool MakeOutput(int format, uint32_t height, uint32_t width, uint32_t row_padding,
                    CompressedBlockImage* out) const;
    bool CompressBlocks(int format, uint32_t height, uint32_t width, uint32_t padded_height,
                        uint32_t padded_width, uint32_t row_padding, const uint8_t* pixels,
                        size_t pixels_size, CompressedBlockImage* out);
    bool DownsampleBlocks(const CompressedBlockImage& image, CompressedBlockImage* out);
    bool PadBlocks(const CompressedBlockImage& image, uint32_t padded_height, uint32_t padded_width,
                   CompressedBlockImage* out);

    const char* name_;
};

} // namespace image_codec_compression
