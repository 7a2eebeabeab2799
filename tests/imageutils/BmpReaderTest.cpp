// The program's own BMP reader behind every BMP the image code decodes: the forms the image
// library's decoder read decode to its pixels; run-length (RLE8, RLE4) pictures and 32-bit
// pictures of version 4 and 5 headers, which it refused, decode to the pixels ImageMagick
// reads from them; damaged headers and run-length data are refused before anything large is
// made (run these under the address sanitizer too).

#include "imageutils/BmpReader.h"

#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"
#include "tests/imageutils/PictureReaderChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace bmp_reader_test
{
namespace
{

class BmpReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { InitImageLibrary(); }
    void TearDown() override { ShutdownImageLibrary(); }
};

// The forms the library read decode to its pixels: see the sound files of StoredFormatsTest.

using Rgba = std::array<int, 4>;
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// The four-colour picture of the RLE8 file: red right of column 3, else the colours in turn
// along each row, one further on each row down.
Rgba FourColours(int x, int y)
{
    const Rgba colours[] = {kRed, kGreen, kBlue, kWhite};
    return x >= 4 ? kRed : colours[(x + y) % 4];
}

// The hand-made RLE4 file's rows, top first: a run then the end of the picture, a move
// right and up that leaves a row's start out, a run then a move, raw indices padded to a
// word, one run of alternating indices. What the data leaves out is the first colour, red.
Rgba RunLengthFour(int x, int y)
{
    const Rgba R = kRed;
    const Rgba G = kGreen;
    const Rgba B = kBlue;
    const Rgba W = kWhite;
    const Rgba rows[5][7] = {{G, G, G, G, R, R, R},
                             {R, R, R, R, R, B, B},
                             {W, W, W, R, R, R, R},
                             {W, R, G, B, W, R, R},
                             {G, B, G, B, G, B, G}};
    return rows[y][x];
}

// The 32-bit pictures: colours by column and row, alpha 0.4 to 1 across.
Rgba Gradient(int x, int y)
{
    const int alpha[] = {102, 127, 153, 179, 204, 229, 255};
    if (x >= 4)
    {
        return {200, 30, 90, alpha[x]};
    }
    return {(x * 60 + y * 7) & 255, (y * 50 + 20) & 255, (x * 13 + y * 31) & 255, alpha[x]};
}

struct NewFormCase
{
    const char* file;
    Rgba (*expected)(int x, int y);
    int bytesPerPixel;
};

class NewForms : public BmpReaderTest, public ::testing::WithParamInterface<NewFormCase>
{
};

TEST_P(NewForms, DecodeToTheirPixels)
{
    const NewFormCase& c = GetParam();
    const Bytes file = ImageFixture(c.file);
    ASSERT_FALSE(file.empty());
    ImageRep image;
    ASSERT_TRUE(image.LoadFromMemory(file.data(), static_cast<int>(file.size())));
    ASSERT_EQ(image.GetWidth(), 7);
    ASSERT_EQ(image.GetHeight(), 5);
    EXPECT_EQ(image.GetBytesPerPixel(), c.bytesPerPixel);
    for (int y = 0; y < 5; ++y)
    {
        for (int x = 0; x < 7; ++x)
        {
            const Rgba want = c.expected(x, y);
            const CColor got = image.GetPixelColor(x, y);
            EXPECT_EQ(got.GetRed(), want[0]) << x << "," << y;
            EXPECT_EQ(got.GetGreen(), want[1]) << x << "," << y;
            EXPECT_EQ(got.GetBlue(), want[2]) << x << "," << y;
            if (c.bytesPerPixel == 4)
            {
                EXPECT_EQ(got.GetAlpha(), want[3]) << x << "," << y;
            }
        }
    }
    // The way a model's texture is decoded: its bytes in a record, fitted to a box.
    CompressedImage record;
    ASSERT_TRUE(record.SetBytes(static_cast<int>(file.size()), const_cast<uint8_t*>(file.data()),
                                false, 70));
    EXPECT_EQ(record.GetType(), kImageTypeBMP);
    ImageRep fitted;
    EXPECT_TRUE(fitted.LoadCompressedToFit(record, 256, 256));
    ExpectEveryCutRefusedOrDecoded(file);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NewForms,
                         ::testing::Values(NewFormCase{"bmp_rle8.bmp", &FourColours, 3},
                                           NewFormCase{"bmp_rle4.bmp", &RunLengthFour, 3},
                                           NewFormCase{"bmp_v4_rgba32.bmp", &Gradient, 4},
                                           NewFormCase{"bmp_v5_rgba32.bmp", &Gradient, 4}),
                         [](const auto& paramInfo)
                         {
                             const std::string name = paramInfo.param.file;
                             std::string out;
                             for (char ch : name.substr(4, name.size() - 8))
                             {
                                 if (ch != '_')
                                 {
                                     out += ch;
                                 }
                             }
                             return out;
                         });

// Patches of sound files: each is refused, by the header read or by the decode.
TEST_F(BmpReaderTest, DamagedHeadersAndDataAreRefused)
{
    const Bytes raw = ImageFixture("bmp_rgb24.bmp");
    ASSERT_EQ(raw.size(), 14u + 40 + 5 * 24);
    ExpectPatchesRefused(raw,
                         {
                             {"NotBm", 0, {'B', 'N'}},
                             {"InfoSizeEleven", 14, {11, 0, 0, 0}},
                             {"InfoSizePastTheEnd", 14, {0xFF, 0xFF, 0, 0}},
                             {"WidthZero", 18, {0, 0, 0, 0}},
                             {"WidthAllOnes", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
                             {"WidthLargest", 18, {0xFF, 0xFF, 0xFF, 0x7F}},
                             {"HeightAllOnes", 22, {0xFF, 0xFF, 0xFF, 0x7F}},
                             {"HeightMostNegative", 22, {0, 0, 0, 0x80}},
                             {"SidesPastTheBytes", 18, {0x10, 0x27, 0, 0, 0x10, 0x27, 0, 0}},
                             {"TwoPlanes", 26, {2, 0}},
                             {"SevenBits", 28, {7, 0}},
                             {"RunLength8Of24Bits", 30, {1, 0, 0, 0}},
                             {"Jpeg", 30, {4, 0, 0, 0}},
                             {"PixelsPastTheEnd", 10, {0xF0, 0, 0, 0}},
                             {"PixelsFarPastTheEnd", 10, {0xFF, 0xFF, 0xFF, 0xFF}},
                         },
                         &DecodeBmpBitmap);

    const Bytes runs = ImageFixture("bmp_rle8.bmp");
    ASSERT_GT(runs.size(), 14u + 40 + 1024);
    const size_t data = runs[10] | runs[11] << 8;
    ASSERT_LT(data + 4, runs.size());
    ExpectPatchesRefused(runs,
                         {
                             {"RunLengthOf4Bits", 28, {4, 0}},
                             {"SidesPastTheRuns", 18, {0x10, 0x27, 0, 0, 0x10, 0x27, 0, 0}},
                             // The last row's end code made a run of raw indices.
                             {"RawIndicesPastTheEnd", runs.size() - 4, {0, 0xFF}},
                         },
                         &DecodeBmpBitmap);
}

} // namespace
} // namespace bmp_reader_test
