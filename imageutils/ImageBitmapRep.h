#pragma once

// An image over pixel memory that belongs to someone else: a GDI bitmap's bits, a texture
// upload buffer, a tile of a larger picture. It passes wherever an ImageRep is read and is
// never the owner of its pixels: nothing here frees them, and the operations that would
// replace the pixels (creating, decoding, loading, resampled copies) answer false.

#include "imageutils/ImageRep.h"

namespace orlend::imageutils
{

class ImageBitmapRep : public ImageRep
{
public:
    ImageBitmapRep() = default;
    // Forgets the pixels; the memory stays the caller's.
    ~ImageBitmapRep() override;

    // Describes the caller's pixels: rows of bytes-per-pixel times width plus the padding.
    // Nothing is copied.
    void SetPixels(int width, int height, PixelType type, int rowPadding, uint8_t* pixels);
    // Forgets the pixels without freeing them.
    void Clear();

    // Writes an owning copy of the pixels to the file.
    [[nodiscard]] bool Save(const orlend::utils::orlend_ustring& path, int quality) override;
    // Shares the other image's pixels (no copy); true when the result is valid.
    [[nodiscard]] bool CopyFrom(const ImageRep& source) override;
    // Only empties the image: an image over foreign memory cannot make pixels of its own.
    [[nodiscard]] bool CreateFrom(int width, int height, PixelType type, int rowPadding,
                                  const uint8_t* source) override;
    [[nodiscard]] bool CopyScaled(const ImageRep& source, int width, int height) override;
    [[nodiscard]] bool LoadCompressed(const CompressedImage& image) override;
    [[nodiscard]] bool LoadFromMemory(const uint8_t* bytes, int length) override;
    [[nodiscard]] bool LoadCompressedToFit(const CompressedImage& image, int maxWidth,
                                           int maxHeight) override;
    [[nodiscard]] bool DecodeIntoBox(const CompressedImage& image, int boxWidth, int boxHeight,
                                     bool wantAlpha, int& decodedWidth,
                                     int& decodedHeight) override;
    // Reallocating the rows would free the caller's memory.
    [[nodiscard]] bool RemoveRowPadding() override;
    void FreePixels() override { Clear(); }
};

// A new image over the caller's pixels: RGB for three components, else RGBA; the rows are
// rowLength bytes apart when rowLength is positive, else packed.
ImageBitmapRep* NewImageBitmapRep(int width, int height, int components, int rowLength,
                                  uint8_t* pixels);

} // namespace orlend::imageutils
