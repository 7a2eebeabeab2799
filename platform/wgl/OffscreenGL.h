#pragma once

// Off-screen OpenGL contexts that need no window system: EGL on the surfaceless platform,
// so they work with no X display at all. Two kinds:
//
// - a surfaceless context (compatibility profile, no drawable): it draws only into
//   framebuffer objects its user makes;
// - a pbuffer context: a context with its own pbuffer of a config of 8-bit red, green and
//   blue with the asked alpha, depth and stencil depths (the nearest the driver offers).
//   It draws into the pbuffer's back buffer.
//
// Handles are checked against the layer's table of live off-screen contexts: a stale or
// foreign handle fails the call (false, 0 or null) instead of being followed. Making an
// off-screen context current releases a window context of the layer that is current on the
// thread, and wglMakeCurrent releases a current off-screen context, so the wgl queries
// (wglGetCurrentContext, wglGetCurrentDC) answer null while an off-screen context is current.
// Used on the interface thread.

#include "platform/wgl/Wgl.h"

struct HOFFSCREENGL__;
typedef HOFFSCREENGL__* HOFFSCREENGL;

namespace tarvio::wgl
{

// A compatibility-profile context with no drawable; null when the driver has no
// surfaceless platform or refuses the context.
TARVIO_WGL_API HOFFSCREENGL CreateSurfacelessGLContext();
// A context on a new pbuffer of width x height (each at least 1); the bits are those asked
// of the config (colour bits: red, green and blue together, 24). Null on any failure.
TARVIO_WGL_API HOFFSCREENGL CreatePbufferGLContext(int width, int height, int colorBits,
                                                   int alphaBits, int depthBits, int stencilBits);
// Makes the context current on this thread (null: releases whatever off-screen context is
// current). False for a stale handle or a refusal by the driver.
TARVIO_WGL_API bool MakeOffscreenGLContextCurrent(HOFFSCREENGL context);
// The off-screen context current on this thread, null when none is.
TARVIO_WGL_API HOFFSCREENGL GetCurrentOffscreenGLContext();
// Deletes the context and its pbuffer; a current context is released first.
TARVIO_WGL_API bool DeleteOffscreenGLContext(HOFFSCREENGL context);
// Whether the context has a pbuffer (and so its own back buffer).
TARVIO_WGL_API bool HasOffscreenGLDrawable(HOFFSCREENGL context);
// The stencil and depth bits of a pbuffer context's chosen config; 0 for a surfaceless
// context or a stale handle.
TARVIO_WGL_API int GetOffscreenGLStencilBits(HOFFSCREENGL context);
TARVIO_WGL_API int GetOffscreenGLDepthBits(HOFFSCREENGL context);
// A GL entry point by name for the off-screen contexts (null for an unknown name).
TARVIO_WGL_API PROC GetOffscreenGLProcAddress(const char* name);

} // namespace tarvio::wgl
