/*
 * Checks how an SVG document is scaled and centred in a raster, which pixels the rasteriser
 * writes, and which inputs it refuses. Most tests build a small document with Svg, then pass it as
 * text or through a file in a temporary folder. One test runs the rsvg-convert command and
 * compares its picture with ours, so that tool has to be installed. Parsed documents come back as
 * raw pointers and are released with DeleteSvgDocument.
 */
#include "imageutils/SvgRaster.h"

#include "imageutils/ImageRep.h"
#include "tests/imageutils/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;
using orlend::utils::orlend_ustring;

namespace
{

// The first four numbers are the input and the last three the expected result. The scale is the
// smaller of the two side ratios, and the space left over on the other axis is split equally
// between its two ends.
struct FitCase
{
    const char* name;
    float documentWidth, documentHeight, rasterWidth, rasterHeight;
    float scale, x, y;
};

class FitSvg : public ::testing::TestWithParam<FitCase>
{
};

// The result has to end in the six characters of the closing svg tag, because
// RefusesFilesOverSizeCap cuts them off to insert filler.
std::string Svg(int width, int height, const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) +
           "' height='" + std::to_string(height) + "'>" + body + "</svg>";
}

} // namespace

TEST_P(FitSvg, ScaleAndOffsets)
{
    const FitCase& c = GetParam();
    float scale = 0;
    float x = 0;
    float y = 0;
    FitSvgToRaster(c.documentWidth, c.documentHeight, c.rasterWidth, c.rasterHeight, scale, x, y);
    EXPECT_FLOAT_EQ(scale, c.scale);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
}

// For 100 x 50 into 32 x 32 the ratios are 0.32 and 0.64. The smaller gives a drawing of 32 x 16,
// and the 16 spare rows put it at y = 8. Into 20 x 40 the scale is 0.2, the drawing 20 x 10 and
// the offset 15.
INSTANTIATE_TEST_SUITE_P(Cases, FitSvg,
                         ::testing::Values(FitCase{"WideIntoSquare", 100, 50, 32, 32, 0.32f, 0, 8},
                                           FitCase{"TallIntoSquare", 50, 100, 32, 32, 0.32f, 8, 0},
                                           FitCase{"SquareIntoWide", 10, 10, 40, 20, 2, 10, 0},
                                           FitCase{"SquareIntoTall", 10, 10, 20, 40, 2, 0, 10},
                                           FitCase{"WideIntoTall", 100, 50, 20, 40, 0.2f, 0, 15},
                                           FitCase{"Same", 16, 16, 32, 32, 2, 0, 0}),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(RasterizeSvg, RedShapeIsBlueGreenRedAlphaAndClearsOldPixels)
{
    ImageRep image;
    // Opaque green everywhere, so a pixel the rasteriser failed to clear would show.
    EXPECT_TRUE(image.CreateSolid(20, 10, 0xFF00FF00u));
    std::string text = Svg(10, 10, "<rect x='0' y='0' width='5' height='10' fill='#ff0000'/>");
    ASSERT_TRUE(RasterizeSvgText(text.data(), 96.0f, image));
    // Square document in a 20 x 10 raster: scale 1, centred with x offset 5.
    EXPECT_EQ(image.GetRowPointer(5)[7 * 4 + 0], 0);
    EXPECT_EQ(image.GetRowPointer(5)[7 * 4 + 1], 0);
    // Full red is at byte 2 of the pixel, after blue and green. Column 7 lies in the rectangle,
    // which covers raster columns 5 to 9.
    EXPECT_EQ(image.GetRowPointer(5)[7 * 4 + 2], 255);
    EXPECT_EQ(image.GetRowPointer(5)[7 * 4 + 3], 255);
    // Column 12 is inside the document but right of the rectangle, and column 2 is in the margin
    // left of the document. Both were green and must now be fully transparent.
    EXPECT_EQ(image.GetPixelColor(12, 5).GetPacked(), 0u);
    EXPECT_EQ(image.GetPixelColor(2, 5).GetPacked(), 0u);
}

TEST(RasterizeSvg, RefusesWrongTargets)
{
    std::string text = Svg(10, 10, "<rect width='10' height='10' fill='red'/>");
    ImageRep rgb;
    EXPECT_TRUE(rgb.Create(4, 4, ImageRep::kPixelRGB));
    EXPECT_FALSE(RasterizeSvgText(text.data(), 96.0f, rgb));
    // A refused target keeps its pixels: still black, with alpha read as 255 because the RGB type
    // stores none.
    EXPECT_EQ(rgb.GetPixelColor(0, 0), CColor(0, 0, 0, 255));
    ImageRep empty;
    // An image that was never created has no pixels to draw into.
    EXPECT_FALSE(RasterizeSvgText(text.data(), 96.0f, empty));
    EXPECT_FALSE(RasterizeSvgImage(rgb, nullptr));
}

TEST(RasterizeSvg, PhysicalUnitsUseDpi)
{
    // At 144 dots per inch, 1in becomes 144 pixels and 0.5in becomes 72. The document needs no
    // shapes, since its size comes from the attributes.
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='0.5in'/>";
    SvgDocument* document = ParseSvgText(text.c_str(), "px", 144.0f);
    ASSERT_NE(document, nullptr);
    EXPECT_FLOAT_EQ(GetSvgDocumentWidth(document), 144.0f);
    EXPECT_FLOAT_EQ(GetSvgDocumentHeight(document), 72.0f);
    DeleteSvgDocument(document);
}

// The raster of a document with curves, strokes and transparency matches rsvg-convert's
// output of the same file within 2 per channel: both come from the same renderer, only the
// un-premultiplication of edge pixels may round differently.
TEST(RasterizeSvg, MatchesRsvgConvert)
{
    TempFolder folder;
    std::string text =
        Svg(100, 50,
            "<circle cx='30' cy='25' r='20' fill='#3366cc' stroke='#000' stroke-width='3'/>"
            "<rect x='50' y='5' width='45' height='40' fill='green' fill-opacity='0.5'/>");
    WriteFile(folder.File("a.svg"), Bytes(text.begin(), text.end()));
    // The -a option keeps the aspect ratio, so 100 x 50 in a 64 x 64 box comes out as 64 x 32. The
    // single quotes keep a path with spaces together as one shell argument.
    std::string command = "rsvg-convert -a -w 64 -h 64 -o '" + folder.File("ref.png") + "' '" +
                          folder.File("a.svg") + "'";
    // A missing tool fails the test here and does not skip it.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ImageRep reference;
    ASSERT_TRUE(reference.Load(orlend_ustring(folder.File("ref.png"))));
    ASSERT_EQ(reference.GetWidth(), 64);
    ASSERT_EQ(reference.GetHeight(), 32);

    ImageRep image;
    // Unlike the reference, this raster keeps the full 64 x 64 box. The drawing is 32 rows high
    // and centred, so reference row y is found at row y + 16.
    EXPECT_TRUE(image.Create(64, 64, ImageRep::kPixelRGBA));
    ASSERT_TRUE(RasterizeSvgFile(orlend_ustring(folder.File("a.svg")), 96.0f, image));
    int worst = 0;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            CColor a = reference.GetPixelColor(x, y);
            CColor b = image.GetPixelColor(x, y + 16);
            // Where both pixels are fully transparent their colour has no visible effect, so it is
            // not compared.
            if (a.GetAlpha() == 0 && b.GetAlpha() == 0)
            {
                continue;
            }
            worst = std::max(
                {worst, std::abs(a.GetRed() - b.GetRed()), std::abs(a.GetGreen() - b.GetGreen()),
                 std::abs(a.GetBlue() - b.GetBlue()), std::abs(a.GetAlpha() - b.GetAlpha())});
        }
    }
    EXPECT_LE(worst, 2);
    // Rows 3 and 60 lie in the empty bands above row 16 and below row 47, and must stay
    // transparent.
    EXPECT_EQ(image.GetPixelColor(30, 3).GetPacked(), 0u);
    EXPECT_EQ(image.GetPixelColor(30, 60).GetPacked(), 0u);
}

TEST(RasterizeSvg, FileToImagesStopsAtFirstFailure)
{
    TempFolder folder;
    std::string text = Svg(10, 10, "<rect width='10' height='10' fill='red'/>");
    WriteFile(folder.File("a.svg"), Bytes(text.begin(), text.end()));
    ImageRep first;
    ImageRep second;
    ImageRep third;
    EXPECT_TRUE(first.Create(4, 4, ImageRep::kPixelRGBA));
    // The RGB type makes the second target fail, after the first has been drawn and before the
    // third is reached.
    EXPECT_TRUE(second.Create(4, 4, ImageRep::kPixelRGB));
    EXPECT_TRUE(third.Create(4, 4, ImageRep::kPixelRGBA));
    orlend_ustring path(folder.File("a.svg"));
    EXPECT_FALSE(RasterizeSvgFileToImages(path, 96.0f, {&first, &second, &third}));
    EXPECT_EQ(first.GetPixelColor(1, 1), CColor(255, 0, 0, 255));
    // Still zero, which shows that drawing stopped at the second image. The first keeps its red
    // although the call as a whole returned false.
    EXPECT_EQ(third.GetPixelColor(1, 1).GetPacked(), 0u);
    // An empty list of targets counts as failure, not as nothing to do.
    EXPECT_FALSE(RasterizeSvgFileToImages(path, 96.0f, {}));
    EXPECT_EQ(ParseSvgFile(orlend_ustring(folder.File("missing.svg")), 96.0f), nullptr);
    EXPECT_EQ(ParseSvgFile(orlend_ustring(), 96.0f), nullptr);
}

TEST(RasterizeSvg, RefusesFilesOverSizeCap)
{
    TempFolder folder;
    std::string text = Svg(10, 10, "<rect width='10' height='10' fill='red'/>");
    // Puts a comment of kMaxSvgFileBytes spaces before the closing tag. The file is over the cap
    // but still well-formed, so its size is the one reason to refuse it.
    std::string big =
        text.substr(0, text.size() - 6) + "<!--" + std::string(kMaxSvgFileBytes, ' ') + "--></svg>";
    WriteFile(folder.File("big.svg"), Bytes(big.begin(), big.end()));
    EXPECT_EQ(ParseSvgFile(orlend_ustring(folder.File("big.svg")), 96.0f), nullptr);
    // The same drawing without the filler parses, which ties the refusal above to the size.
    WriteFile(folder.File("ok.svg"), Bytes(text.begin(), text.end()));
    SvgDocument* document = ParseSvgFile(orlend_ustring(folder.File("ok.svg")), 96.0f);
    EXPECT_NE(document, nullptr);
    DeleteSvgDocument(document);
}
