#pragma once

// The engine render context of one view: opened on the native window, device and
// rendering-context handles of the view's GL context, with its double-buffered window
// destination. It resizes and clears the destination, brackets frames and copies rendered
// pixels into an image buffer. The view owns its surface; the drawing helper made on the
// surface's context must go first or together with it.
//
// Failures are answers: Realize and CopyToImage return false. Interface thread only, with
// the view's GL context current.

#include "gfx/vlVisualContext.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <cstdint>

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::render
{

struct RenderSurfaceSettings
{
    // Selects how pixels are copied out.
    bool softwareRendering = false;
    // Not read by Realize.
    uint32_t reserved[2] = {0, 0};
    int width = 0;
    int height = 0;
    // Each may be null; the context then opens with its own defaults for it.
    void* nativeWindow = nullptr;
    void* nativeDevice = nullptr;
    void* nativeRenderContext = nullptr;
};

class RenderSurface
{
public:
    RenderSurface();
    // Deletes the destination and detaches the view's rendering context from the engine
    // context before letting the context go, so the view's context lives on.
    ~RenderSurface();
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // Creates the context and its window destination on the settings' handles and opens
    // it; false, and the surface as it was, when any step fails.
    bool Realize(const RenderSurfaceSettings& settings);
    void Resize(int width, int height);
    Vor::Gfx::vlVisualContext* GetRenderContext() const { return m_context.get(); }
    void MakeCurrent();
    int GetStencilBits() const;
    bool HasEightBitStencil() const;
    void SetClearColor(float r, float g, float b, float a);
    void ClearColorAndDepth();
    void BeginFrame();
    void EndFrame();
    // size[0] and size[1]: the largest destination sides.
    void GetMaxSize(float* size) const;
    // Copies the rect (x, y, width, height; bottom row first) into the image's rows, at the
    // image's own row stride. False for a refused request (no image or pixel memory, an
    // empty rect, an image smaller than the rect, other than 3 or 4 channels) and for a
    // failed copy.
    bool CopyToImage(const float* rect, imageutils::ImageRep* image);

    // The destination handle, -1 until realised.
    int GetDestination() const { return m_destination; }
    bool IsSoftwareRendering() const { return m_softwareRendering; }

private:
    Vor::Core::vlSmartPointer<Vor::Gfx::vlVisualContext> m_context;
    // Destination handles start at 0; -1 is none.
    int m_destination = -1;
    bool m_softwareRendering = true;
};

} // namespace orlend::render
