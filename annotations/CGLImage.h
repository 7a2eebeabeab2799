#pragma once

// A picture held as one alpha texture whose sides are powers of two of at least 2; the
// picture fills its lower-left part.

#include "annotations/CGLImageBase.h"

namespace orlend::annotations
{

class CGLImage : public CGLImageBase
{
public:
    CGLImage() = default;
    // Forgets the texture (no helper, so no GL call).
    ~CGLImage() override;

    bool IsValid() const override { return m_texture != 0; }
    void Release(render::IDrawingHelper* helper) override;
    void CreateAlphaTexture(render::IDrawingHelper* helper, int width, int height, uint8_t* pixels,
                            int bitsPerPixel, int rowBytes, bool flip, double scale) override;
    bool HasValidScale() const override { return ScaleIsValid(); }
    void Draw(render::IDrawingHelper* helper) override;

    // 0 when there is none.
    uint32_t GetTexture() const { return m_texture; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }

private:
    uint32_t m_texture = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

// The smallest power of two of at least 2 that is not below the size.
int32_t TextureSideFor(int32_t size);

} // namespace orlend::annotations
