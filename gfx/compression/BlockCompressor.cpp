/*
 * Carries out whole-image operations on pictures stored as blocks of 4 x 4 pixels, leaving the
 * coding of a single block to EncodeBlock, DecodeBlock and the helpers that make solid and padding
 * blocks. Operations that produce a compressed image validate their input, then set up the result
 * record, usually through MakeOutput, and only then write blocks row by row. Compress, Decompress
 * and Downsample work on plain pixels, whereas Pad and CopySubimage move compressed blocks as they
 * are where they can. Work that may allocate runs inside Guarded, so lack of memory ends in false
 * like other refusals.
 */
#include "gfx/compression/BlockCompressor.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace image_codec_compression
{

Compressor::~Compressor() = default;

namespace
{

// Blocks along a side of n pixels.
uint64_t BlocksFor(uint32_t n)
{
    // Widened to 64 bits before adding 3, so sides near the 32-bit limit do not wrap. 5 pixels
    // take (5 + 3) / 4 = 2 blocks, 0 take none.
    return (uint64_t{n} + 3) / 4;
}

uint32_t RaiseTo4(uint32_t n)
{
    return static_cast<uint32_t>(BlocksFor(n) * 4);
}

// a * b, false when the product leaves 64 bits.
bool Multiply(uint64_t a, uint64_t b, uint64_t* product)
{
    return !__builtin_mul_overflow(a, b, product);
}

// Runs an operation so that running out of memory is a false result.
template <class Operation>
bool Guarded(Operation&& operation)
{
    // Only the two exceptions of a failed or oversized allocation become false; others pass
    // through to the caller.
    try
    {
        return operation();
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    catch (const std::length_error&)
    {
        return false;
    }
}

// The output must not share its buffer with the input: blocks are read while written.
bool Distinct(const CompressedBlockImage& image, const CompressedBlockImage* out)
{
    return out != nullptr && out != &image &&
           (out->GetData() == nullptr || out->GetData() != image.GetData());
}

// Bytes of height rows of width pixels each followed by row_padding bytes, and the bytes a
// buffer of such rows must hold at least (the last row needs no padding).
bool RowBytes(uint32_t height, uint32_t width, uint32_t pixel_bytes, uint32_t row_padding,
              uint64_t* stride, uint64_t* needed)
{
    *stride = uint64_t{width} * pixel_bytes + row_padding;
    // height must be at least 1, or height - 1 would wrap; CompressBlocks rejects 0 beforehand.
    // Two rows of 3 three-byte pixels with 3 bytes of padding have a stride of 12 and need 12 + 9
    // = 21 bytes.
    uint64_t before_last = 0;
    if (!Multiply(*stride, height - 1, &before_last))
        return false;
    *needed = before_last + uint64_t{width} * pixel_bytes;
    // A sum below before_last means the addition wrapped around 64 bits; the second test matters
    // where size_t is narrower.
    return *needed >= before_last && *needed <= SIZE_MAX;
}

} // namespace

size_t BlockCompressor::ComputeCompressedDataSize(int format, uint32_t height, uint32_t width) const
{
    // 0 stands for every refusal: an empty side, a format without a block size, or a size that
    // does not fit. A 5 x 9 picture with 8-byte blocks takes 2 * 3 * 8 = 48 bytes.
    const size_t block_bytes = BlockBytes(format);
    if (height == 0 || width == 0 || block_bytes == 0)
        return 0;
    uint64_t blocks = 0;
    uint64_t bytes = 0;
    if (!Multiply(BlocksFor(height), BlocksFor(width), &blocks) ||
        !Multiply(blocks, block_bytes, &bytes) || bytes > SIZE_MAX)
        return 0;
    return static_cast<size_t>(bytes);
}

bool BlockCompressor::IsValidCompressedImage(const CompressedBlockImage& image) const
{
    const BlockImageMetadata& m = image.GetMetadata();
    if (m.compressor_name != name_ || !SupportsFormat(m.format) || m.height == 0 || m.width == 0 ||
        m.padded_height < m.height || m.padded_width < m.width)
        return false;
    // The size must match exactly, not merely suffice, since the block loops do not check their
    // reads against the data size.
    const size_t size = ComputeCompressedDataSize(m.format, m.padded_height, m.padded_width);
    return size != 0 && image.GetDataSize() == size && image.GetData() != nullptr;
}

bool BlockCompressor::MakeOutput(int format, uint32_t height, uint32_t width, uint32_t row_padding,
                                 CompressedBlockImage* out) const
{
    BlockImageMetadata m;
    m.format = format;
    m.compressor_name = name_;
    m.height = height;
    m.width = width;
    // The padded sides are rounded up to whole blocks while height and width stay as given: 5 x 9
    // is recorded with a padded size of 8 x 12. The byte count is the same from either pair.
    m.padded_height = RaiseTo4(height);
    m.padded_width = RaiseTo4(width);
    m.row_padding = row_padding;
    const size_t size = ComputeCompressedDataSize(format, height, width);
    return size != 0 && out->Reset(m, size);
}

bool BlockCompressor::Compress(int format, uint32_t height, uint32_t width, uint32_t row_padding,
                               const uint8_t* pixels, size_t pixels_size, CompressedBlockImage* out)
{
    return CompressWithPadding(format, height, width, height, width, row_padding, pixels,
                               pixels_size, out);
}

bool BlockCompressor::CompressWithPadding(int format, uint32_t height, uint32_t width,
                                          uint32_t padded_height, uint32_t padded_width,
                                          uint32_t row_padding, const uint8_t* pixels,
                                          size_t pixels_size, CompressedBlockImage* out)
{
    return Guarded(
        [&]
        {
            return CompressBlocks(format, height, width, padded_height, padded_width, row_padding,
                                  pixels, pixels_size, out);
        });
}

bool BlockCompressor::CompressBlocks(int format, uint32_t height, uint32_t width,
                                     uint32_t padded_height, uint32_t padded_width,
                                     uint32_t row_padding, const uint8_t* pixels,
                                     size_t pixels_size, CompressedBlockImage* out)
{
    if (out == nullptr || pixels == nullptr || !SupportsFormat(format) || height == 0 ||
        width == 0 || padded_height < height || padded_width < width)
        return false;
    if (out->GetData() != nullptr && out->GetData() == pixels)
        return false;
    const uint32_t pixel_bytes = PixelBytes(format);
    uint64_t stride = 0;
    uint64_t needed = 0;
    if (!RowBytes(height, width, pixel_bytes, row_padding, &stride, &needed) ||
        needed > pixels_size)
        return false;
    // The padded size goes in as the picture size, so the output does not remember where the real
    // picture ended.
    if (!MakeOutput(format, padded_height, padded_width, row_padding, out))
        return false;
    const bool blue_first = BlueFirst(format);
    const size_t block_bytes = BlockBytes(format);
    const uint64_t rows = BlocksFor(padded_height);
    const uint64_t columns = BlocksFor(padded_width);
    uint8_t* dst = out->GetData();
    PixelBlock block;
    for (uint64_t by = 0; by < rows; ++by)
    {
        for (uint64_t bx = 0; bx < columns; ++bx, dst += block_bytes)
        {
            // Outside the picture in both directions: the picture's last pixel throughout.
            const bool solid = 4 * by >= height && 4 * bx >= width;
            for (int i = 0; i < 16; ++i)
            {
                // Clamping repeats the last row or column into the part of a block outside the
                // picture. With width 5, the second block covers x 4 to 7 and reads x = 4 for all
                // four.
                const uint64_t y =
                    solid ? height - 1 : std::min<uint64_t>(4 * by + i / 4, height - 1);
                const uint64_t x =
                    solid ? width - 1 : std::min<uint64_t>(4 * bx + i % 4, width - 1);
                const uint8_t* p = pixels + y * stride + x * pixel_bytes;
                uint8_t* q = &block[4 * i];
                q[0] = blue_first ? p[2] : p[0];
                q[1] = p[1];
                q[2] = blue_first ? p[0] : p[2];
                q[3] = pixel_bytes == 4 ? p[3] : 255;
            }
            EncodeBlock(format, block, solid, dst);
        }
    }
    return true;
}

bool BlockCompressor::Decompress(const CompressedBlockImage& image, std::vector<uint8_t>* out)
{
    if (out == nullptr || !IsValidCompressedImage(image))
        return false;
    return Guarded(
        [&]
        {
            const BlockImageMetadata& m = image.GetMetadata();
            const uint32_t pixel_bytes = PixelBytes(m.format);
            const uint64_t stride = uint64_t{m.width} * pixel_bytes + m.row_padding;
            uint64_t total = 0;
            if (!Multiply(stride, m.height, &total) || total > out->max_size())
                return false;
            // Filling with zeros gives the row padding bytes a defined value, as the loops below
            // write only pixels.
            out->assign(static_cast<size_t>(total), 0);
            const bool blue_first = BlueFirst(m.format);
            const size_t block_bytes = BlockBytes(m.format);
            const uint64_t columns = BlocksFor(m.padded_width);
            PixelBlock block;
            // The loops stop at the real picture, but columns counts the padded width because that
            // is how the blocks are laid out. A picture 4 wide padded to 12 decodes one block of
            // every three.
            for (uint64_t by = 0; by < BlocksFor(m.height); ++by)
            {
                for (uint64_t bx = 0; bx < BlocksFor(m.width); ++bx)
                {
                    DecodeBlock(m.format, image.GetData() + (by * columns + bx) * block_bytes,
                                &block);
                    // Blocks of the last row and column write only the pixels inside the picture.
                    for (int i = 0; i < 16; ++i)
                    {
                        const uint64_t y = 4 * by + i / 4;
                        const uint64_t x = 4 * bx + i % 4;
                        if (y >= m.height || x >= m.width)
                            continue;
                        uint8_t* q = out->data() + y * stride + x * pixel_bytes;
                        const uint8_t* p = &block[4 * i];
                        q[0] = blue_first ? p[2] : p[0];
                        q[1] = p[1];
                        q[2] = blue_first ? p[0] : p[2];
                        // With three-byte pixels a fourth byte would land in the next pixel or
                        // past the end of the buffer.
                        if (pixel_bytes == 4)
                            q[3] = p[3];
                    }
                }
            }
            return true;
        });
}

bool BlockCompressor::Downsample(const CompressedBlockImage& image, CompressedBlockImage* out)
{
    if (!Distinct(image, out) || !IsValidCompressedImage(image))
        return false;
    return Guarded([&] { return DownsampleBlocks(image, out); });
}

bool BlockCompressor::DownsampleBlocks(const CompressedBlockImage& image, CompressedBlockImage* out)
{
    const BlockImageMetadata m = image.GetMetadata();
    // Counts come from the padded size, so padding decides as well: 12 pixels make 3 blocks and
    // are refused, 16 make 4 and pass.
    const uint64_t rows = BlocksFor(m.padded_height);
    const uint64_t columns = BlocksFor(m.padded_width);
    // Each output block comes from two source blocks in each direction, or from one where
    // the picture has a single block.
    if ((rows != 1 && rows % 2 != 0) || (columns != 1 && columns % 2 != 0))
        return false;
    // A picture held in a single block may have sides of 1, 2 or 4 but not 3. The test does not
    // apply once either direction has more blocks.
    if (rows == 1 && columns == 1 && (m.height == 3 || m.width == 3))
        return false;
    if (!MakeOutput(m.format, (m.height + 1) / 2, (m.width + 1) / 2, m.row_padding, out))
        return false;
    const size_t block_bytes = BlockBytes(m.format);
    // A side of 1 or 2 pixels in a single block is widened to 4 by repeating the picture,
    // so each averaged group covers the whole side; other sides stop at the last block.
    const auto source_index = [](uint64_t v, uint64_t blocks, uint32_t size) -> uint64_t
    {
        // With size 2 the indices 0 to 7 become 0, 1, 0, 1 and so on, so each output row averages
        // both source rows. A side of 4 is clamped instead: 4 to 7 all read index 3.
        if (blocks == 1 && size < 3)
            return v % size;
        return std::min<uint64_t>(v, blocks * 4 - 1);
    };
    const BlockImageMetadata& om = out->GetMetadata();
    const uint64_t out_rows = BlocksFor(om.padded_height);
    const uint64_t out_columns = BlocksFor(om.padded_width);
    uint8_t* dst = out->GetData();
    std::array<PixelBlock, 4> decoded;
    PixelBlock result;
    for (uint64_t oby = 0; oby < out_rows; ++oby)
    {
        for (uint64_t obx = 0; obx < out_columns; ++obx, dst += block_bytes)
        {
            // The (up to) four source blocks under this output block.
            const uint64_t by0 = std::min(2 * oby, rows - 1);
            // Where a direction has a single source block, the clamps make the decodes repeat it,
            // so all four entries of decoded are filled either way.
            const uint64_t bx0 = std::min(2 * obx, columns - 1);
            for (int q = 0; q < 4; ++q)
            {
                const uint64_t by = std::min(by0 + q / 2, rows - 1);
                const uint64_t bx = std::min(bx0 + q % 2, columns - 1);
                DecodeBlock(m.format, image.GetData() + (by * columns + bx) * block_bytes,
                            &decoded[q]);
            }
            const auto sample = [&](uint64_t y, uint64_t x, int channel) -> int
            {
                const uint64_t sy = source_index(y, rows, m.height);
                const uint64_t sx = source_index(x, columns, m.width);
                // Turns a source position into one of the four decoded blocks. For output block
                // row 1 by0 is 2, so sy = 13 lies in block row 13 / 4 = 3, the lower pair, at row
                // 13 % 4 = 1 inside it.
                const int q = static_cast<int>((sy / 4 - by0) * 2 + (sx / 4 - bx0));
                return decoded[q][4 * ((sy % 4) * 4 + sx % 4) + channel];
            };
            for (int i = 0; i < 16; ++i)
            {
                const uint64_t y = 8 * oby + 2 * (i / 4);
                const uint64_t x = 8 * obx + 2 * (i % 4);
                // The fraction of the average is dropped: 10, 11, 11 and 11 give 43 >> 2 = 10.
                for (int c = 0; c < 4; ++c)
                    result[4 * i + c] =
                        static_cast<uint8_t>((sample(y, x, c) + sample(y, x + 1, c) +
                                              sample(y + 1, x, c) + sample(y + 1, x + 1, c)) >>
                                             2);
            }
            EncodeBlock(m.format, result, false, dst);
        }
    }
    return true;
}

bool BlockCompressor::Pad(const CompressedBlockImage& image, uint32_t padded_height,
                          uint32_t padded_width, CompressedBlockImage* out)
{
    if (!Distinct(image, out) || !IsValidCompressedImage(image) || padded_height == 0 ||
        padded_width == 0)
        return false;
    return Guarded([&] { return PadBlocks(image, padded_height, padded_width, out); });
}

bool BlockCompressor::PadBlocks(const CompressedBlockImage& image, uint32_t padded_height,
                                uint32_t padded_width, CompressedBlockImage* out)
{
    const BlockImageMetadata m = image.GetMetadata();
    // Nothing grows, so the blocks and the metadata, real size included, are copied unchanged.
    if (padded_height <= m.padded_height && padded_width <= m.padded_width)
    {
        if (!out->Reset(m, image.GetDataSize()))
            return false;
        std::memcpy(out->GetData(), image.GetData(), image.GetDataSize());
        return true;
    }
    // A side asked to be smaller keeps its present size: 8 x 8 padded to 16 x 4 gives 16 x 8.
    // Growth within the last block, from 5 to 8, adds no blocks and changes only the recorded
    // size.
    const uint32_t height = std::max(padded_height, m.padded_height);
    const uint32_t width = std::max(padded_width, m.padded_width);
    if (!MakeOutput(m.format, height, width, m.row_padding, out))
        return false;
    const size_t block_bytes = BlockBytes(m.format);
    const uint64_t rows = BlocksFor(m.padded_height);
    const uint64_t columns = BlocksFor(m.padded_width);
    const uint64_t out_rows = BlocksFor(height);
    const uint64_t out_columns = BlocksFor(width);
    const uint8_t* src = image.GetData();
    uint8_t* dst = out->GetData();
    const auto source = [&](uint64_t by, uint64_t bx)
    { return src + (by * columns + bx) * block_bytes; };
    const auto target = [&](uint64_t by, uint64_t bx)
    { return dst + (by * out_columns + bx) * block_bytes; };
    for (uint64_t by = 0; by < rows; ++by)
    {
        std::memcpy(target(by, 0), source(by, 0), columns * block_bytes);
        // Without added columns, block number columns of this row would already be the first block
        // of the next row.
        if (out_columns == columns)
            continue;
        MakeRightPadBlock(m.format, source(by, columns - 1), target(by, columns));
        for (uint64_t bx = columns + 1; bx < out_columns; ++bx)
            std::memcpy(target(by, bx), target(by, columns), block_bytes);
    }
    if (out_rows == rows)
        return true;
    for (uint64_t bx = 0; bx < columns; ++bx)
        MakeBelowPadBlock(m.format, source(rows - 1, bx), target(rows, bx));
    if (out_columns > columns)
    {
        MakeCornerPadBlock(m.format, source(rows - 1, columns - 1), target(rows, columns));
        for (uint64_t bx = columns + 1; bx < out_columns; ++bx)
            std::memcpy(target(rows, bx), target(rows, columns), block_bytes);
    }
    // The first added row is complete now, corner included, so further rows are plain copies of
    // it.
    for (uint64_t by = rows + 1; by < out_rows; ++by)
        std::memcpy(target(by, 0), target(rows, 0), out_columns * block_bytes);
    return true;
}

bool BlockCompressor::CreateSolidImage(int format, uint32_t height, uint32_t width,
                                       const uint8_t* pixel, CompressedBlockImage* out)
{
    if (out == nullptr || pixel == nullptr || !SupportsFormat(format) || height == 0 || width == 0)
        return false;
    return Guarded(
        [&]
        {
            if (!MakeOutput(format, height, width, 0, out))
                return false;
            const size_t block_bytes = BlockBytes(format);
            // The pixel is encoded once into this buffer and then repeated, so BlockBytes must not
            // exceed 16.
            uint8_t block[16] = {};
            EncodeSolidBlock(format, pixel, block);
            for (size_t offset = 0; offset < out->GetDataSize(); offset += block_bytes)
                std::memcpy(out->GetData() + offset, block, block_bytes);
            return true;
        });
}

bool BlockCompressor::CopySubimage(const CompressedBlockImage& image, uint32_t row, uint32_t column,
                                   uint32_t height, uint32_t width, CompressedBlockImage* out)
{
    if (!Distinct(image, out) || !IsValidCompressedImage(image) || height == 0 || width == 0)
        return false;
    const BlockImageMetadata m = image.GetMetadata();
    // Only whole blocks can be moved without coding them again. The sums are made in 64 bits so
    // that a large row plus height cannot wrap and pass the test. The limit is the padded size, so
    // padding may be copied too.
    if (row % 4 != 0 || column % 4 != 0 || height % 4 != 0 || width % 4 != 0 ||
        uint64_t{row} + height > m.padded_height || uint64_t{column} + width > m.padded_width)
        return false;
    return Guarded(
        [&]
        {
            if (!MakeOutput(m.format, height, width, m.row_padding, out))
                return false;
            const size_t block_bytes = BlockBytes(m.format);
            const uint64_t columns = BlocksFor(m.padded_width);
            const size_t row_bytes = width / 4 * block_bytes;
            // Each pass copies one row of blocks. With row 8, column 4 and 4 blocks per source
            // row, the first copy starts at block 2 * 4 + 1 = 9.
            for (uint64_t by = 0; by < height / 4; ++by)
                std::memcpy(out->GetData() + by * row_bytes,
                            image.GetData() + ((row / 4 + by) * columns + column / 4) * block_bytes,
                            row_bytes);
            return true;
        });
}

} // namespace image_codec_compression
