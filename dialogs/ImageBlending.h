#pragma once

// Pixel operations of the interface's pictures, on any image of the image buffer in memory
// row order: a greyed blend for disabled looks, the diagonal wash that marks a transparent
// material's swatch, and laying one image onto another. Each leaves the image valid or
// answers false with nothing changed.

#include "foundation/CColor.h"

namespace orlend::imageutils
{
class ImageRep;
}

// Every pixel becomes grey (luminance 0.212671 red + 0.71516 green + 0.072169 blue, halved
// and raised by 128) blended by its alpha onto the opaque colour; the result is opaque and
// fully transparent pixels take the colour. Three- and four-byte images only.
[[nodiscard]] bool ApplyGreyedBlend(orlend::imageutils::ImageRep& image,
                                    const orlend::utils::CColor& colour);

// For a value other than 0 the image becomes RGBA; then in memory row i of h rows every pixel
// from column floor((h - i) * width / h) to the end of the row has each colour channel c
// moved toward white, c + (255 - c) * f, truncated, with f = (value * 255, truncated and kept
// within a byte) / 255. Alpha stays. False for an invalid image.
[[nodiscard]] bool ApplyTransparencyWash(orlend::imageutils::ImageRep& image, double value);

// Lays the image onto the target with its first pixel at (column, row): four-byte pixels
// blended by their alpha, others copied opaque. False, with nothing drawn, when either image
// is invalid or the image does not fit inside the target.
[[nodiscard]] bool OverlayImage(orlend::imageutils::ImageRep& target,
                                const orlend::imageutils::ImageRep& image, int column, int row);
