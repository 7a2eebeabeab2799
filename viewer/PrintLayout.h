#pragma once

// The arithmetic of a print: how many sheets a printed size needs, which part of the model
// one sheet shows, where its picture lies on the page, how many pixels it renders and the
// quality tables. Lengths are inches; a scale is printed inches per model inch. Everything
// here is pure, so the print view, the print dialog and the tests share one answer.

#include <cstdint>

namespace orlend::viewer
{

// Remainders and sizes at or below this length count as nothing.
inline constexpr double kPrintLengthTolerance = 0.001;
// The paper assumed when no printer can be measured.
inline constexpr double kDefaultPaperWidth = 8.5;
inline constexpr double kDefaultPaperHeight = 11.0;
// The blank border kept inside each side of a printed or previewed page: the picture is
// fitted and placed within it, so that a printer that cannot print to the paper's edge
// loses none of it, and the preview shows the page as it prints.
inline constexpr double kPageMarginInches = 0.25;
// The resolution assumed when no printer can be measured.
inline constexpr double kDefaultPrintDpi = 300.0;
// The largest page image a render may allocate (a larger one fails as out of memory).
inline constexpr int64_t kMaxPageImageBytes = int64_t{1} << 30;
// The largest "pixelWidthDivisor" the quality tables honour.
inline constexpr int kMaxPixelWidthDivisor = 2400;

// Left, right, bottom, top in the view's plane.
struct PrintExtents
{
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;

    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
};

// The sheets a printed size covers: printed size over paper size per axis and the number
// of sheets, rounded up unless the remainder is within the tolerance (at least 1).
struct SheetGrid
{
    double factorX = 1.0;
    double factorY = 1.0;
    int across = 1;
    int down = 1;

    int Count() const { return across * down; }
};

// Sheets along one axis; factor receives printed / paper (1 for an unusable paper).
int CountSheetsAlong(double printed, double paper, double& factor);
SheetGrid ComputeSheetGrid(double printedWidth, double printedHeight, double paperWidth,
                           double paperHeight);

// One page of a tiled print: the model extents its sheet shows, its column and its row
// (rows counted from the bottom), and the spare model width and height of the whole grid.
struct SheetPlacement
{
    PrintExtents extents;
    int column = 0;
    int row = 0;
    double spareWidth = 0.0;
    double spareHeight = 0.0;
};

// The sheet of page index p (0 = upper-left, left to right, then down) of the extents
// printed over the grid; the print is centred on the grid, so the sheets of the first column
// and the bottom row start half the spare size outside the extents, clamped into them.
SheetPlacement PlaceSheet(const PrintExtents& extents, const SheetGrid& grid, int pageIndex);

// The pixels of one page: the picture rectangle (PW x PH, PW a multiple of 4, both at least
// 4) and the rendered image (PW x PH times the resolution factor). Sizes are 64-bit, so a
// huge page is seen as too large rather than wrapping.
struct PagePixels
{
    int64_t width = 4;
    int64_t height = 4;
    int64_t imageWidth = 4;
    int64_t imageHeight = 4;

    int64_t ImageBytes() const { return imageWidth * imageHeight * 4; }
    // Whether the image can be allocated: positive sizes of at most kMaxPageImageBytes.
    bool Fits() const;
};

PagePixels ComputePagePixels(double dpiX, double dpiY, double sheetWidth, double sheetHeight,
                             double scale, double resolutionFactor);

// The picture's offset on the page in pixels: on the first column half the spare width,
// on the bottom row half the spare height (each only when the spare exceeds the tolerance).
void ComputePlacementOffset(const SheetPlacement& placement, double scale, double dpiX, double dpiY,
                            double& offsetX, double& offsetY);

// Quality tables: 0 Draft, 1 Standard, 2 High Definition, 3 Ultrahigh Definition, 4 Large
// Format; other values count as Standard.
double QualityResolutionFactor(int quality);
// Quality 3 reads the preference "pixelWidthDivisor": below 1 means 300, above 2400 counts
// as 2400.
int QualityLineDivisor(int quality, int pixelWidthDivisor);
// The divisor of the fit scale's quality adjustment: 300, or for quality 3 the preference
// within 300 to 2400.
int FitScaleDivisor(int quality, int pixelWidthDivisor);

// The scale that fits the extents on one sheet: the smaller of paper / extents per axis; 1
// for empty extents (an axis without size does not limit).
double ComputeFitScale(double extentsWidth, double extentsHeight, double paperWidth,
                       double paperHeight);

// Whether a parallel view along the viewing axis (eye to target, any length) may print at a
// scale: along a model axis (adjustment 1) or exactly isometric (adjustment 1.2247448714).
bool IsScalableViewDirection(double x, double y, double z, double& scaleAdjustment);

// Inches per unit of the dialog's unit lists (0 inches, 1 feet, 2 mm, 3 cm, 4 m); 1 for
// another position.
double InchesPerUnit(int unit);
// A value that keeps its number when its unit changes: value in inches of the old unit read
// as the same number of the new unit.
double KeepNumberInNewUnit(double inches, int oldUnit, int newUnit);

} // namespace orlend::viewer
