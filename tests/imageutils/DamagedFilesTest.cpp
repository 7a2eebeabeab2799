// Damaged and truncated files of every type are refused or decoded, never a crash (run these
// under the address sanitizer too); a file cut inside its header is always refused.

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "imageutils/SvgRaster.h"
#include "imageutils/TgaSizeCheck.h"
#include "tests/imageutils/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace
{

Bytes Encoded(ImageFileType type)
{
    ImageRep image;
    EXPECT_TRUE(
        image.Create(23, 17, type == kImageTypeJPEG ? ImageRep::kPixelRGB : ImageRep::kPixelRGBA));
    for (int y = 0; y < 17; ++y)
    {
        for (int x = 0; x < 23; ++x)
        {
            image.SetPixelColor(x, y,
                                CColor(static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 15),
                                       static_cast<uint8_t>(x * y), static_cast<uint8_t>(x * 9)));
        }
    }
    if (type == kImageTypeGIF)
    {
        Bytes indices(23 * 17);
        for (size_t i = 0; i < indices.size(); ++i)
        {
            indices[i] = static_cast<uint8_t>(i % 4);
        }
        return MakeGif(23, 17, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}, indices);
    }
    CompressedImage record;
    EXPECT_TRUE(record.Encode(image, type, 80));
    return Bytes(record.GetBytes(), record.GetBytes() + record.GetLength());
}

struct DamagedCase
{
    const char* name;
    ImageFileType type;
    size_t headerBytes;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase>
{
};

} // namespace

TEST_P(DamagedFile, TruncatedAndPatchedNeverCrash)
{
    const DamagedCase& c = GetParam();
    Bytes good = Encoded(c.type);
    ASSERT_GT(good.size(), c.headerBytes);
    ImageRep image;
    ASSERT_TRUE(image.LoadFromMemory(good.data(), static_cast<int>(good.size())));

    std::vector<size_t> cuts = {
        1, c.headerBytes / 2, c.headerBytes - 1, good.size() / 3, good.size() / 2, good.size() - 2};
    for (size_t cut : cuts)
    {
        Bytes cutBytes(good.begin(), good.begin() + cut);
        bool loaded = image.LoadFromMemory(cutBytes.data(), static_cast<int>(cutBytes.size()));
        if (cut < c.headerBytes)
        {
            EXPECT_FALSE(loaded) << "cut at " << cut;
        }
        EXPECT_EQ(loaded, image.IsValid());
        CompressedImage record;
        EXPECT_TRUE(record.SetBytes(static_cast<int>(cutBytes.size()), cutBytes.data(), false, 70));
        int width = 0;
        int height = 0;
        bool decoded = image.DecodeIntoBox(record, 8, 8, true, width, height);
        EXPECT_EQ(decoded, image.IsValid());
        if (c.type == kImageTypeJPEG)
        {
            // The direct decoder reports a file that ends early as an error.
            EXPECT_FALSE(image.DecodeJpegMemory(record, 0, 0, false, false, width, height));
            EXPECT_FALSE(image.IsValid());
        }
    }
    // Bytes overwritten throughout the file, one position at a time.
    for (size_t position = 0; position < good.size(); position += 1 + good.size() / 97)
    {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(good[position] ^ 0x5A)})
        {
            Bytes patched = good;
            patched[position] = value;
            bool loaded = image.LoadFromMemory(patched.data(), static_cast<int>(patched.size()));
            EXPECT_EQ(loaded, image.IsValid());
            if (loaded)
            {
                EXPECT_LE(image.GetWidth() * static_cast<int64_t>(image.GetHeight()), int64_t(1)
                                                                                          << 27);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, DamagedFile,
                         ::testing::Values(DamagedCase{"Png", kImageTypePNG, 33},
                                           DamagedCase{"Jpeg", kImageTypeJPEG, 20},
                                           DamagedCase{"Bmp", kImageTypeBMP, 54},
                                           DamagedCase{"Tiff", kImageTypeTIFF, 8},
                                           DamagedCase{"Gif", kImageTypeGIF, 13},
                                           DamagedCase{"Targa", kImageTypeTGA, 18}),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(DamagedSvg, MalformedTextGivesFalse)
{
    std::string good = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                       "<rect width='10' height='10' fill='red'/></svg>";
    ImageRep image;
    EXPECT_TRUE(image.Create(8, 8, ImageRep::kPixelRGBA));
    for (size_t cut : {size_t(0), size_t(5), size_t(30), good.size() / 2})
    {
        std::string text = good.substr(0, cut);
        EXPECT_FALSE(RasterizeSvgText(text.data(), 96.0f, image)) << cut;
    }
    std::string nonsense = "<svg width='10' height='10'><rect width=";
    EXPECT_FALSE(RasterizeSvgText(nonsense.data(), 96.0f, image));
}

namespace
{

void Put16(Bytes& bytes, size_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

// A little-endian TIFF of RGBA pixels with the bits per sample (32: floating point, 16:
// unsigned integers), uncompressed in one strip. The file is `size` bytes: the strip's
// declared bytes may lie far beyond its end.
Bytes MakeRgbaTiff(uint32_t width, uint32_t height, uint32_t bitsPerSample, size_t size)
{
    struct Entry
    {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        uint32_t value;
    };
    const uint16_t kShort = 3;
    const uint16_t kLong = 4;
    const uint32_t kArrays = 200; // four shorts of bits, then four of sample format
    const uint32_t kStrip = 256;
    const std::vector<Entry> entries = {
        {256, kLong, 1, width},
        {257, kLong, 1, height},
        {258, kShort, 4, kArrays},
        {259, kShort, 1, 1},
        {262, kShort, 1, 2},
        {273, kLong, 1, kStrip},
        {277, kShort, 1, 4},
        {278, kLong, 1, height},
        {279, kLong, 1, width * height * bitsPerSample / 2},
        {284, kShort, 1, 1},
        {338, kShort, 1, 2},
        {339, kShort, 4, kArrays + 8},
    };
    Bytes bytes(std::max<size_t>(size, kStrip), 0);
    bytes[0] = 'I';
    bytes[1] = 'I';
    Put16(bytes, 2, 42);
    Put32(bytes, 4, 8);
    Put16(bytes, 8, static_cast<uint32_t>(entries.size()));
    size_t at = 10;
    for (const Entry& entry : entries)
    {
        Put16(bytes, at, entry.tag);
        Put16(bytes, at + 2, entry.type);
        Put32(bytes, at + 4, entry.count);
        if (entry.type == kShort && entry.count == 1)
        {
            Put16(bytes, at + 8, entry.value);
        }
        else
        {
            Put32(bytes, at + 8, entry.value);
        }
        at += 12;
    }
    Put32(bytes, at, 0);
    for (uint32_t i = 0; i < 4; ++i)
    {
        Put16(bytes, kArrays + 2 * i, bitsPerSample);
        Put16(bytes, kArrays + 8 + 2 * i, bitsPerSample == 32 ? 3 : 1);
    }
    return bytes;
}

} // namespace

// 16-bit and floating-point images decode at up to 16 bytes a pixel: the header's bits per
// pixel, not only its pixel count, decide before anything is decoded.
TEST(DecodeSize, FloatTiffHeaderOverTheByteCapIsRefusedBeforeDecoding)
{
    InitImageLibrary();
    // 2^27 pixels pass the pixel cap, but at 16 bytes each they would take 2 GiB.
    Bytes huge = MakeRgbaTiff(16384, 8192, 32, 8192);
    int width = 0;
    int height = 0;
    unsigned bits = 0;
    ASSERT_TRUE(ReadImageHeaderSize(huge.data(), huge.size(), kImageTypeTIFF, width, height, bits));
    EXPECT_EQ(width, 16384);
    EXPECT_EQ(height, 8192);
    EXPECT_EQ(bits, 128u);
    EXPECT_FALSE(DecodeSizeAcceptable(width, height, bits));
    EXPECT_TRUE(DecodeSizeAcceptable(width, height, 32));
    ImageFileType type = kImageTypeUnknown;
    EXPECT_EQ(LoadImageMemory(huge.size(), huge.data(), type), nullptr);
    ImageRep image;
    EXPECT_FALSE(image.LoadFromMemory(huge.data(), static_cast<int>(huge.size())));
    EXPECT_FALSE(image.IsValid());

    // The caps: a quarter of the pixels at 16 bytes is exactly the byte cap.
    EXPECT_TRUE(DecodeSizeAcceptable(8192, 4096, 128));
    EXPECT_FALSE(DecodeSizeAcceptable(8192, 4097, 128));
    EXPECT_TRUE(DecodeSizeAcceptable(16384, 8192, 24));
    EXPECT_FALSE(DecodeSizeAcceptable(16384, 8193, 8));

    // A small image of 8 bytes a pixel, its pixels present, still decodes.
    Bytes small = MakeRgbaTiff(4, 3, 16, 256 + 4 * 3 * 8);
    ASSERT_TRUE(
        ReadImageHeaderSize(small.data(), small.size(), kImageTypeTIFF, width, height, bits));
    EXPECT_EQ(bits, 64u);
    FIBITMAP* decoded = LoadImageMemory(small.size(), small.data(), type);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(GetBitmapWidth(decoded), 4);
    EXPECT_EQ(GetBitmapHeight(decoded), 3);
    UnloadBitmap(decoded);
}

namespace
{

// A TGA file of the image type, sides and bits per pixel whose header, 18 bytes, is followed
// by `dataBytes` bytes: raw pixels, or run-length packets that each repeat one pixel 128
// times (the densest form).
Bytes MakeTga(int imageType, int width, int height, int bits, size_t dataBytes)
{
    Bytes bytes(18 + dataBytes, 0);
    bytes[2] = static_cast<uint8_t>(imageType);
    Put16(bytes, 12, static_cast<uint32_t>(width));
    Put16(bytes, 14, static_cast<uint32_t>(height));
    bytes[16] = static_cast<uint8_t>(bits);
    if (imageType >= 9)
    {
        const size_t packet = 1 + static_cast<size_t>(bits / 8);
        for (size_t at = 18; at + packet <= bytes.size(); at += packet)
        {
            bytes[at] = 0xFF;
        }
    }
    return bytes;
}

struct TgaSizeCase
{
    const char* name;
    int imageType;
    int width;
    int height;
    int bits;
    size_t dataBytes;
    bool fits;
};

class TgaDeclaredPixels : public ::testing::TestWithParam<TgaSizeCase>
{
};

} // namespace

// The pixels a header declares are weighed against the bytes that follow it, raw and
// run-length at its densest, before the library allocates them.
TEST_P(TgaDeclaredPixels, AreWeighedAgainstTheBytesLeft)
{
    const TgaSizeCase& c = GetParam();
    const Bytes file = MakeTga(c.imageType, c.width, c.height, c.bits, c.dataBytes);
    EXPECT_EQ(TgaFileCanHoldItsPixels(file.data(), file.size()), c.fits);
    if (!c.fits)
    {
        InitImageLibrary();
        ImageRep image;
        EXPECT_FALSE(image.LoadFromMemory(file.data(), static_cast<int>(file.size())));
        EXPECT_FALSE(image.IsValid());
        ShutdownImageLibrary();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, TgaDeclaredPixels,
    ::testing::Values(TgaSizeCase{"HugeRaw", 2, 9766, 9766, 24, 22, false},
                      TgaSizeCase{"HugeRunLength", 10, 9766, 9766, 32, 152, false},
                      TgaSizeCase{"HugeGrey", 3, 9766, 9766, 8, 100, false},
                      TgaSizeCase{"RawExact", 2, 23, 17, 24, 23 * 17 * 3, true},
                      TgaSizeCase{"RawOneShort", 2, 23, 17, 24, 23 * 17 * 3 - 1, false},
                      // 256 x 4 pixels are eight packets of 128 at the densest.
                      TgaSizeCase{"RunLengthDensest", 10, 256, 4, 24, 8 * 4, true},
                      TgaSizeCase{"RunLengthOneShort", 10, 256, 4, 24, 8 * 4 - 1, false},
                      TgaSizeCase{"NoPixelsDeclared", 2, 0, 0, 24, 0, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(TgaDeclaredPixels, FieldsBeforeThePixelsCount)
{
    // An identification field and a colour map come off the bytes left for the pixels.
    Bytes file = MakeTga(2, 4, 4, 8, 16 + 10);
    file[0] = 10;
    EXPECT_TRUE(TgaFileCanHoldItsPixels(file.data(), file.size()));
    file[0] = 11;
    EXPECT_FALSE(TgaFileCanHoldItsPixels(file.data(), file.size()));
    file[0] = 0;
    file[1] = 1;
    Put16(file, 5, 4);
    file[7] = 24;
    EXPECT_FALSE(TgaFileCanHoldItsPixels(file.data(), file.size()));
    EXPECT_FALSE(TgaFileCanHoldItsPixels(file.data(), 17)) << "a cut header";
}
