/*
 * Tests turning pictures into OpenGL textures and drawing them, once as a single power-of-two
 * texture and once cut into tiles. The drawing helper records each texture with its pixels and
 * each call as text, so the tests compare exact alpha values, vertices and texture coordinates
 * without a graphics context. Pixels become alpha by darkness: black gives 255 and white 0. An
 * image has to be created with a helper before it can draw, and it needs a helper again on release
 * for its textures to be deleted.
 */
#include "annotations/CGLImage.h"
#include "annotations/CGLTiledImage.h"
#include "tests/annotations/CapturingDrawingHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace orlend::annotations;
using annotationtest::CapturingDrawingHelper;

// A white picture of 24-bit pixels with the given pixels black.
std::vector<uint8_t> WhitePicture(int width, int height, int bytesPerPixel = 3)
{
    // The cast comes first so that the whole product is computed as size_t. In a 32-bit picture
    // the fourth byte is 255 as well.
    return std::vector<uint8_t>(static_cast<size_t>(width) * height * bytesPerPixel, 255);
}

void Blacken(std::vector<uint8_t>& picture, int width, int x, int y, int bytesPerPixel = 3)
{
    // Clears the three colour bytes and leaves a fourth one alone. The rows are taken as tightly
    // packed, as WhitePicture lays them out.
    for (int c = 0; c < 3; ++c)
    {
        picture[(static_cast<size_t>(y) * width + x) * bytesPerPixel + c] = 0;
    }
}

std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& call : calls)
    {
        // Searching backwards from position 0 can match only at the start of the call. The order
        // of the calls is kept, so the tests can pick one corner by its index.
        if (call.rfind(prefix, 0) == 0)
        {
            out.push_back(call);
        }
    }
    return out;
}

// covered is the part of the last tile that the length really fills.
struct TileCase
{
    int size;
    std::vector<int32_t> tiles;
    int32_t covered;
};

TEST(TileSizesTest, CutsLengthsIntoPowerOfTwoTiles)
{
    // For example, 3000 takes 1024 twice, then 512, 256 and 128, which makes 2944; the remaining
    // 56 go into a tile of 64. The 1100 case leaves 12 after 1024 and 64, which go into a tile of
    // 16.
    const TileCase cases[] = {
        {0, {}, 0},
        {1, {32}, 1},
        {32, {64}, 32},
        {300, {256, 64}, 44},
        {1000, {1024}, 1000},
        {1024, {1024}, 1024},
        {1030, {1024, 16}, 6},
        {1100, {1024, 64, 16}, 12},
        {3000, {1024, 1024, 512, 256, 128, 64}, 56},
    };
    for (const auto& c : cases)
    {
        std::array<int32_t, kMaxTiles> sizes{};
        // Starts at a value no case expects, so the empty length has to write its 0.
        int32_t covered = -1;
        const int count = ComputeTileSizes(c.size, sizes, covered);
        ASSERT_EQ(count, int(c.tiles.size())) << c.size;
        EXPECT_EQ(std::vector<int32_t>(sizes.begin(), sizes.begin() + count), c.tiles) << c.size;
        EXPECT_EQ(covered, c.covered) << c.size;
    }
}

TEST(TileSizesTest, TooManyTilesGiveANegativeCount)
{
    std::array<int32_t, kMaxTiles> sizes{};
    int32_t covered = 0;
    // 24576 is exactly 24 tiles of 1024 and already too many. One pixel less still works: 23 full
    // tiles make 23552, and the remaining 1023 fit into a last tile of 1024. The count stays at
    // -24 however long the picture is.
    EXPECT_EQ(ComputeTileSizes(24576, sizes, covered), -24);
    EXPECT_EQ(ComputeTileSizes(30000, sizes, covered), -24);
    EXPECT_EQ(ComputeTileSizes(24575, sizes, covered), 24);
}

TEST(GLImageTest, OnePixelPictureMakesATwoByTwoTexture)
{
    CapturingDrawingHelper helper;
    CGLImage image;
    uint8_t pixel[3] = {0, 0, 0};
    // 24 is the bits per pixel, a row stride of 0 means tightly packed rows, false leaves the rows
    // unflipped, and 3.0 scales the drawn size.
    image.CreateAlphaTexture(&helper, 1, 1, pixel, 24, 0, false, 3.0);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetKind(), CGLImageBase::kAlpha);
    ASSERT_EQ(helper.textures.size(), 1u);
    const auto& texture = helper.textures[0];
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.bytesPerPixel, 1);
    // Only the first texel belongs to the picture; the padding stays at 0 and so draws as empty.
    EXPECT_EQ(texture.pixels, (std::vector<uint8_t>{255, 0, 0, 0}));
    EXPECT_EQ(helper.Calls().back(), "CreateTexture(2x2 alpha 255, 0, 0, 0)");

    helper.ClearCalls();
    image.Draw(&helper);
    // The quad measures 3 by 3 because one pixel is scaled by 3. Its texture coordinates stop at
    // 0.5, since the pixel fills half of each texture side.
    EXPECT_EQ(helper.Calls(),
              (std::vector<std::string>{"SetTexture2DEnabled(on)", "BindTexture(1)",
                                        "Normal(0, 0, 1)", "Begin(7)", "TexCoord(0, 0)",
                                        "Vertex(0, 0, 0)", "TexCoord(0.5, 0)", "Vertex(3, 0, 0)",
                                        "TexCoord(0.5, 0.5)", "Vertex(3, 3, 0)", "TexCoord(0, 0.5)",
                                        "Vertex(0, 3, 0)", "End", "SetTexture2DEnabled(off)"}));
}

TEST(GLImageTest, TextureSidesArePowersOfTwoAndRowsFlip)
{
    CapturingDrawingHelper helper;
    CGLImage image;
    auto picture = WhitePicture(600, 20, 4);
    Blacken(picture, 600, 5, 0, 4); // top row
    // 600 by 20 is rounded up to 1024 by 32. With the flip on, picture row y lands in texture row
    // 19 - y, counted within the picture's height and not the texture's.
    image.CreateAlphaTexture(&helper, 600, 20, picture.data(), 32, 0, true, 1.0);
    ASSERT_EQ(helper.textures.size(), 1u);
    const auto& texture = helper.textures[0];
    EXPECT_EQ(texture.width, 1024);
    EXPECT_EQ(texture.height, 32);
    EXPECT_EQ(image.GetTextureWidth(), 1024);
    // The top row of the picture is the texture's row 19; rows past 20 and columns past 600
    // are empty.
    EXPECT_EQ(texture.At(5, 19), 255);
    EXPECT_EQ(texture.At(5, 0), 0);
    EXPECT_EQ(texture.At(700, 19), 0);
    EXPECT_EQ(texture.At(5, 25), 0);
}

TEST(GLImageTest, AlphaFollowsTheLuminanceWeights)
{
    CapturingDrawingHelper helper;
    CGLImage image;
    // Blue, green, red, with a padded row stride.
    uint8_t pixels[8] = {100, 0, 0, 0, 200, 100, 50, 9};
    image.CreateAlphaTexture(&helper, 2, 1, pixels, 24, 8, false, 1.0);
    ASSERT_EQ(helper.textures.size(), 1u);
    // Pure blue of 100 weighs 11 * 100 / 100 = 11, which gives an alpha of 244. The second pixel
    // has (59 * 200 + 30 * 100) / 100 = 148 and so gives 107.
    EXPECT_EQ(helper.textures[0].At(0, 0), 255 - 1100 / 100);
    EXPECT_EQ(helper.textures[0].At(1, 0), 255 - (11 * 0 + 59 * 200 + 30 * 100) / 100);
}

TEST(GLImageTest, ReleaseWithoutHelperForgetsAndNoPixelsMakeNothing)
{
    CapturingDrawingHelper helper;
    CGLImage image;
    image.SetSmooth(true);
    uint8_t pixel[4] = {0, 0, 0, 0};
    image.CreateAlphaTexture(&helper, 1, 1, pixel, 32, 0, false, 1.0);
    EXPECT_EQ(helper.textures[0].linear, 1);
    // Without a helper the image forgets its texture without deleting it. The size is reset, but
    // the smooth setting survives.
    image.Release(nullptr);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_TRUE(image.IsSmooth());
    EXPECT_FALSE(helper.Called("DeleteTexture"));

    image.CreateAlphaTexture(&helper, 1, 1, pixel, 32, 0, false, 1.0);
    // Null pixels still release what the image held, here texture 2, before nothing new is made.
    image.CreateAlphaTexture(&helper, 1, 1, nullptr, 32, 0, false, 1.0);
    EXPECT_TRUE(helper.Called("DeleteTexture(2)"));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetKind(), CGLImageBase::kNothing);

    // Nothing happens without a helper.
    image.CreateAlphaTexture(nullptr, 1, 1, pixel, 32, 0, false, 1.0);
    EXPECT_FALSE(image.IsValid());
}

TEST(GLImageTest, TextureNameZeroIsNone)
{
    CapturingDrawingHelper helper;
    helper.failCreate = true;
    CGLImage image;
    uint8_t pixel[3] = {0, 0, 0};
    image.CreateAlphaTexture(&helper, 1, 1, pixel, 24, 0, false, 1.0);
    EXPECT_FALSE(image.IsValid());
    helper.ClearCalls();
    // An image whose texture could not be made must leave the helper alone, both when drawing and
    // when released.
    image.Draw(&helper);
    image.Release(&helper);
    EXPECT_TRUE(helper.Calls().empty());
}

TEST(GLImageTest, ScaleValidity)
{
    CapturingDrawingHelper helper;
    uint8_t pixel[3] = {0, 0, 0};
    // NaN needs its own case because every ordered comparison with it is false, so a plain range
    // test may let it through.
    for (double scale :
         {0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    {
        CGLImage image;
        image.CreateAlphaTexture(&helper, 1, 1, pixel, 24, 0, false, scale);
        EXPECT_FALSE(image.HasValidScale()) << scale;
    }
    CGLImage image;
    image.CreateAlphaTexture(&helper, 1, 1, pixel, 24, 0, false, 0.25);
    EXPECT_TRUE(image.HasValidScale());
}

TEST(GLImageTest, RenderDrawsAlphaPicturesInTwoPasses)
{
    CapturingDrawingHelper helper;
    CGLImage image;
    uint8_t pixel[3] = {0, 0, 0};
    image.CreateAlphaTexture(&helper, 1, 1, pixel, 24, 0, false, 1.0);
    helper.ClearCalls();
    image.Render(&helper);
    const auto& calls = helper.Calls();
    // One quad per pass. The alpha test differs between the two passes and is set back at the end.
    EXPECT_EQ(helper.CountCalls("Begin(7)"), 2);
    EXPECT_EQ(Matching(calls, "SetAlphaFunc"),
              (std::vector<std::string>{"SetAlphaFunc(514, 1)", "SetAlphaFunc(513, 1)",
                                        "SetAlphaFunc(0, 1)"}));
    EXPECT_TRUE(helper.Called("SetBlendFunc(770, 771)"));
    EXPECT_TRUE(helper.Called("SetDepthMask(off)"));
    // Render has to leave alpha test, blending and depth writing as a new helper has them, or
    // later drawing would inherit them.
    EXPECT_EQ(helper.State().alphaFunc, 0);
    EXPECT_FALSE(helper.State().blend);
    EXPECT_TRUE(helper.State().depthMask);
    image.Render(nullptr);
}

TEST(GLTiledImageTest, TilesOfAPictureAndTheirQuads)
{
    CapturingDrawingHelper helper;
    CGLTiledImage image;
    auto picture = WhitePicture(1000, 300);
    Blacken(picture, 1000, 999, 299);
    // 1000 columns fit one tile of 1024, while 300 rows need 256 and a tile of 64 of which 44 are
    // covered. That makes two textures, one per row of tiles.
    image.CreateAlphaTexture(&helper, 1000, 300, picture.data(), 24, 0, false, 2.0);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetRowCount(), 2);
    EXPECT_EQ(image.GetRowHeight(0), 256);
    EXPECT_EQ(image.GetRowHeight(1), 64);
    EXPECT_EQ(image.GetLastRowCovered(), 44);
    EXPECT_EQ(image.GetColumnCount(), 1);
    EXPECT_EQ(image.GetLastColumnCovered(), 1000);
    ASSERT_EQ(helper.textures.size(), 2u);
    EXPECT_EQ(helper.textures[1].width, 1024);
    EXPECT_EQ(helper.textures[1].height, 64);
    // The last picture row, 299, is row 299 - 256 = 43 of the second tile.
    EXPECT_EQ(helper.textures[1].At(999, 43), 255);
    // Beyond the picture counts as white.
    EXPECT_EQ(helper.textures[1].At(1000, 43), 0);
    EXPECT_EQ(helper.textures[1].At(999, 44), 0);

    helper.ClearCalls();
    image.Draw(&helper);
    // With a scale of 2 the first tile ends at 512 and the second at 600, the picture's height and
    // not the tile's, so no empty border is drawn.
    EXPECT_EQ(
        Matching(helper.Calls(), "Vertex"),
        (std::vector<std::string>{"Vertex(0, 0, 0)", "Vertex(2000, 0, 0)", "Vertex(2000, 512, 0)",
                                  "Vertex(0, 512, 0)", "Vertex(0, 512, 0)", "Vertex(2000, 512, 0)",
                                  "Vertex(2000, 600, 0)", "Vertex(0, 600, 0)"}));
    // Index 6 is the third corner of the second tile: 1000 / 1024 across and 44 / 64 up.
    EXPECT_EQ(Matching(helper.Calls(), "TexCoord")[6], "TexCoord(0.976562, 0.6875)");
}

TEST(GLTiledImageTest, LastColumnIsDrawnAsFarAsItIsCovered)
{
    CapturingDrawingHelper helper;
    CGLTiledImage image;
    auto picture = WhitePicture(1100, 1);
    image.CreateAlphaTexture(&helper, 1100, 1, picture.data(), 24, 0, false, 1.0);
    ASSERT_EQ(image.GetColumnCount(), 3);
    EXPECT_EQ(image.GetColumnWidth(1), 64);
    EXPECT_EQ(image.GetColumnWidth(2), 16);
    helper.ClearCalls();
    image.Draw(&helper);
    const auto vertices = Matching(helper.Calls(), "Vertex");
    // Four corners per tile make index 9 the second corner of the third tile, which ends at 1100
    // and not at 1024 + 64 + 16 = 1104.
    EXPECT_EQ(vertices[9], "Vertex(1100, 0, 0)");
    // 12 of 16 columns and 1 of 32 rows are covered.
    EXPECT_EQ(Matching(helper.Calls(), "TexCoord")[10], "TexCoord(0.75, 0.03125)");

    // Smooth: a full 64 tile is inset by half a texel.
    image.SetSmooth(true);
    image.CreateAlphaTexture(&helper, 1100, 1, picture.data(), 24, 0, false, 1.0);
    helper.ClearCalls();
    image.Draw(&helper);
    const auto coordinates = Matching(helper.Calls(), "TexCoord");
    // Half a texel is 0.5 / 64 across and 0.5 / 32 up. The right edge is 63.5 / 64.
    EXPECT_EQ(coordinates[4], "TexCoord(0.0078125, 0.015625)");
    EXPECT_EQ(coordinates[5], "TexCoord(0.992188, 0.015625)");
}

TEST(GLTiledImageTest, TooTallPicturesMakeNothing)
{
    CapturingDrawingHelper helper;
    CGLTiledImage image;
    std::vector<uint8_t> picture(24576 * 3, 255);
    image.CreateAlphaTexture(&helper, 1, 24576, picture.data(), 24, 0, false, 1.0);
    // The kind and the height are recorded although no texture was made, so only IsValid tells
    // whether there is something to draw.
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetKind(), CGLImageBase::kAlpha);
    EXPECT_EQ(image.GetHeight(), 24576);
    EXPECT_TRUE(helper.textures.empty());
}

TEST(GLTiledImageTest, FlipTurnsTheCallersRows)
{
    CapturingDrawingHelper helper;
    CGLTiledImage image;
    auto picture = WhitePicture(2, 3);
    Blacken(picture, 2, 0, 0);
    image.CreateAlphaTexture(&helper, 2, 3, picture.data(), 24, 0, true, 1.0);
    // The flip is done in the caller's own buffer: the black pixel has moved from row 0 to row 2,
    // at byte 2 * 2 * 3 = 12. A caller that uses the pixels again gets them turned over.
    EXPECT_EQ(picture[0], 255);
    EXPECT_EQ(picture[2 * 2 * 3], 0);
    EXPECT_EQ(helper.textures[0].At(0, 2), 255);
    EXPECT_EQ(helper.textures[0].At(0, 0), 0);
}

TEST(GLTiledImageTest, ColourTilesFillBeyondThePicture)
{
    CapturingDrawingHelper helper;
    CGLTiledImage image;
    const uint8_t rgb[3] = {10, 20, 30};
    // The last two arguments ask for an alpha channel and give the fill value for texels beyond
    // the picture. The source has no alpha, so its pixel gets 255.
    image.Create(&helper, 1, 1, rgb, 24, 0, true, 255);
    EXPECT_EQ(image.GetKind(), CGLImageBase::kColorAlphaTiles);
    ASSERT_EQ(helper.textures.size(), 1u);
    const auto& tile = helper.textures[0];
    EXPECT_EQ(tile.width, 32);
    EXPECT_EQ(tile.bytesPerPixel, 4);
    EXPECT_EQ(
        (std::vector<int>{tile.At(0, 0, 0), tile.At(0, 0, 1), tile.At(0, 0, 2), tile.At(0, 0, 3)}),
        (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ(tile.At(1, 0, 0), 255);

    const uint8_t rgba[4] = {1, 2, 3, 4};
    // Without the alpha channel the fourth source byte is dropped and the tiles hold three bytes
    // per texel. The earlier tile is deleted first.
    image.Create(&helper, 1, 1, rgba, 32, 0, false, 7);
    EXPECT_EQ(image.GetKind(), CGLImageBase::kColorTiles);
    EXPECT_TRUE(helper.Called("DeleteTexture(1)"));
    EXPECT_EQ(helper.textures[1].bytesPerPixel, 3);
    EXPECT_EQ(helper.textures[1].At(5, 5, 1), 7);

    helper.ClearCalls();
    image.Render(&helper);
    // Colour tiles need a single pass and no alpha test, unlike alpha pictures.
    EXPECT_EQ(helper.CountCalls("Begin(7)"), 1);
    EXPECT_FALSE(helper.Called("SetAlphaFunc"));
}

TEST(GLTiledImageTest, ReleaseWithoutHelperDeletesNothing)
{
    CapturingDrawingHelper helper;
    CGLTiledImage image;
    auto picture = WhitePicture(40, 40);
    image.CreateAlphaTexture(&helper, 40, 40, picture.data(), 24, 0, false, 1.0);
    ASSERT_TRUE(image.IsValid());
    image.Release(nullptr);
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetRowCount(), 0);
    EXPECT_FALSE(helper.Called("DeleteTexture"));
    EXPECT_EQ(helper.LiveTextures().size(), 1u);

    image.CreateAlphaTexture(&helper, 40, 40, picture.data(), 24, 0, false, 1.0);
    image.Release(&helper);
    // The second texture is deleted properly; the one still alive is the first, which the release
    // without a helper left behind.
    EXPECT_EQ(helper.LiveTextures().size(), 1u);
}

} // namespace
