// The plain-GL drawing helper: construction, errors, stencil, fog, normals, shading and
// dither.

#include "render/DrawingHelperGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace tarvio::graphics
{

namespace
{

// Setting: the wrap operations only where the driver has them, everything unknown keeps.
int MapStencilOpToGL(int op, bool wrap)
{
    switch (op)
    {
    case GL_REPLACE:
    case GL_INCR:
    case GL_DECR:
        return op;
    // Without wrap support the counter saturates: GL_INCR stops at the largest stencil value,
    // where GL_INCR_WRAP would go on to 0.
    case GL_INCR_WRAP:
        return wrap ? op : GL_INCR;
    case GL_DECR_WRAP:
        return wrap ? op : GL_DECR;
    // GL_ZERO and GL_INVERT are valid in GL but end up here as well, so they leave the stencil
    // value untouched.
    default:
        return GL_KEEP;
    }
}

// No wrap flag is needed for reading: a wrap operation can only come back from a driver that
// accepted it.
int MapStencilOpFromGL(int op)
{
    switch (op)
    {
    case GL_KEEP:
    case GL_REPLACE:
    case GL_INCR:
    case GL_DECR:
    case GL_INCR_WRAP:
    case GL_DECR_WRAP:
        return op;
    default:
        return GL_KEEP;
    }
}

int MapStencilFunc(int func)
{
    // The comparison constants are consecutive, 0x0200 (GL_NEVER) to 0x0207 (GL_ALWAYS). The range
    // covers the first seven, and GL_ALWAYS reaches itself through the fallback, as does a stray
    // value such as 0.
    return func >= GL_NEVER && func <= GL_GEQUAL ? func : GL_ALWAYS;
}

GLint Integer(GLenum name)
{
    // GL writes nothing when it rejects the name, so the answer is then 0. Use it only for
    // single-valued names: a query such as GL_VIEWPORT would write past this one integer.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

// The polygon mode starts at GL's own default, so GetPolygonMode has a valid answer before the
// first SetPolygonMode.
DrawingHelperGL::DrawingHelperGL(orlend::render::IGLContext* context, const char* version,
                                 const char* vendor, const char* renderer, const char* extensions)
    : DirectGlState(version, vendor, renderer, extensions), m_context(context),
      m_polygonMode(GL_FILL)
{
}

// The context is not owned: the pointer is dropped, not deleted.
DrawingHelperGL::~DrawingHelperGL()
{
    m_context = nullptr;
}

DrawingHelperGL* CreateDrawingHelperGL(orlend::render::IGLContext* context)
{
    // glGetString answers null when no context is current. The texts are fetched just once, here,
    // so a helper made too early would keep empty ones.
    auto text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    return new DrawingHelperGL(context, text(GL_VERSION), text(GL_VENDOR), text(GL_RENDERER),
                               text(GL_EXTENSIONS));
}

int DrawingHelperGL::GetError()
{
    // glGetError returns one recorded error and clears it, so a caller who wants them all repeats
    // the call until it gets 0.
    switch (glGetError())
    {
    case GL_NO_ERROR:
        return 0;
    case GL_INVALID_ENUM:
        return 1280;
    case GL_INVALID_VALUE:
        return 1281;
    case GL_STACK_OVERFLOW:
        return 1283;
    case GL_STACK_UNDERFLOW:
        return 1284;
    case GL_OUT_OF_MEMORY:
        return 1285;
    // GL_INVALID_OPERATION is 1282 itself; codes not listed above, such as an incomplete
    // framebuffer, are reported as 1282 too.
    default:
        return 1282;
    }
}

bool DrawingHelperGL::IsStencilTestEnabled()
{
    return glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
}

void DrawingHelperGL::SetStencilTestEnabled(bool enabled)
{
    enabled ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
}

void DrawingHelperGL::GetStencilOp(int* fail, int* zpass, int* zfail)
{
    *fail = MapStencilOpFromGL(Integer(GL_STENCIL_FAIL));
    *zpass = MapStencilOpFromGL(Integer(GL_STENCIL_PASS_DEPTH_PASS));
    *zfail = MapStencilOpFromGL(Integer(GL_STENCIL_PASS_DEPTH_FAIL));
}

void DrawingHelperGL::SetStencilOp(int fail, int zpass, int zfail)
{
    const bool wrap = SupportsStencilWrap();
    // GL takes the depth-fail operation before the depth-pass one, the reverse of this method's
    // parameters. Swapping them would still compile.
    glStencilOp(static_cast<GLenum>(MapStencilOpToGL(fail, wrap)),
                static_cast<GLenum>(MapStencilOpToGL(zfail, wrap)),
                static_cast<GLenum>(MapStencilOpToGL(zpass, wrap)));
}

void DrawingHelperGL::GetStencilFunc(int* func, int* ref, int* mask)
{
    *func = MapStencilFunc(Integer(GL_STENCIL_FUNC));
    *ref = Integer(GL_STENCIL_REF);
    *mask = Integer(GL_STENCIL_VALUE_MASK);
}

void DrawingHelperGL::SetStencilFunc(int func, int ref, int mask)
{
    // The cast keeps the bits, so a mask of -1 becomes 0xFFFFFFFF and compares every stencil bit.
    glStencilFunc(static_cast<GLenum>(MapStencilFunc(func)), ref, static_cast<GLuint>(mask));
}

int DrawingHelperGL::GetStencilMask()
{
    // This mask limits which bits are written; the one in GetStencilFunc limits which bits are
    // compared.
    return Integer(GL_STENCIL_WRITEMASK);
}

void DrawingHelperGL::SetStencilMask(int mask)
{
    glStencilMask(static_cast<GLuint>(mask));
}

int DrawingHelperGL::GetFrontFace()
{
    return Integer(GL_FRONT_FACE);
}

void DrawingHelperGL::SetFrontFace(int winding)
{
    glFrontFace(static_cast<GLenum>(winding));
}

bool DrawingHelperGL::IsFogEnabled()
{
    return glIsEnabled(GL_FOG) == GL_TRUE;
}

void DrawingHelperGL::SetFogEnabled(bool enabled)
{
    enabled ? glEnable(GL_FOG) : glDisable(GL_FOG);
}

int DrawingHelperGL::GetFogMode()
{
    // Only linear fog is known to the callers, whatever GL holds.
    Integer(GL_FOG_MODE);
    return GL_LINEAR;
}

void DrawingHelperGL::SetFogMode(int mode)
{
    // Other modes are ignored without a GL error. GL itself starts with GL_EXP, which does not use
    // the start and end of SetFogRange, so the range counts only after a call with GL_LINEAR.
    if (mode == GL_LINEAR)
    {
        glFogi(GL_FOG_MODE, GL_LINEAR);
    }
}

DrawingHelperGL::CColor DrawingHelperGL::GetFogColor()
{
    GLdouble rgba[4] = {0, 0, 0, 0};
    glGetDoublev(GL_FOG_COLOR, rgba);
    return CColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void DrawingHelperGL::SetFogColor(CColor color)
{
    const GLfloat rgba[4] = {color.GetRedF(), color.GetGreenF(), color.GetBlueF(),
                             color.GetAlphaF()};
    glFogfv(GL_FOG_COLOR, rgba);
}

void DrawingHelperGL::GetFogRange(double* start, double* end)
{
    glGetDoublev(GL_FOG_START, start);
    glGetDoublev(GL_FOG_END, end);
}

void DrawingHelperGL::SetFogRange(double start, double end)
{
    // Linear fog keeps (end - distance) / (end - start) of the fragment's colour: with 10 and 20,
    // a fragment at 15 is half fog.
    glFogf(GL_FOG_START, static_cast<GLfloat>(start));
    glFogf(GL_FOG_END, static_cast<GLfloat>(end));
}

bool DrawingHelperGL::IsNormalizeEnabled()
{
    return glIsEnabled(GL_NORMALIZE) == GL_TRUE;
}

void DrawingHelperGL::SetNormalizeEnabled(bool enabled)
{
    // GL then brings normals back to unit length after the modelview transform. Without it a
    // scaling matrix changes their length and so the brightness of lit surfaces.
    enabled ? glEnable(GL_NORMALIZE) : glDisable(GL_NORMALIZE);
}

int DrawingHelperGL::GetShadeModel()
{
    return Integer(GL_SHADE_MODEL) == GL_FLAT ? GL_FLAT : GL_SMOOTH;
}

void DrawingHelperGL::SetShadeModel(int mode)
{
    glShadeModel(mode == GL_FLAT ? GL_FLAT : GL_SMOOTH);
}

bool DrawingHelperGL::IsDitherEnabled()
{
    return glIsEnabled(GL_DITHER) == GL_TRUE;
}

void DrawingHelperGL::SetDitherEnabled(bool enabled)
{
    enabled ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
}

} // namespace tarvio::graphics
