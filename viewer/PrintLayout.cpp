/*
 * Computes the geometry of a tiled print from plain numbers, with no state kept between calls.
 * ComputeSheetGrid counts the sheets per axis, PlaceSheet uses that grid to find the part of the
 * model on one page, and ComputePlacementOffset turns the resulting spare size into a pixel
 * offset. ComputePagePixels sizes the page's image, which PagePixels::Fits then measures against
 * the memory limit. The other functions choose scales, quality values and units.
 */
#include "viewer/PrintLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orlend::viewer
{

namespace
{

// Pixel counts beyond this are far past any allocation; clamping keeps the casts defined.
constexpr double kPixelCountCeiling = 1.0e12;

int64_t TruncatePixels(double value)
{
    // Written as a negated comparison so that NaN gives 0 as well.
    if (!(value > 0.0))
        return 0;
    return static_cast<int64_t>(std::min(value, kPixelCountCeiling));
}

} // namespace

int CountSheetsAlong(double printed, double paper, double& factor)
{
    factor = 1.0;
    if (!(paper > kPrintLengthTolerance) || !(printed > 0.0) || !std::isfinite(printed))
        return 1;
    factor = printed / paper;
    // On 8.5 inch paper, 17 inches give factor 2 and no remainder, so 2 sheets; 20 inches give
    // 2.35 and a remainder of 3 inches, so 3 sheets. The cap keeps the cast within int.
    const double whole = std::floor(std::min(factor, 1.0e6));
    int sheets = static_cast<int>(whole);
    if (printed - whole * paper > kPrintLengthTolerance)
        ++sheets;
    return std::max(sheets, 1);
}

SheetGrid ComputeSheetGrid(double printedWidth, double printedHeight, double paperWidth,
                           double paperHeight)
{
    SheetGrid grid;
    grid.across = CountSheetsAlong(printedWidth, paperWidth, grid.factorX);
    grid.down = CountSheetsAlong(printedHeight, paperHeight, grid.factorY);
    return grid;
}

SheetPlacement PlaceSheet(const PrintExtents& extents, const SheetGrid& grid, int pageIndex)
{
    SheetPlacement placement;
    const int across = std::max(grid.across, 1);
    const int down = std::max(grid.down, 1);
    const int page = std::clamp(pageIndex, 0, across * down - 1);
    placement.column = page % across;
    // Pages count from the top but rows from the bottom: on a grid 3 across and 2 down, page 4 is
    // column 1, row 2 - 1 - 1 = 0.
    placement.row = down - page / across - 1;

    const double width = extents.Width();
    const double height = extents.Height();
    // The factor is printed size over paper size, so dividing by it gives the model width one
    // sheet covers. A width of 100 with factor 2.5 gives 40 per sheet; 3 sheets cover 120 and
    // leave 20 spare.
    const double sheetWidth = grid.factorX > 0.0 ? width / grid.factorX : width;
    const double sheetHeight = grid.factorY > 0.0 ? height / grid.factorY : height;
    placement.spareWidth = sheetWidth * across - width;
    placement.spareHeight = sheetHeight * down - height;

    PrintExtents& sheet = placement.extents;
    // With those numbers and a left edge of 0, the columns start at -10, 30 and 70; clamping then
    // trims the first to 0..30 and the last to 70..100.
    sheet.left = extents.left - placement.spareWidth / 2.0 + sheetWidth * placement.column;
    sheet.right = sheet.left + sheetWidth;
    sheet.bottom = extents.bottom - placement.spareHeight / 2.0 + sheetHeight * placement.row;
    sheet.top = sheet.bottom + sheetHeight;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, even for reversed extents.
    sheet.left = std::clamp(sheet.left, extents.left, std::max(extents.left, extents.right));
    sheet.right = std::clamp(sheet.right, extents.left, std::max(extents.left, extents.right));
    sheet.bottom = std::clamp(sheet.bottom, extents.bottom, std::max(extents.bottom, extents.top));
    sheet.top = std::clamp(sheet.top, extents.bottom, std::max(extents.bottom, extents.top));
    return placement;
}

bool PagePixels::Fits() const
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return false;
    // Bounding each side first keeps the product in ImageBytes within 64 bits.
    if (imageWidth > kMaxPageImageBytes / 4 || imageHeight > kMaxPageImageBytes / 4)
        return false;
    return ImageBytes() <= kMaxPageImageBytes;
}

PagePixels ComputePagePixels(double dpiX, double dpiY, double sheetWidth, double sheetHeight,
                             double scale, double resolutionFactor)
{
    PagePixels pixels;
    pixels.width = std::max<int64_t>(TruncatePixels(dpiX * sheetWidth * scale), 4);
    pixels.height = std::max<int64_t>(TruncatePixels(dpiY * sheetHeight * scale), 4);
    // The minimum of 4 is applied before this, so rounding down cannot reach 0. At 300 dpi, 8.5
    // inches at scale 1 make 2550 pixels, cut to 2548; the image size follows from the cut width.
    pixels.width -= pixels.width % 4;
    pixels.imageWidth =
        std::max<int64_t>(TruncatePixels(static_cast<double>(pixels.width) * resolutionFactor), 1);
    pixels.imageHeight =
        std::max<int64_t>(TruncatePixels(static_cast<double>(pixels.height) * resolutionFactor), 1);
    return pixels;
}

void ComputePlacementOffset(const SheetPlacement& placement, double scale, double dpiX, double dpiY,
                            double& offsetX, double& offsetY)
{
    offsetX = 0.0;
    offsetY = 0.0;
    // Only the first column has its left side trimmed by PlaceSheet, so only its picture moves in.
    // A spare width of 20 at scale 0.1 and 300 dpi moves it 300 pixels.
    if (placement.column == 0 && placement.spareWidth > kPrintLengthTolerance)
        offsetX = placement.spareWidth * scale * dpiX / 2.0;
    if (placement.row == 0 && placement.spareHeight > kPrintLengthTolerance)
        offsetY = placement.spareHeight * scale * dpiY / 2.0;
}

double QualityResolutionFactor(int quality)
{
    // The factor applies to each side, so 0.5 renders a quarter of the pixels and 0.25 a
    // sixteenth.
    switch (quality)
    {
    case 0:
        return 0.5;
    case 4:
        return 0.25;
    default:
        return 1.0;
    }
}

int QualityLineDivisor(int quality, int pixelWidthDivisor)
{
    switch (quality)
    {
    case 2:
        return 300;
    case 3:
        if (pixelWidthDivisor < 1)
            return 300;
        // Values from 1 to 299 pass through here, whereas FitScaleDivisor raises them to 300.
        return std::min(pixelWidthDivisor, kMaxPixelWidthDivisor);
    default:
        return 100;
    }
}

int FitScaleDivisor(int quality, int pixelWidthDivisor)
{
    if (quality != 3)
        return 300;
    return std::clamp(pixelWidthDivisor, 300, kMaxPixelWidthDivisor);
}

double ComputeFitScale(double extentsWidth, double extentsHeight, double paperWidth,
                       double paperHeight)
{
    const bool hasWidth = extentsWidth > kPrintLengthTolerance && std::isfinite(extentsWidth);
    const bool hasHeight = extentsHeight > kPrintLengthTolerance && std::isfinite(extentsHeight);
    // The smaller ratio lets both sides fit: extents of 17 by 11 on 8.5 by 11 paper give min(1,
    // 0.5) = 0.5.
    if (hasWidth && hasHeight)
        return std::min(paperHeight / extentsHeight, paperWidth / extentsWidth);
    if (hasWidth)
        return paperWidth / extentsWidth;
    if (hasHeight)
        return paperHeight / extentsHeight;
    return 1.0;
}

bool IsScalableViewDirection(double x, double y, double z, double& scaleAdjustment)
{
    scaleAdjustment = 1.0;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    // Absolute values make opposite directions along an axis, and all eight isometric corners,
    // count alike.
    const double axis[3] = {std::fabs(x / length), std::fabs(y / length), std::fabs(z / length)};
    constexpr double kTolerance = 0.000001;
    for (double component : axis)
    {
        if (component > 1.0 - kTolerance)
            return true;
    }
    constexpr double kIsometric = 0.57735026919;
    if (std::all_of(std::begin(axis), std::end(axis),
                    [](double c) { return std::fabs(c - kIsometric) <= kTolerance; }))
    {
        // This is the square root of 3/2, which undoes the shortening of lengths along the model
        // axes to about 0.8165 in an isometric view.
        scaleAdjustment = 1.2247448714;
        return true;
    }
    return false;
}

double InchesPerUnit(int unit)
{
    switch (unit)
    {
    case 1:
        return 12.0;
    case 2:
        return 0.03937007874015748;
    case 3:
        return 0.39370078740157477;
    case 4:
        return 39.37007874015748;
    default:
        return 1.0;
    }
}

double KeepNumberInNewUnit(double inches, int oldUnit, int newUnit)
{
    // For example, 24 inches shown as 2 feet become 2 metres, or about 78.74 inches.
    return inches / InchesPerUnit(oldUnit) * InchesPerUnit(newUnit);
}

} // namespace orlend::viewer
