// Thumbnails, swatches and square icons, read back pixel by pixel without any window: the
// thumbnail sizes (never a side of 0), the colour swatch and its transparency wash against
// the wash's formula computed here, the square icon's centring and overlays, and null or
// undecodable inputs.

#include "dialogs/Thumbnails.h"

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CTexture.h"
#include "appearance/CWatermark.h"
#include "dialogs/ImageBlending.h"
#include "imageutils/CWinBmp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{

using orlend::bmputils::CWinBmp;
using orlend::imageutils::ImageRep;
using orlend::model::CMaterial;
using orlend::utils::CColor;

// Channels are held as int, which lets the wash be computed without overflow and makes failures
// print numbers where uint8_t would print characters.
struct Pixel
{
    int red, green, blue, alpha;
    bool operator==(const Pixel& other) const
    {
        return red == other.red && green == other.green && blue == other.blue &&
               alpha == other.alpha;
    }
};

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.red << "," << p.green << "," << p.blue << "," << p.alpha << ")";
}

// The pixel of memory row `row` of a four-byte image.
Pixel At(const ImageRep& image, int x, int row)
{
    // Four bytes a pixel are assumed, so a three-byte image must not be passed here. The bytes lie
    // in the order blue, green, red, alpha, hence the index 2 for red.
    const uint8_t* p = image.GetRowPointer(row) + x * 4;
    return Pixel{p[2], p[1], p[0], p[3]};
}

// A four-byte image of the size filled with the colour.
std::unique_ptr<ImageRep> Solid(int width, int height, Pixel colour)
{
    // The image is filled opaque first, whatever alpha was asked for. Any other alpha is then
    // written into byte 3 of each pixel, which leaves the colour bytes exactly as given.
    auto image = std::make_unique<ImageRep>();
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(image->CreateSolid(width, height,
                                   CColor(colour.red, colour.green, colour.blue, 255).GetPacked()));
    if (colour.alpha != 255)
    {
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                image->GetRowPointer(y)[x * 4 + 3] = static_cast<uint8_t>(colour.alpha);
            }
        }
    }
    return image;
}

struct SizeRow
{
    std::string name;
    int width, height;
    int expectedWidth, expectedHeight;
};

std::ostream& operator<<(std::ostream& out, const SizeRow& row)
{
    return out << row.name;
}

class ThumbnailSizes : public ::testing::TestWithParam<SizeRow>
{
};

TEST_P(ThumbnailSizes, FitIn256KeepingTheAspect)
{
    const SizeRow& row = GetParam();
    // The three channels differ, so a swap of red and blue on the way would show.
    const auto image = Solid(row.width, row.height, {10, 20, 30, 255});
    // The function hands back a bare pointer that the caller owns, so the tests put such results
    // into a unique_ptr straight away.
    std::unique_ptr<CWinBmp> thumbnail(MakeThumbnail(image.get(), false));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), row.expectedWidth);
    EXPECT_EQ(thumbnail->GetHeight(), row.expectedHeight);
    EXPECT_TRUE(thumbnail->IsRGBA());
    // The middle index also works for a side of one pixel, where 1 / 2 gives 0.
    EXPECT_EQ(At(*thumbnail, thumbnail->GetWidth() / 2, thumbnail->GetHeight() / 2),
              (Pixel{10, 20, 30, 255}));
}

// The longer side becomes 256 and the other is scaled by the same factor and cut to a whole
// number: 300 * 256 / 900 = 85.3 gives 85. For 1000 x 3 the height would be 0.77, which cuts to 0
// and is raised to 1. A picture whose longer side is already 256 keeps its size.
INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailSizes,
                         ::testing::Values(SizeRow{"WideHalves", 1024, 512, 256, 128},
                                           SizeRow{"TallThirds", 300, 900, 85, 256},
                                           SizeRow{"SmallIsCopied", 256, 100, 256, 100},
                                           // A side that rounds down to nothing keeps one pixel.
                                           SizeRow{"OneRowStaysOneRow", 1024, 1, 256, 1},
                                           SizeRow{"ThinRowsKeepOnePixel", 1000, 3, 256, 1},
                                           SizeRow{"ThinColumnsKeepOnePixel", 2, 2000, 1, 256}),
                         [](const ::testing::TestParamInfo<SizeRow>& param)
                         { return param.param.name; });

TEST(Thumbnails, ACopyKeepsThePixelsAndFlippingTurnsTheRows)
{
    ImageRep image;
    // A three-byte source, while the results below are read as four-byte pixels with alpha 255, so
    // the copy also has to widen the pixels. Only two bytes are set here; the expected zeros rely
    // on Create clearing the rest.
    ASSERT_TRUE(image.Create(3, 2, ImageRep::kPixelRGB));
    image.GetRowPointer(0)[2] = 200; // top-left red
    image.GetRowPointer(1)[0] = 100; // bottom-left blue
    std::unique_ptr<CWinBmp> same(MakeThumbnail(&image, false));
    std::unique_ptr<CWinBmp> flipped(MakeThumbnail(&image, true));
    ASSERT_NE(same, nullptr);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(At(*same, 0, 0), (Pixel{200, 0, 0, 255}));
    EXPECT_EQ(At(*same, 0, 1), (Pixel{0, 0, 100, 255}));
    EXPECT_EQ(At(*flipped, 0, 0), (Pixel{0, 0, 100, 255}));
    EXPECT_EQ(At(*flipped, 0, 1), (Pixel{200, 0, 0, 255}));
}

TEST(Thumbnails, NullAndEmptyInputsGiveNothing)
{
    // An image without pixels. It serves as a source here and also as the target of the calls that
    // must fail.
    ImageRep empty;
    EXPECT_EQ(MakeThumbnail(nullptr, false), nullptr);
    EXPECT_EQ(MakeThumbnail(&empty, true), nullptr);
    EXPECT_EQ(MakeDibThumbnail(nullptr), nullptr);
    EXPECT_EQ(MakeWatermarkThumbnail(nullptr), nullptr);
    // A watermark that was given no picture, as opposed to the null pointer above.
    orlend::model::CWatermark watermark;
    EXPECT_EQ(MakeWatermarkThumbnail(&watermark), nullptr);
    EXPECT_EQ(MakeMaterialSwatch(nullptr), nullptr);
    EXPECT_EQ(MakeMaterialIcon(nullptr, 16, CColor(), nullptr), nullptr);
    EXPECT_EQ(MakeSquareIcon(nullptr, 16, 16, CColor(), nullptr, nullptr, false), nullptr);
    EXPECT_EQ(MakeThumbnailAtWidth(nullptr, 10), nullptr);
    EXPECT_FALSE(ResizeToWidthWithAspect(nullptr, 10, &empty));
    EXPECT_FALSE(CopyDibImage(&empty, nullptr));
    // A picture object with nothing in it to decode: the pointer is valid, yet no image can be had
    // from it.
    CDib undecodable;
    EXPECT_EQ(MakeDibThumbnail(&undecodable), nullptr);
    EXPECT_FALSE(CopyDibImage(&empty, &undecodable));
    // A resource that is not there, or is no image.
    EXPECT_EQ(LoadResourceImageOnColour(999, u"PNG", CColor()), nullptr);
    EXPECT_EQ(LoadResourceImageOnColour(112, u"BIN", CColor()), nullptr);
}

TEST(Thumbnails, APictureThumbnailIsFlippedAndAtWidthKeepsTheAspect)
{
    auto* dib = new CDib;
    // The image is released from its unique_ptr into the picture object, which owns it from then
    // on. The picture itself is reference counted and is given up with Release at the end, not
    // with delete.
    ASSERT_TRUE(dib->SetImageRep(Solid(600, 300, {0, 128, 0, 255}).release()));
    std::unique_ptr<CWinBmp> thumbnail(MakeDibThumbnail(dib));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->GetWidth(), 256);
    EXPECT_EQ(thumbnail->GetHeight(), 128);
    // The width is given and the height follows from it: 300 * 50 / 600 = 25.
    std::unique_ptr<CWinBmp> narrow(MakeThumbnailAtWidth(dib->GetImageRep(), 50));
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->GetWidth(), 50);
    EXPECT_EQ(narrow->GetHeight(), 25);
    ImageRep copy;
    EXPECT_TRUE(CopyDibImage(&copy, dib));
    // The copy has the full width of 600, not the thumbnail's 256.
    EXPECT_EQ(copy.GetWidth(), 600);
    EXPECT_TRUE(copy.IsRGBA());
    dib->Release();
}

TEST(Thumbnails, AResourcePictureIsBlendedOntoTheColour)
{
    std::unique_ptr<CWinBmp> plain(LoadResourceImageOnColour(111, u"PNG", CColor()));
    ASSERT_NE(plain, nullptr);
    // The width and the pixel checked here are those of the picture stored as resource 111, so
    // they have to change along with it.
    EXPECT_EQ(plain->GetWidth(), 32);
    EXPECT_EQ(At(*plain, 5, 5), (Pixel{200, 40, 40, 255}));
}

// --- Swatches

TEST(MaterialSwatch, AColourMaterialGivesASquareOfItsColour)
{
    CMaterial material;
    material.SetColor(CColor(40, 80, 120, 255));
    std::unique_ptr<CWinBmp> swatch(MakeMaterialSwatch(&material));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->GetWidth(), 256);
    EXPECT_EQ(swatch->GetHeight(), 256);
    // The four corners and one point inside. The first element is written as std::pair so that the
    // bare braces after it have a type to convert to.
    for (const auto& [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}, {128, 40}})
    {
        EXPECT_EQ(At(*swatch, x, y), (Pixel{40, 80, 120, 255})) << x << "," << y;
    }
}

struct WashRow
{
    std::string name;
    double value;
    bool flag;
};

std::ostream& operator<<(std::ostream& out, const WashRow& row)
{
    return out << row.name;
}

class SwatchWash : public ::testing::TestWithParam<WashRow>
{
};

// The wash as the swatch gets it before its final flip: row i of the h rows (memory order)
// from column floor((h - i) * w / h) on, each channel c + (255 - c) * f truncated, with
// f = trunc(value * 255) / 255; below 0.001 no wash.
Pixel ExpectedWashed(Pixel colour, double value, int x, int memoryRow, int width, int height)
{
    if (std::abs(value) < 0.001)
    {
        return colour;
    }
    // Memory row 255 is row 0 of the wash and memory row 0 is row 255.
    const int i = height - 1 - memoryRow; // the swatch is flipped after the wash
    // For 256 x 256, row 0 gives 256, which is past the last column, so nothing is washed. Row 255
    // gives 1, so all but one pixel is. No operand is negative, so the integer division rounds
    // down as the formula asks.
    const int first = (height - i) * width / height;
    if (x < first)
    {
        return colour;
    }
    // The value is cut to steps of 1/255 before use: 0.5 becomes 127 / 255, or about 0.498.
    // Channel 40 then gives 40 + trunc(107.08) = 147, and the colour (40, 80, 120) becomes (147,
    // 167, 187). Using 0.5 itself would expect 167.5 cut to 167 for the second channel but can
    // differ by one for others.
    const double f = std::trunc(value * 255.0) / 255.0;
    const auto wash = [f](int c) { return c + static_cast<int>((255 - c) * f); };
    return Pixel{wash(colour.red), wash(colour.green), wash(colour.blue), colour.alpha};
}

TEST_P(SwatchWash, MarksTransparencyFromTheLowerRight)
{
    const WashRow& row = GetParam();
    CMaterial material;
    material.SetColor(CColor(40, 80, 120, 255));
    material.SetAlpha(row.value);
    material.SetUseAlpha(row.flag);
    std::unique_ptr<CWinBmp> swatch(MakeMaterialSwatch(&material));
    ASSERT_NE(swatch, nullptr);
    const Pixel colour{40, 80, 120, 255};
    // With the flag off, the material's alpha must not count, so the expectation is computed for 0
    // and comes out unwashed.
    const double value = row.flag ? row.value : 0.0;
    int mismatches = 0;
    for (int y = 0; y < 256; ++y)
    {
        for (int x = 0; x < 256; ++x)
        {
            const Pixel expected = ExpectedWashed(colour, value, x, y, 256, 256);
            // The count goes up only for pixels that differ, because && skips the increment for
            // the others. The first five are reported one by one; the rest only add to the total
            // checked after the loops, which keeps a broken wash from printing 65536 messages.
            if (!(At(*swatch, x, y) == expected) && mismatches++ < 5)
            {
                ADD_FAILURE() << "at " << x << "," << y << ": " << At(*swatch, x, y) << " where "
                              << expected << " was expected";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// 0.0005 lies under the 0.001 limit, and the last row has full transparency with the flag off.
// Both must leave the plain colour.
INSTANTIATE_TEST_SUITE_P(Wash, SwatchWash,
                         ::testing::Values(WashRow{"FullTransparencyWashesToWhite", 1.0, true},
                                           WashRow{"HalfWashesHalfway", 0.5, true},
                                           WashRow{"BelowTheToleranceLeavesItUnmarked", 0.0005,
                                                   true},
                                           WashRow{"WithoutTheFlagNothingShows", 1.0, false}),
                         [](const ::testing::TestParamInfo<WashRow>& param)
                         { return param.param.name; });

TEST(MaterialSwatch, FullWashLeavesTheFirstRowAndWhitensNearlyAllOfTheLast)
{
    // Before the flip: row 0 unwashed, the last row white from column 1 (256 / 256) on.
    CMaterial material;
    // Fixed numbers are compared here, so this test does not depend on ExpectedWashed being right.
    material.SetColor(CColor(40, 80, 120, 255));
    material.SetAlpha(1.0);
    material.SetUseAlpha(true);
    std::unique_ptr<CWinBmp> swatch(MakeMaterialSwatch(&material));
    ASSERT_NE(swatch, nullptr);
    // Flipping again undoes the last step of the swatch, so memory row y is now row y of the wash.
    ASSERT_TRUE(swatch->FlipVertical());
    for (int x = 0; x < 256; ++x)
    {
        EXPECT_EQ(At(*swatch, x, 0), (Pixel{40, 80, 120, 255})) << x;
    }
    EXPECT_EQ(At(*swatch, 0, 255), (Pixel{40, 80, 120, 255}));
    EXPECT_EQ(At(*swatch, 1, 255), (Pixel{255, 255, 255, 255}));
}

TEST(MaterialSwatch, ATextureMaterialGivesTheTexturesThumbnail)
{
    auto* dib = new CDib;
    ASSERT_TRUE(dib->SetImageRep(Solid(512, 128, {0, 0, 200, 255}).release()));
    CMaterial material;
    material.SetTexture(new orlend::model::CTexture(u"t", dib, 1, 1));
    // The type decides what the swatch shows; here it selects the texture given just above.
    material.SetType(CMaterial::kTexture);
    std::unique_ptr<CWinBmp> swatch(MakeMaterialSwatch(&material));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->GetWidth(), 256);
    // The swatch follows the texture's shape, 128 * 256 / 512 = 64, where a plain colour gives a
    // full square. The icon made below is square again.
    EXPECT_EQ(swatch->GetHeight(), 64);
    EXPECT_EQ(At(*swatch, 100, 30), (Pixel{0, 0, 200, 255}));
    std::unique_ptr<CWinBmp> icon(
        MakeMaterialIcon(&material, 32, CColor(255, 255, 255, 255), nullptr));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 32);
    EXPECT_EQ(icon->GetHeight(), 32);
    material.DropTexture(false);
}

// --- Square icons

TEST(SquareIcon, AWideImageIsCentredVerticallyOnItsSquareBeforeScaling)
{
    // The picture is placed at (40 - 20) / 2 = 10 in a square of its longer side, then scaled by
    // 16 / 40. Rows 10 and 30 fall on 4 and 12.
    const auto image = Solid(40, 20, {220, 0, 0, 255});
    const CColor blue(0, 0, 200, 255);
    std::unique_ptr<CWinBmp> icon(
        MakeSquareIcon(image.get(), 16, 16, blue, nullptr, nullptr, false));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 16);
    EXPECT_EQ(icon->GetHeight(), 16);
    // The 40 x 40 square holds the picture in rows 10 to 29: rows 4 to 11 of 16.
    for (int y : {0, 1, 2, 14, 15})
    {
        EXPECT_EQ(At(*icon, 8, y), (Pixel{0, 0, 200, 255})) << y;
    }
    // Rows 4 and 11, at the picture's edges, are not checked, since scaling may mix the two
    // colours there.
    for (int y : {5, 7, 9, 10})
    {
        EXPECT_EQ(At(*icon, 8, y), (Pixel{220, 0, 0, 255})) << y;
    }
    // The picture is as wide as the square, so no background shows at the sides.
    for (int x : {0, 15})
    {
        EXPECT_EQ(At(*icon, x, 8), (Pixel{220, 0, 0, 255})) << x;
    }
}

TEST(SquareIcon, ATallImageIsCentredAcrossAndTheOverlaysGoToTheTopCorners)
{
    const auto image = Solid(20, 40, {220, 0, 0, 255});
    const auto first = Solid(4, 4, {0, 180, 0, 255});
    const auto second = Solid(3, 3, {250, 250, 0, 255});
    const auto tooLarge = Solid(41, 2, {1, 2, 3, 255});
    // The icon is as large as the 40 x 40 square, so coordinates carry over unscaled and the
    // picture fills columns 10 to 29. The first overlay covers columns 36 to 39 at the right, the
    // second columns 0 to 2 at the left.
    std::unique_ptr<CWinBmp> icon(MakeSquareIcon(image.get(), 40, 40, CColor(0, 0, 200, 255),
                                                 first.get(), second.get(), false));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(At(*icon, 5, 20), (Pixel{0, 0, 200, 255}));
    EXPECT_EQ(At(*icon, 20, 20), (Pixel{220, 0, 0, 255}));
    EXPECT_EQ(At(*icon, 36, 0), (Pixel{0, 180, 0, 255}));
    EXPECT_EQ(At(*icon, 39, 3), (Pixel{0, 180, 0, 255}));
    // One column left of the first overlay, and below one step diagonally past the second, the
    // background must be untouched.
    EXPECT_EQ(At(*icon, 35, 0), (Pixel{0, 0, 200, 255}));
    EXPECT_EQ(At(*icon, 0, 0), (Pixel{250, 250, 0, 255}));
    EXPECT_EQ(At(*icon, 3, 3), (Pixel{0, 0, 200, 255}));
    // An overlay wider than the canvas is left out.
    std::unique_ptr<CWinBmp> plain(
        MakeSquareIcon(image.get(), 40, 40, CColor(0, 0, 200, 255), tooLarge.get(), nullptr, true));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(At(*plain, 0, 0), (Pixel{0, 0, 200, 255}));
    // A size of 0 still gives a picture.
    std::unique_ptr<CWinBmp> tiny(
        MakeSquareIcon(image.get(), 0, 0, CColor(), nullptr, nullptr, false));
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(tiny->GetWidth(), 1);
    EXPECT_EQ(tiny->GetHeight(), 1);
}

// --- The pixel operations behind them

TEST(ImageBlending, GreyedBlendGreysAndFillsTransparentPixelsWithTheColour)
{
    auto image = Solid(2, 1, {255, 255, 255, 255});
    // Byte 7 is the alpha of pixel 1: 1 * 4 + 3.
    image->GetRowPointer(0)[7] = 0; // the second pixel fully transparent
    ASSERT_TRUE(ApplyGreyedBlend(*image, CColor(10, 20, 30, 255)));
    // White: luminance 255 (weights sum to 1), halved and raised by 128 to 255.5.
    EXPECT_EQ(At(*image, 0, 0), (Pixel{255, 255, 255, 255}));
    // The colour replaces the transparent pixel's own white, and the result is opaque.
    EXPECT_EQ(At(*image, 1, 0), (Pixel{10, 20, 30, 255}));
    auto black = Solid(1, 1, {0, 0, 0, 255});
    ASSERT_TRUE(ApplyGreyedBlend(*black, CColor()));
    // Black has luminance 0, so only the 128 that is added remains. Greyed pixels thus lie in the
    // upper half of the range.
    EXPECT_EQ(At(*black, 0, 0), (Pixel{128, 128, 128, 255}));
}

TEST(ImageBlending, AnOverlayBlendsByAlphaAndMustFit)
{
    auto target = Solid(4, 4, {0, 0, 0, 255});
    const auto half = Solid(2, 2, {200, 100, 50, 128});
    ASSERT_TRUE(OverlayImage(*target, *half, 2, 2));
    // The overlay's share is 128 / 255: 200 gives 100.4, 100 gives 50.2 and 50 gives 25.1, each
    // cut to a whole number. The target stays opaque.
    EXPECT_EQ(At(*target, 3, 3), (Pixel{100, 50, 25, 255}));
    EXPECT_EQ(At(*target, 1, 1), (Pixel{0, 0, 0, 255}));
    // An overlay that does not fit is refused, not clipped: 3 + 2 = 5 exceeds the width of 4. At
    // (2, 2) above it ended exactly on the edge, which is allowed.
    EXPECT_FALSE(OverlayImage(*target, *half, 3, 0));
    EXPECT_FALSE(OverlayImage(*target, *half, -1, 0));
    ImageRep empty;
    EXPECT_FALSE(OverlayImage(*target, empty, 0, 0));
}

} // namespace
