// The print arithmetic: sheets per printed size, the sheet each page shows and where its
// picture lies, the page's pixel sizes, the quality tables and the fit scale.

#include "viewer/PrintLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace viewertest
{

namespace
{

using namespace orlend::viewer;

// One case of the sheet count along one axis: a printed length and a paper length in the same
// unit, and the sheets expected. The name becomes the suffix of the test's name, so it must be
// unique and hold just letters, digits and underscores.
struct SheetRow
{
    const char* name;
    double printed;
    double paper;
    int sheets;
};

class SheetCountTest : public ::testing::TestWithParam<SheetRow>
{
};

TEST_P(SheetCountTest, CountsSheetsWithTheLengthTolerance)
{
    const SheetRow& row = GetParam();
    double factor = 0.0;
    // The quotient comes back unrounded through the reference: 17.0005 on 8.5 gives 2 sheets but a
    // factor of 2.0000588.
    EXPECT_EQ(CountSheetsAlong(row.printed, row.paper, factor), row.sheets);
    // Rows with a zero or NAN length have no quotient to compare with, so just their count is
    // checked; NAN > 0.0 is false, which skips that row too.
    if (row.paper > 0.0 && row.printed > 0.0)
    {
        EXPECT_NEAR(factor, row.printed / row.paper, 1e-12);
    }
}

// The tolerance is a length, not a share of a sheet: 0.0005 beyond two sheets is dropped, while
// 0.002 beyond them costs a third. Lengths that give no usable quotient still yield one sheet.
INSTANTIATE_TEST_SUITE_P(Rows, SheetCountTest,
                         ::testing::Values(SheetRow{"remainder_within_tolerance", 17.0005, 8.5, 2},
                                           SheetRow{"remainder_beyond_tolerance", 17.002, 8.5, 3},
                                           SheetRow{"model_100in_at_1_to_48", 100.0 / 48.0, 8.5, 1},
                                           SheetRow{"model_100in_at_1_to_10", 10.0, 8.5, 2},
                                           SheetRow{"exactly_one_sheet", 8.5, 8.5, 1},
                                           SheetRow{"nothing_printed", 0.0, 8.5, 1},
                                           SheetRow{"no_paper", 10.0, 0.0, 1},
                                           SheetRow{"not_a_number", NAN, 8.5, 1}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(PrintLayoutTest, PagesRunFromTheUpperLeftAndOnlyTheFirstColumnAndBottomRowShift)
{
    // 20 x 30 model inches printed on a 2 x 2 grid with room to spare on both axes.
    const PrintExtents extents{0.0, 20.0, 0.0, 30.0};
    // Filled by hand so that the test rests on PlaceSheet alone. A factor is the extents' size
    // over one sheet's size, both in model inches.
    SheetGrid grid;
    grid.factorX = 1.6;
    grid.factorY = 1.5;
    grid.across = 2;
    grid.down = 2;
    const double sheetWidth = 20.0 / 1.6;  // 12.5
    const double sheetHeight = 30.0 / 1.5; // 20
    // Two sheets hold 25 x 40 model inches against the model's 20 x 30, which leaves 5 and 10
    // spare.
    const double spareWidth = sheetWidth * 2 - 20.0;
    const double spareHeight = sheetHeight * 2 - 30.0;

    const SheetPlacement first = PlaceSheet(extents, grid, 0);
    EXPECT_EQ(first.column, 0);
    // Rows count from the bottom while pages start at the top, so page 0 of a grid two sheets high
    // is in row 1.
    EXPECT_EQ(first.row, 1);
    EXPECT_DOUBLE_EQ(first.spareWidth, spareWidth);
    EXPECT_DOUBLE_EQ(first.extents.left, 0.0); // clamped from -spare / 2
    // Half the spare space goes outside the model, so the first column shows 12.5 - 2.5 = 10 model
    // inches and the top row shows 30 down to 20 - 5 = 15.
    EXPECT_DOUBLE_EQ(first.extents.right, sheetWidth - spareWidth / 2);
    EXPECT_DOUBLE_EQ(first.extents.bottom, sheetHeight - spareHeight / 2);
    EXPECT_DOUBLE_EQ(first.extents.top, 30.0);

    const SheetPlacement third = PlaceSheet(extents, grid, 2);
    EXPECT_EQ(third.column, 0);
    EXPECT_EQ(third.row, 0);
    EXPECT_DOUBLE_EQ(third.extents.bottom, 0.0);
    // The same 15 as the bottom of the sheet above: the two pictures meet without a gap or an
    // overlap.
    EXPECT_DOUBLE_EQ(third.extents.top, sheetHeight - spareHeight / 2);

    const double scale = 0.5;
    const double dpi = 100.0;
    double x = 0.0;
    double y = 0.0;
    ComputePlacementOffset(first, scale, dpi, dpi, x, y);
    // Model inches to printed inches to pixels, then half of it: 5 * 0.5 * 100 / 2 = 125.
    EXPECT_DOUBLE_EQ(x, spareWidth * scale * dpi / 2);
    EXPECT_DOUBLE_EQ(y, 0.0); // the top row stays
    ComputePlacementOffset(third, scale, dpi, dpi, x, y);
    EXPECT_DOUBLE_EQ(x, spareWidth * scale * dpi / 2);
    EXPECT_DOUBLE_EQ(y, spareHeight * scale * dpi / 2);
    const SheetPlacement fourth = PlaceSheet(extents, grid, 3);
    EXPECT_EQ(fourth.column, 1);
    ComputePlacementOffset(fourth, scale, dpi, dpi, x, y);
    // x still holds 125 from the call before, so the function has to write the zero, not just
    // leave x alone.
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, spareHeight * scale * dpi / 2);
}

TEST(PrintLayoutTest, ASingleSheetIsCentredOnItsPage)
{
    // 10 x 5 inches printed at scale 1 on 8.5 x 11 paper would need 2 x 1 sheets; at 0.5
    // it is 5 x 2.5 on one sheet with 3.5 x 8.5 spare page inches.
    const PrintExtents extents{-5.0, 5.0, -2.5, 2.5};
    // The grid takes printed sizes, here the extents already multiplied by 0.5, whereas PlaceSheet
    // takes the extents in model inches.
    const SheetGrid grid = ComputeSheetGrid(5.0, 2.5, 8.5, 11.0);
    ASSERT_EQ(grid.Count(), 1);
    const SheetPlacement sheet = PlaceSheet(extents, grid, 0);
    double x = 0.0;
    double y = 0.0;
    ComputePlacementOffset(sheet, 0.5, 72.0, 72.0, x, y);
    // A single sheet is both first column and bottom row, so both offsets apply: 3.5 * 72 / 2 =
    // 126 and 8.5 * 72 / 2 = 306. The spare size has passed through a division by the factor,
    // hence a tolerance.
    EXPECT_NEAR(x, (8.5 - 5.0) * 72.0 / 2, 1e-9);
    EXPECT_NEAR(y, (11.0 - 2.5) * 72.0 / 2, 1e-9);
    // The extents stay those of the model; the spare space shows up in the offset alone.
    EXPECT_DOUBLE_EQ(sheet.extents.left, -5.0);
    EXPECT_DOUBLE_EQ(sheet.extents.top, 2.5);
}

// One page: its resolution, sheet size in model inches, print scale and resolution factor, then
// the expected page rectangle, the image rendered for it and whether that image is small enough.
// Pixel sizes are 64-bit, as their products pass the range of an int.
struct PixelRow
{
    const char* name;
    double dpi;
    double sheetWidth;
    double sheetHeight;
    double scale;
    double factor;
    int64_t width;
    int64_t height;
    int64_t imageWidth;
    int64_t imageHeight;
    bool fits;
};

class PagePixelsTest : public ::testing::TestWithParam<PixelRow>
{
};

TEST_P(PagePixelsTest, SizesTheRectangleAndTheImage)
{
    const PixelRow& row = GetParam();
    const PagePixels pixels =
        ComputePagePixels(row.dpi, row.dpi, row.sheetWidth, row.sheetHeight, row.scale, row.factor);
    EXPECT_EQ(pixels.width, row.width);
    EXPECT_EQ(pixels.height, row.height);
    // The multiple of 4 binds the rectangle's width: 300 * 8.5 = 2550 becomes 2548. The height is
    // free (7 stays 7), and so is the reduced image, 1274 wide at factor 0.5.
    EXPECT_EQ(pixels.width % 4, 0);
    EXPECT_EQ(pixels.imageWidth, row.imageWidth);
    EXPECT_EQ(pixels.imageHeight, row.imageHeight);
    EXPECT_EQ(pixels.Fits(), row.fits);
}

// A sheet of 0.3 pixels still gets 4 x 4, so no size reaches zero. In the last row 65536 * 65537
// is 2^32 + 65536, which 32 bits would cut to 65536.
INSTANTIATE_TEST_SUITE_P(
    Rows, PagePixelsTest,
    ::testing::Values(
        PixelRow{"letter_at_300", 300, 8.5, 11.0, 1.0, 1.0, 2548, 3300, 2548, 3300, true},
        PixelRow{"sub_pixel_sheet", 300, 0.001, 0.001, 1.0, 1.0, 4, 4, 4, 4, true},
        PixelRow{"width_rounded_down_to_4", 100, 0.07, 0.07, 1.0, 1.0, 4, 7, 4, 7, true},
        PixelRow{"draft_halves", 300, 8.5, 11.0, 1.0, 0.5, 2548, 3300, 1274, 1650, true},
        PixelRow{"large_format_quarters", 100, 4.0, 2.0, 1.0, 0.25, 400, 200, 100, 50, true},
        // 100 x 100 inches at 600 dpi: 14.4 GB, far past what an int product could hold.
        PixelRow{"beyond_a_gibibyte", 600, 100.0, 100.0, 1.0, 1.0, 60000, 60000, 60000, 60000,
                 false},
        // The int product of this page wraps to a small positive size.
        PixelRow{"int_product_wraps", 1024, 64.0, 64.0009765625, 1.0, 1.0, 65536, 65537, 65536,
                 65537, false}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(PrintLayoutTest, QualityTables)
{
    // Both tables are indexed by quality, 0 to 4; the divisors are those for a 600 DPI printer.
    const double factors[] = {0.5, 1.0, 1.0, 1.0, 0.25};
    const int divisors[] = {100, 100, 300, 600, 100};
    for (int quality = 0; quality < 5; ++quality)
    {
        SCOPED_TRACE(quality);
        EXPECT_DOUBLE_EQ(QualityResolutionFactor(quality), factors[quality]);
        EXPECT_EQ(QualityLineDivisor(quality, 600), divisors[quality]);
    }
    // Quality 3 follows the printer's resolution: 300 stands in when it is zero or negative, and
    // 2400 is the ceiling.
    EXPECT_EQ(QualityLineDivisor(3, 0), 300);
    EXPECT_EQ(QualityLineDivisor(3, -5), 300);
    EXPECT_EQ(QualityLineDivisor(3, 1200), 1200);
    EXPECT_EQ(QualityLineDivisor(3, 100000), 2400);
    // Differs from the line divisor, which is 100 for the same quality 1.
    EXPECT_EQ(FitScaleDivisor(1, 600), 300);
    EXPECT_EQ(FitScaleDivisor(3, 0), 300);
    EXPECT_EQ(FitScaleDivisor(3, 600), 600);
    EXPECT_EQ(FitScaleDivisor(3, 5000), 2400);
}

TEST(PrintLayoutTest, FitScaleOfEmptyExtentsIsOne)
{
    // The tighter axis decides: min(8.5 / 17, 11 / 11) = 0.5.
    EXPECT_DOUBLE_EQ(ComputeFitScale(17.0, 11.0, 8.5, 11.0), 0.5);
    EXPECT_DOUBLE_EQ(ComputeFitScale(1.0, 22.0, 8.5, 11.0), 0.5);
    EXPECT_DOUBLE_EQ(ComputeFitScale(0.0, 0.0, 8.5, 11.0), 1.0);
    // An axis without a positive size is left out, so the height alone gives 11 / 22; with neither
    // axis usable the scale is 1.
    EXPECT_DOUBLE_EQ(ComputeFitScale(0.0, 22.0, 8.5, 11.0), 0.5);
    EXPECT_DOUBLE_EQ(ComputeFitScale(-3.0, NAN, 8.5, 11.0), 1.0);
    // One sheet for what the fit scale prints.
    EXPECT_EQ(ComputeSheetGrid(0.0, 0.0, 8.5, 11.0).Count(), 1);
}

struct DirectionRow
{
    const char* name;
    double x, y, z;
    bool allowed;
    double adjustment;
};

class ViewDirectionTest : public ::testing::TestWithParam<DirectionRow>
{
};

TEST_P(ViewDirectionTest, AllowsAScaleAlongAnAxisOrIsometric)
{
    const DirectionRow& row = GetParam();
    // Starts at a value no row expects, so a rejected direction must set the adjustment to 1 as
    // well.
    double adjustment = 0.0;
    EXPECT_EQ(IsScalableViewDirection(row.x, row.y, row.z, adjustment), row.allowed);
    EXPECT_DOUBLE_EQ(adjustment, row.adjustment);
}

// Length and sign of the direction do not matter, but a component 1 % off isometric is refused.
// 1.2247448714 is sqrt(1.5) rounded to ten decimals; EXPECT_DOUBLE_EQ allows 4 units in the last
// place, so a full-precision root would fail here.
INSTANTIATE_TEST_SUITE_P(Rows, ViewDirectionTest,
                         ::testing::Values(DirectionRow{"top", 0, 0, -5, true, 1.0},
                                           DirectionRow{"front", 0, 1, 0, true, 1.0},
                                           DirectionRow{"isometric", -1, 1, -1, true, 1.2247448714},
                                           DirectionRow{"nearly_isometric", -1, 1.01, -1, false,
                                                        1.0},
                                           DirectionRow{"oblique", 1, 2, 3, false, 1.0},
                                           DirectionRow{"no_direction", 0, 0, 0, false, 1.0}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(PrintLayoutTest, AUnitChangeKeepsTheNumber)
{
    // The value is held in inches whatever the unit shown: 1 inch reads "1", and keeping that
    // number in millimetres (unit 2) makes it 1 / 25.4 inch.
    EXPECT_NEAR(KeepNumberInNewUnit(1.0, 0, 2), 1.0 / 25.4, 1e-12);
    // 2 / 25.4 inch reads as 2 mm; the same 2 in feet (unit 1) is 24 inches.
    EXPECT_NEAR(KeepNumberInNewUnit(2.0 / 25.4, 2, 1), 24.0, 1e-9);
    EXPECT_DOUBLE_EQ(KeepNumberInNewUnit(3.0, 4, 4), 3.0);
}

} // namespace

} // namespace viewertest
