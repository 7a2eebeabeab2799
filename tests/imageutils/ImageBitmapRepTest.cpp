#include "imageutils/ImageBitmapRep.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

using orlend::imageutils::ImageBitmapRep;
using orlend::imageutils::ImageRep;
using orlend::imageutils::NewImageBitmapRep;

TEST(ImageBitmapRepTest, DescribesForeignPixelsWithoutOwningThem)
{
    std::vector<uint8_t> pixels(2 * (3 * 3 + 2), 7);
    {
        ImageBitmapRep image;
        image.SetPixels(3, 2, ImageRep::kPixelRGB, 2, pixels.data());
        EXPECT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetBytesPerPixel(), 3);
        EXPECT_EQ(image.GetRowStride(), 11);
        EXPECT_EQ(image.GetPixels(), pixels.data());

        // A shared copy points at the same memory; creating or decoding answers false.
        ImageBitmapRep shared;
        EXPECT_TRUE(shared.CopyFrom(image));
        EXPECT_EQ(shared.GetPixels(), pixels.data());
        EXPECT_EQ(shared.GetRowPadding(), 2);
        EXPECT_FALSE(shared.CreateFrom(2, 2, ImageRep::kPixelRGB, 0, nullptr));
        EXPECT_FALSE(shared.IsValid());
        EXPECT_FALSE(shared.LoadFromMemory(pixels.data(), int(pixels.size())));
        shared.FreePixels();
    }
    // Both images are gone and the vector still owns its memory (a sanitizer run catches
    // a free of it).
    EXPECT_EQ(pixels[0], 7);
}

TEST(ImageBitmapRepTest, NewImageBitmapRepPicksTypeAndStride)
{
    std::vector<uint8_t> pixels(64, 0);
    std::unique_ptr<ImageBitmapRep> rgb(NewImageBitmapRep(4, 2, 3, 16, pixels.data()));
    EXPECT_EQ(rgb->GetPixelType(), ImageRep::kPixelRGB);
    EXPECT_EQ(rgb->GetRowStride(), 16);
    std::unique_ptr<ImageBitmapRep> rgba(NewImageBitmapRep(4, 2, 4, 0, pixels.data()));
    EXPECT_EQ(rgba->GetPixelType(), ImageRep::kPixelRGBA);
    EXPECT_EQ(rgba->GetRowStride(), 16);
}

TEST(ImageBitmapRepTest, SavesThroughAnOwningCopy)
{
    tarvio::testing::TempFolder folder;
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    ImageBitmapRep image;
    image.SetPixels(4, 4, ImageRep::kPixelRGBA, 0, pixels.data());
    const orlend::utils::orlend_ustring path(folder.File("saved.png"));
    ASSERT_TRUE(image.Save(path, 4));
    ImageRep loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetWidth(), 4);
    EXPECT_EQ(loaded.GetPixels()[0], 200);

    ImageBitmapRep empty;
    EXPECT_FALSE(empty.Save(path, 4));
}

} // namespace
