// Images from GDI bitmaps: the bitmap's rows fetched as a device-independent bitmap into an
// image-library bitmap, which the image then takes.

#include "imageutils/ImageRep.h"
#include "platform/win32/Gdi.h"

#include <FreeImage.h>
#include <cstring>

namespace orlend::imageutils
{

bool ImageRep::FromHBITMAP(gdi::GdiObject* bitmap)
{
    if (bitmap == nullptr)
    {
        return IsValid();
    }
    gdi::BITMAP info{};
    if (gdi::GetObjectW(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
    {
        FreePixels();
        return false;
    }
    const int bits = info.bmBitsPixel == 24 ? 24 : 32;
    FIBITMAP* library = FreeImage_Allocate(info.bmWidth, info.bmHeight, bits);
    if (library == nullptr)
    {
        FreePixels();
        return false;
    }
    BITMAPINFO* header = FreeImage_GetInfo(library);
    const DWORD usedColours = header->bmiHeader.biClrUsed;
    const DWORD importantColours = header->bmiHeader.biClrImportant;
    gdi::HDC screen = gdi::GetDC(nullptr);
    const int rows = gdi::GetDIBits(screen, bitmap, 0, UINT(info.bmHeight),
                                    FreeImage_GetBits(library), header, DIB_RGB_COLORS);
    gdi::ReleaseDC(nullptr, screen);
    // The DIB read rewrites the colour counts of the header.
    header->bmiHeader.biClrUsed = usedColours;
    header->bmiHeader.biClrImportant = importantColours;
    if (rows == 0 || !SetFromBitmap(library))
    {
        FreePixels();
    }
    FreeImage_Unload(library);
    return IsValid();
}

} // namespace orlend::imageutils
