// Size, resizing, read-back and the choice of the off-screen contexts.

#include "shadows/offscreen/CGLContext.h"

#include "appearance/CDib.h"
#include "imageutils/ImageRep.h"
#include "shadows/offscreen/OffScreenGLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>
#include <memory>
#include <vector>

namespace orlend::shadows
{

namespace
{

// Off-screen pictures have no screen; they count the usual desktop resolution.
constexpr int kResolution = 96;

// Creates and makes current; false (with the context left for deletion) on a refusal or an
// exception.
bool Start(render::IGLContext& context)
{
    try
    {
        return context.Create() && context.MakeCurrent();
    }
    catch (...)
    {
        return false;
    }
}

} // namespace

int RoundOffScreenWidth(int width)
{
    if (width <= 0)
    {
        return 4;
    }
    return (width + 3) / 4 * 4;
}

CGLContext::CGLContext(int width, int height, int colorBits, int alphaBits, int stencilBits,
                       int depthBits)
    : m_width(width), m_height(height), m_colorBits(colorBits), m_alphaBits(alphaBits),
      m_stencilBits(stencilBits), m_depthBits(depthBits), m_requestedWidth(width)
{
}

bool CGLContext::GetMaxSize(int* width, int* height)
{
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    if (width != nullptr)
    {
        *width = dims[0];
    }
    if (height != nullptr)
    {
        *height = dims[1];
    }
    return true;
}

bool CGLContext::Resize(int width, int height)
{
    if (width < 0 || height < 1)
    {
        return false;
    }
    m_requestedWidth = width;
    if (RoundOffScreenWidth(width) == m_width && height == m_height)
    {
        return true;
    }
    int maxWidth = 0;
    int maxHeight = 0;
    if (!GetMaxSize(&maxWidth, &maxHeight) || width > maxWidth || height > maxHeight)
    {
        return false;
    }
    Destroy();
    m_width = width;
    m_height = height;
    if (!Create() || !MakeCurrent())
    {
        return false;
    }
    // Only an error of the new viewport counts, not one left by earlier drawing.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glViewport(0, 0, width, height);
    return glGetError() != GL_OUT_OF_MEMORY;
}

void CGLContext::GetSize(int* width, int* height)
{
    *width = m_width;
    *height = m_height;
}

void CGLContext::GetResolution(int* x, int* y)
{
    *x = kResolution;
    *y = kResolution;
}

imageutils::ImageRep* CGLContext::ReadImageRep()
{
    const bool alpha = m_colorBits + m_alphaBits != 24;
    auto image = std::make_unique<imageutils::ImageRep>();
    if (m_requestedWidth < 1 || m_height < 1 ||
        !image->Create(m_requestedWidth, m_height,
                       alpha ? imageutils::ImageRep::kPixelRGBA : imageutils::ImageRep::kPixelRGB))
    {
        return nullptr;
    }
    GLint alignment = 4;
    GLint readBuffer = GL_BACK;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The buffer the context draws into: with a framebuffer object bound the front buffer
    // names nothing and the read would be refused.
    glReadBuffer(static_cast<GLenum>(GetColorReadBuffer()));
    // Read straight into the image's blue, green, red (alpha) order.
    const GLenum format = alpha ? GL_BGRA : GL_BGR;
    const int rowBytes = image->GetBytesPerPixel() * m_requestedWidth;
    if (image->GetRowStride() == rowBytes)
    {
        glReadPixels(0, 0, m_requestedWidth, m_height, format, GL_UNSIGNED_BYTE,
                     image->GetPixels());
    }
    else
    {
        for (int row = 0; row < m_height; ++row)
        {
            glReadPixels(0, row, m_requestedWidth, 1, format, GL_UNSIGNED_BYTE,
                         image->GetRowPointer(row));
        }
    }
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (readBuffer != GL_NONE)
    {
        glReadBuffer(static_cast<GLenum>(readBuffer));
    }
    // GL counts rows from the bottom; the program's images start at the top.
    if (!image->FlipVertical())
    {
        return nullptr;
    }
    return image.release();
}

CDib* CGLContext::ReadImage()
{
    imageutils::ImageRep* image = ReadImageRep();
    if (image == nullptr)
    {
        return nullptr;
    }
    auto picture = std::make_unique<CDib>();
    picture->SetImageRep(image);
    return picture.release();
}

render::IGLContext* CreateOffScreenGLContext(bool preferHardware, int width, int height,
                                             int colorBits, int alphaBits, int stencilBits,
                                             int depthBits)
{
    // No surface has negative sides or no rows; a width of 0 still gets the smallest one.
    if (width < 0 || height < 1)
    {
        return nullptr;
    }
    if (depthBits == 0)
    {
        depthBits = 24;
    }
    if (preferHardware)
    {
        auto hardware = std::make_unique<CHardwareOffScreenGLContextWin>(
            width, height, colorBits, alphaBits, stencilBits, depthBits);
        if (Start(*hardware))
        {
            return hardware.release();
        }
    }
    auto software = std::make_unique<CSoftwareOffScreenGLContextWin>(
        width, height, colorBits, alphaBits, stencilBits, depthBits);
    if (Start(*software))
    {
        return software.release();
    }
    return nullptr;
}

} // namespace orlend::shadows
