#pragma once

// SVG images for toolbars, panels, buttons and cursors: parsing SVG text or files and
// rasterising the document into an existing four-byte image, scaled uniformly to fit and
// centred along the axis with room to spare. The image receives blue, green, red, alpha bytes
// (not premultiplied); what the document does not paint becomes 0, 0, 0, 0.
//
// Unitless coordinates are pixels; dpi converts physical units (in, cm, pt...). Files larger
// than kMaxSvgFileBytes are refused. Failures are null documents and false results.

#include "foundation/orlend_ustring.h"

#include <cstddef>
#include <vector>

namespace orlend::imageutils
{

class ImageRep;

inline constexpr size_t kMaxSvgFileBytes = 8u << 20;

// A parsed document; made by the parse functions, released with DeleteSvgDocument.
class SvgDocument;

void DeleteSvgDocument(SvgDocument* document);
// The document's width and height in pixels.
float GetSvgDocumentWidth(const SvgDocument* document);
float GetSvgDocumentHeight(const SvgDocument* document);

// UTF-8 text, zero-terminated; only the units "px" are supported.
SvgDocument* ParseSvgText(const char* text, const char* units, float dpi);
SvgDocument* ParseSvgFile(const orlend::utils::orlend_ustring& path, float dpi);
SvgDocument* ParseSvgFileUtf8(const char* path, const char* units, float dpi);

[[nodiscard]] bool RasterizeSvgImage(ImageRep& image, const SvgDocument* document);
[[nodiscard]] bool RasterizeSvgText(char* text, float dpi, ImageRep& image);
[[nodiscard]] bool RasterizeSvgFile(const orlend::utils::orlend_ustring& path, float dpi,
                                    ImageRep& image);
// Parses once and rasterises into each image in order, stopping at the first failure; the
// result is that of the last image tried (false for an empty list).
[[nodiscard]] bool RasterizeSvgFileToImages(const orlend::utils::orlend_ustring& path, float dpi,
                                            const std::vector<ImageRep*>& images);

// Uniform scale and offsets that fit a document into a raster (single precision).
void FitSvgToRaster(float documentWidth, float documentHeight, float rasterWidth,
                    float rasterHeight, float& scale, float& xOffset, float& yOffset);

} // namespace orlend::imageutils
