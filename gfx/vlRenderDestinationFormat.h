#pragma once

// The records a caller hands to the render context: the format of a new render destination
// and the video mode of the window.

#include "gfx/vlGfxEnums.h"

#include <cstdint>

namespace Vor::Gfx
{

// What a render destination should be. Bit counts: negative means no preference; the
// context writes the real values into its own record once the surface exists.
struct vlRenderDestinationFormat
{
    VL_GFX_RENDERDESTINATION_TYPE type = VL_GFX_RENDERDESTINATION_DOUBLE_BUFFERED_VISUAL;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorBits = -1; // red + green + blue
    int32_t alphaBits = -1;
    int32_t depthBits = -1;
    int32_t stencilBits = -1;
    float pixelAspectRatio = 1.0f;
    int32_t multiSampleFlags = 0;   // bit 0: VL_GFX_MULTI_SAMPLE_ON
    int32_t multiSampleQuality = 0; // wanted sample count
    bool nonPowerOfTwo = false;     // a texture destination's texture is not rounded up
};

// The window's video mode.
struct vlVideoFormat
{
    bool fullScreen = false;
    bool interlaced = false;
    uint32_t reserved[2] = {}; // not used by the OpenGL context
    float refreshRate = 0;     // hertz
    int32_t swapInterval = 0;  // frames per buffer swap
};

} // namespace Vor::Gfx
