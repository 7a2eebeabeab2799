// Four-byte images on wx: drawn into memory contexts and read back, their adjustments, icons,
// cursors, and the resource store.

#include "viewer/WinBmpWx.h"

#include "tests/viewer/ViewerTestSupport.h"
#include "viewer/ResourceStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <wx/dcmemory.h>
#include <wx/mstream.h>

namespace viewertest
{
namespace
{

using namespace orlend::bmputils;
using orlend::imageutils::ImageRep;

// Source pixels are given as red, green, blue, alpha. What is read back is compared with wxColour
// values, so a swap of red and blue on the way to the canvas shows up as a failure.
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const wxColour kWhite(255, 255, 255);

// Runs the drawing into a canvas of the size (white) and gives back what it holds.
wxImage DrawInto(int width, int height, const std::function<void(wxDC&)>& draw,
                 const wxColour& fill = kWhite)
{
    // The canvas starts in the fill colour, so a pixel the drawing leaves alone reads back as the
    // fill. That is how the cases tell margins from drawn parts.
    wxBitmap canvas = MakeCanvas(width, height, fill);
    {
        // The inner block ends the device context's life before the bitmap is converted: a bitmap
        // should not be read while it is still selected into a memory context.
        wxMemoryDC dc(canvas);
        draw(dc);
        dc.SelectObject(wxNullBitmap);
    }
    return canvas.ConvertToImage();
}

// Compares the text forms of the two colours, so a failure prints them as Describe words them,
// together with the pixel's place.
void ExpectColour(const wxImage& image, int x, int y, const wxColour& expected)
{
    EXPECT_EQ(Describe(ColourAt(image, x, y)), Describe(expected)) << "at " << x << ", " << y;
}

// One row of the suite. The name becomes part of the test's name, so it has to be unique and hold
// only letters, digits and underscores.
struct EdgeCase
{
    const char* name;
    std::function<void()> check;
};

// GoogleTest finds this function by argument lookup and prints the name for the parameter. Without
// it a failure would dump the raw bytes of the row, its std::function included.
void PrintTo(const EdgeCase& row, std::ostream* out)
{
    *out << row.name;
}

class WinBmpWxEdgeTest : public ::testing::TestWithParam<EdgeCase>
{
};

// The cases are plain void functions because a failed ASSERT returns from the function it stands
// in. The macro comes first so that it runs before a case touches a bitmap.
TEST_P(WinBmpWxEdgeTest, Holds)
{
    VIEWER_REQUIRE_WX();
    GetParam().check();
}

// A three-byte pixel has no alpha to copy, so the copy has to supply 255. The source's colours are
// never set, which is why only the alpha and the pixel size are compared.
void ThreeByteCopyGetsOpaqueAlpha()
{
    ImageRep source;
    ASSERT_TRUE(source.Create(2, 1, ImageRep::kPixelRGB));
    CWinBmp copy;
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(copy.GetBytesPerPixel(), 4);
    EXPECT_EQ(GetPixel(copy, 1, 0).alpha, 255);
}

// A PNG stores its top row first, while the loaded image keeps the bottom row first. Red at y 0
// and blue at y 1 in the file therefore come back as blue in row 0 and red in row 1.
void PngRedOnTopLoadsBlueFirst()
{
    // The false leaves the new pixels uncleared, which is fine here because both of them are set
    // on the next two lines.
    wxImage png(1, 2, false);
    png.SetRGB(0, 0, 255, 0, 0);
    png.SetRGB(0, 1, 0, 0, 255);
    wxMemoryOutputStream out;
    ASSERT_TRUE(png.SaveFile(out, wxBITMAP_TYPE_PNG));
    // The string gets the stream's full length first, as CopyTo fills an existing buffer and does
    // not grow it.
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    CWinBmp image;
    ASSERT_TRUE(image.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                     static_cast<int>(bytes.size())));
    EXPECT_EQ(GetPixel(image, 0, 0).blue, 255);
    EXPECT_EQ(GetPixel(image, 0, 0).red, 0);
    EXPECT_EQ(GetPixel(image, 0, 1).red, 255);
}

// A 50 by 100 image already has the full height of the 100 by 100 target, so it keeps its scale.
// The spare width is split into (100 - 50) / 2 = 25 columns a side: red covers columns 25 to 74,
// and 24 and 75 stay white.
void KeepAspectCentresANarrowImage()
{
    CWinBmp image;
    MakeImage(image, 50, 100, kRed);
    const wxImage shown = DrawInto(100, 100,
                                   [&](wxDC& dc) {
                                       EXPECT_TRUE(DrawFitted(image, dc, {0, 0, 100, 100}, true));
                                   });
    ExpectColour(shown, 24, 50, kWhite);
    ExpectColour(shown, 25, 0, *wxRED);
    ExpectColour(shown, 74, 99, *wxRED);
    ExpectColour(shown, 75, 50, kWhite);
}

// The image is 32 pixels wide and high, so a hotspot counted in thirty-seconds is the same number
// in pixels: 16 stays 16 and 0 stays 0. An image without pixels gives a cursor that is not Ok.
void CursorHotspotsComeFromThirtySeconds()
{
    CWinBmp image;
    MakeImage(image, 32, 32, kRed);
    EXPECT_TRUE(MakeCursorFromImage(image, 16, 16).IsOk());
    // The toolkit's cursor does not tell its hotspot: it is read from the cursor's image.
    const wxImage middle = MakeCursorImage(image, 16, 16);
    EXPECT_EQ(middle.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 16);
    EXPECT_EQ(middle.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 16);
    const wxImage corner = MakeCursorImage(image, 0, 0);
    EXPECT_EQ(corner.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), 0);
    EXPECT_EQ(corner.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), 0);
    CWinBmp empty;
    EXPECT_FALSE(MakeCursorFromImage(empty, 0, 0).IsOk());
}

// Half of 255 is 127.5 and reads back as 127, so the fraction is cut and not rounded. The image
// has no pixels: the fade can be set before anything is loaded.
void FadeStoresTheLowByte()
{
    CWinBmp image;
    image.SetFade(0.5);
    EXPECT_EQ(image.GetFadeAmount(), 127);
    image.SetFade(0.0);
    EXPECT_EQ(image.GetFadeAmount(), 0);
}

// DrawFitted uses up a pending recolour. The first draw shows red as green and clears the pending
// flag; the second shows red again, so the stored pixels were not changed.
void RecolourShowsInOneDraw()
{
    CWinBmp image;
    MakeImage(image, 4, 4, kRed);
    image.SetRecolor(orlend::utils::CColor(255, 0, 0, 255), orlend::utils::CColor(0, 255, 0, 255),
                     orlend::utils::CColor(0, 0, 255, 255));
    const wxImage first = DrawInto(4, 4,
                                   [&](wxDC& dc) {
                                       EXPECT_TRUE(DrawFitted(image, dc, {0, 0, 4, 4}, false));
                                   });
    ExpectColour(first, 1, 1, *wxGREEN);
    EXPECT_FALSE(image.IsRecolorPending());
    const wxImage second = DrawInto(4, 4,
                                    [&](wxDC& dc) {
                                        EXPECT_TRUE(DrawFitted(image, dc, {0, 0, 4, 4}, false));
                                    });
    ExpectColour(second, 1, 1, *wxRED);
}

// The counterpart of the DrawFitted case: after a DrawTopDown the green is still there in the next
// draw. The two draw functions are therefore not interchangeable while a recolour is set.
void DrawTopDownKeepsTheRecolour()
{
    CWinBmp image;
    MakeImage(image, 4, 4, kRed);
    image.SetRecolor(orlend::utils::CColor(255, 0, 0, 255), orlend::utils::CColor(0, 255, 0, 255),
                     orlend::utils::CColor(0, 0, 255, 255));
    const wxImage first =
        DrawInto(4, 4,
                 [&](wxDC& dc) {
                     EXPECT_TRUE(DrawTopDown(image, dc, {0, 0, 4, 4}, kRopSrcCopy));
                 });
    ExpectColour(first, 1, 1, *wxGREEN);
    const wxImage later = DrawInto(4, 4,
                                   [&](wxDC& dc) {
                                       EXPECT_TRUE(DrawFitted(image, dc, {0, 0, 4, 4}, false));
                                   });
    ExpectColour(later, 1, 1, *wxGREEN);
}

// A hue shift of 120 degrees turns red into green, while the recolour asks for blue, so the colour
// shown tells which of the two was applied. The recolour is not lost: it is still pending after
// the draw.
void HueShiftWinsOverAPendingRecolour()
{
    CWinBmp image;
    MakeImage(image, 4, 4, kRed);
    image.SetHLSAdjustment(120.0, 0.0, 0.0, false);
    image.SetRecolor(orlend::utils::CColor(255, 0, 0, 255), orlend::utils::CColor(0, 0, 255, 255),
                     orlend::utils::CColor(0, 0, 255, 255));
    const wxImage shown = DrawInto(4, 4,
                                   [&](wxDC& dc) {
                                       EXPECT_TRUE(DrawFitted(image, dc, {0, 0, 4, 4}, false));
                                   });
    const wxColour colour = ColourAt(shown, 2, 2);
    // Limits instead of exact values leave room for rounding in the conversion to hue and back.
    EXPECT_GT(colour.Green(), 200) << Describe(colour);
    EXPECT_LT(colour.Blue(), 50) << Describe(colour);
    EXPECT_TRUE(image.IsRecolorPending());
}

// Two source rows stretched over four canvas rows cover two each: row 0 (red) fills rows 0 and 1,
// and row 1 (blue) fills rows 2 and 3.
void DrawTopDownPutsRowZeroOnTop()
{
    CWinBmp image;
    MakeImage(image, 1, 2, kRed);
    SetPixel(image, 0, 1, kBlue);
    const wxImage shown =
        DrawInto(4, 4,
                 [&](wxDC& dc) {
                     EXPECT_TRUE(DrawTopDown(image, dc, {0, 0, 4, 4}, kRopSrcCopy));
                 });
    ExpectColour(shown, 2, 0, *wxRED);
    ExpectColour(shown, 2, 1, *wxRED);
    ExpectColour(shown, 2, 3, *wxBLUE);
    // DrawToDC takes the rows bottom-up: the same image shows blue on top.
    const wxImage upright = DrawInto(4, 4,
                                     [&](wxDC& dc) {
                                         EXPECT_TRUE(DrawToDC(image, dc, {0, 0, 4, 4}, true));
                                     });
    ExpectColour(upright, 2, 0, *wxBLUE);
}

// Each operation works bit by bit on every channel of the image and the canvas. For the red
// channel, FF and 80 give 80 with And, 7F with Invert and FF with Paint; for the zero channels, 00
// and 80 give 00, 80 and 80.
void CombiningOperationsReadTheCanvas()
{
    CWinBmp image;
    MakeImage(image, 2, 2, Rgba{255, 0, 0, 255});
    // A grey canvas keeps the results apart. On white, And would give plain red, the same as a
    // copy that never read the canvas.
    const wxColour grey(0x80, 0x80, 0x80);
    const wxImage anded = DrawInto(
        2, 2,
        [&](wxDC& dc) {
            EXPECT_TRUE(DrawTopDown(image, dc, {0, 0, 2, 2}, kRopSrcAnd));
        },
        grey);
    ExpectColour(anded, 0, 0, wxColour(0x80, 0, 0));
    const wxImage inverted = DrawInto(
        2, 2,
        [&](wxDC& dc) {
            EXPECT_TRUE(DrawTopDown(image, dc, {0, 0, 2, 2}, kRopSrcInvert));
        },
        grey);
    ExpectColour(inverted, 1, 1, wxColour(0x7F, 0x80, 0x80));
    const wxImage painted = DrawInto(
        2, 2,
        [&](wxDC& dc) {
            EXPECT_TRUE(DrawTopDown(image, dc, {0, 0, 2, 2}, kRopSrcPaint));
        },
        grey);
    ExpectColour(painted, 1, 0, wxColour(0xFF, 0x80, 0x80));
    // An operation the function does not take is reported by its return value. The canvas is not
    // looked at here.
    DrawInto(2, 2, [&](wxDC& dc) { EXPECT_FALSE(DrawTopDown(image, dc, {0, 0, 2, 2}, 0x42)); });
}

// Two columns stretched to eight take four each, so column 3 is the last blue one and column 4 the
// first red one. Any interpolation would mix the two colours exactly at this border.
void StretchIsNearestNeighbourAndOpaque()
{
    CWinBmp image;
    MakeImage(image, 2, 1, Rgba{0, 0, 255, 0}); // fully transparent blue
    SetPixel(image, 1, 0, kRed);
    const wxImage shown = DrawInto(8, 2,
                                   [&](wxDC& dc) {
                                       EXPECT_TRUE(DrawToDC(image, dc, {0, 0, 8, 2}, true));
                                   });
    ExpectColour(shown, 3, 1, *wxBLUE); // alpha is not applied
    ExpectColour(shown, 4, 0, *wxRED);
}

void IconMasksMarkTransparentPixels()
{
    CWinBmp image;
    // Pixel 0 is fully transparent and must be masked; pixel 1 is half transparent and must be
    // blended with the background instead, since a mask can only show or hide.
    MakeImage(image, 2, 1, Rgba{0, 0, 0, 0});
    SetPixel(image, 1, 0, Rgba{255, 255, 255, 128});
    // The background is a packed number with red in the lowest byte, so 0x000000FF is red and
    // 0x0000FF00, used further down, is green.
    const wxIcon icon = MakeIconFromImage(image, false, 0x000000FF); // background red
    ASSERT_TRUE(icon.IsOk());
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    const wxImage planes = bitmap.ConvertToImage();
    ASSERT_TRUE(planes.HasMask());
    EXPECT_TRUE(planes.IsTransparent(0, 0));
    EXPECT_FALSE(planes.IsTransparent(1, 0));
    // Half-transparent white over red.
    EXPECT_EQ(planes.GetRed(1, 0), 255);
    // Green is 255 * 128 / 255 + 0 * 127 / 255 = 128, with one step allowed for rounding. Red is
    // 255 in both layers and stays 255.
    EXPECT_NEAR(planes.GetGreen(1, 0), 128, 1);
    // Over the colour without transparency kept, nothing is masked.
    CWinBmp opaque;
    MakeImage(opaque, 2, 1, Rgba{0, 0, 0, 0});
    const wxIcon solid = MakeIconOverColor(opaque, 0x0000FF00, false);
    wxBitmap solidBitmap;
    solidBitmap.CopyFromIcon(solid);
    const wxImage solidPlanes = solidBitmap.ConvertToImage();
    // Either no mask at all or a mask that leaves this pixel visible will do. HasMask is asked
    // first, so the pixel is only tested against a mask that exists.
    EXPECT_FALSE(solidPlanes.HasMask() && solidPlanes.IsTransparent(0, 0));
    EXPECT_EQ(solidPlanes.GetGreen(0, 0), 255);
}

// Row 0 in memory is the bottom of the picture, so the blue row 1 ends up at y 0 and the red row
// with alpha 40 at y 1. The alpha has to arrive unchanged.
void CreateHBitmapKeepsAlphaAndTurnsRowsUpright()
{
    CWinBmp image;
    MakeImage(image, 1, 2, Rgba{255, 0, 0, 40});
    SetPixel(image, 0, 1, kBlue);
    const wxBitmap bitmap = CreateHBitmap(image);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetDepth(), 32);
    const wxImage back = bitmap.ConvertToImage();
    // Checked with ASSERT because GetAlpha may only be called on an image that has an alpha
    // channel.
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(back.GetBlue(0, 0), 255);
    EXPECT_EQ(back.GetAlpha(0, 1), 40);
    CWinBmp empty;
    EXPECT_FALSE(CreateHBitmap(empty).IsOk());
}

void ResourcesLoadBottomUpAndMissingOnesLeaveNothing()
{
    CWinBmp image;
    // The type is given in small letters here and in capitals below, and both find resource 101:
    // its case does not matter.
    ASSERT_TRUE(LoadFromResource(image, 101, u"png"));
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetBytesPerPixel(), 4);
    // The drawing's mark sits low in the picture: its lowest rows come first in memory.
    CWinBmp flipped;
    ASSERT_TRUE(flipped.CopyFrom(image));
    ASSERT_TRUE(flipped.FlipVertical());
    // Flipping 16 rows moves row y to 15 - y, so row 2 of the image is row 13 of the flipped copy.
    EXPECT_EQ(GetPixel(image, 8, 2).alpha, GetPixel(flipped, 8, 13).alpha);
    // A failed load also drops the picture the image held before, so a caller cannot go on drawing
    // the old one by mistake.
    EXPECT_FALSE(LoadFromResource(image, 102, u"PNG"));
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(MakeIconFromResource(102, u"PNG", false).IsOk());
    EXPECT_TRUE(MakeSizedIconFromResource(101, u"PNG", 32, 32, false).IsOk());
    EXPECT_FALSE(LoadCursorFromResource(7, u"PNG", 0, 0).IsOk());
    EXPECT_TRUE(LoadCursorFromResource(101, u"PNG", 16, 16).IsOk());
}

// A case function runs only if it is listed here. The last argument names each test after its row
// instead of its index, so a case keeps its name when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinBmpWxEdgeTest,
    ::testing::Values(
        EdgeCase{"ThreeByteCopyGetsOpaqueAlpha", ThreeByteCopyGetsOpaqueAlpha},
        EdgeCase{"PngRedOnTopLoadsBlueFirst", PngRedOnTopLoadsBlueFirst},
        EdgeCase{"KeepAspectCentresANarrowImage", KeepAspectCentresANarrowImage},
        EdgeCase{"CursorHotspotsComeFromThirtySeconds", CursorHotspotsComeFromThirtySeconds},
        EdgeCase{"FadeStoresTheLowByte", FadeStoresTheLowByte},
        EdgeCase{"RecolourShowsInOneDraw", RecolourShowsInOneDraw},
        EdgeCase{"DrawTopDownKeepsTheRecolour", DrawTopDownKeepsTheRecolour},
        EdgeCase{"HueShiftWinsOverAPendingRecolour", HueShiftWinsOverAPendingRecolour},
        EdgeCase{"DrawTopDownPutsRowZeroOnTop", DrawTopDownPutsRowZeroOnTop},
        EdgeCase{"CombiningOperationsReadTheCanvas", CombiningOperationsReadTheCanvas},
        EdgeCase{"StretchIsNearestNeighbourAndOpaque", StretchIsNearestNeighbourAndOpaque},
        EdgeCase{"IconMasksMarkTransparentPixels", IconMasksMarkTransparentPixels},
        EdgeCase{"CreateHBitmapKeepsAlphaAndTurnsRowsUpright",
                 CreateHBitmapKeepsAlphaAndTurnsRowsUpright},
        EdgeCase{"ResourcesLoadBottomUpAndMissingOnesLeaveNothing",
                 ResourcesLoadBottomUpAndMissingOnesLeaveNothing}),
    [](const ::testing::TestParamInfo<EdgeCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace viewertest
