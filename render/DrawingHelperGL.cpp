// The plain-GL drawing helper: construction and the GL facts, the capability probes, stencil,
// fog, read-back and pixel packing.

#include "render/DrawingHelperGL.h"

#include "platform/wgl/Wgl.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>

namespace tarvio::graphics
{

namespace
{

orlend::utils::orlend_ustring Text(const char* text)
{
    return text != nullptr ? orlend::utils::orlend_ustring(text) : orlend::utils::orlend_ustring();
}

// The leading integer of a piece, as atol reads it.
int LeadingInteger(const orlend::utils::orlend_ustring& piece)
{
    return static_cast<int>(std::atol(piece.ToUtf8().c_str()));
}

// Setting: the wrap operations only where the driver has them, everything unknown keeps.
int MapStencilOpToGL(int op, bool wrap)
{
    switch (op)
    {
    case GL_REPLACE:
    case GL_INCR:
    case GL_DECR:
        return op;
    case GL_INCR_WRAP:
        return wrap ? op : GL_INCR;
    case GL_DECR_WRAP:
        return wrap ? op : GL_DECR;
    default:
        return GL_KEEP;
    }
}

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
    return func >= GL_NEVER && func <= GL_GEQUAL ? func : GL_ALWAYS;
}

GLint Integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

DrawingHelperGL::DrawingHelperGL(orlend::render::IGLContext* context, const char* version,
                                 const char* vendor, const char* renderer, const char* extensions)
    : m_context(context), m_polygonMode(GL_FILL), m_version(Text(version)), m_vendor(Text(vendor)),
      m_renderer(Text(renderer))
{
    ParseGLVersion(m_version, &m_majorVersion, &m_minorVersion);
    for (orlend_ustring& name : Text(extensions).Tokenize(u" "))
    {
        m_extensions.insert(std::move(name));
    }
    m_framebufferObjects = m_majorVersion >= 3 || HasExtension(u"GL_EXT_framebuffer_object") ||
                           HasExtension(u"GL_ARB_framebuffer_object");
}

unsigned DrawingHelperGL::BufferFor(int buffer)
{
    // Without framebuffer objects the binding cannot be asked (and is always the drawable).
    if (m_framebufferObjects && Integer(GL_FRAMEBUFFER_BINDING_EXT) != 0)
    {
        return GL_COLOR_ATTACHMENT0_EXT;
    }
    return buffer == GL_FRONT ? GL_FRONT : GL_BACK;
}

DrawingHelperGL::~DrawingHelperGL()
{
    m_context = nullptr;
}

DrawingHelperGL* CreateDrawingHelperGL(orlend::render::IGLContext* context)
{
    auto text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    return new DrawingHelperGL(context, text(GL_VERSION), text(GL_VENDOR), text(GL_RENDERER),
                               text(GL_EXTENSIONS));
}

void DrawingHelperGL::ParseGLVersion(const orlend_ustring& version, int* major, int* minor)
{
    const std::vector<orlend_ustring> pieces = version.Tokenize(u".");
    if (pieces.size() >= 2)
    {
        *major = LeadingInteger(pieces[0]);
        *minor = LeadingInteger(pieces[1]);
        return;
    }
    *major = 1;
    *minor = 0;
}

int DrawingHelperGL::GetError()
{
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
    default:
        return 1282;
    }
}

bool DrawingHelperGL::SupportsStencilWrap()
{
    if (!m_stencilWrapProbed)
    {
        m_stencilWrap = m_majorVersion > 1 || (m_majorVersion == 1 && m_minorVersion > 3);
        m_stencilWrapProbed = true;
    }
    return m_stencilWrap;
}

bool DrawingHelperGL::SupportsTwoSidedStencil()
{
    if (!m_twoSidedStencilProbed)
    {
        // The version decides: GL answers every name with an entry point, so a found name
        // proves nothing on its own.
        if (m_majorVersion > 1)
        {
            m_stencilOpSeparate =
                reinterpret_cast<StencilOpSeparateProc>(wglGetProcAddress("glStencilOpSeparate"));
        }
        m_twoSidedStencil = m_stencilOpSeparate != nullptr;
        m_twoSidedStencilProbed = true;
    }
    return m_twoSidedStencil;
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
    glStencilOp(static_cast<GLenum>(MapStencilOpToGL(fail, wrap)),
                static_cast<GLenum>(MapStencilOpToGL(zfail, wrap)),
                static_cast<GLenum>(MapStencilOpToGL(zpass, wrap)));
}

void DrawingHelperGL::GetStencilOpSeparate(int face, int* fail, int* zpass, int* zfail)
{
    if (!SupportsTwoSidedStencil())
    {
        GetStencilOp(fail, zpass, zfail);
        return;
    }
    if (face == GL_FRONT)
    {
        *fail = Integer(GL_STENCIL_FAIL);
        *zpass = Integer(GL_STENCIL_PASS_DEPTH_PASS);
        *zfail = Integer(GL_STENCIL_PASS_DEPTH_FAIL);
        return;
    }
    *fail = Integer(GL_STENCIL_BACK_FAIL);
    *zpass = Integer(GL_STENCIL_BACK_PASS_DEPTH_PASS);
    *zfail = Integer(GL_STENCIL_BACK_PASS_DEPTH_FAIL);
}

void DrawingHelperGL::SetStencilOpSeparate(int face, int fail, int zpass, int zfail)
{
    if (!SupportsTwoSidedStencil())
    {
        SetStencilOp(fail, zpass, zfail);
        return;
    }
    m_stencilOpSeparate(static_cast<unsigned>(face), static_cast<unsigned>(fail),
                        static_cast<unsigned>(zfail), static_cast<unsigned>(zpass));
}

void DrawingHelperGL::GetStencilFunc(int* func, int* ref, int* mask)
{
    *func = MapStencilFunc(Integer(GL_STENCIL_FUNC));
    *ref = Integer(GL_STENCIL_REF);
    *mask = Integer(GL_STENCIL_VALUE_MASK);
}

void DrawingHelperGL::SetStencilFunc(int func, int ref, int mask)
{
    glStencilFunc(static_cast<GLenum>(MapStencilFunc(func)), ref, static_cast<GLuint>(mask));
}

int DrawingHelperGL::GetStencilMask()
{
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
    glFogf(GL_FOG_START, static_cast<GLfloat>(start));
    glFogf(GL_FOG_END, static_cast<GLfloat>(end));
}

int DrawingHelperGL::GetFogHint()
{
    switch (Integer(GL_FOG_HINT))
    {
    case GL_FASTEST:
        return 1;
    case GL_NICEST:
        return 2;
    default:
        return 0;
    }
}

void DrawingHelperGL::SetFogHint(int hint)
{
    static const GLenum kHints[] = {GL_DONT_CARE, GL_FASTEST, GL_NICEST};
    if (hint >= 0 && hint <= 2)
    {
        glHint(GL_FOG_HINT, kHints[hint]);
    }
}

void DrawingHelperGL::ReadPixels(int buffer, int x, int y, int width, int height, int format,
                                 int type, void* data)
{
    const GLint previous = Integer(GL_READ_BUFFER);
    // A bound framebuffer object has only its colour attachment to read; a drawable has
    // its front and back buffers and no attachment.
    glReadBuffer(BufferFor(buffer));
    switch (format)
    {
    case GL_COLOR_INDEX:
    case GL_STENCIL_INDEX:
    case GL_DEPTH_COMPONENT:
    case GL_RGB:
    case GL_RGBA:
    case GL_BGR:
    case GL_BGRA:
        break;
    default:
        format = 0;
    }
    if (type != GL_UNSIGNED_BYTE && type != GL_FLOAT)
    {
        type = 0;
    }
    glReadPixels(x, y, width, height, static_cast<GLenum>(format), static_cast<GLenum>(type), data);
    if (previous != GL_NONE)
    {
        glReadBuffer(static_cast<GLenum>(previous));
    }
}

bool DrawingHelperGL::IsNormalizeEnabled()
{
    return glIsEnabled(GL_NORMALIZE) == GL_TRUE;
}

void DrawingHelperGL::SetNormalizeEnabled(bool enabled)
{
    enabled ? glEnable(GL_NORMALIZE) : glDisable(GL_NORMALIZE);
}

void DrawingHelperGL::SetTextureEnvColor(const double rgba[4])
{
    const GLfloat color[4] = {static_cast<GLfloat>(rgba[0]), static_cast<GLfloat>(rgba[1]),
                              static_cast<GLfloat>(rgba[2]), static_cast<GLfloat>(rgba[3])};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

int DrawingHelperGL::GetShadeModel()
{
    return Integer(GL_SHADE_MODEL) == GL_FLAT ? GL_FLAT : GL_SMOOTH;
}

void DrawingHelperGL::SetShadeModel(int mode)
{
    glShadeModel(mode == GL_FLAT ? GL_FLAT : GL_SMOOTH);
}

int DrawingHelperGL::GetPackAlignment()
{
    return Integer(GL_PACK_ALIGNMENT);
}

void DrawingHelperGL::SetPackAlignment(int alignment)
{
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

int DrawingHelperGL::GetPackRowLength()
{
    return Integer(GL_PACK_ROW_LENGTH);
}

void DrawingHelperGL::SetPackRowLength(int length)
{
    glPixelStorei(GL_PACK_ROW_LENGTH, length);
}

bool DrawingHelperGL::GetPackSkipRows()
{
    return Integer(GL_PACK_SKIP_ROWS) != 0;
}

void DrawingHelperGL::SetPackSkipRows(bool skip)
{
    glPixelStorei(GL_PACK_SKIP_ROWS, skip ? 1 : 0);
}

bool DrawingHelperGL::GetPackSkipPixels()
{
    return Integer(GL_PACK_SKIP_PIXELS) != 0;
}

void DrawingHelperGL::SetPackSkipPixels(bool skip)
{
    glPixelStorei(GL_PACK_SKIP_PIXELS, skip ? 1 : 0);
}

bool DrawingHelperGL::IsDitherEnabled()
{
    return glIsEnabled(GL_DITHER) == GL_TRUE;
}

void DrawingHelperGL::SetDitherEnabled(bool enabled)
{
    enabled ? glEnable(GL_DITHER) : glDisable(GL_DITHER);
}

void DrawingHelperGL::GetGLVersion(int* major, int* minor)
{
    *major = m_majorVersion;
    *minor = m_minorVersion;
}

bool DrawingHelperGL::HasExtension(const orlend_ustring& name)
{
    return m_extensions.count(name) != 0;
}

} // namespace tarvio::graphics
