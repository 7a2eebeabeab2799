/*
 * Turns a pixel picture into an alpha texture with power-of-two sides and draws it as one scaled
 * quad. CreateAlphaTexture first releases the previous texture, and Draw does nothing until a
 * texture exists. Deleting the GL texture takes a helper, so Release must be called with one
 * before destruction.
 */
#include "annotations/CGLImage.h"

#include "render/api/IDrawingHelper.h"

#include <cstring>
#include <memory>
#include <new>

namespace orlend::annotations
{

using render::IDrawingHelper;

int32_t TextureSideFor(int32_t size)
{
    int32_t side = 2;
    // The cap stops the doubling before it overflows 32 bits. A size of 100 gives 128, 64 stays
    // 64, and zero or less gives 2.
    while (side < size && side < (1 << 30))
    {
        side *= 2;
    }
    return side;
}

CGLImage::~CGLImage()
{
    Release(nullptr);
}

void CGLImage::Release(IDrawingHelper* helper)
{
    if (m_texture != 0 && helper != nullptr)
    {
        helper->DeleteTexture(m_texture);
    }
    m_texture = 0;
    m_kind = kNothing;
    m_width = 0;
    m_height = 0;
    m_scale = 1.0;
    m_textureWidth = 0;
    m_textureHeight = 0;
}

void CGLImage::CreateAlphaTexture(IDrawingHelper* helper, int width, int height, uint8_t* pixels,
                                  int bitsPerPixel, int rowBytes, bool flip, double scale)
{
    if (helper == nullptr)
    {
        return;
    }
    Release(helper);
    if (pixels == nullptr || width <= 0 || height <= 0)
    {
        return;
    }
    m_kind = kAlpha;
    m_width = width;
    m_height = height;
    m_scale = scale;
    const int32_t textureWidth = TextureSideFor(width);
    const int32_t textureHeight = TextureSideFor(height);
    const int bytesPerPixel = bitsPerPixel == 24 ? 3 : 4;
    // Zero means rows without padding: 10 pixels of 24 bits take 30 bytes. Rows padded to 32 need
    // that value passed in.
    if (rowBytes == 0)
    {
        rowBytes = bytesPerPixel * width;
    }
    const size_t bytes = static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight);
    std::unique_ptr<uint8_t[]> alphas(new (std::nothrow) uint8_t[bytes]);
    if (!alphas)
    {
        // No texture without its pixels; the picture keeps its size but is not valid.
        return;
    }
    // Texels outside the picture stay at alpha 0.
    std::memset(alphas.get(), 0, bytes);
    for (int row = 0; row < height; ++row)
    {
        // With flip and a height of 3, row 0 reads source row 2.
        const int sourceRow = flip ? height - 1 - row : row;
        const uint8_t* source = pixels + static_cast<ptrdiff_t>(sourceRow) * rowBytes;
        uint8_t* target = alphas.get() + static_cast<size_t>(row) * textureWidth;
        for (int x = 0; x < width; ++x)
        {
            target[x] = AlphaOfPixel(source + x * bytesPerPixel);
        }
    }
    m_textureWidth = textureWidth;
    m_textureHeight = textureHeight;
    m_texture = CreateAlphaTextureOf(*helper, textureWidth, textureHeight, alphas.get(), m_smooth);
}

void CGLImage::Draw(IDrawingHelper* helper)
{
    if (helper == nullptr || m_texture == 0)
    {
        return;
    }
    helper->SetTexture2DEnabled(true);
    helper->BindTexture(m_texture);
    // A 100 by 20 picture in a 128 by 32 texture ends at texture coordinates 0.78125 and 0.625,
    // which leaves the padding out.
    DrawTexturedQuad(*helper, 0.0, 0.0, m_width * m_scale, m_height * m_scale, 0.0, 0.0,
                     double(m_width) / m_textureWidth, double(m_height) / m_textureHeight);
    helper->SetTexture2DEnabled(false);
}

} // namespace orlend::annotations
