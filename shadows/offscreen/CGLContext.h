#pragma once

// The off-screen GL contexts: a base that holds the size and buffer depths, resizes the
// drawing surface and reads its picture back, and the factory that picks the hardware or
// the software kind (shadows/offscreen/OffScreenGLContext.h).
//
// Pictures leave as images of the requested width by the height, top row first, pixels
// blue, green, red (and alpha). Creation and read-back report failure by false or null.
// Interface thread only; every GL call assumes this context is current.

#include "render/IGLContext.h"

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::shadows
{

class CGLContext : public render::IGLContext
{
public:
    // Stores the values; the requested width equals the width. Creates nothing yet.
    CGLContext(int width, int height, int colorBits, int alphaBits, int stencilBits, int depthBits);

    // GL_MAX_VIEWPORT_DIMS of the current context.
    bool GetMaxSize(int* width, int* height) override;
    // Re-creates the surface at the new size (a width rounded up to a multiple of 4 that
    // equals the current one, with the same height, only changes the requested width).
    // Refused, with the old surface kept: a height below 1, a negative width, or a size
    // beyond the maximum.
    bool Resize(int width, int height) override;
    void GetSize(int* width, int* height) override;
    int GetRequestedWidth() override { return m_requestedWidth; }
    int GetColorDepth() override { return 0; }
    int GetStencilBits() override { return m_stencilBits; }
    bool HasStencilBuffer() override { return GetStencilBits() == 8; }
    // Off-screen pictures count 96 pixels per inch.
    void GetResolution(int* x, int* y) override;
    // The picture wrapped in a new picture object, null when it cannot be read.
    CDib* ReadImage() override;

    // The picture as a new image owned by the caller (RGBA unless colour and alpha bits
    // are 24 together), null when it cannot be made.
    imageutils::ImageRep* ReadImageRep();

protected:
    int m_width;
    int m_height;
    int m_colorBits;
    int m_alphaBits;
    int m_stencilBits;
    int m_depthBits;
    int m_requestedWidth;
};

// Depth bits 0 ask for 24. With hardware preferred the framebuffer-object context is tried
// first; the software (pbuffer) context otherwise or when that fails. The answer has been
// created and made current; null when neither kind could be, or for a negative width or a
// height below 1.
render::IGLContext* CreateOffScreenGLContext(bool preferHardware, int width, int height,
                                             int colorBits, int alphaBits, int stencilBits,
                                             int depthBits);

// A width rounded up to the next multiple of 4; 0 (or less) becomes 4.
int RoundOffScreenWidth(int width);

} // namespace orlend::shadows
