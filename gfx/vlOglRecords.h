#pragma once

// The records behind the OpenGL context's raw-pointer fields: the window-info record, the
// render-destination records with their framebuffer-object and pbuffer parts, and the pbuffer
// interface.

#include "gfx/vlArrayList.h"
#include "gfx/vlGfxEnums.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec4f.h"
#include "platform/wgl/Wgl.h"

#include <cstdint>

namespace Vor::Gfx
{

// The window, its device context and the GL rendering context (owned by the context once
// held here, whether created or adopted).
struct vlOglWindowInfo
{
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

enum vlRenderDestinationImpl : int32_t
{
    kRenderDestinationImplNone = 0,
    kRenderDestinationImplFramebuffer = 1,
    kRenderDestinationImplPbuffer = 2,
};

struct vlOglFramebufferRecord
{
    void* textureRecord = nullptr;
    int32_t texture = -1;
    bool ownsTexture = false;
    uint32_t framebuffer = 0;
    uint32_t depthStencil = 0;
    bool hasDepthStencil = false;
    uint32_t reserved[2] = {};
    uint32_t colorRenderbuffer = 0; // off-screen destinations
};

struct vlOglPbufferRecord
{
    HPBUFFERARB pbuffer = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
    bool boundToTexture = false;
    void* textureRecord = nullptr;
    int32_t texture = -1;
};

struct RenderDestination
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorBits = 24;
    int32_t depthBits = 16;
    int32_t alphaBits = 8;
    int32_t stencilBits = 0;
    float pixelAspectRatio = 1.0f;
    int32_t multiSampleFlags = 0;
    int32_t multiSampleQuality = 0;
    int32_t type = 0;
    bool nonPowerOfTwo = false;
    int32_t implKind = kRenderDestinationImplNone;
    void* impl = nullptr; // vlOglFramebufferRecord or vlOglPbufferRecord, owned

    vlOglFramebufferRecord* framebuffer() const
    {
        return implKind == kRenderDestinationImplFramebuffer
                   ? static_cast<vlOglFramebufferRecord*>(impl)
                   : nullptr;
    }
    vlOglPbufferRecord* pbuffer() const
    {
        return implKind == kRenderDestinationImplPbuffer ? static_cast<vlOglPbufferRecord*>(impl)
                                                         : nullptr;
    }
};

using vlRenderDestinationTable = ArrayList<RenderDestination>;

// One engine light: its colours, its position and direction as set and as captured in eye
// space (under the model-view current when they were set), its spot and attenuation values,
// and the OpenGL light slot it was given while enabled.
struct InternalLightObj
{
    int32_t glSlot = -1;
    Math::vlMatrix44f matrix;
    Math::vlVec4f diffuse{1, 1, 1, 1};
    Math::vlVec4f ambient{0.6f, 0.6f, 0.6f, 1};
    Math::vlVec4f specular{0, 0, 0, 1};
    Math::vlVec4f position{0, 0, 0, 1};
    Math::vlVec4f direction{0, 0, 1, 0}; // negated for a directional light: towards the light
    Math::vlVec4f eyePosition{0, 0, 0, 1};
    Math::vlVec4f eyeDirection{0, 0, 1, 0};
    float cutoffAngle = 180.0f; // degrees
    float falloffRate = 0.0f;   // 0 to 1; the GL exponent is 128 times it
    float attenuation[3] = {1, 0, 0};
    bool enabled = false;
    bool hasSpecular = false;
    int32_t type = 0; // VL_GFX_LIGHT_TYPE
};

using vlLightTable = ArrayList<InternalLightObj>;

// A material: the front or the back one.
struct vlOglMaterial
{
    Math::vlVec4f diffuse{0, 0, 0, 1};
    Math::vlVec4f ambient{0, 0, 0, 1};
    Math::vlVec4f specular{0, 0, 0, 1};
    Math::vlVec4f emissive{0, 0, 0, 1};
    float shininess = 0;
};

// The pbuffer entry points and the main window's contexts, set up once per context.
struct vlOglPbufferInterface
{
    using CreatePbuffer = HPBUFFERARB (*)(HDC, int, int, int, const int*);
    using GetPbufferDC = HDC (*)(HPBUFFERARB);
    using ReleasePbufferDC = int (*)(HPBUFFERARB, HDC);
    using DestroyPbuffer = BOOL (*)(HPBUFFERARB);
    using QueryPbuffer = BOOL (*)(HPBUFFERARB, int, int*);
    using ChoosePixelFormat = BOOL (*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
    using GetPixelFormatAttribiv = BOOL (*)(HDC, int, int, UINT, const int*, int*);
    using BindTexImage = BOOL (*)(HPBUFFERARB, int);
    using ReleaseTexImage = BOOL (*)(HPBUFFERARB, int);
    using MakeContextCurrent = BOOL (*)(HDC, HDC, HGLRC);

    CreatePbuffer createPbuffer = nullptr;
    GetPbufferDC getPbufferDC = nullptr;
    ReleasePbufferDC releasePbufferDC = nullptr;
    DestroyPbuffer destroyPbuffer = nullptr;
    QueryPbuffer queryPbuffer = nullptr;
    ChoosePixelFormat choosePixelFormat = nullptr;
    GetPixelFormatAttribiv getPixelFormatAttribiv = nullptr;
    BindTexImage bindTexImage = nullptr;
    ReleaseTexImage releaseTexImage = nullptr;
    MakeContextCurrent makeContextCurrent = nullptr;
    HDC mainDC = nullptr;
    HGLRC mainContext = nullptr;
    bool renderToTexture = false;
    bool sharedContext = false; // always false: every pbuffer has its own context
};

} // namespace Vor::Gfx
