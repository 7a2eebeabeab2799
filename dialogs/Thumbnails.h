#pragma once

// Small pictures for the interface, each a new four-byte bitmap image that the caller owns
// and deletes, or null: thumbnails of any image no larger than 256 pixels a side; thumbnails
// of a stored picture and of a watermark's picture; a material's swatch (its texture, or a
// 256 x 256 square of its colour, washed toward white from the lower right for a transparent
// material and shifted for a colorized texture); and square icons that centre a picture on a
// coloured square with up to two overlays on top. No side of a result is ever 0: a side that
// would round down to nothing gets 1 pixel. Images are read in memory row order. No window
// system is used.

#include "foundation/CColor.h"

class CDib;

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::bmputils
{
class CWinBmp;
}

namespace orlend::model
{
class CMaterial;
class CWatermark;
} // namespace orlend::model

// The largest side of a thumbnail and the side of a colour swatch.
inline constexpr int kMaxThumbnailEdge = 256;

// A copy of the image, resampled to at most 256 pixels on its longer side keeping its
// aspect, as RGBA, flipped upside down when asked.
orlend::bmputils::CWinBmp* MakeThumbnail(const orlend::imageutils::ImageRep* image, bool flip);
// Flipped thumbnails of the picture's decoded image and of the watermark's picture.
orlend::bmputils::CWinBmp* MakeDibThumbnail(CDib* dib);
orlend::bmputils::CWinBmp* MakeWatermarkThumbnail(const orlend::model::CWatermark* watermark);
// The target becomes an RGBA copy of the picture's decoded image.
bool CopyDibImage(orlend::imageutils::ImageRep* target, CDib* dib);
// A new image of the resource, blended onto the colour unless its packed value is 0.
orlend::bmputils::CWinBmp* LoadResourceImageOnColour(int id,
                                                     const orlend::utils::orlend_ustring& type,
                                                     const orlend::utils::CColor& background);
// Resizes the image to the width and the aspect of the other image.
bool ResizeToWidthWithAspect(orlend::imageutils::ImageRep* image, int width,
                             const orlend::imageutils::ImageRep* aspectSource);
// The flipped thumbnail, then (a width other than 0) resized to the width at the image's
// aspect.
orlend::bmputils::CWinBmp* MakeThumbnailAtWidth(const orlend::imageutils::ImageRep* image,
                                                int width);
orlend::bmputils::CWinBmp* MakeMaterialSwatch(const orlend::model::CMaterial* material);
// The image on a square of its longer side (the colour around it), resized to the size,
// flipped when asked, with the first overlay at the top right and the second at the top left
// (memory rows); an overlay that does not fit is left out.
orlend::bmputils::CWinBmp* MakeSquareIcon(const orlend::imageutils::ImageRep* image, int width,
                                          int height, const orlend::utils::CColor& background,
                                          const orlend::imageutils::ImageRep* firstOverlay,
                                          const orlend::imageutils::ImageRep* secondOverlay,
                                          bool flip);
// The material's swatch as a square icon of the size.
orlend::bmputils::CWinBmp* MakeMaterialIcon(const orlend::model::CMaterial* material, int size,
                                            const orlend::utils::CColor& background,
                                            const orlend::imageutils::ImageRep* overlay);
