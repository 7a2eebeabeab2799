#pragma once

// Helpers of the texture tests on the test display: engine images with known pixels, GL
// read-backs of texture levels and the window's pixels, and a quad drawn over the viewport.

#include "gfx/vlImage.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "tests/support/OglContextTestSupport.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>
#include <vector>

namespace texture_test
{

using Vor::Core::vlSmartPointer;
using Vor::Gfx::vlImage;

// An RGB (or RGBA) image whose pixels follow from their position and a seed.
inline vlSmartPointer<vlImage>
makeImage(int width, int height,
          Vor::Gfx::VL_GFX_TEXTURE_FORMAT format = Vor::Gfx::VL_GFX_TEXTURE_FORMAT_RGB_888_24,
          int seed = 0)
{
    vlSmartPointer<vlImage> image(vlImage::_instantiateRef());
    image->setWidth(width);
    image->setHeight(height);
    image->setPixelFormat(format);
    image->setComponentOrder(Vor::Gfx::VL_GFX_IMAGE_ORDER_OGL);
    if (!image->allocateImageMemory())
        return nullptr;
    const int bytes = format == Vor::Gfx::VL_GFX_TEXTURE_FORMAT_RGBA_8888_32 ? 4 : 3;
    for (int y = 0; y < height; ++y)
    {
        unsigned char* row = image->getData() + y * image->getBytesPerRow();
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bytes; ++c)
                row[x * bytes + c] =
                    static_cast<unsigned char>((x * 7 + y * 13 + c * 71 + seed) & 0xFF);
    }
    return image;
}

// Tight RGB rows of a texture level as GL holds it.
inline std::vector<unsigned char> levelPixels(GLenum target, int level, int& width, int& height)
{
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &h);
    width = w;
    height = h;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, level, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

// Tight rows of an RGB image.
inline std::vector<unsigned char> imagePixels(const vlImage& image)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const unsigned char* row = image.getData() + y * image.getBytesPerRow();
        pixels.insert(pixels.end(), row, row + image.getWidth() * 3);
    }
    return pixels;
}

// The back buffer's pixels of the viewport, tight RGBA rows.
inline std::vector<unsigned char> backBuffer(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

// A quad over the whole viewport, texture coordinates 0 to 1 (identity matrices assumed).
inline void drawQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

// Sets a bool field of an engine object by its registered name.
inline void setBoolField(Vor::Core::vlObject* object, const char* name, bool value)
{
    Vor::Core::vlMetaField* field = object->getMeta()->getMetaField(name);
    ASSERT_NE(field, nullptr) << name;
    std::memcpy(field->getValuePointer(object), &value, sizeof(value));
}

inline std::string fieldText(const Vor::Core::vlObject* object, const char* name)
{
    const Vor::Core::vlMetaField* field = object->getMeta()->getMetaField(name);
    return field != nullptr ? field->getValueAsString(object) : std::string("missing");
}

} // namespace texture_test
