/*
 * Pins the exact bytes that the pixel filters and colour functions produce. Most tests build a
 * picture of one or a few pixels, run one operation and compare the memory, where channels lie
 * blue, green, red, alpha, while colours are passed red first. Channel values are cut off rather
 * than rounded when they turn into bytes, so many expected values sit one below the rounded
 * result. Simple filters share one table; hue, lightness and saturation changes, recolouring,
 * fading and masks have tests of their own.
 */
#include "imageutils/ImageFilters.h"

#include "imageutils/ImageColorMath.h"
#include "imageutils/PixelBufferColor.h"
#include "tests/imageutils/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace orlend::imageutils;
using orlend::imageutils::testing::PixelBytes;

namespace
{

// One four-byte pixel given as blue, green, red, alpha.
std::unique_ptr<ImageRep> OnePixel(std::vector<uint8_t> bgra)
{
    auto image = std::make_unique<ImageRep>();
    ImageRep::PixelType type = bgra.size() == 4   ? ImageRep::kPixelRGBA
                               : bgra.size() == 3 ? ImageRep::kPixelRGB
                                                  : ImageRep::kPixelGray;
    // The vector is a parameter and ends with this function, while callers read the pixels later,
    // so the test relies on CreateFrom making a copy.
    image->CreateFrom(1, 1, type, 0, bgra.data());
    return image;
}

} // namespace

// Each row: a filter, one input pixel in memory order, the expected bytes and result.
struct FilterCase
{
    const char* name;
    // A factory and not a filter, because a unique_ptr could not be copied along with the table
    // row. Each test gets a fresh filter from it.
    std::function<std::unique_ptr<ImageRep::Filter>()> make;
    // The length chooses the pixel type: four bytes RGBA, three RGB, anything else grey.
    std::vector<uint8_t> input;
    std::vector<uint8_t> expected;
    // What ApplyFilter must return. Rows with false expect the input bytes back, so a refused
    // filter may not leave half its work behind.
    bool succeeded;
};

class ImageFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(ImageFilter, ChangesPixelExactly)
{
    const FilterCase& c = GetParam();
    ImageRep image;
    ImageRep::PixelType type = c.input.size() == 4   ? ImageRep::kPixelRGBA
                               : c.input.size() == 3 ? ImageRep::kPixelRGB
                                                     : ImageRep::kPixelGray;
    ASSERT_TRUE(image.CreateFrom(1, 1, type, 0, c.input.data()));
    std::unique_ptr<ImageRep::Filter> filter = c.make();
    EXPECT_EQ(image.ApplyFilter(*filter), c.succeeded);
    EXPECT_EQ(PixelBytes(image), c.expected);
}

// The arguments are captured by value, because the factory is called long after Make has returned.
// Args are deduced from the call, which is why the table casts its numbers to uint8_t.
template <typename F, typename... Args>
std::function<std::unique_ptr<ImageRep::Filter>()> Make(Args... args)
{
    return [=]() { return std::make_unique<F>(args...); };
}

// CColor(10, 20, 30, 40) ends up in memory as 30, 20, 10, 40. The drop-out filter decides alpha by
// itself: the key colour gets 0 and any other 255, even a pixel that came with 3. ReplaceColor
// compares alpha too, but only where the pixel has one. For intensity, a transparent pixel counts
// as white and gets alpha 0, while opaque black at factor 0.5 gets 127, half of 255 cut off.
INSTANTIATE_TEST_SUITE_P(
    Filters, ImageFilter,
    ::testing::Values(
        FilterCase{"SwapRgb", Make<SwapRedAndBlue>(), {1, 2, 3}, {3, 2, 1}, true},
        FilterCase{"SwapRgba", Make<SwapRedAndBlue>(), {1, 2, 3, 4}, {3, 2, 1, 4}, true},
        FilterCase{"SwapGrayUnsupported", Make<SwapRedAndBlue>(), {9}, {9}, false},
        FilterCase{"ApplyAlpha", Make<ApplyAlpha>(uint8_t(17)), {1, 2, 3, 4}, {1, 2, 3, 17}, true},
        FilterCase{
            "ApplyAlphaRgbUnsupported", Make<ApplyAlpha>(uint8_t(17)), {1, 2, 3}, {1, 2, 3}, false},
        // 0.5 of full alpha truncates to 127, not 128.
        FilterCase{
            "ScaleAlphaHalfOf255", Make<ScaleAlpha>(0.5), {0, 0, 0, 255}, {0, 0, 0, 127}, true},
        FilterCase{"ScaleAlphaHalfOf1", Make<ScaleAlpha>(0.5), {0, 0, 0, 1}, {0, 0, 0, 0}, true},
        FilterCase{
            "ScaleAlphaDoubleClamps", Make<ScaleAlpha>(2.0), {0, 0, 0, 200}, {0, 0, 0, 255}, true},
        FilterCase{"ApplyColorRgba",
                   Make<ApplyColor>(CColor(10, 20, 30, 40)),
                   {0, 0, 0, 0},
                   {30, 20, 10, 40},
                   true},
        FilterCase{"ApplyColorRgb",
                   Make<ApplyColor>(CColor(10, 20, 30, 40)),
                   {0, 0, 0},
                   {30, 20, 10},
                   true},
        FilterCase{"DropOutKey",
                   Make<AlphaDropOut>(uint8_t(255), uint8_t(0), uint8_t(255)),
                   {255, 0, 255, 255},
                   {255, 0, 255, 0},
                   true},
        FilterCase{"DropOutOther",
                   Make<AlphaDropOut>(uint8_t(255), uint8_t(0), uint8_t(255)),
                   {254, 0, 255, 3},
                   {254, 0, 255, 255},
                   true},
        FilterCase{"ReplaceRgbaMatch",
                   Make<ReplaceColor>(CColor(3, 2, 1, 9), CColor(7, 8, 9, 10)),
                   {1, 2, 3, 9},
                   {9, 8, 7, 10},
                   true},
        FilterCase{"ReplaceRgbaOtherAlpha",
                   Make<ReplaceColor>(CColor(3, 2, 1, 9), CColor(7, 8, 9, 10)),
                   {1, 2, 3, 8},
                   {1, 2, 3, 8},
                   true},
        FilterCase{"ReplaceRgb",
                   Make<ReplaceColor>(CColor(3, 2, 1, 9), CColor(7, 8, 9, 10)),
                   {1, 2, 3},
                   {9, 8, 7},
                   true},
        FilterCase{"BlendTransparentTakesBackground",
                   Make<BlendIntoBackground>(CColor(10, 20, 30, 40)),
                   {1, 2, 3, 0},
                   {30, 20, 10, 40},
                   true},
        FilterCase{"BlendOpaqueUnchanged",
                   Make<BlendIntoBackground>(CColor(10, 20, 30, 40)),
                   {1, 2, 3, 255},
                   {1, 2, 3, 255},
                   true},
        // Red 255 at alpha 128 over black: 1 - 128/255 in single precision, truncated.
        FilterCase{"BlendPartial",
                   Make<BlendIntoBackground>(CColor(0, 0, 0, 255)),
                   {0, 0, 255, 128},
                   {0, 0, 128, 255},
                   true},
        FilterCase{"BlendWithoutBackgroundFails",
                   Make<BlendIntoBackground>(CColor()),
                   {1, 2, 3, 0},
                   {1, 2, 3, 0},
                   false},
        FilterCase{"IntensityWhite",
                   Make<ApplyIntensityForAlpha>(CColor(), 1.0),
                   {255, 255, 255, 255},
                   {255, 255, 255, 0},
                   true},
        FilterCase{"IntensityBlack",
                   Make<ApplyIntensityForAlpha>(CColor(), 1.0),
                   {0, 0, 0, 255},
                   {0, 0, 0, 255},
                   true},
        FilterCase{"IntensityTransparent",
                   Make<ApplyIntensityForAlpha>(CColor(), 1.0),
                   {0, 0, 0, 0},
                   {255, 255, 255, 0},
                   true},
        FilterCase{"IntensityColourAndFactor",
                   Make<ApplyIntensityForAlpha>(CColor(1, 2, 3, 0), 0.5),
                   {0, 0, 0, 255},
                   {3, 2, 1, 127},
                   true}),
    [](const auto& paramInfo) { return paramInfo.param.name; });

// 0.5 x 255 = 127.5 becomes 127, and 0.999 x 255 = 254.7 becomes 254; input outside 0 to 1 is
// clamped. With cutting off, a tiny error in the division by 255 could lose a whole step, so the
// loop checks that each byte survives the way there and back.
TEST(ColorMath, UnitToByteTruncates)
{
    EXPECT_EQ(UnitToByte(-3.0), 0);
    EXPECT_EQ(UnitToByte(0.5), 127);
    EXPECT_EQ(UnitToByte(0.999), 254);
    EXPECT_EQ(UnitToByte(1.0), 255);
    EXPECT_EQ(UnitToByte(7.0), 255);
    for (int b = 0; b < 256; ++b)
    {
        EXPECT_EQ(UnitToByte(ByteToUnit(static_cast<uint8_t>(b))), b);
    }
}

// Hue is in degrees, lightness and saturation run from 0 to 1. Pure red has lightness (1 + 0) / 2
// = 0.5. A grey has no hue, which is reported as -1, so callers must test for it before doing
// arithmetic with hue.
TEST(ColorMath, HlsRoundTripsPrimaries)
{
    double h = 0;
    double l = 0;
    double s = 0;
    RgbToHls(255, 0, 0, h, l, s);
    EXPECT_DOUBLE_EQ(h, 0.0);
    EXPECT_DOUBLE_EQ(l, 0.5);
    EXPECT_DOUBLE_EQ(s, 1.0);
    RgbToHls(0, 0, 255, h, l, s);
    EXPECT_DOUBLE_EQ(h, 240.0);
    RgbToHls(128, 128, 128, h, l, s);
    EXPECT_EQ(h, -1.0);
    EXPECT_EQ(s, 0.0);
    // The expected value goes through float because the lightness is calculated in single
    // precision; the plain double 128/255 would not match.
    EXPECT_DOUBLE_EQ(l, static_cast<float>(128 / 255.0));
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    HlsToRgb(0, 0.5, 1, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 0}));
    // With saturation 0 the hue has no say, so 123 must still give equal channels.
    HlsToRgb(123, 0.25, 0, r, g, b);
    EXPECT_EQ(r, g);
    EXPECT_EQ(g, b);
}

TEST(AdjustHLS, ZeroShiftTouchesNothing)
{
    auto image = OnePixel({10, 20, 30, 40});
    // This pixel has hue 30, yet hue 0 with the last argument false does not turn it red: three
    // zeros mean no change at all.
    EXPECT_TRUE(image->AdjustHLS(0, 0, 0, false));
    EXPECT_EQ(PixelBytes(*image), (std::vector<uint8_t>{10, 20, 30, 40}));
    auto grey = OnePixel({10});
    EXPECT_FALSE(grey->AdjustHLS(10, 0, 0, false));
}

TEST(AdjustHLS, LightnessFloorIsOneHundredth)
{
    auto image = OnePixel({0, 0, 255, 99});
    ASSERT_TRUE(image->AdjustHLS(0, -1.0, 0, true));
    // Lightness 0.01 at full saturation: red 0.02 of 255 truncated, alpha untouched.
    EXPECT_EQ(PixelBytes(*image), (std::vector<uint8_t>{0, 0, 5, 99}));
    auto grey = OnePixel({50, 50, 50});
    ASSERT_TRUE(grey->AdjustHLS(0, -1.0, 0, true));
    // Without saturation all channels equal the lightness: 0.01 x 255 = 2.55, cut to 2.
    EXPECT_EQ(PixelBytes(*grey), (std::vector<uint8_t>{2, 2, 2}));
}

TEST(AdjustPixelBufferHLS, HueSetOrShifted)
{
    // Red (hue 0) set to hue 120 gives green; hue 350 shifted by 20 wraps to 10.
    uint8_t red[3] = {0, 0, 255};
    ASSERT_TRUE(AdjustPixelBufferHLS(red, 1, 1, 24, 0, 120, 0, 0, false));
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2]}), (std::vector<int>{0, 255, 0}));

    uint8_t pixel[4];
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    // The pixel is made from hue 350 instead of written out, which gives red 255, green 0, blue
    // 42.
    HlsToRgb(350, 0.5, 1, r, g, b);
    pixel[0] = b;
    pixel[1] = g;
    pixel[2] = r;
    pixel[3] = 7;
    ASSERT_TRUE(AdjustPixelBufferHLS(pixel, 1, 1, 32, 0, 20, 0, 0, true));
    double h = 0;
    double l = 0;
    double s = 0;
    RgbToHls(pixel[2], pixel[1], pixel[0], h, l, s);
    // One step of a colour byte is about a quarter of a degree at this saturation, so the hue
    // cannot come back exactly.
    EXPECT_NEAR(h, 10.0, 0.5);
    EXPECT_EQ(pixel[3], 7);

    // Only 24 and 32 bits per pixel are tried with success here; 16 is refused by both functions,
    // and the buffer must stay untouched.
    uint8_t sixteen[4] = {1, 2, 3, 4};
    EXPECT_FALSE(AdjustPixelBufferHLS(sixteen, 2, 1, 16, 0, 20, 0, 0, true));
    EXPECT_FALSE(RecolorPixelBuffer(sixteen, 2, 1, 16, 0, CColor(), CColor(), CColor()));
    EXPECT_EQ((std::vector<int>{sixteen[0], sixteen[1], sixteen[2], sixteen[3]}),
              (std::vector<int>{1, 2, 3, 4}));
}

TEST(AdjustPixelBufferHLS, HonoursStride)
{
    // Two rows of one pixel with two padding bytes that must stay.
    uint8_t rows[10] = {0, 0, 255, 0xEE, 0xEE, 0, 0, 255, 0xEE, 0xEE};
    // The 5 is the whole stride, 3 bytes of pixel and 2 of padding; the 0 in the other tests means
    // packed rows. Both reds turn blue, and the 0xEE bytes show that padding is not written.
    ASSERT_TRUE(AdjustPixelBufferHLS(rows, 1, 2, 24, 5, 240, 0, 0, false));
    EXPECT_EQ((std::vector<int>(rows, rows + 10)),
              (std::vector<int>{255, 0, 0, 0xEE, 0xEE, 255, 0, 0, 0xEE, 0xEE}));
}

TEST(RecolorPixelBuffer, KeyToMatchOthersToOther)
{
    uint8_t pixels[8] = {3, 2, 1, 50, 9, 9, 9, 60};
    // The first pixel, stored as 3, 2, 1, is the key colour and becomes the second colour; the
    // other pixel becomes the third. The alpha of the colours passed in is ignored: the pixels
    // keep 50 and 60.
    ASSERT_TRUE(RecolorPixelBuffer(pixels, 2, 1, 32, 0, CColor(1, 2, 3, 0), CColor(10, 20, 30, 0),
                                   CColor(40, 50, 60, 0)));
    EXPECT_EQ((std::vector<int>(pixels, pixels + 8)),
              (std::vector<int>{30, 20, 10, 50, 60, 50, 40, 60}));
}

// The answer is true when either colour is grey and false when both have a hue. The last argument
// matters only in the second case: from green, 120, to blue, 240, the shift is 120 when relative
// and 240 when absolute. From grey there is no hue to shift, so the target's own hue is given
// although a relative one was asked for.
TEST(ComputeHlsShift, Cases)
{
    double h = 0;
    double l = 0;
    double s = 0;
    // Grey to grey: only lightness.
    EXPECT_TRUE(ComputeHlsShift(h, l, s, CColor(0, 0, 0, 255), CColor(255, 255, 255, 255), true));
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(s, 0.0);
    EXPECT_DOUBLE_EQ(l, 1.0);
    // Colour to grey: saturation removed.
    EXPECT_TRUE(ComputeHlsShift(h, l, s, CColor(255, 0, 0, 255), CColor(128, 128, 128, 255), true));
    EXPECT_EQ(s, -1.0);
    // Grey to colour: absolute hue and saturation.
    EXPECT_TRUE(ComputeHlsShift(h, l, s, CColor(128, 128, 128, 255), CColor(0, 0, 255, 255), true));
    EXPECT_DOUBLE_EQ(h, 240.0);
    EXPECT_DOUBLE_EQ(s, 1.0);
    // Colour to colour: relative or absolute hue.
    EXPECT_FALSE(ComputeHlsShift(h, l, s, CColor(0, 255, 0, 255), CColor(0, 0, 255, 255), true));
    EXPECT_DOUBLE_EQ(h, 120.0);
    EXPECT_FALSE(ComputeHlsShift(h, l, s, CColor(0, 255, 0, 255), CColor(0, 0, 255, 255), false));
    EXPECT_DOUBLE_EQ(h, 240.0);
}

TEST(Fade, DiagonalTriangleTurnsWhite)
{
    ImageRep image;
    ASSERT_TRUE(image.Create(4, 4, ImageRep::kPixelRGBA));
    image.Fade(1.0);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            CColor c = image.GetPixelColor(x, y);
            // Row 0 has no white pixel, row 1 has x = 3, and row 3 has x = 1 to 3. Alpha stays 0
            // even where the colour turns white.
            bool white = x >= 4 - y;
            EXPECT_EQ(c.GetRed(), white ? 255 : 0) << x << "," << y;
            EXPECT_EQ(c.GetAlpha(), 0);
        }
    }
}

TEST(MakeDisabledLook, GreysAndBackground)
{
    ImageRep image;
    std::vector<uint8_t> pixels = {0, 0, 0, 255, 255, 255, 255, 255, 1, 2, 3, 0, 0, 0, 0, 128};
    ASSERT_TRUE(image.CreateFrom(4, 1, ImageRep::kPixelRGBA, 0, pixels.data()));
    image.MakeDisabledLook(CColor(10, 20, 30, 40));
    // Black becomes grey 128, white 255, transparent the background in memory order; the half
    // covered black pixel moves from 128 toward the background's red by 1 - 128/255.
    uint8_t blended = UnitToByte(128 / 255.0f + (10 / 255.0f - 128 / 255.0f) * (1 - 128 / 255.0f));
    EXPECT_EQ(PixelBytes(image),
              (std::vector<uint8_t>{128, 128, 128, 255, 255, 255, 255, 255, 30, 20, 10, 40, blended,
                                    blended, blended, 255}));
}

TEST(AlphaMasks, MaskAndDarknessAlpha)
{
    auto image = OnePixel({0, 0, 0, 200});
    ASSERT_TRUE(image->MakeAlphaMask());
    // The mask is the inverted alpha, 255 - 200 = 55, written to all colours of an opaque pixel.
    EXPECT_EQ(PixelBytes(*image), (std::vector<uint8_t>{55, 55, 55, 255}));
    auto rgb = OnePixel({30, 60, 91});
    ASSERT_TRUE(rgb->MakeWhiteWithDarknessAlpha());
    // The brightness is the plain mean of the channels, (30 + 60 + 91) / 3 = 60 after cutting, and
    // alpha is 255 - 60 = 195.
    EXPECT_EQ(PixelBytes(*rgb), (std::vector<uint8_t>{255, 255, 255, 195}));
    ImageRep empty;
    EXPECT_FALSE(empty.MakeAlphaMask());
}

// The result has red in the lowest byte, as in a Windows COLORREF, so red 1, green 2, blue 3 read
// 0x00030201. Alpha 0 returns the background as it is.
TEST(BlendPixelOverColorref, Cases)
{
    EXPECT_EQ(BlendPixelOverColorref(1, 2, 3, 0, 0x00ABCDEF), 0x00ABCDEFu);
    EXPECT_EQ(BlendPixelOverColorref(1, 2, 3, 255, 0x00ABCDEF), 0x00030201u);
    // Green and blue get only the uncovered share of white, 255 x (1 - 128/255). That is 127 on
    // paper, but the expected byte is 0x7E, 126, because the result is cut off.
    EXPECT_EQ(BlendPixelOverColorref(255, 0, 0, 128, 0x00FFFFFF), 0x007E7EFFu);
}
