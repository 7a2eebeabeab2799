// The SVG image loaders over the image folder: output against rsvg-convert at the same size,
// missing files, flipped rows and the shared rasteriser's blend.

#include "viewer/SvgImages.h"

#include "foundation/SupportFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/viewer/ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace viewertest
{
namespace
{

using namespace orlend::bmputils;
using orlend::imageutils::ImageRep;

// Compares the SVG loaders with the output of rsvg-convert and checks their failure answers, row
// order and background colour. This helper finds an image in the support folder; the comparison
// test then renders that file twice at the same size, once by the external tool into a PNG and
// once by RasterizeSvgFileToImage, and walks both pixel by pixel. The other tests pass bare file
// names to the loaders and look at chosen pixels. GetPixel counts rows from the top.
std::string ImagePath(const std::string& name)
{
    return orlend::utils::FindSupportFile(orlend::utils::orlend_ustring(name.c_str()), kImageFolder)
        .ToUtf8();
}

// The size is given both to the external tool and to the rasteriser, so the two pictures can be
// compared without scaling.
struct SvgRow
{
    const char* file;
    int width;
    int height;
};

void PrintTo(const SvgRow& row, std::ostream* out)
{
    *out << row.file;
}

class SvgAgainstRsvgTest : public ::testing::TestWithParam<SvgRow>
{
};

// Needs rsvg-convert on the search path; a command that cannot run or fails ends the test at the
// check of its exit status.
TEST_P(SvgAgainstRsvgTest, MatchesWithinTwoPerChannel)
{
    VIEWER_REQUIRE_WX();
    const SvgRow& row = GetParam();
    const std::string path = ImagePath(row.file);
    ASSERT_FALSE(path.empty()) << row.file << " is not among the support files";
    tarvio::testing::TempFolder folder;
    const std::string png = folder.File("expected.png");
    // The single quotes keep a path with spaces together when the shell splits the command.
    const std::string command = "rsvg-convert -w " + std::to_string(row.width) + " -h " +
                                std::to_string(row.height) + " '" + path + "' -o '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    wxImage expected;
    ASSERT_TRUE(expected.LoadFile(png, wxBITMAP_TYPE_PNG));
    ASSERT_EQ(expected.GetWidth(), row.width);

    CWinBmp image;
    ASSERT_TRUE(RasterizeSvgFileToImage(orlend::utils::orlend_ustring(path.c_str()), row.width,
                                        row.height, 96.0f, &image));
    // Counts the pixels whose colours were really compared.
    int compared = 0;
    for (int y = 0; y < row.height; ++y)
    {
        for (int x = 0; x < row.width; ++x)
        {
            const Rgba got = GetPixel(image, x, y); // top-down rows
            // A PNG without an alpha channel is fully opaque, so 255 stands in for the value.
            const int alpha = expected.HasAlpha() ? expected.GetAlpha(x, y) : 255;
            // Alpha is asserted, so the first mismatch ends the test; the colour checks below
            // report and go on.
            ASSERT_NEAR(got.alpha, alpha, 2) << x << ", " << y;
            if (alpha < 16)
                continue; // colours of nearly clear pixels carry no information
            // Compared premultiplied, so rounding at low alpha is not magnified.
            auto premultiplied = [](int channel, int a) { return channel * a / 255.0; };
            // For example, red 200 against 190 at alpha 20 gives 15.7 against 14.9, which passes,
            // while the same ten steps at alpha 255 fail.
            EXPECT_NEAR(premultiplied(got.red, got.alpha),
                        premultiplied(expected.GetRed(x, y), alpha), 2.0)
                << x << ", " << y;
            EXPECT_NEAR(premultiplied(got.green, got.alpha),
                        premultiplied(expected.GetGreen(x, y), alpha), 2.0)
                << x << ", " << y;
            EXPECT_NEAR(premultiplied(got.blue, got.alpha),
                        premultiplied(expected.GetBlue(x, y), alpha), 2.0)
                << x << ", " << y;
            ++compared;
        }
    }
    // Without this, a picture that is clear in both renderings would pass with no colour compared.
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Images, SvgAgainstRsvgTest,
                         ::testing::Values(SvgRow{"tb_isoview.svg", 24, 24},
                                           SvgRow{"tb_xray.svg", 48, 48},
                                           SvgRow{"cursor_orbit.svg", 32, 32},
                                           SvgRow{"dlg_slideshow_play.svg", 20, 20}),
                         [](const ::testing::TestParamInfo<SvgRow>& row)
                         {
                             // Test names cannot hold a dot, so the extension is cut off:
                             // tb_isoview.svg at width 24 becomes tb_isoview_24.
                             std::string name = row.param.file;
                             name = name.substr(0, name.find('.'));
                             return name + "_" + std::to_string(row.param.width);
                         });

// The target starts as a known 2 by 2 image, so a loader that resized or cleared it before finding
// the file would be caught.
TEST(SvgImagesTest, MissingFilesAnswerFalseAndLeaveTheImage)
{
    CWinBmp image;
    MakeImage(image, 2, 2, Rgba{1, 2, 3, 4});
    EXPECT_FALSE(LoadSvgImage(u"no_such_image.svg", 8, 8, &image));
    EXPECT_EQ(image.GetWidth(), 2);
    // Rgba lists red, green, blue, alpha, so the 3 written above is the blue value.
    EXPECT_EQ(GetPixel(image, 1, 1).blue, 3);
    EXPECT_FALSE(LoadSvgImageFlipped(u"no_such_image.svg", 8, 8, 96.0f, &image));
    EXPECT_FALSE(RasterizeSvgFileToImage(u"", 8, 8, 96.0f, &image));
    EXPECT_FALSE(RasterizeSvgFileToImage(u"/no/such/file.svg", 8, 8, 96.0f, &image));
    // This file exists, so the null target alone must cause the refusal.
    EXPECT_FALSE(LoadSvgImageFlipped(u"tb_open.svg", 8, 8, 96.0f, nullptr));
    EXPECT_EQ(image.GetWidth(), 2);
}

TEST(SvgImagesTest, FlippedLoadPutsTheFirstRowAtTheBottom)
{
    CWinBmp upright;
    CWinBmp flipped;
    ASSERT_TRUE(LoadSvgImage(u"tb_shadowtoggle.svg", 32, 32, &upright));
    ASSERT_TRUE(LoadSvgImageFlipped(u"tb_shadowtoggle.svg", 32, 32, 96.0f, &flipped));
    // Row y of the upright image must equal row 31 - y of the flipped one; every fifth column is
    // enough to show it.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; x += 5)
            ASSERT_EQ(GetPixel(upright, x, y).alpha, GetPixel(flipped, x, 31 - y).alpha);
    // The drawing's shadow lies at the bottom: in memory it now comes first.
    EXPECT_GT(GetPixel(flipped, 18, 6).alpha, 0);
    // The mirror check would also pass with the two loaders swapped. These fixed pixels settle
    // which one is flipped: its row 6 is upright row 25, inside the shadow, and its row 0 is
    // upright row 31, below it.
    EXPECT_EQ(GetPixel(flipped, 18, 0).alpha, 0);
}

TEST(SvgImagesTest, SharedRasteriserBlendsOntoASetColourAndFlips)
{
    CWinBmp blended;
    ASSERT_TRUE(RasterizeSvgToSize(u"dlg_slideshow_stop.svg", 32, 32, blended,
                                   orlend::utils::CColor(255, 0, 0, 255)));
    // The corner lies outside the drawing: it takes the colour, opaque.
    const Rgba corner = GetPixel(blended, 0, 0);
    EXPECT_EQ(corner.red, 255);
    EXPECT_EQ(corner.green, 0);
    EXPECT_EQ(corner.alpha, 255);
    CWinBmp clear;
    ASSERT_TRUE(RasterizeSvgToSize(u"dlg_slideshow_stop.svg", 32, 32, clear,
                                   orlend::utils::CColor(0, 0, 0, 0)));
    // A colour with alpha 0 fills nothing: the corner stays clear, while the centre is opaque from
    // the drawing itself.
    EXPECT_EQ(GetPixel(clear, 0, 0).alpha, 0);
    EXPECT_EQ(GetPixel(clear, 16, 16).alpha, 255);
    CWinBmp untouched;
    EXPECT_FALSE(
        RasterizeSvgToSize(u"absent.svg", 8, 8, untouched, orlend::utils::CColor(255, 0, 0, 255)));
    // A missing file must not leave a bitmap filled with the background colour either.
    EXPECT_FALSE(untouched.IsValid());
}

} // namespace
} // namespace viewertest
