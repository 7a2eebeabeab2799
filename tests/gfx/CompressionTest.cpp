// The block compressors as pure functions: encoder bytes of known blocks, round trips with
// their error bounds, partial blocks and edge repetition, halving, padding, solid pictures,
// cutting, and the sizes and buffers they refuse.

#include "gfx/compression/DxtcCompressor.h"
#include "gfx/compression/EtcCompressor.h"
#include "tests/gfx/CompressionPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace image_codec_compression;

namespace
{

std::vector<uint8_t> Bytes(const CompressedBlockImage& image)
{
    return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetDataSize());
}

// 16 pixels of RGBA from a function of (row, column).
template <class Colour>
PixelBlock MakeBlock(Colour colour)
{
    PixelBlock block;
    for (int i = 0; i < 16; ++i)
    {
        const std::array<uint8_t, 4> p = colour(i / 4, i % 4);
        std::copy(p.begin(), p.end(), &block[4 * i]);
    }
    return block;
}

// width x height pixels of pixel_bytes bytes from a function of (row, column).
template <class Colour>
std::vector<uint8_t> MakePicture(uint32_t width, uint32_t height, uint32_t pixel_bytes,
                                 Colour colour)
{
    std::vector<uint8_t> pixels;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const std::array<uint8_t, 4> p = colour(y, x);
            pixels.insert(pixels.end(), p.begin(), p.begin() + pixel_bytes);
        }
    return pixels;
}

TEST(CompressedDataSize, FollowsTheBlockCounts)
{
    DxtcCompressor dxtc;
    EtcCompressor etc;
    EXPECT_EQ(dxtc.ComputeCompressedDataSize(FORMAT_RGB, 5, 5), 32u);
    EXPECT_EQ(etc.ComputeCompressedDataSize(FORMAT_RGB, 5, 5), 32u);
    EXPECT_EQ(dxtc.ComputeCompressedDataSize(FORMAT_RGBA, 1, 1), 16u);
    EXPECT_EQ(dxtc.ComputeCompressedDataSize(FORMAT_BGR, 0, 8), 0u);
    EXPECT_EQ(etc.ComputeCompressedDataSize(FORMAT_RGB, 8, 0), 0u);
    EXPECT_EQ(etc.ComputeCompressedDataSize(FORMAT_RGBA, 8, 8), 0u);
    // 2^30 blocks a side of 16 bytes is 2^64 bytes: the size does not fit and is refused.
    EXPECT_EQ(dxtc.ComputeCompressedDataSize(FORMAT_RGBA, 0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
}

TEST(DxtEncoder, SixteenEqualPixelsGiveOneColourAndIndicesZero)
{
    const auto pixels = MakePicture(4, 4, 3,
                                    [](int, int) {
                                        return std::array<uint8_t, 4>{200, 100, 50, 255};
                                    });
    DxtcCompressor dxtc;
    CompressedBlockImage out;
    ASSERT_TRUE(dxtc.Compress(FORMAT_RGB, 4, 4, 0, pixels.data(), pixels.size(), &out));
    EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0x26, 0xCB, 0x26, 0xCB, 0, 0, 0, 0}));
}

TEST(DxtEncoder, BlackAndWhiteRowsStoreTheLargerColourFirst)
{
    // Black has the smallest key and becomes the first endpoint; 0x0000 < 0xFFFF exchanges
    // them, so white is colour 0 and black colour 1.
    const PixelBlock block = MakeBlock(
        [](int r, int)
        {
            const uint8_t v = r < 2 ? 0 : 255;
            return std::array<uint8_t, 4>{v, v, v, 255};
        });
    uint8_t out[8];
    DxtcCompressor::EncodeColorBlock(block, false, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
              (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00, 0x55, 0x55, 0x00, 0x00}));
}

TEST(DxtEncoder, EndpointsAreTheExtremeKeysAndThePaletteComesFromEightBits)
{
    // Keys 4R + 8G + B: (8, 0, 0) has 32 and (0, 4, 0) 32 too: the first found of the
    // largest wins. The palette's thirds come from the unreduced 8-bit endpoints.
    const PixelBlock block = MakeBlock(
        [](int r, int c) -> std::array<uint8_t, 4>
        {
            if (r == 0 && c == 0)
                return {8, 0, 0, 255};
            if (r == 0 && c == 1)
                return {0, 4, 0, 255};
            return {0, 0, 0, 255};
        });
    uint8_t out[8];
    DxtcCompressor::EncodeColorBlock(block, false, out);
    // (8, 0, 0) reduces to red 1: 0x0800; black 0x0000 second. Colour 0 minus pixel (0, 1)
    // is (+8, -4, 0): 8 * -4 + 4 * 8 = 0, an exact match in the weighted metric.
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0x08);
    EXPECT_EQ(out[2], 0x00);
    EXPECT_EQ(out[3], 0x00);
    EXPECT_EQ(out[4], 0x00 | 0x00 << 2 | 0x01 << 4 | 0x01 << 6);
    EXPECT_EQ(out[5], 0x55);
}

TEST(DxtEncoder, AllOpaqueAlphaUsesSixValueModeWithIndexOne)
{
    const PixelBlock block = MakeBlock(
        [](int, int) {
            return std::array<uint8_t, 4>{10, 20, 30, 255};
        });
    uint8_t out[8];
    DxtcCompressor::EncodeAlphaBlock(block, false, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    // Index 1 in every 3-bit field: the repeating bit pattern 001 001 001 ...
    EXPECT_EQ(std::vector<uint8_t>(out + 2, out + 8),
              (std::vector<uint8_t>{0x49, 0x92, 0x24, 0x49, 0x92, 0x24}));
}

TEST(DxtEncoder, ZeroAndOpaqueAlphasFindExactEntries)
{
    const PixelBlock block = MakeBlock(
        [](int r, int c) {
            return std::array<uint8_t, 4>{0, 0, 0, static_cast<uint8_t>((r + c) % 2 ? 255 : 0)};
        });
    uint8_t out[8];
    DxtcCompressor::EncodeAlphaBlock(block, false, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    PixelBlock decoded{};
    DxtcCompressor::DecodeAlphaBlock(out, &decoded);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(decoded[4 * i + 3], block[4 * i + 3]) << "pixel " << i;
        const int index = static_cast<int>((uint64_t{out[2]} | uint64_t{out[3]} << 8 |
                                            uint64_t{out[4]} << 16 | uint64_t{out[5]} << 24 |
                                            uint64_t{out[6]} << 32 | uint64_t{out[7]} << 40) >>
                                               (3 * i) &
                                           7);
        EXPECT_EQ(index, block[4 * i + 3] == 255 ? 1 : 0) << "pixel " << i;
    }
}

TEST(DxtEncoder, SingleExtremesGiveTheEightValueModeFromTheExtremes)
{
    // One 0 and one 255: alpha0 = 255 and alpha1 = 0, interpolated in sevenths.
    const PixelBlock block = MakeBlock(
        [](int r, int c)
        {
            const int i = 4 * r + c;
            return std::array<uint8_t, 4>{0, 0, 0,
                                          static_cast<uint8_t>(i == 0   ? 0
                                                               : i == 1 ? 255
                                                                        : 146)};
        });
    uint8_t out[8];
    DxtcCompressor::EncodeAlphaBlock(block, false, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    PixelBlock decoded{};
    DxtcCompressor::DecodeAlphaBlock(out, &decoded);
    EXPECT_EQ(decoded[3], 0);
    EXPECT_EQ(decoded[7], 255);
    // (4 * 255 + 3 * 0) / 7 = 145 is the nearest entry to 146.
    EXPECT_EQ(decoded[11], 145);
}

TEST(DxtDecoder, ExpandsByShiftingAndDxt1HasThreeColourMode)
{
    // Colour 0 white, colour 1 white as well: not greater, so DXT1 decodes three colours.
    const uint8_t white[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
    PixelBlock decoded{};
    DxtcCompressor::DecodeColorBlock(white, true, &decoded);
    EXPECT_EQ(decoded[0], 248);
    EXPECT_EQ(decoded[1], 252);
    EXPECT_EQ(decoded[2], 248);
    // Index 3 is black in DXT1's three-colour mode and (c0 + 2 c1) / 3 in DXT5's colours.
    const uint8_t third[8] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
    DxtcCompressor::DecodeColorBlock(third, true, &decoded);
    EXPECT_EQ(decoded[0], 0);
    DxtcCompressor::DecodeColorBlock(third, false, &decoded);
    EXPECT_EQ(decoded[0], 248 * 2 / 3);
    EXPECT_EQ(decoded[1], 252 * 2 / 3);
}

TEST(EtcEncoder, BlackAndWhiteHalvesUseIndividualMode)
{
    const PixelBlock block = MakeBlock(
        [](int, int c)
        {
            const uint8_t v = c < 2 ? 0 : 255;
            return std::array<uint8_t, 4>{v, v, v, 255};
        });
    uint8_t out[8];
    EtcCompressor::EncodeEtcBlock(block, 1, out);
    // 4-bit colours 0 and 15 in each channel; differential and flip bits 0.
    EXPECT_EQ(out[0], 0x0F);
    EXPECT_EQ(out[1], 0x0F);
    EXPECT_EQ(out[2], 0x0F);
    EXPECT_EQ(out[3] & 0x03, 0);
    PixelBlock decoded{};
    EtcCompressor::DecodeEtcBlock(out, &decoded);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(decoded[4 * i], block[4 * i]) << "pixel " << i;
}

TEST(EtcEncoder, SplitModesChooseTheHalves)
{
    // Top and bottom halves of two close colours: split 1 codes them exactly in
    // differential mode; split mode 2 must find it, split mode 1 may not use it.
    const PixelBlock block = MakeBlock(
        [](int r, int)
        {
            const uint8_t v = r < 2 ? 64 : 80;
            return std::array<uint8_t, 4>{v, v, v, 255};
        });
    uint8_t both[8];
    uint8_t sides[8];
    uint8_t rows[8];
    EtcCompressor::EncodeEtcBlock(block, 2, both);
    EtcCompressor::EncodeEtcBlock(block, 1, sides);
    EtcCompressor::EncodeEtcBlock(block, 0, rows);
    EXPECT_EQ(both[3] & 0x03, 0x03) << "differential, flipped";
    EXPECT_EQ(sides[3] & 0x01, 0x00);
    EXPECT_EQ(std::vector<uint8_t>(both, both + 8), std::vector<uint8_t>(rows, rows + 8));
}

// The compressors with each of their format codes, for the tests that hold for all.
struct CodecCase
{
    const char* name;
    bool etc;
    int format;
    uint32_t pixel_bytes;
    // The floor of the gradient picture's round trip, in decibels.
    double min_psnr;
};

std::unique_ptr<BlockCompressor> MakeCompressor(const CodecCase& c)
{
    if (c.etc)
        return std::make_unique<EtcCompressor>();
    return std::make_unique<DxtcCompressor>();
}

class EveryCodec : public ::testing::TestWithParam<CodecCase>
{
};

// The PSNR floors sit about a decibel under what the encoders reach on the 64x64 gradient
// with noise of +-8 levels: DXT1 28.1 (29.3 blue first: the endpoint key and the index
// metric weigh red and blue differently), DXT5 29.5 (30.6), ETC1 31.5.
const CodecCase kCodecs[] = {
    {"Dxt1", false, FORMAT_RGB, 3, 27.0},  {"Dxt1BlueFirst", false, FORMAT_BGR, 3, 28.0},
    {"Dxt5", false, FORMAT_RGBA, 4, 28.5}, {"Dxt5BlueFirst", false, FORMAT_BGRA, 4, 29.5},
    {"Etc1", true, FORMAT_RGB, 3, 30.5},
};

INSTANTIATE_TEST_SUITE_P(Compressors, EveryCodec, ::testing::ValuesIn(kCodecs),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_P(EveryCodec, GradientWithNoiseRoundTripsAboveItsPsnr)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const auto pixels = gfxtest::GradientWithNoise(64, 64, c.pixel_bytes);
    CompressedBlockImage out;
    ASSERT_TRUE(codec->Compress(c.format, 64, 64, 0, pixels.data(), pixels.size(), &out));
    EXPECT_TRUE(codec->IsValidCompressedImage(out));
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(codec->Decompress(out, &decoded));
    ASSERT_EQ(decoded.size(), pixels.size());
    const double psnr = gfxtest::Psnr(pixels, decoded);
    EXPECT_GT(psnr, c.min_psnr);
    RecordProperty("psnr", std::to_string(psnr));
}

TEST_P(EveryCodec, PartialBlocksRepeatTheLastRowAndColumn)
{
    // A 5x6 picture gives the same blocks as the 8x8 picture made by repeating its last
    // column and row, and decodes to its own size again.
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const auto colour = [](uint32_t y, uint32_t x)
    {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(40 * x), static_cast<uint8_t>(40 * y),
                                      static_cast<uint8_t>(17 * (x ^ y)),
                                      static_cast<uint8_t>(255 - 20 * y)};
    };
    const auto pixels = MakePicture(5, 6, c.pixel_bytes, colour);
    const auto extended = MakePicture(8, 8, c.pixel_bytes,
                                      [&](uint32_t y, uint32_t x)
                                      { return colour(std::min(y, 5u), std::min(x, 4u)); });
    CompressedBlockImage out;
    ASSERT_TRUE(codec->Compress(c.format, 6, 5, 0, pixels.data(), pixels.size(), &out));
    EXPECT_EQ(out.GetMetadata().padded_height, 8u);
    EXPECT_EQ(out.GetMetadata().padded_width, 8u);
    EXPECT_EQ(out.GetDataSize(), codec->ComputeCompressedDataSize(c.format, 6, 5));
    CompressedBlockImage reference;
    ASSERT_TRUE(codec->Compress(c.format, 8, 8, 0, extended.data(), extended.size(), &reference));
    EXPECT_EQ(Bytes(out), Bytes(reference));
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(codec->Decompress(out, &decoded));
    EXPECT_EQ(decoded.size(), pixels.size());
}

TEST_P(EveryCodec, DecompressedRowsCarryTheRowPadding)
{
    // A DXT1 picture 5 wide with row padding 1 gives rows of 16 bytes: 15 pixel bytes and
    // one padding byte (zero).
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const uint32_t stride = 5 * c.pixel_bytes + 1;
    std::vector<uint8_t> pixels(3 * stride, 0x80);
    CompressedBlockImage out;
    ASSERT_TRUE(codec->Compress(c.format, 3, 5, 1, pixels.data(), pixels.size() - 1, &out));
    EXPECT_EQ(out.GetMetadata().row_padding, 1u);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(codec->Decompress(out, &decoded));
    ASSERT_EQ(decoded.size(), 3u * stride);
    for (uint32_t y = 0; y < 3; ++y)
        EXPECT_EQ(decoded[y * stride + stride - 1], 0) << "row " << y;
}

TEST_P(EveryCodec, PaddingBlocksBeyondBothEdgesAreSolid)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const auto pixels = gfxtest::GradientWithNoise(4, 4, c.pixel_bytes, 7);
    CompressedBlockImage padded;
    ASSERT_TRUE(
        codec->CompressWithPadding(c.format, 4, 4, 8, 8, 0, pixels.data(), pixels.size(), &padded));
    EXPECT_EQ(padded.GetMetadata().height, 8u);
    EXPECT_EQ(padded.GetDataSize(), codec->ComputeCompressedDataSize(c.format, 8, 8));
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(codec->Decompress(padded, &decoded));
    const uint32_t pb = c.pixel_bytes;
    const auto at = [&](uint32_t y, uint32_t x, uint32_t ch)
    { return decoded[(y * 8 + x) * pb + ch]; };
    const auto source = [&](uint32_t y, uint32_t x, uint32_t ch)
    { return pixels[(y * 4 + x) * pb + ch]; };
    for (uint32_t y = 4; y < 8; ++y)
        for (uint32_t x = 4; x < 8; ++x)
            for (uint32_t ch = 0; ch < pb; ++ch)
                // The corner block holds only the picture's last pixel: within the
                // quantisation of one colour (5-6-5 or the ETC1 base and modifier).
                EXPECT_NEAR(at(y, x, ch), source(3, 3, ch), 8) << y << "," << x << "," << ch;
    if (!c.etc)
    {
        // The DXT encoders write that block with both endpoints the pixel, indices 0.
        const size_t block = c.pixel_bytes == 3 ? 8 : 16;
        const uint8_t* corner = padded.GetData() + 3 * block;
        EXPECT_EQ(corner[block - 8], corner[block - 6]);
        EXPECT_EQ(corner[block - 7], corner[block - 5]);
        EXPECT_EQ(corner[block - 4] | corner[block - 3] | corner[block - 2] | corner[block - 1], 0);
    }
}

TEST_P(EveryCodec, PadRepeatsTheEdgePixels)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const auto pixels =
        MakePicture(4, 4, c.pixel_bytes,
                    [](uint32_t y, uint32_t x)
                    {
                        return std::array<uint8_t, 4>{
                            static_cast<uint8_t>(60 * x), static_cast<uint8_t>(60 * y),
                            static_cast<uint8_t>(30 * (x + y)), static_cast<uint8_t>(255 - 40 * x)};
                    });
    CompressedBlockImage image;
    ASSERT_TRUE(codec->Compress(c.format, 4, 4, 0, pixels.data(), pixels.size(), &image));
    std::vector<uint8_t> small;
    ASSERT_TRUE(codec->Decompress(image, &small));

    CompressedBlockImage copy;
    ASSERT_TRUE(codec->Pad(image, 4, 2, &copy));
    EXPECT_EQ(Bytes(copy), Bytes(image)) << "a size within the picture copies it";

    CompressedBlockImage padded;
    ASSERT_TRUE(codec->Pad(image, 12, 8, &padded));
    EXPECT_EQ(padded.GetMetadata().height, 12u);
    EXPECT_EQ(padded.GetMetadata().width, 8u);
    std::vector<uint8_t> big;
    ASSERT_TRUE(codec->Decompress(padded, &big));
    const uint32_t pb = c.pixel_bytes;
    // The DXT padding reuses the edge block's endpoints and indices, so it repeats the
    // decoded edge exactly; ETC1 encodes the repeated edge again.
    // (16: a measured 15 on this picture, one step of the 4-bit individual colours.)
    const int tolerance = c.etc ? 16 : 0;
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            for (uint32_t ch = 0; ch < pb; ++ch)
            {
                const uint32_t sy = std::min(y, 3u);
                const uint32_t sx = std::min(x, 3u);
                EXPECT_NEAR(big[(y * 8 + x) * pb + ch], small[(sy * 4 + sx) * pb + ch],
                            y < 4 && x < 4 ? 0 : tolerance)
                    << y << "," << x << "," << ch;
            }
}

TEST_P(EveryCodec, DownsampleAveragesTwoByTwoGroups)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    // Four blocks of one grey each: the half-size picture is one block of four quadrants,
    // greys both block formats can hold closely.
    const auto pixels = MakePicture(8, 8, c.pixel_bytes,
                                    [](uint32_t y, uint32_t x)
                                    {
                                        const uint8_t v =
                                            static_cast<uint8_t>(40 + 40 * ((y / 4) * 2 + x / 4));
                                        return std::array<uint8_t, 4>{v, v, v, 255};
                                    });
    CompressedBlockImage image;
    ASSERT_TRUE(codec->Compress(c.format, 8, 8, 0, pixels.data(), pixels.size(), &image));
    std::vector<uint8_t> full;
    ASSERT_TRUE(codec->Decompress(image, &full));
    CompressedBlockImage half;
    ASSERT_TRUE(codec->Downsample(image, &half));
    EXPECT_EQ(half.GetMetadata().height, 4u);
    EXPECT_EQ(half.GetMetadata().width, 4u);
    EXPECT_EQ(half.GetDataSize(), codec->ComputeCompressedDataSize(c.format, 4, 4));
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(codec->Decompress(half, &decoded));
    const uint32_t pb = c.pixel_bytes;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            for (uint32_t ch = 0; ch < pb; ++ch)
                EXPECT_NEAR(decoded[(y * 4 + x) * pb + ch], full[(2 * y * 8 + 2 * x) * pb + ch],
                            c.etc ? 16 : 8)
                    << y << "," << x << "," << ch;
}

TEST_P(EveryCodec, DownsampleOfTwoByTwoAveragesAllFour)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const auto pixels = MakePicture(2, 2, c.pixel_bytes,
                                    [](uint32_t y, uint32_t x)
                                    {
                                        const uint8_t v =
                                            static_cast<uint8_t>(y * 2 + x == 0 ? 0 : 160);
                                        return std::array<uint8_t, 4>{v, v, v, 255};
                                    });
    CompressedBlockImage image;
    ASSERT_TRUE(codec->Compress(c.format, 2, 2, 0, pixels.data(), pixels.size(), &image));
    std::vector<uint8_t> full;
    ASSERT_TRUE(codec->Decompress(image, &full));
    CompressedBlockImage half;
    ASSERT_TRUE(codec->Downsample(image, &half));
    EXPECT_EQ(half.GetMetadata().height, 1u);
    EXPECT_EQ(half.GetMetadata().width, 1u);
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(codec->Decompress(half, &decoded));
    ASSERT_EQ(decoded.size(), c.pixel_bytes);
    // The average of the four decoded pixels, encoded again as one uniform block: within
    // one quantisation step of either format.
    const int pb = static_cast<int>(c.pixel_bytes);
    const int average = (full[0] + full[pb] + full[2 * pb] + full[3 * pb]) / 4;
    EXPECT_NEAR(decoded[0], average, 8);
}

struct SizeRow
{
    uint32_t height;
    uint32_t width;
    bool accepted;
    uint32_t half_height;
    uint32_t half_width;
};

TEST_P(EveryCodec, DownsampleNeedsOneOrAnEvenNumberOfBlocks)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const SizeRow rows[] = {
        {12, 12, false, 0, 0}, {8, 8, true, 4, 4}, {3, 3, false, 0, 0},
        {2, 2, true, 1, 1},    {1, 1, true, 1, 1}, {16, 8, true, 8, 4},
        {4, 12, false, 0, 0},  {8, 4, true, 4, 2}, {4, 3, false, 0, 0},
    };
    for (const SizeRow& row : rows)
    {
        const auto pixels = gfxtest::GradientWithNoise(row.width, row.height, c.pixel_bytes);
        CompressedBlockImage image;
        ASSERT_TRUE(codec->Compress(c.format, row.height, row.width, 0, pixels.data(),
                                    pixels.size(), &image));
        CompressedBlockImage half;
        EXPECT_EQ(codec->Downsample(image, &half), row.accepted) << row.height << "x" << row.width;
        if (!row.accepted)
            continue;
        EXPECT_EQ(half.GetMetadata().height, row.half_height);
        EXPECT_EQ(half.GetMetadata().width, row.half_width);
        EXPECT_TRUE(codec->IsValidCompressedImage(half));
    }
}

TEST_P(EveryCodec, CopySubimageCutsWholeBlocks)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const auto pixels = gfxtest::GradientWithNoise(12, 8, c.pixel_bytes);
    CompressedBlockImage image;
    ASSERT_TRUE(codec->Compress(c.format, 8, 12, 0, pixels.data(), pixels.size(), &image));
    CompressedBlockImage part;
    ASSERT_TRUE(codec->CopySubimage(image, 4, 4, 4, 8, &part));
    EXPECT_EQ(part.GetMetadata().height, 4u);
    EXPECT_EQ(part.GetMetadata().width, 8u);
    const size_t block = c.pixel_bytes == 3 ? 8 : 16;
    ASSERT_EQ(part.GetDataSize(), 2 * block);
    // Blocks (1, 1) and (1, 2) of the 3-block-wide grid.
    EXPECT_TRUE(
        std::equal(part.GetData(), part.GetData() + 2 * block, image.GetData() + 4 * block));
    EXPECT_FALSE(codec->CopySubimage(image, 2, 0, 4, 4, &part)) << "row 2";
    EXPECT_FALSE(codec->CopySubimage(image, 0, 4, 4, 6, &part)) << "width 6";
    EXPECT_FALSE(codec->CopySubimage(image, 4, 8, 8, 4, &part)) << "below the picture";
    EXPECT_FALSE(codec->CopySubimage(image, 0, 12, 4, 4, &part)) << "right of the picture";
    EXPECT_FALSE(codec->CopySubimage(image, 0, 0, 0, 4, &part)) << "empty";
}

TEST_P(EveryCodec, SolidPicturesRepeatOneBlock)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const uint8_t pixel[4] = {200, 100, 50, 77};
    CompressedBlockImage solid;
    ASSERT_TRUE(codec->CreateSolidImage(c.format, 5, 9, pixel, &solid));
    EXPECT_EQ(solid.GetDataSize(), codec->ComputeCompressedDataSize(c.format, 5, 9));
    const size_t block = c.pixel_bytes == 3 ? 8 : 16;
    for (size_t offset = block; offset < solid.GetDataSize(); offset += block)
        EXPECT_TRUE(std::equal(solid.GetData(), solid.GetData() + block, solid.GetData() + offset));
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(codec->Decompress(solid, &decoded));
    // Red first whatever the code: the blue-first decode gives the bytes back exchanged.
    const bool blue_first = c.format == FORMAT_BGR || c.format == FORMAT_BGRA;
    EXPECT_NEAR(decoded[blue_first ? 2 : 0], 200, 8);
    EXPECT_NEAR(decoded[1], 100, 8);
    EXPECT_NEAR(decoded[blue_first ? 0 : 2], 50, 8);
    if (c.pixel_bytes == 4)
    {
        EXPECT_EQ(decoded[3], 77);
    }
    if (!c.etc)
        EXPECT_EQ(solid.GetData()[block - 8], 0x26) << "0xCB26 is the 5-6-5 value";
    else
        // Differential mode of the 5-bit colour, everything else 0; +2 is index 0's modifier.
        EXPECT_EQ(
            std::vector<uint8_t>(solid.GetData(), solid.GetData() + 8),
            (std::vector<uint8_t>{200 >> 3 << 3, 100 >> 3 << 3, 50 >> 3 << 3, 0x02, 0, 0, 0, 0}));
}

TEST_P(EveryCodec, BadInputIsRefused)
{
    const CodecCase& c = GetParam();
    auto codec = MakeCompressor(c);
    const auto pixels = gfxtest::GradientWithNoise(8, 8, c.pixel_bytes);
    CompressedBlockImage out;
    EXPECT_FALSE(codec->Compress(c.format, 8, 8, 0, pixels.data(), pixels.size() - 1, &out))
        << "pixel buffer one byte short";
    EXPECT_FALSE(codec->Compress(c.format, 0, 8, 0, pixels.data(), pixels.size(), &out));
    EXPECT_FALSE(codec->Compress(c.format, 8, 8, 0, nullptr, pixels.size(), &out));
    EXPECT_FALSE(codec->Compress(c.format, 8, 8, 0, pixels.data(), pixels.size(), nullptr));
    EXPECT_FALSE(
        codec->Compress(c.format, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, pixels.data(), pixels.size(), &out))
        << "sizes whose products leave 64 bits";
    EXPECT_FALSE(
        codec->CompressWithPadding(c.format, 8, 8, 4, 8, 0, pixels.data(), pixels.size(), &out))
        << "padded below the real size";

    // A borrowed output must have exactly the size made.
    const size_t size = codec->ComputeCompressedDataSize(c.format, 8, 8);
    std::vector<uint8_t> buffer(size + 1);
    CompressedBlockImage wrong({}, buffer.data(), size + 1);
    EXPECT_FALSE(codec->Compress(c.format, 8, 8, 0, pixels.data(), pixels.size(), &wrong));
    CompressedBlockImage right({}, buffer.data(), size);
    EXPECT_TRUE(codec->Compress(c.format, 8, 8, 0, pixels.data(), pixels.size(), &right));
    EXPECT_FALSE(right.OwnsData());
    EXPECT_TRUE(codec->IsValidCompressedImage(right));

    // Descriptions that do not match their data.
    BlockImageMetadata m = right.GetMetadata();
    CompressedBlockImage short_data(m, buffer.data(), size - 1);
    EXPECT_FALSE(codec->IsValidCompressedImage(short_data));
    m.padded_height = 4;
    EXPECT_FALSE(codec->IsValidCompressedImage(CompressedBlockImage(m, buffer.data(), size)));
    m = right.GetMetadata();
    m.compressor_name = c.etc ? "dxtc" : "etc";
    EXPECT_FALSE(codec->IsValidCompressedImage(CompressedBlockImage(m, buffer.data(), size)));
    std::vector<uint8_t> decoded;
    EXPECT_FALSE(codec->Decompress(short_data, &decoded));
    EXPECT_FALSE(codec->Downsample(short_data, &out));
    EXPECT_FALSE(codec->Pad(short_data, 16, 16, &out));
    EXPECT_FALSE(codec->CopySubimage(short_data, 0, 0, 4, 4, &out));
    // The output may not be the input.
    EXPECT_FALSE(codec->Downsample(right, &right));
    EXPECT_FALSE(codec->Pad(right, 16, 16, &right));
}

TEST(EtcCompressorFormats, OnlyRgbIsSupported)
{
    EtcCompressor etc;
    EXPECT_TRUE(etc.SupportsFormat(FORMAT_RGB));
    EXPECT_FALSE(etc.SupportsFormat(FORMAT_BGR));
    EXPECT_FALSE(etc.SupportsFormat(FORMAT_RGBA));
    const uint8_t pixel[4] = {1, 2, 3, 4};
    CompressedBlockImage out;
    EXPECT_FALSE(etc.CreateSolidImage(FORMAT_RGBA, 4, 4, pixel, &out));
    EXPECT_EQ(etc.splitMode, 2);
}

TEST(CompressedBlockImage, OwningCopiesAreIndependentAndBorrowingCopiesShare)
{
    DxtcCompressor dxtc;
    const uint8_t pixel[4] = {1, 2, 3, 4};
    CompressedBlockImage owned;
    ASSERT_TRUE(dxtc.CreateSolidImage(FORMAT_RGB, 4, 4, pixel, &owned));
    CompressedBlockImage copy = owned;
    copy.GetData()[0] ^= 0xFF;
    EXPECT_NE(copy.GetData()[0], owned.GetData()[0]);
    CompressedBlockImage borrowed(owned.GetMetadata(), owned.GetData(), owned.GetDataSize());
    CompressedBlockImage alias = borrowed;
    EXPECT_EQ(alias.GetData(), owned.GetData());
    EXPECT_FALSE(alias.OwnsData());
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(CompressorMemory, RunningOutOfMemoryIsAFalseResult)
{
    // In a child process whose address space is capped, a 1 GiB picture cannot be made:
    // the compressor answers false instead of letting the allocation failure escape.
    const auto attempt = []
    {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 512u << 20;
        setrlimit(RLIMIT_AS, &limit);
        DxtcCompressor dxtc;
        const uint8_t pixel[4] = {1, 2, 3, 4};
        CompressedBlockImage out;
        const bool made = dxtc.CreateSolidImage(FORMAT_RGBA, 16384, 16384 * 4, pixel, &out);
        _exit(made ? 1 : 0);
    };
    EXPECT_EXIT(attempt(), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
