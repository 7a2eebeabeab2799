// The program's own GIF reader behind every GIF the image code decodes: sound files written by
// ImageMagick (plain, interlaced, transparent, a 256-colour picture whose codes reach 12 bits)
// decode to the pixels the image library's decoder gave them; damaged ones are refused (run
// these under the address sanitizer too).

#include "imageutils/GifReader.h"

#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"
#include "tests/imageutils/PictureReaderChecks.h"

#include <gtest/gtest.h>

#include <string>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace gif_reader_test
{
namespace
{

class GifReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { InitImageLibrary(); }
    void TearDown() override { ShutdownImageLibrary(); }
};

TEST_F(GifReaderTest, SoundFilesDecodeToTheLibrarysPixels)
{
    for (const char* name : {"gif_plain.gif", "gif_gradient.gif", "gif_gradient_interlaced.gif",
                             "gif_plasma256.gif", "gif_transparent.gif"})
    {
        SCOPED_TRACE(name);
        const Bytes file = ImageFixture(name);
        ASSERT_FALSE(file.empty());
        ExpectSameAsLibrary(file, kImageTypeGIF);
        ExpectEveryCutRefusedOrDecoded(file);
    }
}

// The offset of the first image descriptor of a file with a global table and no extension
// other than graphic control ones.
size_t Descriptor(const Bytes& file)
{
    size_t at = 13 + (file[10] & 0x80 ? 3u * (2u << (file[10] & 7)) : 0);
    while (file[at] == 0x21)
    {
        at += 2;
        while (file[at] != 0)
        {
            at += 1u + file[at];
        }
        ++at;
    }
    return at;
}

TEST_F(GifReaderTest, DamagedHeadersAndCodesAreRefused)
{
    const Bytes good = ImageFixture("gif_gradient.gif");
    ASSERT_GT(good.size(), 100u);
    const size_t d = Descriptor(good);
    ASSERT_EQ(good[d], 0x2C);
    ASSERT_EQ(good[d + 9] & 0x80, 0) << "no local table";
    const size_t codeSize = d + 10;
    const size_t firstBlock = codeSize + 1;
    // A clear code, then the end code before any pixel.
    const int m = good[codeSize];
    const uint32_t clearThenEnd = (1u << m) | ((1u << m) + 1) << (m + 1);
    const Bytes endAtOnce = {uint8_t(clearThenEnd), uint8_t(clearThenEnd >> 8),
                             uint8_t(clearThenEnd >> 16), uint8_t(clearThenEnd >> 24)};
    ExpectPatchesRefused(good,
                         {
                             {"NotGif", 0, {'G', 'I', 'X'}},
                             {"WidthZero", d + 5, {0, 0}},
                             {"SidesLargest", d + 5, {0xFF, 0xFF, 0xFF, 0xFF}},
                             {"SidesPastTheCodes", d + 5, {0, 0x10, 0, 0x10}},
                             {"CodeSizeZero", codeSize, {0}},
                             {"CodeSizeTwelve", codeSize, {12}},
                             {"BlockPastTheEnd", firstBlock, {0xFF}},
                             {"NoData", firstBlock, {0}},
                             // All ones: a code far past the table as the first after a clear.
                             {"CodesPastTheTable", firstBlock + 2, {0xFF, 0xFF, 0xFF, 0xFF}},
                             {"EndCodeAtOnce", firstBlock + 1, endAtOnce},
                         },
                         &DecodeGifBitmap);
}

} // namespace
} // namespace gif_reader_test
