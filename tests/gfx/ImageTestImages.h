#pragma once

// Builders of small engine images for the conversion and transform tests: rows filled byte
// by byte through the image's own row layout, and pixels read back the same way.

#include "gfx/vlGfxClasses.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gfxtest
{

// A width x height image filled with the given bytes: rows packed in `bytes` are spread to
// the image's row layout.
inline Vor::Core::vlSmartPointer<Vor::Gfx::vlImage>
MakeImage(Vor::Gfx::VL_GFX_TEXTURE_FORMAT format, int width, int height,
          const std::vector<uint8_t>& bytes)
{
    Vor::Core::vlSmartPointer<Vor::Gfx::vlImage> image(Vor::Gfx::vlImage::_instantiateRef());
    if (image == nullptr || !image->loadBuffer(nullptr, format, width, height))
        return {};
    // Block and tile formats (and rows needing no padding) take the bytes as they are.
    if (bytes.size() == static_cast<size_t>(image->getImageSize()))
    {
        std::copy(bytes.begin(), bytes.end(), image->getData());
        return image;
    }
    const size_t row = bytes.size() / static_cast<size_t>(height);
    for (int y = 0; y < height; ++y)
        std::copy(bytes.begin() + y * row, bytes.begin() + (y + 1) * row,
                  image->getData() + static_cast<size_t>(y) * image->getBytesPerRow());
    return image;
}

// The image's rows without their padding: `rowBytes` bytes of each row.
inline std::vector<uint8_t> Rows(const Vor::Gfx::vlImage& image, int rowBytes)
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const uint8_t* row = image.getData() + static_cast<size_t>(y) * image.getBytesPerRow();
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

} // namespace gfxtest
