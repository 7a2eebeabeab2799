/*
 * Decodes compressed images through ImageRep and checks the reported picture size, the pixel type,
 * the padding and the colours. The tests make their input themselves: MakeJpeg or Encode fills a
 * CompressedImage, and the decode call then fills an ImageRep and reports the picture size through
 * two references. With DecodeIntoBox that size can be smaller than the image, which has the size
 * of the box. DctScaling also writes its JPEG to a temporary folder, so that djpeg and
 * DecodeJpegFile read the same bytes as DecodeJpegMemory.
 */
#include "imageutils/CompressedImage.h"
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;
using orlend::utils::orlend_ustring;

namespace
{

// A JPEG of a smooth pattern, encoded through the image library.
void MakeJpeg(CompressedImage& record, int width, int height)
{
    ImageRep image;
    EXPECT_TRUE(image.Create(width, height, ImageRep::kPixelRGB));
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = image.GetRowPointer(y);
        for (int x = 0; x < width; ++x)
        {
            // Red and green follow the position relative to the size, so a pixel's colour tells
            // roughly where it came from after scaling. Blue wraps in its byte: x + y = 85 gives
            // 255, 86 gives 258, stored as 2.
            row[x * 3] = static_cast<uint8_t>(x * 255 / width);
            row[x * 3 + 1] = static_cast<uint8_t>(y * 255 / height);
            row[x * 3 + 2] = static_cast<uint8_t>((x + y) * 3);
        }
    }
    // ASSERT_TRUE returns without a value, so it needs a void function; the result therefore goes
    // out through the reference.
    ASSERT_TRUE(record.Encode(image, kImageTypeJPEG, 90));
    CompressedImage read;
    // Rebuilds the record from the encoded bytes alone, so the tests decode a record set from
    // bytes and not the one Encode filled.
    ASSERT_TRUE(
        read.SetBytes(record.GetLength(), const_cast<uint8_t*>(record.GetBytes()), false, 90));
    record = read;
}

// The red, green, blue bytes of a binary PPM written by djpeg.
bool ReadPpm(const std::string& path, int& width, int& height, Bytes& rgb)
{
    Bytes bytes = ReadFile(path);
    int max = 0;
    int consumed = 0;
    // The header sits at the start, so 64 bytes are enough to parse; the minimum keeps the range
    // inside a shorter or empty file, and the string gives sscanf its terminating zero.
    std::string text(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
    // %n stores the characters read so far but does not count as a conversion, so a full match
    // returns 3.
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &width, &height, &max, &consumed) != 3)
    {
        return false;
    }
    // One whitespace byte separates the maximum value from the pixels. Skipping exactly one
    // matters, since a pixel byte may itself have the value of a space or newline.
    rgb.assign(bytes.begin() + consumed + 1, bytes.end());
    // Refuses truncated or overlong data; 203 x 157 needs 95613 bytes.
    return rgb.size() == static_cast<size_t>(width) * height * 3;
}

} // namespace

TEST(DecodeIntoBox, LargeJpegFallsBackToLibraryPath)
{
    CompressedImage record;
    MakeJpeg(record, 4000, 3000);
    ImageRep image;
    int width = 0;
    int height = 0;
    // 1/8 gives 500 x 375, still larger than the box: decoded fully and fitted.
    ASSERT_TRUE(image.DecodeIntoBox(record, 256, 256, false, width, height));
    // The width limits the fit: 3000 * 256 / 4000 = 192. The image still fills the box, so row 250
    // is padding, opaque black without alpha, while row 100 lies in the picture, where green is
    // about 100 * 255 / 192 = 132.
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 192);
    EXPECT_EQ(image.GetWidth(), 256);
    EXPECT_EQ(image.GetHeight(), 256);
    EXPECT_EQ(image.GetPixelColor(10, 250), CColor(0, 0, 0, 255));
    EXPECT_NE(image.GetPixelColor(10, 100).GetGreen(), 0);
}

// 1/2 would give 500 x 250, too wide, while 1/4 gives 250 x 125 and fits without a second scaling.
// With alpha asked for, the padding is zero in every channel: x = 252 lies right of the picture
// and y = 130 below it, whereas picture pixels get alpha 255.
TEST(DecodeIntoBox, DirectPathPadsToBox)
{
    CompressedImage record;
    MakeJpeg(record, 1000, 500);
    ImageRep image;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(image.DecodeIntoBox(record, 256, 256, true, width, height));
    EXPECT_EQ(width, 250);
    EXPECT_EQ(height, 125);
    EXPECT_EQ(image.GetWidth(), 256);
    EXPECT_EQ(image.GetHeight(), 256);
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelRGBA);
    EXPECT_EQ(image.GetPixelColor(252, 10).GetPacked(), 0u);
    EXPECT_EQ(image.GetPixelColor(10, 130).GetPacked(), 0u);
    EXPECT_EQ(image.GetPixelColor(10, 10).GetAlpha(), 255);
}

// A picture smaller than the box is not enlarged. PNG is lossless, so exact colours can be
// compared on both sides of the edge: column 39 is the last of the picture, column 40 the first of
// the padding.
TEST(DecodeIntoBox, PngThroughLibraryPath)
{
    ImageRep source;
    EXPECT_TRUE(source.CreateSolid(40, 20, 0xFF0000FFu));
    CompressedImage record;
    ASSERT_TRUE(record.Encode(source, kImageTypePNG, 4));
    ImageRep image;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(image.DecodeIntoBox(record, 64, 64, false, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelRGB);
    EXPECT_EQ(image.GetPixelColor(39, 19), CColor(255, 0, 0, 255));
    EXPECT_EQ(image.GetPixelColor(40, 19), CColor(0, 0, 0, 255));
}

// The direct path reduces with libjpeg's DCT scaling: its pixels are those of djpeg -scale on
// the same file, byte for byte (same library, same default settings).
class DctScaling : public ::testing::TestWithParam<int>
{
};

// Needs djpeg on the command path. The sides 203 and 157 are no multiples of 2, 4 or 8, so the
// rounding of the reduced size is tested too.
TEST_P(DctScaling, MatchesDjpeg)
{
    int denominator = GetParam();
    TempFolder folder;
    CompressedImage record;
    MakeJpeg(record, 203, 157);
    ASSERT_TRUE(record.WriteToFile(orlend_ustring(folder.File("in.jpg"))));
    std::string command = "djpeg -scale 1/" + std::to_string(denominator) + " -pnm -outfile '" +
                          folder.File("out.ppm") + "' '" + folder.File("in.jpg") + "'";
    // Stops here if djpeg fails, as there would be no reference picture to compare with.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int width = 0;
    int height = 0;
    Bytes rgb;
    ASSERT_TRUE(ReadPpm(folder.File("out.ppm"), width, height, rgb));

    ImageRep image;
    int decodedWidth = 0;
    int decodedHeight = 0;
    // The box that asks for exactly this reduction.
    int box = (203 + denominator - 1) / denominator;
    // The box width is 203 divided by the denominator, rounded up as libjpeg does: 203, 102, 51 or
    // 26. The box height of 1000 exceeds 157, so only the width decides the reduction.
    ASSERT_TRUE(
        image.DecodeJpegMemory(record, box, 1000, false, false, decodedWidth, decodedHeight));
    ASSERT_EQ(decodedWidth, width);
    ASSERT_EQ(decodedHeight, height);
    ASSERT_EQ(image.GetPixelType(), ImageRep::kPixelRGB);
    // Counts differing pixels, so that a mismatch reports one number instead of a failure for each
    // pixel.
    int differences = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            CColor c = image.GetPixelColor(x, y);
            const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            differences += c.GetRed() != p[0] || c.GetGreen() != p[1] || c.GetBlue() != p[2];
        }
    }
    EXPECT_EQ(differences, 0);

    // Decoding from the file must give the same image as decoding from memory.
    ImageRep fromFile;
    ASSERT_TRUE(fromFile.DecodeJpegFile(orlend_ustring(folder.File("in.jpg")), box, 1000, false,
                                        false, decodedWidth, decodedHeight));
    EXPECT_TRUE(fromFile.IsEqual(&image));
}

INSTANTIATE_TEST_SUITE_P(Denominators, DctScaling, ::testing::Values(1, 2, 4, 8));

TEST(DecodeJpeg, GreyWithAndWithoutAlpha)
{
    ImageRep grey;
    EXPECT_TRUE(grey.Create(16, 8, ImageRep::kPixelGray));
    // 16 x 8 pixels of one byte each make the 128 bytes.
    std::fill(grey.GetPixels(), grey.GetPixels() + 128, 100);
    ImageRep rgb;
    EXPECT_TRUE(rgb.CopyFrom(grey));
    EXPECT_TRUE(rgb.ConvertToRGB());
    // An 8-bit grey image encodes as a one-component JPEG.
    CompressedImage record;
    ASSERT_TRUE(record.Encode(grey, kImageTypeJPEG, 95));
    ImageRep image;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(image.DecodeJpegMemory(record, 0, 0, false, false, width, height));
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelGray);
    // JPEG is lossy, so the grey may move slightly even at quality 95.
    EXPECT_NEAR(image.GetPixels()[0], 100, 2);
    // Decodes into the same image again: asking for alpha turns the one-component JPEG into RGBA
    // with opaque pixels, replacing the grey result.
    ASSERT_TRUE(image.DecodeJpegMemory(record, 0, 0, false, true, width, height));
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelRGBA);
    EXPECT_EQ(image.GetPixelColor(3, 3).GetAlpha(), 255);
}
