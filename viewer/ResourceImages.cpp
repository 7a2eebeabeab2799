/*
 * Wraps the resource decoder so that its failures come back as false or null: an exception from
 * the loader ends in the first function, and the second hands over a bitmap only after a
 * successful load.
 */
#include "viewer/ResourceImages.h"

#include "imageutils/CWinBmp.h"
#include "viewer/WinBmpWx.h"

#include <memory>

bool LoadImageFromResource(orlend::imageutils::ImageRep* image, int id,
                           const orlend::utils::orlend_ustring& type)
{
    if (image == nullptr)
    {
        return false;
    }
    try
    {
        return orlend::bmputils::LoadFromResource(*image, id, type);
    }
    catch (...)
    {
        // Only a throw drops the pixels; a plain false leaves the image as the loader left it.
        image->FreePixels();
        return false;
    }
}

orlend::bmputils::CWinBmp* CreateBitmapFromResource(int id,
                                                    const orlend::utils::orlend_ustring& type)
{
    auto bitmap = std::make_unique<orlend::bmputils::CWinBmp>();
    if (!LoadImageFromResource(bitmap.get(), id, type))
    {
        return nullptr;
    }
    return bitmap.release();
}
