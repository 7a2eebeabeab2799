// Loading, decoding and saving of ImageRep through the image library.

#include "foundation/PathUtils.h"
#include "imageutils/CompressedImage.h"
#include "imageutils/ImageLibrary.h"
#include "imageutils/ImageRep.h"

#include <algorithm>
#include <cstring>

namespace orlend::imageutils
{

using orlend::utils::orlend_ustring;

namespace
{

// Moves images between files, memory blocks and ImageRep pixels, and rescales them, mostly by way
// of library bitmaps. A load frees the old pixels, decodes a bitmap, lets SetFromBitmap take its
// pixels, unloads it and has NormaliseAfterLoad settle the pixel format. Saving and rescaling
// start from ToLibraryBitmap instead. The function that obtains a bitmap here also unloads it,
// except ToLibraryBitmap, which passes that duty to its caller. Several steps drop their results
// because a failure shows later as an image that is not valid.
orlend_ustring LowerExtension(const orlend_ustring& path)
{
    orlend_ustring extension = orlend::utils::GetFileExtension(path);
    extension.MakeLower();
    return extension;
}

} // namespace

bool ImageRep::SaveWithDefaultQuality(const orlend_ustring& path)
{
    orlend_ustring extension = LowerExtension(path);
    // The number depends on the format: a JPEG quality, a PNG compression level, and for other
    // extensions a 0 that Save does not use.
    int quality = 0;
    if (extension == u"jpg" || extension == u"jpeg")
    {
        quality = 70;
    }
    else if (extension == u"png")
    {
        quality = 4;
    }
    return Save(path, quality);
}

bool ImageRep::Save(const orlend_ustring& path, int quality)
{
    if (!IsValid())
    {
        return false;
    }
    orlend_ustring extension = LowerExtension(path);
    FIBITMAP* bitmap = ToLibraryBitmap();
    if (bitmap == nullptr)
    {
        return false;
    }
    int flags = 0;
    if (extension == u"jpg" || extension == u"jpeg")
    {
        // JPEG quality is forced into 1..100, so 0 is saved as 1; the PNG value is passed on as
        // given.
        flags = JpegQualityFlags(std::clamp(quality, 1, 100));
    }
    else if (extension == u"png")
    {
        flags = PngCompressionFlags(quality);
    }
    bool ok = SaveBitmapFile(bitmap, path, flags);
    // The bitmap belongs to this method and is released whether or not the file was written.
    UnloadBitmap(bitmap);
    return ok;
}

bool ImageRep::CanSaveExtension(const orlend_ustring& extension)
{
    // Extensions are compared without a dot and regardless of case. Save does not consult this
    // list.
    for (const char16_t* known : {u"jpg", u"jpeg", u"bmp", u"tif", u"tiff", u"png"})
    {
        if (extension.CompareNoCase(orlend_ustring(known)) == 0)
        {
            return true;
        }
    }
    return false;
}

bool ImageRep::Load(const orlend_ustring& path)
{
    // A box of 0 x 0 means no fitting.
    return LoadToFit(path, 0, 0);
}

bool ImageRep::LoadCompressed(const CompressedImage& image)
{
    return LoadCompressedToFit(image, 0, 0);
}

// The caller keeps the bitmap and must unload it. A null bitmap leaves the current image alone,
// but a bitmap that cannot be taken over empties it.
bool ImageRep::SetFromBitmap(FIBITMAP* bitmap)
{
    if (bitmap == nullptr)
    {
        return false;
    }
    int bytes = GetBitmapBytesPerPixel(bitmap);
    // Other byte counts, such as 2, also select kPixelRGBA here and are then turned away by the
    // size comparison below.
    PixelType type = bytes == 1 ? kPixelGray : bytes == 3 ? kPixelRGB : kPixelRGBA;
    int width = GetBitmapWidth(bitmap);
    // Library rows are padded to multiples of four bytes: five 3-byte pixels fill 15 bytes of a
    // 16-byte pitch, so the padding is 1.
    int padding = GetBitmapPitch(bitmap) - PixelTypeBytes(type) * width;
    if (bytes != PixelTypeBytes(type) ||
        !CreateFrom(width, GetBitmapHeight(bitmap), type, padding, GetBitmapBits(bitmap)))
    {
        FreePixels();
        return false;
    }
    // The library stores the bottom row first, while row 0 is the top one here.
    return FlipVertical();
}

void ImageRep::NormaliseAfterLoad(bool dropEmptyAlpha)
{
    if (GetPixels() == nullptr)
    {
        return;
    }
    int bytes = GetBytesPerPixel();
    // Small formats are widened to three bytes; if that fails the image is emptied rather than
    // left in a format that callers of a load do not expect.
    if (bytes == 1 || bytes == 2)
    {
        if (!ConvertToRGB())
        {
            FreePixels();
        }
        return;
    }
    if (bytes == 4)
    {
        int opaque = 0;
        int transparent = 0;
        int partial = 0;
        GetAlphaStatistics(opaque, transparent, partial);
        // A 32-bit BMP whose fourth bytes are all 0 carries no alpha at all.
        if (dropEmptyAlpha && opaque == 0 && partial == 0 && !ConvertToRGB())
        {
            FreePixels();
        }
        return;
    }
    if (!ConvertToRGB())
    {
        FreePixels();
    }
}

bool ImageRep::LoadToFit(const orlend_ustring& path, int maxWidth, int maxHeight)
{
    FreePixels();
    ImageFileType type = kImageTypeUnknown;
    FIBITMAP* bitmap = LoadImageFile(path, type);
    if (bitmap != nullptr)
    {
        static_cast<void>(SetFromBitmap(bitmap));
        UnloadBitmap(bitmap);
    }
    // Only BMP files lose an all-zero alpha; in other formats a fully transparent picture stays
    // transparent.
    NormaliseAfterLoad(type == kImageTypeBMP);
    // Both limits must be nonzero for fitting to happen.
    if (maxWidth != 0 && maxHeight != 0)
    {
        return FitInBox(maxWidth, maxHeight);
    }
    return IsValid();
}

bool ImageRep::LoadFromMemory(const uint8_t* bytes, int length)
{
    FreePixels();
    if (bytes == nullptr || length <= 0)
    {
        return false;
    }
    ImageFileType type = kImageTypeUnknown;
    FIBITMAP* bitmap = LoadImageMemory(static_cast<size_t>(length), bytes, type);
    if (bitmap != nullptr)
    {
        static_cast<void>(SetFromBitmap(bitmap));
        UnloadBitmap(bitmap);
    }
    NormaliseAfterLoad(type == kImageTypeBMP);
    return IsValid();
}

bool ImageRep::LoadCompressedToFit(const CompressedImage& image, int maxWidth, int maxHeight)
{
    // This test comes before FreePixels, so an image without bytes leaves the current pixels in
    // place.
    if (!image.HasBytes())
    {
        return false;
    }
    FreePixels();
    LoadFromMemory(image.GetBytes(), image.GetLength());
    if (maxWidth != 0 && maxHeight != 0)
    {
        return FitInBox(maxWidth, maxHeight);
    }
    return IsValid();
}

bool ImageRep::DecodeIntoBox(const CompressedImage& image, int boxWidth, int boxHeight,
                             bool wantAlpha, int& decodedWidth, int& decodedHeight)
{
    FreePixels();
    // A JPEG is first decoded directly, and that result counts only if it lies within the box.
    if (image.GetType() == kImageTypeJPEG &&
        DecodeJpegMemory(image, boxWidth, boxHeight, true, wantAlpha, decodedWidth,
                         decodedHeight) &&
        decodedWidth <= boxWidth && decodedHeight <= boxHeight)
    {
        return true;
    }
    // The direct attempt may have left pixels behind, so the general path starts empty again.
    FreePixels();
    ImageRep temporary;
    if (!temporary.LoadCompressedToFit(image, 0, 0))
    {
        return false;
    }
    if ((temporary.GetWidth() > boxWidth || temporary.GetHeight() > boxHeight) &&
        !temporary.FitInBox(boxWidth, boxHeight))
    {
        return false;
    }
    // The size is checked again after fitting because the row copy below would overrun a smaller
    // target. The new image is as large as the box, not as the picture.
    if (temporary.GetWidth() > boxWidth || temporary.GetHeight() > boxHeight ||
        !CreateFrom(boxWidth, boxHeight, temporary.GetPixelType(), 0, nullptr))
    {
        FreePixels();
        return false;
    }
    size_t rowBytes = static_cast<size_t>(temporary.GetWidth()) * temporary.GetBytesPerPixel();
    for (int y = 0; y < temporary.GetHeight(); ++y)
    {
        std::memcpy(GetRowPointer(y), temporary.GetRowPointer(y), rowBytes);
    }
    // These tell which upper left part is picture: one of 100 x 50 in a box of 200 x 200 reports
    // 100 and 50, while the image stays 200 x 200.
    decodedWidth = temporary.GetWidth();
    decodedHeight = temporary.GetHeight();
    if (wantAlpha ? !ConvertToRGBA() : !ConvertToRGB())
    {
        FreePixels();
        return false;
    }
    return IsValid();
}

FIBITMAP* ImageRep::ToLibraryBitmap() const
{
    if (!IsValid())
    {
        return nullptr;
    }
    return MakeBitmapFromPixels(GetPixels(), GetWidth(), GetHeight(), GetBytesPerPixel(),
                                GetRowStride());
}

namespace
{

bool RescaleThroughLibrary(ImageRep& image, int width, int height, int boxFlag)
{
    if (!image.IsValid())
    {
        return false;
    }
    FIBITMAP* bitmap = image.ToLibraryBitmap();
    if (bitmap == nullptr)
    {
        return false;
    }
    FIBITMAP* rescaled = RescaleBitmap(bitmap, width, height, boxFlag);
    bool ok = false;
    if (rescaled != nullptr)
    {
        // Until here the image is untouched, so a failed rescale keeps the old pixels.
        ok = image.SetFromBitmap(rescaled) && image.IsValid();
        UnloadBitmap(rescaled);
    }
    UnloadBitmap(bitmap);
    return ok;
}

} // namespace

bool ImageRep::RescaleBilinear(int width, int height)
{
    return RescaleThroughLibrary(*this, width, height, 0);
}

bool ImageRep::RescaleBox(int width, int height)
{
    return RescaleThroughLibrary(*this, width, height, 1);
}

} // namespace orlend::imageutils
