/*
 * Builds small bitmaps from images, stored pictures and materials. MakeThumbnail does the scaling
 * and RGBA conversion for the picture functions and for textured materials; MakeMaterialIcon
 * chains the swatch into MakeSquareIcon. Results sit in a unique_ptr until the last step succeeds,
 * so a failure that matters returns null and frees the partial image. Steps whose result is cast
 * to void are optional: when they fail, the picture is still returned without them.
 */
#include "dialogs/Thumbnails.h"

#include "appearance/CDib.h"
#include "appearance/CMaterial.h"
#include "appearance/CWatermark.h"
#include "dialogs/ImageBlending.h"
#include "imageutils/CWinBmp.h"
#include "viewer/ResourceImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using orlend::bmputils::CWinBmp;
using orlend::imageutils::ImageRep;

namespace
{

// A value counts as zero below this magnitude.
constexpr double kZeroTolerance = 0.001;

// A side computed from others never drops to nothing.
int AtLeastOne(double side)
{
    // The fraction is cut off, not rounded: 76.8 gives 76, and 0.5 gives 1 instead of 0.
    return static_cast<int>(std::max(1.0, std::trunc(side)));
}

} // namespace

CWinBmp* MakeThumbnail(const ImageRep* image, bool flip)
{
    if (image == nullptr || !image->IsValid())
    {
        return nullptr;
    }
    try
    {
        auto thumbnail = std::make_unique<CWinBmp>();
        const int width = image->GetWidth();
        const int height = image->GetHeight();
        // Only an image over the limit is resampled; a smaller one keeps its size and is never
        // enlarged.
        if (width > kMaxThumbnailEdge || height > kMaxThumbnailEdge)
        {
            int newWidth = kMaxThumbnailEdge;
            int newHeight = kMaxThumbnailEdge;
            if (width >= height)
            {
                // For 1000 x 300 this is 256 * 300 / 1000 = 76.8, so the thumbnail is 256 x 76.
                // Working in double keeps the fraction until AtLeastOne cuts it.
                newHeight = AtLeastOne(static_cast<double>(kMaxThumbnailEdge) * height / width);
            }
            else
            {
                newWidth = AtLeastOne(static_cast<double>(kMaxThumbnailEdge) * width / height);
            }
            if (!thumbnail->CopyFrom(*image) || !thumbnail->Resize(newWidth, newHeight) ||
                !thumbnail->ConvertToRGBA())
            {
                return nullptr;
            }
        }
        else if (!thumbnail->CopyAsRGBA(*image))
        {
            return nullptr;
        }
        if (flip && !thumbnail->FlipVertical())
        {
            return nullptr;
        }
        return thumbnail.release();
    }
    catch (...)
    {
        // An exception, such as a failed allocation, ends in the same null as a failed step;
        // unwinding has already freed the thumbnail.
        return nullptr;
    }
}

CWinBmp* MakeDibThumbnail(CDib* dib)
{
    return dib != nullptr ? MakeThumbnail(dib->GetImageRep(), true) : nullptr;
}

CWinBmp* MakeWatermarkThumbnail(const orlend::model::CWatermark* watermark)
{
    CDib* dib = watermark != nullptr ? watermark->GetImage() : nullptr;
    return dib != nullptr ? MakeThumbnail(dib->GetImageRep(), true) : nullptr;
}

bool CopyDibImage(ImageRep* target, CDib* dib)
{
    if (target == nullptr || dib == nullptr)
    {
        return false;
    }
    const ImageRep* decoded = dib->GetImageRep();
    // The rows keep their order here, unlike in MakeDibThumbnail, which flips them.
    return decoded != nullptr && target->CopyAsRGBA(*decoded);
}

CWinBmp* LoadResourceImageOnColour(int id, const orlend::utils::orlend_ustring& type,
                                   const orlend::utils::CColor& background)
{
    std::unique_ptr<CWinBmp> image(CreateBitmapFromResource(id, type));
    if (!image)
    {
        return nullptr;
    }
    if (background.GetPacked() != 0 && !image->ApplyBlendIntoBackground(background))
    {
        // A failed blend discards the loaded image, so the caller never gets it unblended.
        return nullptr;
    }
    return image.release();
}

bool ResizeToWidthWithAspect(ImageRep* image, int width, const ImageRep* aspectSource)
{
    if (image == nullptr || aspectSource == nullptr || aspectSource->GetWidth() <= 0 ||
        aspectSource->GetHeight() <= 0)
    {
        return false;
    }
    // A zero or negative width counts as 1.
    const int newWidth = std::max(width, 1);
    const int newHeight = AtLeastOne(static_cast<double>(newWidth) * aspectSource->GetHeight() /
                                     aspectSource->GetWidth());
    return image->Resize(newWidth, newHeight);
}

CWinBmp* MakeThumbnailAtWidth(const ImageRep* image, int width)
{
    std::unique_ptr<CWinBmp> thumbnail(MakeThumbnail(image, true));
    // The aspect comes from the full image because the thumbnail's sides are already cut to whole
    // pixels. For a 1000 x 300 image at width 500 the height is 150, while its 256 x 76 thumbnail
    // would give 148. If the resize fails, the thumbnail is still returned.
    if (thumbnail && width != 0)
    {
        (void)ResizeToWidthWithAspect(thumbnail.get(), width, image);
    }
    return thumbnail.release();
}

CWinBmp* MakeMaterialSwatch(const orlend::model::CMaterial* material)
{
    if (material == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<CWinBmp> swatch;
    if (material->GetTexture() != nullptr)
    {
        // Left unflipped because the flip at the end serves textures and plain colours alike;
        // flipping here too would cancel it. A texture without a valid image leaves the swatch
        // null.
        swatch.reset(MakeThumbnail(material->GetTextureImageRep(), false));
    }
    else
    {
        swatch = std::make_unique<CWinBmp>();
        if (!swatch->CreateSolid(kMaxThumbnailEdge, kMaxThumbnailEdge,
                                 material->GetColor().GetPacked()))
        {
            swatch.reset();
        }
    }
    if (!swatch)
    {
        return nullptr;
    }
    // The alpha value counts only when the material uses it; otherwise 0.0 skips the wash below.
    const double transparency = material->GetUseAlpha() ? material->GetAlpha() : 0.0;
    if (std::abs(transparency) >= kZeroTolerance && !ApplyTransparencyWash(*swatch, transparency))
    {
        return nullptr;
    }
    if (material->GetType() == orlend::model::CMaterial::kColorizedTexture)
    {
        double hue = 0.0;
        double lightness = 0.0;
        double saturation = 0.0;
        bool relative = false;
        // The call fills in the shift values and tells whether they apply. A failed adjustment
        // leaves the swatch unshifted but still returned.
        if (material->ApplyColorizedTexture(hue, lightness, saturation, relative))
        {
            (void)swatch->AdjustHLS(hue, lightness, saturation, relative);
        }
    }
    // Flipping comes last, so the wash and the colour shift both work on the unflipped rows.
    if (!swatch->FlipVertical())
    {
        return nullptr;
    }
    return swatch.release();
}

CWinBmp* MakeSquareIcon(const ImageRep* image, int width, int height,
                        const orlend::utils::CColor& background, const ImageRep* firstOverlay,
                        const ImageRep* secondOverlay, bool flip)
{
    if (image == nullptr || !image->IsValid())
    {
        return nullptr;
    }
    const int imageWidth = image->GetWidth();
    const int imageHeight = image->GetHeight();
    const int side = std::max(imageWidth, imageHeight);
    auto canvas = std::make_unique<CWinBmp>();
    if (!canvas->CreateSolid(side, side, background.GetPacked()))
    {
        return nullptr;
    }
    // The shorter side is centred: a 100 x 40 image goes on a 100 x 100 canvas at y = (100 - 40) /
    // 2 = 30. With an odd remainder the extra pixel falls after the image.
    const bool placed = imageWidth < imageHeight
                            ? OverlayImage(*canvas, *image, (side - imageWidth) / 2, 0)
                            : OverlayImage(*canvas, *image, 0, (side - imageHeight) / 2);
    // The square canvas is stretched to the requested size, so a width and height that differ
    // distort the picture.
    if (!placed || !canvas->Resize(std::max(width, 1), std::max(height, 1)))
    {
        return nullptr;
    }
    if (flip && !canvas->FlipVertical())
    {
        return nullptr;
    }
    // Overlays go on after the resize and the flip, so they keep their own pixel size and row
    // order. On a canvas 32 wide, an overlay 10 wide starts at x = 22.
    if (firstOverlay != nullptr)
    {
        (void)OverlayImage(*canvas, *firstOverlay, canvas->GetWidth() - firstOverlay->GetWidth(),
                           0);
    }
    if (secondOverlay != nullptr)
    {
        (void)OverlayImage(*canvas, *secondOverlay, 0, 0);
    }
    return canvas.release();
}

CWinBmp* MakeMaterialIcon(const orlend::model::CMaterial* material, int size,
                          const orlend::utils::CColor& background, const ImageRep* overlay)
{
    std::unique_ptr<CWinBmp> swatch(MakeMaterialSwatch(material));
    if (!swatch)
    {
        return nullptr;
    }
    // No flip is asked for, since the swatch is already flipped. The icon has its own canvas, so
    // the swatch can be freed on return.
    return MakeSquareIcon(swatch.get(), size, size, background, overlay, nullptr, false);
}
