/*
 * Checks reading, sampling, averaging, comparing and drawing of images, and the points that a line
 * walker visits. Ramps with known red values let sampled results be worked out by hand, while
 * pattern images are compared with one another where exact values do not matter. Sampling
 * positions run from 0 to 1 across the image, with pixel centres halfway into each column, and
 * pixels outside the image read as packed colour 0. The line cases form a parameterised suite that
 * collects the visited points through a helper.
 */
#include "imageutils/ImageColorMath.h"
#include "imageutils/ImageRep.h"
#include "imageutils/LineWalker.h"
#include "tests/imageutils/ImageTestHelpers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace orlend::imageutils;
using orlend::imageutils::testing::MakePatternImage;
using orlend::imageutils::testing::PixelBytes;

namespace
{

// A width x 1 RGBA image whose column x has red 10 * x + 10, alpha 255.
void MakeRamp(ImageRep& image, int width)
{
    image.Create(width, 1, ImageRep::kPixelRGBA);
    for (int x = 0; x < width; ++x)
    {
        // Red fits in a byte up to a width of 25, whose last column holds 250.
        image.SetPixelColor(x, 0, CColor(static_cast<uint8_t>(10 * x + 10), 0, 0, 255));
    }
}

std::vector<std::pair<int, int>> Walk(int x0, int y0, int x1, int y1)
{
    LineWalker walker(x0, y0, x1, y1);
    std::vector<std::pair<int, int>> points;
    int x = 0;
    int y = 0;
    // The limit of 100 points makes a walker that never ends fail the comparison instead of
    // hanging the test.
    while (walker.Next(x, y) && points.size() < 100)
    {
        points.emplace_back(x, y);
    }
    return points;
}

} // namespace

TEST(PixelColor, ReadsEveryKindAndRefusesOutside)
{
    ImageRep image;
    std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(image.CreateFrom(2, 1, ImageRep::kPixelRGB, 0, bgr.data()));
    // Bytes 4, 5, 6 are blue, green, red. An image without alpha reads as opaque.
    EXPECT_EQ(image.GetPixelColor(1, 0), CColor(6, 5, 4, 255));
    // Packed 0 has alpha 0, so a read outside differs even from an opaque black pixel.
    EXPECT_EQ(image.GetPixelColor(-1, 0).GetPacked(), 0u);
    EXPECT_EQ(image.GetPixelColor(2, 0).GetPacked(), 0u);

    ImageRep grey;
    uint8_t v[2] = {9, 77};
    EXPECT_TRUE(grey.CreateFrom(2, 1, ImageRep::kPixelGray, 0, v));
    EXPECT_EQ(grey.GetPixelColor(1, 0), CColor(77, 77, 77, 255));
    // A grey image takes a colour too; writing back a colour it returned must keep the value 77.
    grey.SetPixelColor(0, 0, grey.GetPixelColor(1, 0));
    EXPECT_EQ(grey.GetPixelColor(0, 0), CColor(77, 77, 77, 255));
}

TEST(Sample, WrapsOrClampsAtOne)
{
    ImageRep image;
    MakeRamp(image, 4);
    // Position 1.0 is just past the last column: wrapping returns to column 0 with red 10,
    // clamping stays on column 3 with red 40.
    EXPECT_EQ(image.Sample(1.0, 0.5, false, false).GetRed(), 10);
    EXPECT_EQ(image.Sample(1.0, 0.5, false, true).GetRed(), 40);
    // Wrapping works on both sides: -0.25 becomes 0.75, column 3, and 1.25 becomes 0.25, column 1.
    EXPECT_EQ(image.Sample(-0.25, 0.5, false, false).GetRed(), 40);
    EXPECT_EQ(image.Sample(1.25, 0.5, false, false).GetRed(), 20);
}

TEST(Sample, BilinearAtCentreAndAcrossTheEdge)
{
    ImageRep image;
    MakeRamp(image, 4);
    // Centre of column 1.
    EXPECT_EQ(image.Sample(0.375, 0.5, true, false).GetRed(), 20);
    // u = 0.01: 0.46 of the neighbour (column 3 when wrapping, column 0 itself when clamping).
    double wx = 0.5 - 4 * 0.01;
    // The blend is 0.54 * 10 + 0.46 * 40 = 23.8. It is divided by 255 because UnitToByte takes
    // values on a 0 to 1 scale, and the rounding is left to that helper.
    EXPECT_EQ(image.Sample(0.01, 0.5, true, false).GetRed(),
              UnitToByte(((1 - wx) * 10 + wx * 40) / 255.0));
    EXPECT_EQ(image.Sample(0.01, 0.5, true, true).GetRed(), 10);
}

TEST(MapQuad, UnitCornersResampleAndZeroWRefuses)
{
    ImageRep source;
    MakeRamp(source, 4);
    ImageRep destination;
    EXPECT_TRUE(destination.Create(2, 1, ImageRep::kPixelRGBA));
    const double q0[3] = {0, 0, 1};
    const double q1[3] = {1, 0, 1};
    const double q2[3] = {0, 1, 1};
    const double q3[3] = {1, 1, 1};
    const double bad[3] = {1, 1, 0};
    // A corner whose third component is 0 makes the call fail before it writes: the 8 destination
    // bytes keep the zeros from Create.
    EXPECT_FALSE(destination.MapQuad(source, q0, q1, q2, bad, false, true));
    EXPECT_EQ(PixelBytes(destination), std::vector<uint8_t>(8, 0));
    ASSERT_TRUE(destination.MapQuad(source, q0, q1, q2, q3, false, true));
    // The two destination centres fall at 0.25 and 0.75 of the source width, which without
    // blending pick columns 1 and 3.
    EXPECT_EQ(destination.GetPixelColor(0, 0).GetRed(), 20);
    EXPECT_EQ(destination.GetPixelColor(1, 0).GetRed(), 40);
    ImageRep rgb;
    EXPECT_TRUE(rgb.Create(2, 1, ImageRep::kPixelRGB));
    // The corners are valid here, so it is the three-byte destination that is refused.
    EXPECT_FALSE(rgb.MapQuad(source, q0, q1, q2, q3, false, true));
}

TEST(ResizeBySampling, SamplesSourceCentres)
{
    ImageRep image;
    MakePatternImage(image, 4, 4, ImageRep::kPixelRGBA);
    ImageRep original;
    // The resize replaces the pixels in place, so the expected samples must come from a copy.
    EXPECT_TRUE(original.CopyFrom(image));
    ASSERT_TRUE(image.ResizeBySampling(2, 2));
    // The centre of destination pixel 1 of 2 lies at 1.5 / 2 = 0.75; for pixel 0 it is 0.25.
    EXPECT_EQ(image.GetPixelColor(1, 1), original.Sample(0.75, 0.75, true, true));
    EXPECT_EQ(image.GetPixelColor(0, 1), original.Sample(0.25, 0.75, true, true));
    EXPECT_FALSE(image.ResizeBySampling(0, 2));
    // A refused size also empties the image, so the old pixels are gone after the failure.
    EXPECT_FALSE(image.IsValid());
}

TEST(AverageColor, RectangleAndLine)
{
    ImageRep image;
    std::vector<uint8_t> bytes = {0, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_TRUE(image.CreateFrom(2, 1, ImageRep::kPixelRGBA, 0, bytes.data()));
    // The mean 255 / 2 = 127.5 is cut to 127, in alpha as in the colours.
    EXPECT_EQ(image.GetAverageColor(), CColor(127, 127, 127, 127));
    // The left edge lies right of the right edge, so there is nothing to average and the result is
    // colour 0.
    EXPECT_EQ(image.GetAverageColor(1, 0, 0, 0).GetPacked(), 0u);

    ImageRep rgb;
    std::vector<uint8_t> blackWhite = {0, 0, 0, 255, 255, 255};
    EXPECT_TRUE(rgb.CreateFrom(2, 1, ImageRep::kPixelRGB, 0, blackWhite.data()));
    // Both end points count, so black and white are averaged; alpha stays 255 because the pixels
    // are opaque.
    EXPECT_EQ(rgb.GetAverageColorAlongLine(0, 0, 1, 0), CColor(127, 127, 127, 255));
    // Points outside the image count as colour 0.
    EXPECT_EQ(rgb.GetAverageColorAlongLine(1, 0, 2, 0), CColor(127, 127, 127, 127));
    // A segment of one point ends.
    EXPECT_EQ(rgb.GetAverageColorAlongLine(1, 0, 1, 0), CColor(255, 255, 255, 255));
}

TEST(AlphaStatistics, CountsKinds)
{
    // Starting at -1 shows that the call sets all three counts, including those that are 0.
    int opaque = -1;
    int transparent = -1;
    int partial = -1;
    ImageRep rgb;
    EXPECT_TRUE(rgb.Create(10, 10, ImageRep::kPixelRGB));
    rgb.GetAlphaStatistics(opaque, transparent, partial);
    // Pixels without an alpha byte count as opaque: 10 * 10 = 100.
    EXPECT_EQ(opaque, 100);
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(partial, 0);
    ImageRep rgba;
    // The alpha bytes are 0, 255 and 3, one of each kind; the colour bytes play no part.
    std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 3};
    EXPECT_TRUE(rgba.CreateFrom(3, 1, ImageRep::kPixelRGBA, 0, bytes.data()));
    rgba.GetAlphaStatistics(opaque, transparent, partial);
    EXPECT_EQ(opaque, 1);
    EXPECT_EQ(transparent, 1);
    EXPECT_EQ(partial, 1);
}

TEST(IsEqual, IgnoresPaddingNotPixels)
{
    ImageRep a;
    ImageRep b;
    MakePatternImage(a, 5, 3, ImageRep::kPixelRGB, 0);
    // The same pattern with one padding byte has a stride of 16 instead of 15, so comparing the
    // whole blocks would not do.
    MakePatternImage(b, 5, 3, ImageRep::kPixelRGB, 1);
    EXPECT_TRUE(a.IsEqual(&b));
    // The last pixel of the last row is changed, so a comparison that stops early would miss it.
    b.SetPixelColor(4, 2, CColor(1, 1, 1, 255));
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(nullptr));
    EXPECT_TRUE(a.IsEqual(&a));
}

TEST(Paste, CutsToDestination)
{
    ImageRep destination;
    EXPECT_TRUE(destination.Create(8, 8, ImageRep::kPixelRGB));
    ImageRep source;
    MakePatternImage(source, 10, 10, ImageRep::kPixelRGB, 2);
    // From (5, 5) just 3 x 3 pixels fit into the 8 x 8 destination, so its corner (7, 7) receives
    // source pixel (2, 2).
    ASSERT_TRUE(destination.Paste(&source, 5, 5, false));
    EXPECT_EQ(destination.GetPixelColor(4, 4), CColor(0, 0, 0, 255));
    EXPECT_EQ(destination.GetPixelColor(5, 5), source.GetPixelColor(0, 0));
    EXPECT_EQ(destination.GetPixelColor(7, 7), source.GetPixelColor(2, 2));
    ASSERT_TRUE(destination.Paste(&source, 0, 0, true));
    // The last argument turns the source upside down: destination row 0 comes from row 9 of the
    // 10.
    EXPECT_EQ(destination.GetPixelColor(3, 0), source.GetPixelColor(3, 9));
    // Column 9 is past the width of 8, so nothing overlaps and the paste reports failure.
    EXPECT_FALSE(destination.Paste(&source, 9, 0, false));
    ImageRep rgba;
    EXPECT_TRUE(rgba.Create(2, 2, ImageRep::kPixelRGBA));
    // The sizes would fit; the differing pixel types cause the refusal.
    EXPECT_FALSE(destination.Paste(&rgba, 0, 0, false));
}

TEST(DrawImage, CompositesOverDestination)
{
    ImageRep destination;
    EXPECT_TRUE(destination.CreateSolid(2, 2, 0x00FFFFFFu));
    ImageRep red;
    EXPECT_TRUE(red.Create(1, 1, ImageRep::kPixelRGBA));
    red.SetPixelColor(0, 0, CColor(255, 0, 0, 128));
    ASSERT_TRUE(destination.DrawImageAt(&red, 1, 1));
    // Alpha 128 covers about half of the white: green and blue drop to 126, red stays at 255 and
    // the destination remains opaque.
    EXPECT_EQ(destination.GetPixelColor(1, 1), CColor(255, 126, 126, 255));
    EXPECT_EQ(destination.GetPixelColor(0, 0), CColor(255, 255, 255, 255));
    EXPECT_FALSE(destination.DrawImageAt(&red, 2, 0));

    std::vector<uint8_t> before = PixelBytes(destination);
    // Without a position the two sizes must be equal. A 1 x 1 source is refused and the
    // destination bytes stay as they were.
    EXPECT_FALSE(destination.DrawImage(&red));
    EXPECT_EQ(PixelBytes(destination), before);

    ImageRep same;
    EXPECT_TRUE(same.Create(2, 2, ImageRep::kPixelRGBA));
    same.SetPixelColor(0, 1, CColor(0, 0, 255, 255));
    ASSERT_TRUE(destination.DrawImage(&same));
    EXPECT_EQ(destination.GetPixelColor(0, 1), CColor(0, 0, 255, 255));
    // The other pixels of the source still have alpha 0 from Create, so the colour drawn earlier
    // shows through.
    EXPECT_EQ(destination.GetPixelColor(1, 1), CColor(255, 126, 126, 255));

    // A three-byte source of the same size is drawn opaque, not read as four-byte pixels.
    ImageRep rgb;
    MakePatternImage(rgb, 2, 2, ImageRep::kPixelRGB);
    ASSERT_TRUE(destination.DrawImage(&rgb));
    EXPECT_EQ(destination.GetPixelColor(1, 1), rgb.GetPixelColor(1, 1));
}

TEST(PixelAt, AttachesCursorAndChecksRange)
{
    ImageRep image;
    MakePatternImage(image, 3, 2, ImageRep::kPixelRGBA, 4);
    PixelRGBA cursor;
    // Padding makes the stride 16, so pixel (2, 1) starts at byte 16 + 2 * 4 = 24; an address
    // worked out from the width alone would miss it.
    ASSERT_TRUE(image.GetRGBAPixelAt(2, 1, cursor));
    EXPECT_EQ(cursor.GetRed(), image.GetPixelColor(2, 1).GetRed());
    // Bytes exist at column 3 of the row, but they are padding and must not be reached as a pixel.
    EXPECT_FALSE(image.GetRGBAPixelAt(3, 1, cursor));
    PixelRGB rgb;
    // The cursor kind must match the pixel type: a three-byte cursor is refused on a four-byte
    // image.
    EXPECT_FALSE(image.GetRGBPixelAt(0, 0, rgb));
}

// One segment with its expected points in visiting order. The name becomes part of the test name,
// so it must be unique and free of spaces.
struct WalkCase
{
    const char* name;
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> points;
};

class LineWalkerTest : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(LineWalkerTest, VisitsPoints)
{
    const WalkCase& c = GetParam();
    EXPECT_EQ(Walk(c.x0, c.y0, c.x1, c.y1), c.points);
}

// Both ends are included and each step moves one pixel along the longer axis. In the shallow case
// y is 0.5 at x = 1 and moves on to 1; at x = 3 it is 1.5 and moves on to 2. In the steep case x
// is about -0.33 and then -0.67, giving 0 and -1.
INSTANTIATE_TEST_SUITE_P(
    Segments, LineWalkerTest,
    ::testing::Values(WalkCase{"Shallow", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                      WalkCase{"Vertical", 3, 0, 3, 3, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
                      WalkCase{"Backwards", 4, 0, 0, 0, {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
                      WalkCase{
                          "SteepNegative", 0, 0, -1, -3, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}}},
                      WalkCase{"OnePoint", 5, 5, 5, 5, {{5, 5}}}),
    [](const auto& paramInfo) { return paramInfo.param.name; });
