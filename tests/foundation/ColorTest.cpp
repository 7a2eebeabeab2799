/*
 * Checks colour conversions, the CColor class and the table of named colours. Conversions between
 * RGB and the two hue models run over reference rows, with a tolerance for floating-point results
 * and exact comparison for bytes. The plain tests then fix the edge cases: clamping, truncation,
 * hues out of range, packed byte order, unset colours, blending and parsing. The last test reads a
 * keyword fixture from the source tree and matches it one to one with the named colours.
 */
#include "foundation/CColor.h"
#include "foundation/ColorMath.h"
#include "foundation/NamedColors.h"
#include "foundation/NumberTolerance.h"
#include "platform/win32/CrtRandom.h"
#include "tests/foundation/ColorReferenceTable.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace orlend::utils;

namespace foundation_tests
{

// The reference values and ours are both computed in double precision from the same
// single-precision components; they differ only in the last bits.
constexpr double kReferenceTolerance = 1e-9;

// Builds names such as rgb_255_128_0. gtest requires the names in a suite to be unique, so the
// same triple must not occur twice in the table.
std::string RgbRowName(const testing::TestParamInfo<RgbToHueRow>& info)
{
    const RgbToHueRow& row = info.param;
    return "rgb_" + std::to_string(row.red) + "_" + std::to_string(row.green) + "_" +
           std::to_string(row.blue);
}

class RgbToHue : public testing::TestWithParam<RgbToHueRow>
{
};

TEST_P(RgbToHue, MatchesColorsys)
{
    const RgbToHueRow& row = GetParam();
    double hue = 0;
    double lightness = 0;
    double saturation = 0;
    // The outputs come as hue, lightness, saturation here but as hue, saturation, value from
    // RgbToHsv below. That call overwrites hue and saturation, so the HLS results have to be
    // checked before it.
    RgbToHls(row.red, row.green, row.blue, hue, lightness, saturation);
    EXPECT_NEAR(hue, row.hlsHue, kReferenceTolerance);
    EXPECT_NEAR(lightness, row.lightness, kReferenceTolerance);
    EXPECT_NEAR(saturation, row.hlsSaturation, kReferenceTolerance);

    double value = 0;
    RgbToHsv(row.red, row.green, row.blue, hue, saturation, value);
    EXPECT_NEAR(hue, row.hsvHue, kReferenceTolerance);
    EXPECT_NEAR(saturation, row.hsvSaturation, kReferenceTolerance);
    EXPECT_NEAR(value, row.value, kReferenceTolerance);
}

INSTANTIATE_TEST_SUITE_P(Colorsys, RgbToHue, testing::ValuesIn(kRgbToHueRows), RgbRowName);

// Uses the row's index, because a fractional hue would put a dot into the name and gtest accepts
// only letters, digits and underscores.
std::string HueRowName(const testing::TestParamInfo<HueToRgbRow>& info)
{
    return "row" + std::to_string(info.index);
}

class HlsToBytes : public testing::TestWithParam<HueToRgbRow>
{
};

TEST_P(HlsToBytes, MatchesColorsys)
{
    const HueToRgbRow& row = GetParam();
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    // The row type serves both models: second and third are lightness and saturation here, but
    // saturation and value in the HSV test.
    HlsToRgb(row.hue, row.second, row.third, red, green, blue);
    EXPECT_EQ(red, row.red);
    EXPECT_EQ(green, row.green);
    EXPECT_EQ(blue, row.blue);
}

INSTANTIATE_TEST_SUITE_P(Colorsys, HlsToBytes, testing::ValuesIn(kHlsToRgbRows), HueRowName);

class HsvToBytes : public testing::TestWithParam<HueToRgbRow>
{
};

TEST_P(HsvToBytes, MatchesColorsys)
{
    const HueToRgbRow& row = GetParam();
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    HsvToRgb(row.hue, row.second, row.third, red, green, blue);
    EXPECT_EQ(red, row.red);
    EXPECT_EQ(green, row.green);
    EXPECT_EQ(blue, row.blue);
}

INSTANTIATE_TEST_SUITE_P(Colorsys, HsvToBytes, testing::ValuesIn(kHsvToRgbRows), HueRowName);

// UnitToByte clamps to 0..1, multiplies by 255 and truncates: 0.5 gives 127.5 and so 127, and
// 0.999 gives 254.7 and so 254. Only 1 and above reach 255.
TEST(ColorMath, ByteConversions)
{
    EXPECT_EQ(UnitToByte(-3), 0);
    EXPECT_EQ(UnitToByte(0), 0);
    EXPECT_EQ(UnitToByte(0.5), 127);
    EXPECT_EQ(UnitToByte(0.999), 254);
    EXPECT_EQ(UnitToByte(1), 255);
    EXPECT_EQ(UnitToByte(7), 255);
    for (int b = 0; b < 256; ++b)
    {
        // Because of the truncation, a product a hair below b would come back as b - 1, so the
        // round trip is tried for all 256 bytes.
        EXPECT_EQ(UnitToByte(ByteToUnit(static_cast<uint8_t>(b))), b);
    }
}

TEST(ColorMath, ToleranceComparisons)
{
    // The tolerance is 0.001 and its boundary counts as different: 0 and 0.001 are unequal and
    // ordered, while 0 and 0.0009 are equal and neither is less.
    EXPECT_FALSE(IsNearlyEqual(0, 0.001));
    EXPECT_TRUE(IsNearlyEqual(0, 0.0009));
    EXPECT_TRUE(IsNearlyLess(0, 0.001));
    EXPECT_FALSE(IsNearlyLess(0, 0.0009));
    EXPECT_TRUE(IsNearlyGreater(0.001, 0));
    EXPECT_TRUE(IsNearlyLessOrEqual(1.0005, 1));
    EXPECT_FALSE(IsNearlyLessOrEqual(1.0015, 1));
    EXPECT_EQ(Clamp(5, 0, 1), 1);
    EXPECT_EQ(Clamp(-1, 0, 1), 0);
    EXPECT_EQ(Clamp(0.25, 0, 1), 0.25);
    // The low bound is tested first when the bounds are crossed.
    EXPECT_EQ(Clamp(0.5, 1, 0), 1);
}

TEST(ColorMath, HueEdges)
{
    double hue = 0;
    double lightness = 0;
    double saturation = 0;
    RgbToHls(128, 128, 128, hue, lightness, saturation);
    // A grey has no hue, which is reported as -1 with saturation 0.
    EXPECT_EQ(hue, -1);
    EXPECT_EQ(saturation, 0);
    // The component passes through single precision, so the exact comparison needs the same
    // rounding to float before widening.
    EXPECT_EQ(lightness, double(float(128 / 255.0)));

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    HlsToRgb(0, 0.5, 1, r, g, b);
    EXPECT_EQ(CColor(r, g, b, 255), CColor(255, 0, 0, 255));
    for (double anyHue : {-1.0, 0.0, 77.0, 400.0})
    {
        // With saturation 0 the hue has no effect, not even the -1 that greys report: lightness
        // 0.4 gives 0.4 * 255 = 102 in each channel.
        HlsToRgb(anyHue, 0.4, 0, r, g, b);
        EXPECT_EQ(CColor(r, g, b, 255), CColor(102, 102, 102, 255)) << anyHue;
    }

    uint8_t r0 = 0;
    uint8_t g0 = 0;
    uint8_t b0 = 0;
    HsvToRgb(0, 0.8, 0.6, r0, g0, b0);
    HsvToRgb(360, 0.8, 0.6, r, g, b);
    EXPECT_EQ(CColor(r, g, b, 255), CColor(r0, g0, b0, 255));
    // Out of the six sectors (and far out of range) the result is the grey of the value.
    for (double outside : {400.0, -60.0, 1e300, std::nan("")})
    {
        HsvToRgb(outside, 0.8, 0.6, r, g, b);
        EXPECT_EQ(CColor(r, g, b, 255), CColor(153, 153, 153, 255)) << outside;
    }
    // Between -60 and 0 the hue is taken by the first sector with a negative fraction.
    HsvToRgb(-30, 1, 1, r, g, b);
    // The hue lies at -30 / 60 = -0.5 sectors. In the standard formula green is then 1 - 1 * (1 +
    // 0.5) = -0.5, which clamps to 0 and leaves pure red.
    EXPECT_EQ(CColor(r, g, b, 255), CColor(255, 0, 0, 255));
}

TEST(Color, PackedFormsAndUnset)
{
    CColor color(0x11, 0x22, 0x33, 0x44);
    // Red is the lowest byte and alpha the highest. A COLORREF has the same order with a zero top
    // byte, and the RGB comparisons ignore alpha.
    EXPECT_EQ(color.GetPacked(), 0x44332211u);
    EXPECT_EQ(CColor(0x44332211u), color);
    EXPECT_EQ(color.ToCOLORREF(), 0x00332211u);
    EXPECT_TRUE(color.EqualsRGB(0x332211));
    EXPECT_TRUE(color.DiffersRGB(0x332212));

    CColor fromRef(1, 2, 3, 4);
    // Alpha is taken from the top byte as well, so the earlier 4 becomes 0; the opaque variant
    // below sets it to 255 instead.
    fromRef.SetFromCOLORREF(0);
    EXPECT_EQ(fromRef.GetPacked(), 0u);
    EXPECT_EQ(fromRef.SetFromCOLORREFOpaque(0x00AABBCC), 0xFFAABBCCu);

    double h = 7;
    double l = 7;
    double s = 7;
    // A default-constructed colour counts as unset: the getters return false and leave h at its
    // starting 7. Opaque black is a real colour and converts.
    EXPECT_FALSE(CColor().GetHLS(h, l, s));
    EXPECT_FALSE(CColor().GetHSV(h, s, l));
    EXPECT_EQ(h, 7);
    EXPECT_TRUE(CColor(0, 0, 0, 255).GetHLS(h, l, s));
    EXPECT_EQ(l, 0);

    CColor hls;
    EXPECT_TRUE(hls.SetHLS(240, 0.5, 1));
    EXPECT_EQ(hls, CColor(0, 0, 255, 255));
    EXPECT_TRUE(hls.SetHSV(120, 1, 1));
    EXPECT_EQ(hls, CColor(0, 255, 0, 255));
}

TEST(Color, FloatsScaleAndBlend)
{
    EXPECT_EQ(CColor(0.5, 1.0, -2.0, 0.999), CColor(127, 255, 0, 254));
    CColor color(255, 128, 0, 51);
    ColorRGBAF own{};
    EXPECT_EQ(color.GetRGBAF(&own), &own);
    EXPECT_EQ(own.green, float(128 / 255.0));
    EXPECT_EQ(own.alpha, float(51 / 255.0));
    // Without an argument the result lies in one record shared by all colours. The call on black
    // overwrites what was stored for this colour, so copy the values before the next such call.
    ColorRGBAF* shared = color.GetRGBAF();
    EXPECT_EQ(CColor(0, 0, 0, 0).GetRGBAF(), shared);
    EXPECT_EQ(shared->red, 0.0f);
    EXPECT_EQ(color.GetValueF(), 1.0f);

    CColor scaled(200, 100, 10, 9);
    scaled.ScaleRGB(0.5);
    EXPECT_EQ(scaled, CColor(100, 50, 5, 9));
    // Each channel is clamped separately, so the hue can shift: 100 and 50 both end at 255 while 5
    // becomes 50. Alpha is not scaled.
    scaled.ScaleRGB(10);
    EXPECT_EQ(scaled, CColor(255, 255, 50, 9));

    CColor blended(255, 0, 0, 255);
    // The factor is the weight of the receiver, or of Interpolate's first colour: red is 255 *
    // 0.25 = 63.75, so 63, and blue is 255 * 0.75 = 191.25, so 191. Alpha is mixed the same way.
    blended.Blend(CColor(0, 0, 255, 0), 0.25);
    EXPECT_EQ(blended, CColor(63, 0, 191, 63));
    EXPECT_EQ(CColor::Interpolate(CColor(255, 0, 0, 255), CColor(0, 0, 255, 0), 0.25), blended);
}

TEST(Color, ComposeOver)
{
    CColor background(10, 20, 30, 40);
    CColor clear(200, 100, 50, 0);
    // A fully transparent colour takes over the background whole, including its alpha of 40.
    clear.ComposeOver(background);
    EXPECT_EQ(clear, background);

    CColor opaque(200, 100, 50, 255);
    opaque.ComposeOver(background);
    EXPECT_EQ(opaque, CColor(200, 100, 50, 255));

    // Alpha 0.6: 60 percent of the colour, 40 percent of the background.
    CColor partial(255, 0, 0, 153);
    partial.ComposeOver(CColor(0, 0, 255, 255));
    // Blue ends at 101 because the single-precision weight falls just short of 0.4 and the product
    // is truncated. Alpha uses the same weights: 0.6 * 0.6 + 0.4 * 1 = 0.76, times 255 is 193.8,
    // so 193.
    EXPECT_EQ(partial, CColor(153, 0, 101, 193));
}

TEST(Color, GrayAndLuminance)
{
    CColor white(255, 255, 255, 255);
    white.MakeGray();
    EXPECT_EQ(white, CColor(255, 255, 255, 255));
    CColor red(255, 0, 0, 10);
    EXPECT_NEAR(red.GetLuminance(), 0.299, 1e-12);
    // The luminance 0.299 * 255 = 76.2 goes into all three channels, and alpha becomes 255
    // whatever it was.
    red.MakeGray();
    EXPECT_EQ(red, CColor(76, 76, 76, 255));
    EXPECT_TRUE(red.IsGray());
    EXPECT_FALSE(CColor(1, 1, 2, 0).IsGray());
}

TEST(Color, FromStrings)
{
    CColor color;
    EXPECT_TRUE(color.SetFromString(u"navy"));
    EXPECT_EQ(color, CColor(0, 0, 128, 255));
    EXPECT_TRUE(color.SetFromString(u"NAVY"));
    EXPECT_EQ(color, CColor(0, 0, 128, 255));
    // Each digit of the short form is doubled, so a becomes AA, or 170. Leading # signs may be
    // absent or repeated.
    EXPECT_TRUE(color.SetFromString(u"#f0a"));
    EXPECT_EQ(color, CColor(255, 0, 170, 255));
    EXPECT_TRUE(color.SetFromString(u"##00ff00"));
    EXPECT_EQ(color, CColor(0, 255, 0, 255));
    EXPECT_TRUE(color.SetFromString(u"A0b1C2"));
    EXPECT_EQ(color, CColor(0xA0, 0xB1, 0xC2, 255));

    const CColor before(1, 2, 3, 4);
    // After the # signs exactly three or six hex digits must remain. On failure both parsers must
    // leave the colour as it was.
    for (const char16_t* bad : {u"12345", u"#ggg", u"", u"###", u"#12", u"1234567", u"#é0"})
    {
        color = before;
        EXPECT_FALSE(color.SetFromString(bad));
        EXPECT_EQ(color, before);
        EXPECT_FALSE(ParseHexColor(bad, color));
        EXPECT_EQ(color, before);
    }
}

TEST(Color, NearestName)
{
    EXPECT_STREQ(CColor(0, 255, 255, 0).GetNearestColorName(), "Aqua"); // Aqua before Cyan
    EXPECT_STREQ(CColor(127, 129, 128, 255).GetNearestColorName(), "Gray");
    EXPECT_STREQ(CColor(1, 1, 1, 255).GetNearestColorName(), "Black");
    EXPECT_EQ(GetNamedColorCount(), 140);
    EXPECT_EQ(GetNamedColorName(140), nullptr);
}

TEST(Color, RandomDrawsTheChannelsInOrder)
{
    // The Windows runtime's first four numbers from seed 1 are 41, 18467, 6334 and 26500.
    CrtSrand(1);
    // Each number is scaled from 0..32767 to 0..255 and truncated: 18467 / 32767 * 255 = 143.7
    // gives 143. The draws must stay in red, green, blue, alpha order, which C++ does not
    // guarantee for calls written as arguments of one function call.
    EXPECT_EQ(CColor::Random(), CColor(0, 143, 49, 206));
}

// The named colours against the CSS Color Module Level 3 keyword list: every CSS keyword is
// in the table with its standard value, except the grey spellings the table does not use.
TEST(NamedColors, AreTheCssKeywords)
{
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/tests/fixtures/foundation/css_color_keywords.txt");
    ASSERT_TRUE(in) << "missing fixture";
    std::map<std::string, uint32_t> css;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        std::string hex;
        fields >> name >> hex;
        // Drops the leading # and reads rrggbb with red in the high byte, the reverse of CColor's
        // packed order.
        css[name] = static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
    }
    ASSERT_EQ(css.size(), 147u);
    for (const char* unused : {"darkgrey", "darkslategrey", "dimgrey", "grey", "lightgray",
                               "lightslategrey", "slategrey"})
    {
        // Erasing must remove exactly one entry, so a misspelt name here is noticed. 147 - 7
        // leaves the 140 names of the table.
        ASSERT_EQ(css.erase(unused), 1u) << unused;
    }

    std::string previous;
    for (int i = 0; i < kNamedColorCount; ++i)
    {
        const NamedColor& entry = kNamedColors[i];
        ASSERT_STREQ(GetNamedColorName(i), entry.name);
        std::string lower = entry.name;
        for (char& c : lower)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Strictly less also rules out duplicates; the empty starting value sorts before the first
        // name.
        EXPECT_LT(previous, lower) << "sorted ignoring case";
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(entry.name[0]))) << entry.name;
        previous = lower;
        auto found = css.find(lower);
        ASSERT_NE(found, css.end()) << entry.name;
        uint32_t rgb = (uint32_t(entry.red) << 16) | (uint32_t(entry.green) << 8) | entry.blue;
        EXPECT_EQ(rgb, found->second) << entry.name;
        // Matched keywords are removed, so whatever remains after the loop is a keyword that the
        // table lacks.
        css.erase(found);

        CColor parsed;
        ASSERT_TRUE(parsed.SetFromString(orlend_ustring(entry.name)));
        EXPECT_EQ(parsed, CColor(entry.red, entry.green, entry.blue, 255));
    }
    EXPECT_TRUE(css.empty());
    EXPECT_STREQ(GetNamedColorName(0), "AliceBlue");
    EXPECT_STREQ(GetNamedColorName(139), "YellowGreen");
}

} // namespace foundation_tests
