#pragma once

// Pictures stored among the program's resources (the resource store, viewer/ResourceStore.h):
// encoded image bytes (PNG, JPEG and the other kinds the image files read) decoded into an
// image. A four-byte Windows bitmap image keeps its rows bottom-up, as it always does.
// Interface thread only.

#include "foundation/orlend_ustring.h"

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::bmputils
{
class CWinBmp;
}

// Fills the image from the resource (id, type); false for a null image, a resource that is
// not there, or bytes that are no image. Never throws.
[[nodiscard]] bool LoadImageFromResource(orlend::imageutils::ImageRep* image, int id,
                                         const orlend::utils::orlend_ustring& type);

// A new bitmap image of the resource that the caller owns and deletes, or null.
orlend::bmputils::CWinBmp* CreateBitmapFromResource(int id,
                                                    const orlend::utils::orlend_ustring& type);
