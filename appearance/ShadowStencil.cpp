/*
 * Computes bit masks for a stencil of a given depth, builds the matrix that flattens geometry onto
 * a plane away from a light, and writes the stencil buffer to a picture file. The functions share
 * no state and need no order of calls. The dump takes its size from the viewport, reads the
 * pixels, colours an image, flips it and saves it; a size outside 1 to 32768 or a failed image
 * step gives false.
 */
#include "appearance/ShadowStencil.h"

#include "imageutils/ImageRep.h"
#include "render/api/IDrawingHelper.h"

#include <cstdlib>
#include <vector>

namespace orlend::appearance
{
namespace
{
// OpenGL's numbers for the back buffer, the stencil index format and unsigned bytes.
constexpr int32_t kBackBuffer = 0x0405;
constexpr int32_t kStencilIndex = 0x1901;
constexpr int32_t kUnsignedByte = 0x1401;
} // namespace

uint32_t LowBitsMask(int32_t bits)
{
    if (bits <= 1)
    {
        return 0;
    }
    // 8 bits give 127. Depths above 32 get the same mask as 32.
    return bits > 32 ? 0x7FFFFFFFu : static_cast<uint32_t>((uint64_t(1) << (bits - 1)) - 1);
}

uint32_t AllBitsMask(int32_t bits)
{
    if (bits <= 0)
    {
        return 0;
    }
    // 8 bits give 255.
    return bits >= 32 ? 0xFFFFFFFFu : static_cast<uint32_t>((uint64_t(1) << bits) - 1);
}

void ShadowProjectionMatrix(const double plane[4], const double light[3], bool isPoint,
                            double out[16])
{
    const double position[4] = {light[0], light[1], light[2], isPoint ? 1.0 : 0.0};
    const double dot = plane[0] * position[0] + plane[1] * position[1] + plane[2] * position[2] +
                       plane[3] * position[3];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // For the plane z = 0 and a directional light (1, 0, 1), dot is 1 and out[8] is -1, so
            // x becomes x - z and the point (3, 0, 2) lands on (1, 0, 0).
            out[column * 4 + row] = (row == column ? dot : 0.0) - position[row] * plane[column];
        }
    }
}

bool DumpStencilBuffer(render::IDrawingHelper& helper, const utils::orlend_ustring& path,
                       int32_t reference)
{
    int32_t viewport[4] = {0, 0, 0, 0};
    helper.GetViewport(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
    const int32_t width = viewport[2];
    const int32_t height = viewport[3];
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
    {
        return false;
    }
    // OpenGL by default pads each row it returns to a multiple of 4 bytes: a width of 5 takes 8.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t(3);
    std::vector<uint8_t> stencil(stride * static_cast<size_t>(height));
    helper.ReadPixels(kBackBuffer, 0, 0, width, height, kStencilIndex, kUnsignedByte,
                      stencil.data());
    imageutils::ImageRep image;
    if (!image.Create(width, height, imageutils::ImageRep::kPixelRGB))
    {
        return false;
    }
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* row = image.GetRowPointer(y);
        const uint8_t* source = stencil.data() + stride * static_cast<size_t>(y);
        for (int32_t x = 0; x < width; ++x)
        {
            const int32_t value = source[x];
            // Pixels are stored blue, green, red.
            row[x * 3 + 0] = static_cast<uint8_t>(value);
            row[x * 3 + 1] = static_cast<uint8_t>(reference);
            // A difference of 2 gives 128; a difference of 4 gives 256 and wraps to 1.
            row[x * 3 + 2] = static_cast<uint8_t>((std::abs(value - reference) * 64) % 255);
        }
    }
    // GL rows run bottom-up.
    return image.FlipVertical() && image.SaveWithDefaultQuality(path);
}

} // namespace orlend::appearance
