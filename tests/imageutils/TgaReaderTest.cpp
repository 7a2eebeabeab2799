// The program's own TGA reader behind every TGA the image code decodes: the twelve TGA cases of
// the image fixtures decode to the pixels their generator wrote, in both row orders, and
// run-length pictures whose packets run past the last pixel (on which the image library's
// decoder writes past its buffer) decode to their declared size, as do or are refused the
// pictures fuzzing that decoder found (run these under the address sanitizer too).

#include "imageutils/TgaReader.h"

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace tga_reader_test
{
namespace
{

Bytes Fixture(const std::string& name)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    return ReadFile(std::string(root != nullptr ? root : ".") + "/tests/fixtures/gfx/imagefiles/" +
                    name);
}

class TgaReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { InitImageLibrary(); }
    void TearDown() override { ShutdownImageLibrary(); }
};

// The generator's byte k of the pixel in column x of row y (row 0 at the bottom).
int GeneratedByte(int x, int y, int k)
{
    return (y * 16 + x * 4 + k * 3 + 1) & 0xFF;
}

int FromFiveBits(int v)
{
    return v * 255 / 31;
}

// Red, green, blue, alpha the generator meant for the pixel, by the case's pixel form.
using ExpectedColour = std::array<int, 4> (*)(int x, int y);

std::array<int, 4> Rgb24(int x, int y)
{
    return {GeneratedByte(x, y, 2), GeneratedByte(x, y, 1), GeneratedByte(x, y, 0), 255};
}

std::array<int, 4> Rgb32(int x, int y)
{
    return {GeneratedByte(x, y, 2), GeneratedByte(x, y, 1), GeneratedByte(x, y, 0),
            GeneratedByte(x, y, 3)};
}

std::array<int, 4> Grey(int x, int y)
{
    const int v = GeneratedByte(x, y, 0);
    return {v, v, v, 255};
}

std::array<int, 4> FiveBits(int word)
{
    return {FromFiveBits((word >> 10) & 31), FromFiveBits((word >> 5) & 31),
            FromFiveBits(word & 31), 255};
}

std::array<int, 4> Rgb16(int x, int y)
{
    return FiveBits(GeneratedByte(x, y, 0) | GeneratedByte(x, y, 1) << 8);
}

// The 24-bit map: entry i is blue i, green 255 - i, red 3i.
std::array<int, 4> Map24(int x, int y)
{
    const int i = GeneratedByte(x, y, 0);
    return {(i * 3) & 0xFF, 255 - i, i, 255};
}

// The 16-bit map: entry i is the word 37i.
std::array<int, 4> Map16(int x, int y)
{
    return FiveBits((GeneratedByte(x, y, 0) * 37) & 0x7FFF);
}

struct TgaCase
{
    const char* name;
    ExpectedColour expected;
    int bytesPerPixel;
};

class TgaCases : public TgaReaderTest, public ::testing::WithParamInterface<TgaCase>
{
};

TEST_P(TgaCases, DecodeToTheGeneratedPixelsInBothRowOrders)
{
    const TgaCase& c = GetParam();
    for (const char* origin : {"bottom", "top"})
    {
        const Bytes file = Fixture("tga_" + std::string(c.name) + "_" + origin + ".tga");
        ASSERT_FALSE(file.empty());
        ImageRep image;
        ASSERT_TRUE(image.LoadFromMemory(file.data(), static_cast<int>(file.size()))) << origin;
        ASSERT_EQ(image.GetWidth(), 3);
        ASSERT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetBytesPerPixel(), c.bytesPerPixel);
        for (int y = 0; y < 2; ++y)
        {
            for (int x = 0; x < 3; ++x)
            {
                // The picture's top row is the generator's row 1.
                const std::array<int, 4> want = c.expected(x, 1 - y);
                const CColor got = image.GetPixelColor(x, y);
                EXPECT_EQ(got.GetRed(), want[0]) << origin << " " << x << "," << y;
                EXPECT_EQ(got.GetGreen(), want[1]) << origin << " " << x << "," << y;
                EXPECT_EQ(got.GetBlue(), want[2]) << origin << " " << x << "," << y;
                if (c.bytesPerPixel == 4)
                {
                    EXPECT_EQ(got.GetAlpha(), want[3]) << origin << " " << x << "," << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TgaCases,
    ::testing::Values(TgaCase{"1_cmap8", &Map24, 3}, TgaCase{"2_cmap16", &Map16, 3},
                      TgaCase{"3_rgb16", &Rgb16, 3}, TgaCase{"4_rgb24", &Rgb24, 3},
                      TgaCase{"5_rgb32", &Rgb32, 4}, TgaCase{"6_grey", &Grey, 3},
                      TgaCase{"7_rle_cmap8", &Map24, 3}, TgaCase{"8_rle_cmap16", &Map16, 3},
                      TgaCase{"9_rle_rgb16", &Rgb16, 3}, TgaCase{"10_rle_rgb24", &Rgb24, 3},
                      TgaCase{"11_rle_rgb32", &Rgb32, 4}, TgaCase{"12_rle_grey", &Grey, 3}),
    [](const auto& paramInfo) { return "Case" + std::string(paramInfo.param.name); });

// Run-length greyscale pictures whose last packet repeats or copies pixels past the picture's
// end. Sides and pixels by hand from their headers and packets (the first packet is a run of
// one pixel 0x11).
struct OverrunCase
{
    const char* file;
    int width;
    int height;
    int last;
};

class OverrunningPackets : public TgaReaderTest, public ::testing::WithParamInterface<OverrunCase>
{
};

TEST_P(OverrunningPackets, EndThePictureAtItsLastPixel)
{
    const OverrunCase& c = GetParam();
    const Bytes file = Fixture(c.file);
    ASSERT_FALSE(file.empty());
    int width = 0;
    int height = 0;
    unsigned bits = 0;
    ASSERT_TRUE(ReadImageHeaderSize(file.data(), file.size(), kImageTypeTGA, width, height, bits));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, 24u);

    ImageRep image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), static_cast<int>(file.size())));
    ASSERT_EQ(image.GetWidth(), c.width);
    ASSERT_EQ(image.GetHeight(), c.height);
    // Stored top row first.
    EXPECT_EQ(image.GetPixelColor(0, 0).GetRed(), 0x11);
    EXPECT_EQ(image.GetPixelColor(c.width - 1, c.height - 1).GetRed(), c.last);

    // The way a model's texture is decoded: its bytes in a record, fitted to a box.
    CompressedImage record;
    ASSERT_TRUE(record.SetBytes(static_cast<int>(file.size()), const_cast<uint8_t*>(file.data()),
                                false, 70));
    EXPECT_EQ(record.GetType(), kImageTypeTGA);
    ImageRep fitted;
    ASSERT_TRUE(fitted.LoadCompressedToFit(record, 256, 256));
    EXPECT_GT(fitted.GetHeight(), 0);

    // Every cut decodes or fails cleanly.
    for (size_t cut = 0; cut < file.size(); ++cut)
    {
        ImageRep part;
        const bool loaded = part.LoadFromMemory(file.data(), static_cast<int>(cut));
        EXPECT_EQ(loaded, part.IsValid()) << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OverrunningPackets,
                         ::testing::Values(OverrunCase{"rle_grey_overrun_1.tga", 1, 254, 0x75},
                                           OverrunCase{"rle_grey_overrun_2.tga", 10, 254, 0xB2},
                                           OverrunCase{"rle_grey_overrun_3.tga", 1, 48, 0xB2},
                                           OverrunCase{"rle_grey_overrun_4.tga", 1, 254, 0xB2}),
                         [](const auto& paramInfo)
                         {
                             std::string name = paramInfo.param.file;
                             return "File" + name.substr(name.size() - 5, 1);
                         });

// Run-length 24-bit pictures the image library's TGA decoder wrote past its bitmap on (found by
// fuzzing it, both crash a plain decode): one whose raw packet is cut short by the file's end,
// refused; one whose run packets of 128 white pixels go far past its last pixel, decoded to
// its declared size. Sides and pixels by hand from their headers and packets.
struct FuzzFoundCase
{
    const char* file;
    bool loads;
    int width;
    int height;
};

class FuzzFoundPictures : public TgaReaderTest, public ::testing::WithParamInterface<FuzzFoundCase>
{
};

TEST_P(FuzzFoundPictures, DecodeToTheirSizeOrAreRefused)
{
    const FuzzFoundCase& c = GetParam();
    const Bytes file = Fixture(c.file);
    ASSERT_FALSE(file.empty());
    int width = 0;
    int height = 0;
    unsigned bits = 0;
    ASSERT_TRUE(ReadImageHeaderSize(file.data(), file.size(), kImageTypeTGA, width, height, bits));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);

    ImageRep image;
    ASSERT_EQ(image.LoadFromMemory(file.data(), static_cast<int>(file.size())), c.loads);
    EXPECT_EQ(image.IsValid(), c.loads);
    if (c.loads)
    {
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        // Stored bottom row first: raw pixels 0A 00 00 and 00 00 00 (blue, green, red), then
        // white to the top.
        const CColor first = image.GetPixelColor(0, c.height - 1);
        EXPECT_EQ(first.GetRed(), 0x00);
        EXPECT_EQ(first.GetBlue(), 0x0A);
        EXPECT_EQ(image.GetPixelColor(1, c.height - 1).GetGreen(), 0x00);
        EXPECT_EQ(image.GetPixelColor(2, c.height - 1).GetGreen(), 0xFF);
        EXPECT_EQ(image.GetPixelColor(c.width - 1, 0).GetBlue(), 0xFF);
    }

    // The way a model's texture is decoded: its bytes in a record, fitted to a box.
    CompressedImage record;
    ASSERT_TRUE(record.SetBytes(static_cast<int>(file.size()), const_cast<uint8_t*>(file.data()),
                                false, 70));
    ImageRep fitted;
    EXPECT_EQ(fitted.LoadCompressedToFit(record, 256, 256), c.loads);

    for (size_t cut = 0; cut < file.size(); ++cut)
    {
        ImageRep part;
        const bool loaded = part.LoadFromMemory(file.data(), static_cast<int>(cut));
        EXPECT_EQ(loaded, part.IsValid()) << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FuzzFoundPictures,
    ::testing::Values(FuzzFoundCase{"rle_rgb24_fuzz_34424599.tga", false, 3, 6},
                      FuzzFoundCase{"rle_rgb24_fuzz_aa69fc82.tga", true, 3, 34}),
    [](const auto& paramInfo)
    {
        const std::string name = paramInfo.param.file;
        return "File" + name.substr(15, 8);
    });

// Packets that stop short of the last pixel, and headers the reader has no form for, are
// refused without a bitmap.
TEST_F(TgaReaderTest, RefusesShortDataAndUnknownForms)
{
    Bytes file = Fixture("tga_12_rle_grey_bottom.tga");
    ASSERT_GT(file.size(), 20u);
    FIBITMAP* whole = DecodeTgaBitmap(file.data(), file.size());
    EXPECT_NE(whole, nullptr) << "the whole file";
    UnloadBitmap(whole);
    EXPECT_EQ(DecodeTgaBitmap(file.data(), file.size() - 1), nullptr) << "the last byte cut";
    for (const auto& [offset, value] :
         {std::pair<size_t, uint8_t>{2, 4}, {2, 12}, {16, 16}, {16, 0}, {12, 0}, {14, 0}, {1, 2}})
    {
        Bytes patched = file;
        patched[offset] = value;
        EXPECT_EQ(DecodeTgaBitmap(patched.data(), patched.size()), nullptr)
            << "byte " << offset << " = " << int(value);
        int width = 0;
        int height = 0;
        unsigned bits = 0;
        EXPECT_FALSE(ReadTgaHeader(patched.data(), patched.size(), width, height, bits))
            << "byte " << offset << " = " << int(value);
    }
}

} // namespace
} // namespace tga_reader_test
