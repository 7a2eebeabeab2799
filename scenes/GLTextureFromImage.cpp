/*
 * Turns an image into a 2D OpenGL texture: the size is checked first, a private copy is resized
 * when needed, and the pixels are then uploaded with their row layout described to GL. An OpenGL
 * context must be current on the calling thread. The new texture is left bound to GL_TEXTURE_2D,
 * and the caller owns the returned name until DeleteGLTexture; 0 means that none was made.
 */
#include "imageutils/ImageRep.h"
#include "scenes/TextureSettings.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <memory>

namespace orlend::scenes
{

using imageutils::ImageRep;

namespace
{

struct TexelFormat
{
    GLenum format;
    GLint internalFormat;
    int components;
};

// Colour pixels are handed over in blue-green-red order. Gray images fill only the alpha channel,
// so they act as a coverage mask and not as a gray colour.
TexelFormat TexelFormatOf(ImageRep::PixelType type)
{
    switch (type)
    {
    case ImageRep::kPixelRGB:
        return {GL_BGR, 3, 3};
    case ImageRep::kPixelRGBA:
        return {GL_BGRA, 4, 4};
    case ImageRep::kPixelGray:
        return {GL_ALPHA, GL_ALPHA, 1};
    }
    return {GL_RGBA, 4, 4};
}

} // namespace

bool NeedsTextureResize(const ImageRep* image)
{
    if (image == nullptr)
    {
        return false;
    }
    int32_t width = image->GetWidth();
    int32_t height = image->GetHeight();
    return ComputeTextureSize(width, height);
}

void ResizeImageForTexture(ImageRep* image)
{
    if (image == nullptr)
    {
        return;
    }
    int32_t width = image->GetWidth();
    int32_t height = image->GetHeight();
    if (ComputeTextureSize(width, height))
    {
        (void)image->Resize(width, height);
    }
}

uint32_t CreateGLTextureFromImage(const ImageRep* image, bool mipmaps, bool linear, bool repeat)
{
    if (image == nullptr || !image->IsValid())
    {
        return 0;
    }
    std::unique_ptr<ImageRep> resized;
    const ImageRep* source = image;
    if (NeedsTextureResize(image))
    {
        // The caller's image is const, so a copy is resized. It lives until the function returns,
        // which keeps the pixel pointer valid through the upload.
        resized = std::make_unique<ImageRep>();
        if (!resized->CopyFrom(*image))
        {
            return 0;
        }
        ResizeImageForTexture(resized.get());
        if (!resized->IsValid())
        {
            return 0;
        }
        source = resized.get();
    }
    // One-row images are 2D textures too: a 1D texture never binds to the 2D target the
    // drawing code uses.
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
    {
        return 0;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    // With mipmaps on, minification blends between levels whatever linear says; linear then
    // decides magnification alone.
    const GLint magnification = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : magnification);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    const TexelFormat texel = TexelFormatOf(source->GetPixelType());
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    // Packed rows whose length is no multiple of 4 upload with alignment 1; padded rows say
    // their stride (in pixels, or as 4-byte alignment).
    GLint savedAlignment = 4;
    // Unpack settings belong to the whole context, so the values found here are put back after the
    // upload; otherwise they would skew later uploads.
    GLint savedRowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &savedRowLength);
    const int rowBytes = width * texel.components;
    const int stride = source->GetRowStride();
    // An RGB image 5 pixels wide has 15 bytes per row. A stride of 16 is that length rounded up to
    // 4, so alignment 4 describes it; a stride of 15 needs alignment 1.
    if (stride == (rowBytes + 3) / 4 * 4 && stride != rowBytes)
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    else if (stride != rowBytes || rowBytes % 4 != 0)
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (stride != rowBytes)
        {
            // GL counts the row length in pixels: for the same 15-byte row, a stride of 18 gives
            // 18 / 3 = 6.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / texel.components);
        }
    }
    const GLvoid* pixels = source->GetPixels();
    if (mipmaps && height > 1)
    {
        gluBuild2DMipmaps(GL_TEXTURE_2D, texel.internalFormat, width, height, texel.format,
                          GL_UNSIGNED_BYTE, pixels);
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, texel.internalFormat, width, height, 0, texel.format,
                     GL_UNSIGNED_BYTE, pixels);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, savedRowLength);
    return name;
}

void DeleteGLTexture(uint32_t name)
{
    // Accepts the 0 of a failed creation, so callers need not test for it.
    if (name != 0)
    {
        const GLuint texture = name;
        glDeleteTextures(1, &texture);
    }
}

} // namespace orlend::scenes
