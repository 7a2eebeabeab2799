// The view's engine render context on its window, and the copy of rendered pixels into an
// image buffer.

#include "render/RenderSurface.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlImage.h"
#include "gfx/vlRenderDestinationFormat.h"
#include "imageutils/ImageRep.h"
#include "platform/engine/VLMath/vlVec4f.h"

#include <cstdlib>
#include <cstring>

namespace orlend::render
{

using namespace Vor::Gfx;

namespace
{
// Colour and depth, the bits of clearRenderDestination.
constexpr unsigned kClearColorAndDepth = 3;
// GL_COLOR_ATTACHMENT0: the read buffer of a hardware copy.
constexpr int kFirstColorAttachment = 36064;
} // namespace

RenderSurface::RenderSurface() = default;

RenderSurface::~RenderSurface()
{
    // A surface that was never realised has nothing to delete or detach.
    if (m_context.get() == nullptr)
    {
        return;
    }
    if (m_destination >= 0)
    {
        // The destination is deleted through its context, so this must precede clearing m_context.
        m_context->deleteRenderDestination(m_destination);
    }
    m_context->setNativeRenderContextHandle(nullptr);
    m_context = nullptr;
}

// All work is done on a local context and destination; the members change only once open has
// succeeded. A failed second call therefore leaves an earlier context in use.
bool RenderSurface::Realize(const RenderSurfaceSettings& settings)
{
    Vor::Core::vlSmartPointer<vlVisualContext> context = vlVisualContext::_instantiateRef();
    if (context.get() == nullptr)
    {
        return false;
    }
    vlRenderDestinationFormat format;
    format.type = VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL;
    format.width = settings.width;
    format.height = settings.height;
    format.colorBits = -1;
    format.alphaBits = -1;
    format.depthBits = -1;
    format.stencilBits = -1;
    format.pixelAspectRatio = -1.0f;
    format.multiSampleFlags = 0;
    format.multiSampleQuality = 0;
    format.nonPowerOfTwo = false;
    // Handles are slot indexes from 0 up; only a negative one is a failure.
    const int destination = context->createRenderDestination(&format);
    if (destination < 0)
    {
        return false;
    }
    // The handles go in before open, which is what uses them; a null one is skipped, not passed
    // on.
    if (settings.nativeWindow != nullptr)
    {
        context->setNativeWindowHandle(settings.nativeWindow);
    }
    if (settings.nativeDevice != nullptr)
    {
        context->setNativeDeviceHandle(settings.nativeDevice);
    }
    if (settings.nativeRenderContext != nullptr)
    {
        context->setNativeRenderContextHandle(settings.nativeRenderContext);
    }
    if (context->open() == Vor::Core::kFailure)
    {
        // The destination is deleted by hand on this path, while the context itself is released
        // when the local smart pointer goes out of scope.
        context->deleteRenderDestination(destination);
        // The view's rendering context stays the view's.
        context->setNativeRenderContextHandle(nullptr);
        return false;
    }
    // When the surface is realised again, the old context gives up its destination and the view's
    // rendering context before the assignment below drops the reference to it.
    if (m_context.get() != nullptr)
    {
        if (m_destination >= 0)
        {
            m_context->deleteRenderDestination(m_destination);
        }
        m_context->setNativeRenderContextHandle(nullptr);
    }
    m_context = context;
    m_destination = destination;
    m_softwareRendering = settings.softwareRendering;
    // Destination and viewport get the same size, with the full depth range from 0 to 1; Resize
    // repeats the pair.
    m_context->setRenderDestinationSize(destination, settings.width, settings.height);
    m_context->setViewport(0, 0, settings.width, settings.height, 0.0f, 1.0f);
    return true;
}

void RenderSurface::Resize(int width, int height)
{
    // A resize before Realize is dropped, not remembered; Realize takes its size from the
    // settings.
    if (m_context.get() == nullptr)
    {
        return;
    }
    m_context->setRenderDestinationSize(m_destination, width, height);
    m_context->setViewport(0, 0, width, height, 0.0f, 1.0f);
}

void RenderSurface::MakeCurrent()
{
    if (m_context.get() != nullptr)
    {
        m_context->makeCurrent();
    }
}

int RenderSurface::GetStencilBits() const
{
    // Without a context the answer is 0, which makes HasEightBitStencil false as well.
    return m_context.get() != nullptr ? m_context->getStencilBitsPerPixel(m_destination) : 0;
}

bool RenderSurface::HasEightBitStencil() const
{
    return GetStencilBits() == 8;
}

void RenderSurface::SetClearColor(float r, float g, float b, float a)
{
    // A colour set before Realize is lost, so it has to be set again afterwards.
    if (m_context.get() != nullptr)
    {
        m_context->setClearColor(Vor::Math::vlVec4f(r, g, b, a));
    }
}

void RenderSurface::ClearColorAndDepth()
{
    if (m_context.get() != nullptr)
    {
        m_context->clearRenderDestination(kClearColorAndDepth);
    }
}

// Pairs with EndFrame, which closes the drawing begun here; both do nothing without a context.
void RenderSurface::BeginFrame()
{
    if (m_context.get() != nullptr)
    {
        m_context->beginDraw();
    }
}

void RenderSurface::EndFrame()
{
    if (m_context.get() != nullptr)
    {
        m_context->endDraw();
    }
}

void RenderSurface::GetMaxSize(float* size) const
{
    if (m_context.get() == nullptr)
    {
        // The caller's array must hold two floats; both are written on either path.
        size[0] = 0.0f;
        size[1] = 0.0f;
        return;
    }
    size[0] = static_cast<float>(m_context->getCapability(VL_GFX_CAPABILITY_MAX_SIZE_X));
    size[1] = static_cast<float>(m_context->getCapability(VL_GFX_CAPABILITY_MAX_SIZE_Y));
}

bool RenderSurface::CopyToImage(const float* rect, imageutils::ImageRep* image)
{
    if (rect == nullptr || image == nullptr || m_context.get() == nullptr)
    {
        return false;
    }
    // The casts truncate toward zero, so a width of 10.9 copies 10 pixels and one of 0.5 is
    // refused as empty.
    const int x = static_cast<int>(rect[0]);
    const int y = static_cast<int>(rect[1]);
    const int width = static_cast<int>(rect[2]);
    const int height = static_cast<int>(rect[3]);
    // The image may be larger than the rect. Its height may be negative, and only the magnitude is
    // compared.
    if (width <= 0 || height <= 0 || image->GetWidth() < width ||
        std::abs(image->GetHeight()) < height || image->GetPixels() == nullptr)
    {
        return false;
    }
    // The image's pixel size picks the format: 4 bytes give RGBA, 3 give RGB, and anything else is
    // refused.
    const int channels = image->GetBytesPerPixel();
    VL_GFX_TEXTURE_FORMAT format = VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    if (channels == 4)
    {
        format = VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    }
    else if (channels != 3)
    {
        return false;
    }
    const int rowBytes = width * channels;
    const int stride = image->GetRowStride();
    const int size = image->GetImageSize();
    // The last row needs only its pixels, not a full stride. With width 10, 3 channels, stride 32
    // and height 4, the buffer must hold 32 x 3 + 30 = 126 bytes. The product is taken in 64 bits
    // so that large images do not overflow int.
    if (stride < rowBytes || static_cast<int64_t>(stride) * (height - 1) + rowBytes > size)
    {
        return false;
    }

    Vor::Core::vlSmartPointer<vlImage> pixels = vlImage::_instantiateRef();
    if (pixels.get() == nullptr)
    {
        return false;
    }
    pixels->setWidth(width);
    pixels->setHeight(height);
    pixels->setPixelFormat(format);
    pixels->setComponentOrder(VL_GFX_IMAGE_ORDER_DEFAULT);
    // The copy writes packed rows; only a buffer whose rows are packed takes them in place.
    // Otherwise they go through the image's own memory and are laid out at the stride.
    const bool inPlace = stride == rowBytes;
    // Ten RGB pixels make 30 bytes: a stride of 30 is filled in place, while a stride of 32 takes
    // the row-by-row path.
    if (inPlace)
    {
        pixels->setData(image->GetPixels(), size);
    }
    // Only the second call takes a read buffer, the first colour attachment.
    const bool copied =
        m_softwareRendering
            ? m_context->copyRenderDestinationToMemory(m_destination, pixels.get(), x, y, width,
                                                       height)
            : m_context->copyRenderDestinationToMemoryEx(m_destination, pixels.get(), x, y, width,
                                                         height, kFirstColorAttachment);
    if (inPlace)
    {
        // The pixel memory is the image's, never the engine image's to free.
        pixels->setData(nullptr, 0);
        return copied;
    }
    // The second test covers a copy that reports success but leaves no memory to read from.
    if (!copied || pixels->getData() == nullptr)
    {
        return false;
    }
    const unsigned char* source = pixels->getData();
    uint8_t* target = image->GetPixels();
    // Each row moves from its packed offset to its stride offset: with 30-byte rows and a stride
    // of 32, row 2 goes from byte 60 to byte 64. Padding bytes in the target are left untouched.
    for (int row = 0; row < height; ++row)
    {
        std::memcpy(target + static_cast<ptrdiff_t>(row) * stride,
                    source + static_cast<ptrdiff_t>(row) * rowBytes, static_cast<size_t>(rowBytes));
    }
    return true;
}

} // namespace orlend::render
