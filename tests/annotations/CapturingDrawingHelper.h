#pragma once

// The recording drawing helper that also keeps a copy of every texture image it is asked
// to make, so tests can read the texels an upload produced.

#include "imageutils/ImageRep.h"
#include "tests/support/RecordingDrawingHelper.h"

#include <cstdint>
#include <vector>

namespace annotationtest
{

struct CapturedTexture
{
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    int linear = 0;
    std::vector<uint8_t> pixels; // packed rows
    uint8_t At(int x, int y, int channel = 0) const
    {
        return pixels[(static_cast<size_t>(y) * width + x) * bytesPerPixel + channel];
    }
};

class CapturingDrawingHelper : public tarvio::testing::RecordingDrawingHelper
{
public:
    uint32_t CreateTexture(const orlend::imageutils::ImageRep& image, int mipmaps, int linear,
                           int repeat) override
    {
        CapturedTexture texture;
        texture.width = image.GetWidth();
        texture.height = image.GetHeight();
        texture.bytesPerPixel = image.GetBytesPerPixel();
        texture.linear = linear;
        const size_t rowBytes = static_cast<size_t>(texture.width) * texture.bytesPerPixel;
        for (int y = 0; y < texture.height; ++y)
        {
            const uint8_t* row = image.GetRowPointer(y);
            texture.pixels.insert(texture.pixels.end(), row, row + rowBytes);
        }
        textures.push_back(std::move(texture));
        return RecordingDrawingHelper::CreateTexture(image, mipmaps, linear, repeat);
    }

    std::vector<CapturedTexture> textures;
};

} // namespace annotationtest
