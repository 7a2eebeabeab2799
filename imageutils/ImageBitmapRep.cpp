/*
 * Presents pixels owned by someone else as an image. The record only points at them: the
 * destructor and Clear drop the pointer without freeing, and CopyFrom borrows the source's pixels,
 * so their owner must outlive the record's use of them. Scaling, loading and decoding are refused,
 * and Save works through a temporary image.
 */
#include "imageutils/ImageBitmapRep.h"

namespace orlend::imageutils
{

ImageBitmapRep::~ImageBitmapRep()
{
    // The base's destructor frees what m_pixels points to.
    m_pixels = nullptr;
}

void ImageBitmapRep::SetPixels(int width, int height, PixelType type, int rowPadding,
                               uint8_t* pixels)
{
    m_width = width;
    m_height = height;
    m_pixelType = type;
    m_bytesPerPixel = PixelTypeBytes(type);
    // Stride in bytes: 5 RGB pixels with 1 byte of padding make 16.
    m_rowStride = rowPadding + m_bytesPerPixel * width;
    m_pixels = pixels;
}

void ImageBitmapRep::Clear()
{
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_bytesPerPixel = 0;
    m_rowStride = 0;
}

bool ImageBitmapRep::Save(const orlend::utils::orlend_ustring& path, int quality)
{
    if (!IsValid())
    {
        return false;
    }
    ImageRep copy;
    if (!copy.CreateFrom(GetWidth(), GetHeight(), GetPixelType(), GetRowPadding(), GetPixels()) ||
        !copy.IsValid())
    {
        return false;
    }
    return copy.Save(path, quality);
}

bool ImageBitmapRep::CopyFrom(const ImageRep& source)
{
    if (&source != this && source.IsValid())
    {
        // Both images now share one buffer, so a write through this record would change the
        // source.
        SetPixels(source.GetWidth(), source.GetHeight(), source.GetPixelType(),
                  source.GetRowPadding(), const_cast<uint8_t*>(source.GetPixels()));
    }
    return IsValid();
}

// Unlike the refusals below, this one also drops the pixels held so far.
bool ImageBitmapRep::CreateFrom(int, int, PixelType, int, const uint8_t*)
{
    Clear();
    return false;
}

bool ImageBitmapRep::CopyScaled(const ImageRep&, int, int)
{
    return false;
}

bool ImageBitmapRep::LoadCompressed(const CompressedImage&)
{
    return false;
}

bool ImageBitmapRep::LoadFromMemory(const uint8_t*, int)
{
    return false;
}

bool ImageBitmapRep::LoadCompressedToFit(const CompressedImage&, int, int)
{
    return false;
}

bool ImageBitmapRep::DecodeIntoBox(const CompressedImage&, int, int, bool, int&, int&)
{
    return false;
}

bool ImageBitmapRep::RemoveRowPadding()
{
    // Removes nothing; it tells whether the rows are already packed.
    return GetRowPadding() == 0;
}

ImageBitmapRep* NewImageBitmapRep(int width, int height, int components, int rowLength,
                                  uint8_t* pixels)
{
    auto* image = new ImageBitmapRep();
    const ImageRep::PixelType type = components == 3 ? ImageRep::kPixelRGB : ImageRep::kPixelRGBA;
    // The row length is in bytes, and zero or less means packed rows. A width of 5 with 3
    // components and a row length of 16 gives a padding of 1.
    const int padding = rowLength > 0 ? rowLength - width * components : 0;
    image->SetPixels(width, height, type, padding, pixels);
    return image;
}

} // namespace orlend::imageutils
