/*
 * Checks how images are created, converted, resized and released, and how pixel cursors walk over
 * their rows. Many expectations rest on one layout rule: a row takes width times bytes per pixel
 * plus padding, and the block is that stride times the height. Failure is reported by the return
 * value, but its effect differs: some refused calls empty the image and others leave it untouched,
 * and the tests fix which is which. Oversized images and scale factors run as parameterised
 * suites.
 */
#include "imageutils/ImageRep.h"

#include "imageutils/ImageFilters.h"
#include "tests/imageutils/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace orlend::imageutils;
using orlend::imageutils::testing::MakePatternImage;
using orlend::imageutils::testing::PixelBytes;

TEST(ImageRep, NewImageIsEmptyRgba)
{
    ImageRep image;
    // The pixel type is already set before there are any pixels, so a type alone does not show
    // that an image is usable.
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelRGBA);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetRowStride(), 0);
    EXPECT_FALSE(image.IsValid());
}

TEST(ImageRep, CreateGivesZeroedUnpaddedRows)
{
    ImageRep image;
    ASSERT_TRUE(image.Create(3, 2, ImageRep::kPixelRGB));
    // The stride is 3 * 3 = 9 bytes with no rounding up to 4, and two such rows make 18.
    EXPECT_EQ(image.GetRowStride(), 9);
    EXPECT_EQ(image.GetRowPadding(), 0);
    EXPECT_EQ(image.GetImageSize(), 18);
    std::vector<uint8_t> zeros(18, 0);
    EXPECT_EQ(std::memcmp(image.GetPixels(), zeros.data(), 18), 0);
}

TEST(ImageRep, CreateFromKeepsPaddingAndRemoveRowPaddingDropsIt)
{
    std::vector<uint8_t> source(24);
    for (size_t i = 0; i < source.size(); ++i)
    {
        source[i] = static_cast<uint8_t>(i);
    }
    ImageRep image;
    ASSERT_TRUE(image.CreateFrom(3, 2, ImageRep::kPixelRGB, 3, source.data()));
    // The padding belongs to the stride, 3 * 3 + 3 = 12, and its bytes are copied from the source
    // too.
    EXPECT_EQ(image.GetRowStride(), 12);
    EXPECT_EQ(image.GetRowPadding(), 3);
    EXPECT_EQ(std::memcmp(image.GetPixels(), source.data(), 24), 0);
    ASSERT_TRUE(image.RemoveRowPadding());
    EXPECT_EQ(image.GetRowStride(), 9);
    // Row 1 moves from offset 12 to offset 9, and the padding bytes 9, 10 and 11 disappear.
    std::vector<uint8_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(std::memcmp(image.GetPixels(), expected.data(), 18), 0);
}

// Sizes taken from file headers can overflow 32 bits when multiplied; they must be refused
// before anything is allocated, leaving the image empty.
struct OversizeCase
{
    const char* name;
    int width;
    int height;
    ImageRep::PixelType type;
    int padding;
};

class ImageRepOversize : public ::testing::TestWithParam<OversizeCase>
{
};

TEST_P(ImageRepOversize, IsRefusedAndLeavesImageEmpty)
{
    const OversizeCase& c = GetParam();
    ImageRep image;
    // The image holds pixels first, so the test also shows that a refused size drops the old
    // content.
    ASSERT_TRUE(image.Create(2, 2, ImageRep::kPixelRGB));
    EXPECT_FALSE(image.CreateFrom(c.width, c.height, c.type, c.padding, nullptr));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetImageSize(), 0);
}

// The case above the byte cap needs 2,700,000,000 bytes, which fits in 32 unsigned bits but
// exceeds the largest signed int, 2,147,483,647. In the padding case a single pixel byte added to
// the largest int is enough to overflow the stride.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageRepOversize,
    ::testing::Values(
        // 65536 x 65536 x 4 is exactly 2^34: 0 in 32-bit arithmetic.
        OversizeCase{"Wraps32BitsToZero", 65536, 65536, ImageRep::kPixelRGBA, 0},
        // 0x40000001 x 4 bytes per row overflows a 32-bit stride.
        OversizeCase{"StrideOverflows", 0x40000001, 1, ImageRep::kPixelRGBA, 0},
        OversizeCase{"AboveByteCap", 30000, 30000, ImageRep::kPixelRGB, 0},
        OversizeCase{"PaddingOverflowsStride", 1, 1, ImageRep::kPixelGray, 0x7FFFFFFF},
        OversizeCase{"NegativeWidth", -5, 5, ImageRep::kPixelRGB, 0},
        OversizeCase{"ZeroHeight", 5, 0, ImageRep::kPixelRGB, 0},
        OversizeCase{"NegativePadding", 5, 5, ImageRep::kPixelRGB, -1}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(ImageRep, ComputeImageBytesAcceptsLargestBlock)
{
    size_t bytes = 0;
    // 23170 * 23170 * 4 is 2,147,395,600, just below the largest signed int. One more pixel on
    // both sides gives 2,147,580,964, which is refused.
    EXPECT_TRUE(ComputeImageBytes(23170, 23170, 4, 0, bytes));
    EXPECT_EQ(bytes, size_t(23170) * 23170 * 4);
    EXPECT_FALSE(ComputeImageBytes(23171, 23171, 4, 0, bytes));
}

TEST(ImageRep, FlipVerticalExchangesOuterRows)
{
    ImageRep image;
    MakePatternImage(image, 2, 3, ImageRep::kPixelRGB, 2);
    ImageRep original;
    EXPECT_TRUE(original.CopyFrom(image));
    ASSERT_TRUE(image.FlipVertical());
    // Comparing 8 bytes, 6 of pixels and 2 of padding, shows that whole rows change places. With
    // three rows the middle one stays.
    EXPECT_EQ(std::memcmp(image.GetRowPointer(0), original.GetRowPointer(2), 8), 0);
    EXPECT_EQ(std::memcmp(image.GetRowPointer(1), original.GetRowPointer(1), 8), 0);
    EXPECT_EQ(std::memcmp(image.GetRowPointer(2), original.GetRowPointer(0), 8), 0);
}

TEST(ImageRep, ConversionsBetweenPixelKinds)
{
    ImageRep grey;
    uint8_t value = 77;
    ASSERT_TRUE(grey.CreateFrom(1, 1, ImageRep::kPixelGray, 0, &value));
    ASSERT_TRUE(grey.ConvertToRGBA());
    // The grey value is repeated in the three colours, and the added alpha is opaque.
    EXPECT_EQ(PixelBytes(grey), (std::vector<uint8_t>{77, 77, 77, 255}));

    ImageRep rgb;
    uint8_t pixel[3] = {1, 2, 3};
    ASSERT_TRUE(rgb.CreateFrom(1, 1, ImageRep::kPixelRGB, 0, pixel));
    ASSERT_TRUE(rgb.ConvertToRGBA());
    EXPECT_EQ(PixelBytes(rgb), (std::vector<uint8_t>{1, 2, 3, 255}));
    ASSERT_TRUE(rgb.ConvertToRGB());
    // The way back drops alpha and keeps the byte order, so the original three bytes return.
    EXPECT_EQ(PixelBytes(rgb), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(rgb.GetRowStride(), 3);

    ImageRep empty;
    // An image without pixels has nothing to convert, and this is reported as a failure.
    EXPECT_FALSE(empty.ConvertToRGB());
}

TEST(ImageRep, CopyOfItselfAndCopyScaledOfItself)
{
    ImageRep image;
    MakePatternImage(image, 4, 4, ImageRep::kPixelRGB);
    std::vector<uint8_t> before = PixelBytes(image);
    // Copying an image onto itself succeeds and must not release the pixels it is about to read.
    EXPECT_TRUE(image.CopyFrom(image));
    // Scaling from itself is refused even though the size is valid, and the pixels stay as they
    // were.
    EXPECT_FALSE(image.CopyScaled(image, 2, 2));
    EXPECT_EQ(PixelBytes(image), before);

    ImageRep scaled;
    EXPECT_TRUE(scaled.CopyScaled(image, 2, 2));
    EXPECT_EQ(scaled.GetWidth(), 2);
    // A grey image cannot be resampled: no copy of the wrong size is reported as done.
    ImageRep grey;
    MakePatternImage(grey, 4, 4, ImageRep::kPixelGray);
    EXPECT_FALSE(scaled.CopyScaled(grey, 2, 2));
    // The target held a 2 x 2 image from the call before; the failure empties it, so no old result
    // can be mistaken for a new one.
    EXPECT_FALSE(scaled.IsValid());
}

TEST(ImageRep, CreateSolid)
{
    ImageRep image;
    ASSERT_TRUE(image.CreateSolid(2, 1, 0x00FFFFFFu));
    EXPECT_EQ(PixelBytes(image), std::vector<uint8_t>(8, 255));
    // Red is in the lowest byte of the colour value, so 0x000000FF is stored as 0, 0, 255. The
    // zero top byte is not used as alpha: the pixels come out opaque.
    ASSERT_TRUE(image.CreateSolid(2, 1, 0x000000FFu));
    EXPECT_EQ(PixelBytes(image), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255}));
}

TEST(ImageRep, CopyPixelsToRefusesShortBuffer)
{
    ImageRep image;
    MakePatternImage(image, 3, 2, ImageRep::kPixelRGB, 3);
    std::vector<uint8_t> buffer(24, 0x55);
    // The copy includes padding and needs (3 * 3 + 3) * 2 = 24 bytes. With 23 the call fails
    // before it writes, so the 0x55 filling survives.
    EXPECT_FALSE(image.CopyPixelsTo(buffer.data(), 23));
    EXPECT_EQ(buffer, std::vector<uint8_t>(24, 0x55));
    EXPECT_TRUE(image.CopyPixelsTo(buffer.data(), 24));
    EXPECT_EQ(std::memcmp(buffer.data(), image.GetPixels(), 24), 0);
}

// The new width and height are checked after failures as well, so they also state whether the old
// image is kept.
struct ScaleCase
{
    const char* name;
    int width;
    int height;
    double factor;
    bool result;
    int newWidth;
    int newHeight;
};

class ImageRepScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ImageRepScale, GivesSize)
{
    const ScaleCase& c = GetParam();
    ImageRep image;
    MakePatternImage(image, c.width, c.height, ImageRep::kPixelRGB);
    EXPECT_EQ(image.Scale(c.factor), c.result);
    EXPECT_EQ(image.GetWidth(), c.newWidth);
    EXPECT_EQ(image.GetHeight(), c.newHeight);
}

INSTANTIATE_TEST_SUITE_P(Factors, ImageRepScale,
                         ::testing::Values(ScaleCase{"NearlyOne", 10, 10, 1.0005, true, 10, 10},
                                           ScaleCase{"Negative", 10, 10, -0.5, false, 10, 10},
                                           ScaleCase{"Half", 101, 51, 0.5, true, 50, 25},
                                           ScaleCase{"NearZero", 10, 10, 0.01, false, 0, 0}),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(ImageRep, FitInBoxReducesAndEnlarges)
{
    ImageRep image;
    MakePatternImage(image, 400, 200, ImageRep::kPixelRGB);
    // The tighter side sets one factor for both: 100 / 400 = 0.25 wins over 100 / 200, giving 100
    // x 50.
    ASSERT_TRUE(image.FitInBox(100, 100));
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 50);
    MakePatternImage(image, 20, 10, ImageRep::kPixelRGBA);
    // A smaller image is enlarged to the box as well, here five times.
    ASSERT_TRUE(image.FitInBox(100, 100));
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 50);
    EXPECT_FALSE(image.FitInBox(0, 100));
}

TEST(ImageRep, FreePixelsKeepsPixelType)
{
    ImageRep image;
    EXPECT_TRUE(image.Create(2, 2, ImageRep::kPixelGray));
    image.FreePixels();
    // Releasing the pixels resets the size but not the kind, unlike a new image, which starts as
    // RGBA.
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelGray);
    EXPECT_EQ(image.GetWidth(), 0);
}

TEST(PixelCursor, NextStopsOnSinglePixelRun)
{
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    PixelRGB cursor;
    ASSERT_TRUE(cursor.Attach(bytes, 1));
    // On a run of one pixel there is no next one, and the cursor stays on the last valid pixel
    // instead of moving past it.
    EXPECT_FALSE(cursor.Next());
    EXPECT_EQ(cursor.GetCurrent(), bytes);
    ASSERT_TRUE(cursor.Attach(bytes, 2));
    EXPECT_TRUE(cursor.Next());
    // The second pixel is made of bytes 4, 5 and 6, blue first, so red is 6.
    EXPECT_EQ(cursor.GetRed(), 6);
    EXPECT_EQ(cursor.GetBlue(), 4);
    EXPECT_FALSE(cursor.Attach(bytes, 0));
    // A failed attach also clears the cursor, so it no longer points into the earlier run.
    EXPECT_EQ(cursor.GetCurrent(), nullptr);
}

TEST(PixelCursor, AllocateOwnsAndSetStartReleases)
{
    PixelRGBA cursor;
    EXPECT_FALSE(cursor.Allocate(0));
    EXPECT_EQ(cursor.GetCurrent(), nullptr);
    ASSERT_TRUE(cursor.Allocate(5));
    EXPECT_EQ(cursor.GetCount(), 5);
    // Positions count from 0, so 4 is the last of the five allocated pixels.
    cursor.Seek(4);
    cursor.SetRGBA(1, 2, 3, 4);
    EXPECT_EQ(cursor.GetAlpha(), 4);
    // The owned run is released here; the destructor must not release the new start.
    uint8_t stack[4] = {};
    cursor.SetStart(stack);
    // Writes go to the current pixel, so it is set to the new memory before the next write.
    cursor.SetCurrent(stack);
    cursor.SetRGBA(9, 8, 7, 6);
    // The arguments come red first but the bytes are stored blue first, which puts red at index 2
    // and alpha at index 3.
    EXPECT_EQ(stack[2], 9);
    EXPECT_EQ(stack[3], 6);
}

TEST(ImageRep, AttachRowCountsStridePixels)
{
    ImageRep image;
    MakePatternImage(image, 3, 2, ImageRep::kPixelRGBA, 4);
    PixelRGBA cursor;
    ASSERT_TRUE(image.AttachRow(1, &cursor));
    // The count is taken from the stride: (3 * 4 + 4) / 4 = 4, so the padding appears as one more
    // pixel than the width.
    EXPECT_EQ(cursor.GetCount(), 4);
    EXPECT_EQ(cursor.GetCurrent(), image.GetPixels() + 16);
    EXPECT_FALSE(image.AttachRow(0, nullptr));
    ImageRep empty;
    // Attaching to an empty image succeeds with a null position, so the return value alone does
    // not tell that there are pixels to read.
    ASSERT_TRUE(empty.AttachRow(0, &cursor));
    EXPECT_EQ(cursor.GetCurrent(), nullptr);
}
