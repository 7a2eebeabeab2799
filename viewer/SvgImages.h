#pragma once

// SVG images of the program's image folder ("images/" among the support files), rasterised
// into image buffers for buttons, panel headers and cursors.

#include "foundation/CColor.h"
#include "foundation/orlend_ustring.h"

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::bmputils
{

// The support subfolder that holds the program's images.
inline constexpr const char* kImageFolder = "images";

// False for a null image, an empty path or a path naming no existing file. Otherwise the
// image becomes a zero-filled four-byte image of width x height, the file is rasterised into
// it at the DPI, and the answer is whether the image is valid.
[[nodiscard]] bool RasterizeSvgFileToImage(const utils::orlend_ustring& path, int width, int height,
                                           float dpi, imageutils::ImageRep* image);
// The file looked up in the image folder and rasterised at the screen DPI; false, the image
// untouched, when no such file is found.
[[nodiscard]] bool LoadSvgImage(const utils::orlend_ustring& fileName, int width, int height,
                                imageutils::ImageRep* image);
// As LoadSvgImage at the given DPI; on success the rows are flipped so the first row is the
// picture's bottom (as bottom-up bitmaps and the cursor builder take them).
[[nodiscard]] bool LoadSvgImageFlipped(const utils::orlend_ustring& fileName, int width, int height,
                                       float dpi, imageutils::ImageRep* image);

// The interface's shared rasteriser: LoadSvgImage, then (only when it succeeded) the image
// blended onto the colour unless the colour is unset (all four bytes zero), and flipped to
// bottom-up rows. The answer is that of the load.
[[nodiscard]] bool RasterizeSvgToSize(const utils::orlend_ustring& fileName, int width, int height,
                                      imageutils::ImageRep& image, const utils::CColor& color);

} // namespace orlend::bmputils
