#pragma once

// The interface of a block compressor: compressing pixels into 4x4 blocks and back, and the
// operations that work on the blocks themselves (halving, padding, solid pictures, cutting).

#include "gfx/VLGfxExport.h"
#include "gfx/compression/CompressedBlockImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace image_codec_compression
{

// Every operation returns false for invalid input: a picture IsValidCompressedImage refuses,
// a missing output, a zero size, an unsupported format code, a pixel buffer too small for
// the size given, an output record that borrows a buffer of the wrong size, or an output
// that shares its buffer with the input. Running out of memory is a false result too; no
// exception leaves an operation. On failure the output may already carry new metadata.
//
// Uncompressed pixels are 3 bytes (FORMAT_RGB, FORMAT_BGR) or 4 bytes (the others), rows
// one after another, each followed by `row_padding` bytes; the last row needs no padding.
class VL_GFX_API Compressor
{
public:
    virtual ~Compressor();

    virtual bool SupportsFormat(int format) const = 0;
    virtual bool IsValidCompressedImage(const CompressedBlockImage& image) const = 0;
    // Bytes of the blocks covering height x width pixels; 0 when a side is 0, the format is
    // not supported or the size does not fit in memory.
    virtual size_t ComputeCompressedDataSize(int format, uint32_t height, uint32_t width) const = 0;
    virtual bool Compress(int format, uint32_t height, uint32_t width, uint32_t row_padding,
                          const uint8_t* pixels, size_t pixels_size, CompressedBlockImage* out) = 0;
    // Fills out with height rows of width pixels, each row followed by the picture's row
    // padding (zero bytes).
    virtual bool Decompress(const CompressedBlockImage& image, std::vector<uint8_t>* out) = 0;
    // The half-size picture ((height + 1) / 2 by (width + 1) / 2).
    virtual bool Downsample(const CompressedBlockImage& image, CompressedBlockImage* out) = 0;
    // A larger picture whose new blocks repeat the edge pixels.
    virtual bool Pad(const CompressedBlockImage& image, uint32_t padded_height,
                     uint32_t padded_width, CompressedBlockImage* out) = 0;
    // As Compress, with blocks out to the padded size repeating the picture's edge pixels.
    virtual bool CompressWithPadding(int format, uint32_t height, uint32_t width,
                                     uint32_t padded_height, uint32_t padded_width,
                                     uint32_t row_padding, const uint8_t* pixels,
                                     size_t pixels_size, CompressedBlockImage* out) = 0;
    // A picture of one colour (pixel: 3 or 4 bytes, red first whatever the code).
    virtual bool CreateSolidImage(int format, uint32_t height, uint32_t width, const uint8_t* pixel,
                                  CompressedBlockImage* out) = 0;
    // The blocks of a region; row, column, height and width are multiples of 4 and the
    // region lies inside the picture's padded size.
    virtual bool CopySubimage(const CompressedBlockImage& image, uint32_t row, uint32_t column,
                              uint32_t height, uint32_t width, CompressedBlockImage* out) = 0;
};

} // namespace image_codec_compression
