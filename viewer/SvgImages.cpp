/*
 * Builds images from SVG files in layers: the lowest function creates the buffer and draws a given
 * path into it, the next ones first look the name up in the image folder, and the last adds a
 * background and bottom-up rows. Each layer stops at the first failed load.
 */
#include "viewer/SvgImages.h"

#include "foundation/FileUtils.h"
#include "foundation/SupportFiles.h"
#include "foundation/SystemQueries.h"
#include "imageutils/ImageRep.h"
#include "imageutils/SvgRaster.h"

#include <cstring>

namespace orlend::bmputils
{

using imageutils::ImageRep;

bool RasterizeSvgFileToImage(const utils::orlend_ustring& path, int width, int height, float dpi,
                             ImageRep* image)
{
    if (image == nullptr || path.empty() || !utils::FileExists(path))
        return false;
    if (!image->Create(width, height, ImageRep::kPixelRGBA))
        return false;
    const size_t bytes = static_cast<size_t>(image->GetRowStride()) * image->GetHeight();
    // Zero bytes are fully transparent pixels, so whatever the drawing leaves uncovered stays
    // see-through.
    std::memset(image->GetPixels(), 0, bytes);
    (void)imageutils::RasterizeSvgFile(path, dpi, *image);
    // The rasteriser's own result is dropped: a file that exists but cannot be drawn still gives
    // true as long as the buffer is valid.
    return image->IsValid();
}

bool LoadSvgImage(const utils::orlend_ustring& fileName, int width, int height, ImageRep* image)
{
    const utils::orlend_ustring path = utils::FindSupportFile(fileName, kImageFolder);
    if (path.empty())
        return false;
    return RasterizeSvgFileToImage(path, width, height, static_cast<float>(utils::GetScreenDpi()),
                                   image);
}

bool LoadSvgImageFlipped(const utils::orlend_ustring& fileName, int width, int height, float dpi,
                         ImageRep* image)
{
    if (image == nullptr)
        return false;
    const utils::orlend_ustring path = utils::FindSupportFile(fileName, kImageFolder);
    if (path.empty() || !RasterizeSvgFileToImage(path, width, height, dpi, image))
        return false;
    // Here a failed flip fails the whole call, whereas RasterizeSvgToSize ignores the result of
    // its flip.
    return image->FlipVertical();
}

bool RasterizeSvgToSize(const utils::orlend_ustring& fileName, int width, int height,
                        ImageRep& image, const utils::CColor& color)
{
    if (!LoadSvgImage(fileName, width, height, &image))
        return false;
    if (color.GetPacked() != 0)
        (void)image.ApplyBlendIntoBackground(color);
    (void)image.FlipVertical();
    return true;
}

} // namespace orlend::bmputils
