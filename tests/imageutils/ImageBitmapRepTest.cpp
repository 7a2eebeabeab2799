/*
 * Checks a bitmap class that describes pixels held in someone else's memory, and how an image
 * takes over a GDI bitmap. The first tests point images at a vector, share that pointer between
 * two of them, and compare type, stride and address. Saving works straight from such borrowed
 * pixels, and the file is loaded back to prove it. The last test paints one row through a device
 * context and reads it back from the image.
 */
#include "imageutils/ImageBitmapRep.h"

#include "platform/win32/Gdi.h"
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
    // Two rows of 3 pixels x 3 bytes plus 2 bytes of padding: a stride of 11, so 22 bytes.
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
        // The refused call also empties the image, so it no longer describes the vector's pixels
        // afterwards.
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
    // The fourth argument is the whole stride: 12 bytes of pixels in a row of 16. The zero passed
    // below means tightly packed, 4 x 4 = 16.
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

namespace
{

TEST(ImageFromGdiBitmapTest, TakesTheBitmapsRowsTopDown)
{
    gdi::HDC screen = gdi::GetDC(nullptr);
    gdi::HDC memory = gdi::CreateCompatibleDC(screen);
    gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(screen, 3, 2);
    gdi::HGDIOBJ previous = gdi::SelectObject(memory, bitmap);
    gdi::SetBkColor(memory, RGB(200, 100, 50));
    const gdi::RECT top{0, 0, 3, 1};
    gdi::ExtTextOutW(memory, 0, 0, ETO_OPAQUE, &top, nullptr, 0, nullptr);
    // GDI does not delete a bitmap that is still selected into a device context, and the check on
    // a deleted bitmap below depends on the deletion.
    gdi::SelectObject(memory, previous);

    ImageRep image;
    ASSERT_TRUE(image.FromHBITMAP(bitmap));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    const uint8_t* first = image.GetRowPointer(0);
    EXPECT_EQ((std::vector<int>{first[0], first[1], first[2]}), (std::vector<int>{50, 100, 200}));
    // Only the top row was painted. Rows taken bottom-up would put the painted red, 200, here.
    EXPECT_EQ(image.GetRowPointer(1)[2], 0);
    // A null bitmap leaves the image as it was; a deleted one clears it.
    EXPECT_TRUE(image.FromHBITMAP(nullptr));
    gdi::DeleteObject(bitmap);
    EXPECT_FALSE(image.FromHBITMAP(bitmap));
    EXPECT_FALSE(image.IsValid());
    gdi::DeleteDC(memory);
    gdi::ReleaseDC(nullptr, screen);
}

} // namespace
