/*
 * Checks the operations that cut, copy, combine and convert images, comparing results by pixel
 * colour or by raw bytes. The expectations fix shared conventions: pixels are stored blue first,
 * rectangles leave out their right and bottom edges, and a refused operation gives false or a null
 * pointer. Operations that build a new image return a pointer which the test takes over in a
 * unique_ptr.
 */
#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orlend::imageutils;
using orlend::imageutils::testing::MakePatternImage;
using orlend::imageutils::testing::PixelBytes;

TEST(Crop, KeepsRectangleInPlace)
{
    ImageRep image;
    MakePatternImage(image, 4, 3, ImageRep::kPixelRGB, 0);
    ImageRep original;
    // Crop changes the image itself, so a copy is kept to compare with.
    EXPECT_TRUE(original.CopyFrom(image));
    ASSERT_TRUE(image.Crop(1, 1, 3, 2));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 1);
    // Columns 1 and 2 of row 1 remain, so the stride is 2 * 3 = 6 bytes.
    EXPECT_EQ(image.GetRowStride(), 6);
    EXPECT_EQ(image.GetPixelColor(0, 0), original.GetPixelColor(1, 1));
    EXPECT_EQ(image.GetPixelColor(1, 0), original.GetPixelColor(2, 1));
    // Equal left and right edges make an empty rectangle, which is refused.
    EXPECT_FALSE(image.Crop(1, 0, 1, 1));
    ImageRep grey;
    MakePatternImage(grey, 4, 4, ImageRep::kPixelGray);
    EXPECT_FALSE(grey.Crop(0, 0, 2, 2));
}

TEST(CopySubImage, ReversedCornersMirrorBothWays)
{
    ImageRep image;
    MakePatternImage(image, 3, 3, ImageRep::kPixelRGBA, 0);
    std::unique_ptr<ImageRep> plain(image.CopySubImage(0, 0, 2, 2));
    std::unique_ptr<ImageRep> turned(image.CopySubImage(2, 2, 0, 0));
    ASSERT_TRUE(plain && turned);
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 2; ++x)
        {
            EXPECT_EQ(plain->GetPixelColor(x, y), image.GetPixelColor(x, y));
            // Giving the corners in reverse order turns the copy by half a circle: source pixel
            // (0, 0) lands at (1, 1).
            EXPECT_EQ(turned->GetPixelColor(1 - x, 1 - y), image.GetPixelColor(x, y));
        }
    }
    // The right edge 4 lies beyond the width of 3; the next call has a rectangle of zero width.
    EXPECT_EQ(image.CopySubImage(2, 0, 4, 1), nullptr);
    EXPECT_EQ(image.CopySubImage(1, 1, 1, 2), nullptr);
}

TEST(XorAndDifference, CombineBytes)
{
    ImageRep image;
    MakePatternImage(image, 4, 2, ImageRep::kPixelRGBA, 0);
    std::unique_ptr<ImageRep> zero(image.XorImage(image));
    ASSERT_TRUE(zero);
    // An image combined with itself cancels out, alpha included: 4 * 2 * 4 = 32 zero bytes.
    EXPECT_EQ(PixelBytes(*zero), std::vector<uint8_t>(32, 0));

    ImageRep a;
    ImageRep b;
    EXPECT_TRUE(a.Create(1, 1, ImageRep::kPixelRGBA));
    EXPECT_TRUE(b.Create(1, 1, ImageRep::kPixelRGBA));
    a.SetPixelColor(0, 0, CColor(10, 20, 30, 255));
    b.SetPixelColor(0, 0, CColor(30, 20, 10, 0));
    std::unique_ptr<ImageRep> difference(a.DifferenceImage(b));
    ASSERT_TRUE(difference);
    // The difference is absolute in all four channels, so 10 - 30 gives 20 and not a wrapped
    // value, and alpha becomes 255 - 0.
    EXPECT_EQ(difference->GetPixelColor(0, 0), CColor(20, 0, 20, 255));

    ImageRep tall;
    ImageRep wide;
    EXPECT_TRUE(tall.Create(10, 11, ImageRep::kPixelRGB));
    EXPECT_TRUE(wide.Create(10, 10, ImageRep::kPixelRGB));
    // The widths agree here, so the one extra row alone causes the refusal.
    EXPECT_EQ(wide.XorImage(tall), nullptr);
}

TEST(ConvertToGray, WeightedSum)
{
    ImageRep image;
    // Read blue first, these are a red, a blue and a white pixel, which become 76, 28 and 255.
    std::vector<uint8_t> bytes = {0, 0, 255, 255, 0, 0, 255, 255, 255};
    EXPECT_TRUE(image.CreateFrom(3, 1, ImageRep::kPixelRGB, 0, bytes.data()));
    ASSERT_TRUE(image.ConvertToGray());
    EXPECT_EQ(image.GetPixelType(), ImageRep::kPixelGray);
    EXPECT_EQ(image.GetRowStride(), 3);
    EXPECT_EQ(PixelBytes(image), (std::vector<uint8_t>{76, 28, 255}));
}

TEST(CreateFromRGBA, StoresBlueFirst)
{
    ImageRep image;
    uint8_t rgba[4] = {255, 0, 0, 128};
    ASSERT_TRUE(image.CreateFromRGBA(1, 1, rgba));
    // The input has red first; red and blue change places in storage while alpha stays last.
    EXPECT_EQ(PixelBytes(image), (std::vector<uint8_t>{0, 0, 255, 128}));
    EXPECT_EQ(image.GetPixelColor(0, 0), CColor(255, 0, 0, 128));
}
