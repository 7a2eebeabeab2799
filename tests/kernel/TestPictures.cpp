/*
 * Paints the checker straight into an RGB image, then hands that image to a new CDib; a failure of
 * either step returns null.
 */
#include "tests/kernel/TestPictures.h"

#include "appearance/CDib.h"
#include "imageutils/ImageRep.h"

#include <cstdint>
#include <memory>

namespace kerneltest
{

CDib* CheckerPicture()
{
    auto image = std::make_unique<orlend::imageutils::ImageRep>();
    if (!image->Create(16, 16, orlend::imageutils::ImageRep::kPixelRGB))
    {
        return nullptr;
    }
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            uint8_t* pixel = image->GetRowPointer(y) + x * 3;
            // Dividing by 4 numbers the squares: pixel (5, 0) gives 1 + 0, odd, so yellow; pixel
            // (5, 4) gives 2, so red.
            const bool odd = ((x / 4) + (y / 4)) % 2 == 1;
            // Blue, green, red.
            pixel[0] = 0;
            pixel[1] = odd ? 220 : 0;
            pixel[2] = 220;
        }
    }
    auto* dib = new CDib;
    if (!dib->SetImageRep(image.release()))
    {
        delete dib;
        return nullptr;
    }
    return dib;
}

} // namespace kerneltest
