#pragma once

// The GL-like state and immediate-mode facade of a model view. Model code draws only through
// it, so it can be tested against a recording helper without a GL context. Every operation
// has its OpenGL meaning; enumerations are OpenGL's numbers (matrix modes 5888 model-view,
// 5889 projection, 5890 texture; pixel formats and types as glReadPixels takes them).
//
// Texture names belong to the GL context of the helper that made them.

#include <cstdint>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::render
{

inline constexpr int32_t kMatrixModelView = 5888;
inline constexpr int32_t kMatrixProjection = 5889;
inline constexpr int32_t kMatrixTexture = 5890;

class IDrawingHelper
{
public:
    virtual ~IDrawingHelper() = default;

    // A texture of the image: one-byte images become alpha textures, three- and four-byte
    // ones RGB and RGBA textures, resized as the texture size rules need; mipmaps with
    // linear mipmap filtering; clamped unless repeat. The name, 0 on failure.
    virtual uint32_t CreateTexture(const imageutils::ImageRep& image, bool mipmaps,
                                   bool linearFiltering, bool repeat) = 0;
    virtual void DeleteTexture(uint32_t name) = 0;
    virtual void BindTexture(uint32_t name) = 0;
    virtual void SetTexturingEnabled(bool enabled) = 0;
    // Object-linear generation of s and t from the planes (a, b, c, d each).
    virtual void SetTextureGen(const double planeS[4], const double planeT[4]) = 0;
    virtual void DisableTextureGen() = 0;

    virtual void PushMatrix(int32_t mode) = 0;
    virtual void PopMatrix(int32_t mode) = 0;
    virtual void LoadIdentity(int32_t mode) = 0;
    // Sixteen values column after column.
    virtual void MultMatrix(int32_t mode, const double matrix[16]) = 0;
    virtual void Translate(int32_t mode, double x, double y, double z) = 0;
    virtual void Scale(int32_t mode, double x, double y, double z) = 0;

    // x, y, width, height in pixels.
    virtual void GetViewport(int32_t viewport[4]) = 0;
    // Rows packed to 4 bytes, bottom row first.
    virtual void ReadPixels(int32_t readBuffer, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t format, int32_t type, void* destination) = 0;
};

} // namespace orlend::render
