// The program's own PSD reader behind every PSD the image code decodes: sound files written by
// ImageMagick decode to the pixels the image library's decoder gave them, and damaged ones
// (cut, huge declared sides, bad run-length rows, the run-length picture on which the
// library's decoder wrote past its buffer) are refused before anything large is made (run
// these under the address sanitizer too).

#include "imageutils/PsdReader.h"

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"
#include "tests/imageutils/PictureReaderChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace psd_reader_test
{
namespace
{

class PsdReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { InitImageLibrary(); }
    void TearDown() override { ShutdownImageLibrary(); }
};

// Each sound form decodes to the sides and pixels the image library's decoder made of it: see
// the sound files of StoredFormatsTest.

// An indexed picture: its 256-entry palette (red, green, blue, white first) is in the colour
// mode section, which the image library's decoder ignored (it showed the indices as greys).
// Red right of column 3, else the four colours in turn, one further on each row down.
TEST_F(PsdReaderTest, AnIndexedPictureShowsItsPalette)
{
    const Bytes file = ImageFixture("psd_indexed_rle.psd");
    ASSERT_FALSE(file.empty());
    ImageRep image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), static_cast<int>(file.size())));
    ASSERT_EQ(image.GetWidth(), 7);
    ASSERT_EQ(image.GetHeight(), 5);
    const CColor colours[] = {CColor(255, 0, 0, 255), CColor(0, 255, 0, 255),
                              CColor(0, 0, 255, 255), CColor(255, 255, 255, 255)};
    for (int y = 0; y < 5; ++y)
    {
        for (int x = 0; x < 7; ++x)
        {
            const CColor want = x >= 4 ? colours[0] : colours[(x + y) % 4];
            const CColor got = image.GetPixelColor(x, y);
            EXPECT_EQ(got.GetRed(), want.GetRed()) << x << "," << y;
            EXPECT_EQ(got.GetGreen(), want.GetGreen()) << x << "," << y;
            EXPECT_EQ(got.GetBlue(), want.GetBlue()) << x << "," << y;
        }
    }
    ExpectEveryCutRefusedOrDecoded(file);
}

// The run-length RGB picture whose flipped byte made the library's decoder write past its
// buffer, as a file and as a model's texture record: refused.
TEST_F(PsdReaderTest, TheDamagedRunLengthPictureIsRefused)
{
    const Bytes file = ImageFixture("psd_rle_flip01.psd");
    ASSERT_EQ(file.size(), 2930u);
    EXPECT_EQ(DecodePsdBitmap(file.data(), file.size()), nullptr);
    ImageRep image;
    EXPECT_FALSE(image.LoadFromMemory(file.data(), static_cast<int>(file.size())));
    EXPECT_FALSE(image.IsValid());
    CompressedImage record;
    ASSERT_TRUE(record.SetBytes(static_cast<int>(file.size()), const_cast<uint8_t*>(file.data()),
                                false, 70));
    EXPECT_EQ(record.GetType(), kImageTypePSD);
    ImageRep fitted;
    EXPECT_FALSE(fitted.LoadCompressedToFit(record, 256, 256));
    ExpectEveryCutRefusedOrDecoded(file);
}

uint32_t Big32(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Patches of a sound run-length file (7 x 5, three channels, an image-resource and a layer
// section before its pixels): each is refused, by the header read or by the decode.
TEST_F(PsdReaderTest, DamagedHeadersAndRowsAreRefused)
{
    const Bytes good = ImageFixture("psd_rgb_rle.psd");
    ASSERT_GT(good.size(), 100u);
    // The three sections' lengths, then the compression, the row counts and the first row.
    const size_t resources = 26 + 4 + Big32(good, 26);
    const size_t layers = resources + 4 + Big32(good, resources);
    const size_t compression = layers + 4 + Big32(good, layers);
    const size_t counts = compression + 2;
    const size_t rows = counts + 3 * 5 * 2;
    ASSERT_LT(rows, good.size());
    ASSERT_EQ(good[compression + 1], 1) << "run-length";
    const std::vector<Patch> patches = {
        {"VersionThree", 4, {0, 3}},
        {"NoChannels", 12, {0, 0}},
        {"HeightAllOnes", 14, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"WidthAllOnes", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"BothSidesAllOnes", 14, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"SidesPastTheBytes", 14, {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10}},
        {"Depth32", 22, {0, 32}},
        {"DepthZero", 22, {0, 0}},
        {"ModeLab", 24, {0, 9}},
        {"ModeCmykOfThreeChannels", 24, {0, 4}},
        {"ResourcesPastTheEnd", resources, {0xFF, 0xFF, 0xFF, 0xF0}},
        {"LayersPastTheEnd", layers, {0x7F, 0xFF, 0xFF, 0xFF}},
        {"Zip", compression, {0, 2}},
        {"RowCountZero", counts, {0, 0}},
        {"RowCountPastTheEnd", counts, {0xFF, 0xFF}},
        {"RunPastTheRow", rows, {0x81}},
        {"CopyPastTheRow", rows, {0x7F}},
    };
    ExpectPatchesRefused(good, patches, &DecodePsdBitmap);
}

} // namespace
} // namespace psd_reader_test
