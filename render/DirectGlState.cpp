/*
 * Reads and changes OpenGL state through direct calls, which act on the context current on the
 * calling thread. The constructor turns the version and extension strings into numbers and a set
 * of names, and the choice of buffer and stencil path rests on them. Stencil abilities are worked
 * out on first use and then kept. The draw buffer and XOR mode are remembered so that a repeated
 * request makes no GL call, which holds only while both are changed through this class alone.
 */
#include "render/DirectGlState.h"

#include "platform/wgl/GlLimits.h"
#include "platform/wgl/Wgl.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdlib>

namespace tarvio::graphics
{

namespace
{

// glGetString returns null without a current context; such a string becomes empty, and an empty
// version is later read as 1.0.
orlend::utils::orlend_ustring Text(const char* text)
{
    return text != nullptr ? orlend::utils::orlend_ustring(text) : orlend::utils::orlend_ustring();
}

// The leading integer of a piece, as atol reads it.
int LeadingInteger(const orlend::utils::orlend_ustring& piece)
{
    // atol stops at the first character that is no digit, so "1 build 7" gives 1, and a piece that
    // starts with letters gives 0.
    return static_cast<int>(std::atol(piece.ToUtf8().c_str()));
}

GLint Integer(GLenum name)
{
    // GL leaves the variable alone when it rejects a name, so an unsupported query reads as 0.
    // Pass only names with a single value; one such as GL_VIEWPORT would write four.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

DirectGlState::DirectGlState(const char* version, const char* vendor, const char* renderer,
                             const char* extensions)
    : m_version(Text(version)), m_vendor(Text(vendor)), m_renderer(Text(renderer))
{
    ParseGLVersion(m_version, &m_majorVersion, &m_minorVersion);
    for (orlend_ustring& name : Text(extensions).Tokenize(u" "))
    {
        // Whole names are stored, so a lookup of "GL_EXT_texture" does not match
        // "GL_EXT_texture3D" as a substring search would.
        m_extensions.insert(std::move(name));
    }
    // Framebuffer objects are core from 3.0, where no extension needs to announce them. The
    // version must be parsed before this line.
    m_framebufferObjects = m_majorVersion >= 3 || HasExtension(u"GL_EXT_framebuffer_object") ||
                           HasExtension(u"GL_ARB_framebuffer_object");
}

void DirectGlState::ParseGLVersion(const orlend_ustring& version, int* major, int* minor)
{
    // "2.1.0 build 7" gives 2 and 1, with later pieces unused; text without a dot, such as "3",
    // has too few pieces and gives 1.0.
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

void DirectGlState::ParseGLVersion(const char* version, int* major, int* minor)
{
    ParseGLVersion(Text(version), major, minor);
}

bool DirectGlState::HasStencilWrap(int major, int minor)
{
    // The wrapping stencil operations are core from 1.4: 1.3 fails, 1.4 and 2.0 pass.
    return major > 1 || (major == 1 && minor > 3);
}

unsigned DirectGlState::BufferFor(int buffer)
{
    // Without framebuffer objects the binding cannot be asked (and is always the drawable).
    if (m_framebufferObjects && Integer(GL_FRAMEBUFFER_BINDING_EXT) != 0)
    {
        // A framebuffer object has no front or back buffer, so its first colour attachment stands
        // in for either request.
        return GL_COLOR_ATTACHMENT0_EXT;
    }
    // Values other than GL_FRONT fall back to GL_BACK.
    return buffer == GL_FRONT ? GL_FRONT : GL_BACK;
}

bool DirectGlState::IsTwoSidedLighting()
{
    GLboolean value = GL_FALSE;
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &value);
    return value == GL_TRUE;
}

void DirectGlState::SetTwoSidedLighting(bool twoSided)
{
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? 1 : 0);
}

void DirectGlState::GetMaterialAmbient(int face, float rgba[4])
{
    // GL answers this query for GL_FRONT or GL_BACK only, while the setter also takes
    // GL_FRONT_AND_BACK.
    glGetMaterialfv(static_cast<GLenum>(face), GL_AMBIENT, rgba);
}

void DirectGlState::SetMaterialAmbient(int face, const float rgba[4])
{
    glMaterialfv(static_cast<GLenum>(face), GL_AMBIENT, rgba);
}

void DirectGlState::GetMaterialDiffuse(int face, float rgba[4])
{
    glGetMaterialfv(static_cast<GLenum>(face), GL_DIFFUSE, rgba);
}

void DirectGlState::SetMaterialDiffuse(int face, const float rgba[4])
{
    glMaterialfv(static_cast<GLenum>(face), GL_DIFFUSE, rgba);
}

void DirectGlState::SetDrawBuffer(int buffer)
{
    if (buffer == m_drawBuffer)
    {
        return;
    }
    m_drawBuffer = buffer;
    glDrawBuffer(BufferFor(buffer));
}

void DirectGlState::SetXorMode(bool on)
{
    if (on == m_xorMode)
    {
        return;
    }
    m_xorMode = on;
    if (on)
    {
        // Drawing the same thing twice in XOR restores the pixel: 0xA5 with 0x0F gives 0xAA, and
        // 0xAA with 0x0F gives 0xA5 again. GL does no blending while this is enabled.
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_XOR);
        return;
    }
    // GL_COPY is GL's initial operation, so the state is left as a new context has it.
    glLogicOp(GL_COPY);
    glDisable(GL_COLOR_LOGIC_OP);
}

void DirectGlState::SetTextureEnvColor(const double rgba[4])
{
    const GLfloat color[4] = {static_cast<GLfloat>(rgba[0]), static_cast<GLfloat>(rgba[1]),
                              static_cast<GLfloat>(rgba[2]), static_cast<GLfloat>(rgba[3])};
    // The colour belongs to the active texture unit, so the caller must select the unit first.
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

int DirectGlState::GetMaxTextureSize()
{
    return orlend::wgl::QueryMaxTextureSize();
}

bool DirectGlState::SupportsStencilWrap()
{
    // A separate flag marks the answer as known, so a "no" is remembered as well as a "yes".
    if (!m_stencilWrapProbed)
    {
        m_stencilWrap = HasStencilWrap(m_majorVersion, m_minorVersion);
        m_stencilWrapProbed = true;
    }
    return m_stencilWrap;
}

bool DirectGlState::SupportsTwoSidedStencil()
{
    if (!m_twoSidedStencilProbed)
    {
        // The version decides: GL answers every name with an entry point, so a found name
        // proves nothing on its own.
        if (m_majorVersion > 1)
        {
            // wglGetProcAddress returns null without a current context, and that answer would be
            // kept, so the first call must come with the context current.
            m_stencilOpSeparate =
                reinterpret_cast<StencilOpSeparateProc>(wglGetProcAddress("glStencilOpSeparate"));
        }
        m_twoSidedStencil = m_stencilOpSeparate != nullptr;
        m_twoSidedStencilProbed = true;
    }
    return m_twoSidedStencil;
}

void DirectGlState::GetStencilOpSeparate(int face, int* fail, int* zpass, int* zfail)
{
    // Without separate state both faces share one set of operations, and face is ignored.
    if (!SupportsTwoSidedStencil())
    {
        GetStencilOp(fail, zpass, zfail);
        return;
    }
    // Faces other than GL_FRONT, GL_FRONT_AND_BACK included, read the back values.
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

void DirectGlState::SetStencilOpSeparate(int face, int fail, int zpass, int zfail)
{
    // The fallback sets both faces at once, so after a front and a back call the later one holds
    // for both.
    if (!SupportsTwoSidedStencil())
    {
        SetStencilOp(fail, zpass, zfail);
        return;
    }
    // GL takes (fail, depth fail, depth pass).
    m_stencilOpSeparate(static_cast<unsigned>(face), static_cast<unsigned>(fail),
                        static_cast<unsigned>(zfail), static_cast<unsigned>(zpass));
}

int DirectGlState::GetFogHint()
{
    // The numbers match the positions in SetFogHint's table, so a value read here can be passed
    // back there.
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

void DirectGlState::SetFogHint(int hint)
{
    static const GLenum kHints[] = {GL_DONT_CARE, GL_FASTEST, GL_NICEST};
    // The test guards the table index; other hints leave the state as it is.
    if (hint >= 0 && hint <= 2)
    {
        glHint(GL_FOG_HINT, kHints[hint]);
    }
}

bool DirectGlState::IsReadFormat(int format)
{
    switch (format)
    {
    case GL_COLOR_INDEX:
    case GL_STENCIL_INDEX:
    case GL_DEPTH_COMPONENT:
    case GL_RGB:
    case GL_RGBA:
    case GL_BGR:
    case GL_BGRA:
        return true;
    default:
        return false;
    }
}

bool DirectGlState::IsReadType(int type)
{
    return type == GL_UNSIGNED_BYTE || type == GL_FLOAT;
}

// The caller's buffer must fit the current pack settings, not just the pixels: a row of three
// GL_RGB byte pixels takes 9 bytes, but 12 at pack alignment 4.
void DirectGlState::ReadPixels(int buffer, int x, int y, int width, int height, int format,
                               int type, void* data)
{
    // Saved so that the caller's read buffer can be put back after the read.
    const GLint previous = Integer(GL_READ_BUFFER);
    glReadBuffer(BufferFor(buffer));
    // An unlisted format or type goes in as 0, which GL rejects with an error, leaving data
    // untouched.
    glReadPixels(x, y, width, height, static_cast<GLenum>(IsReadFormat(format) ? format : 0),
                 static_cast<GLenum>(IsReadType(type) ? type : 0), data);
    if (previous != GL_NONE)
    {
        glReadBuffer(static_cast<GLenum>(previous));
    }
}

int DirectGlState::GetPackAlignment()
{
    return Integer(GL_PACK_ALIGNMENT);
}

void DirectGlState::SetPackAlignment(int alignment)
{
    // GL accepts 1, 2, 4 and 8; other values raise an error and keep the old alignment.
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

int DirectGlState::GetPackRowLength()
{
    return Integer(GL_PACK_ROW_LENGTH);
}

void DirectGlState::SetPackRowLength(int length)
{
    // Zero makes each row as long as the width being read; a larger length lets a block land
    // inside a wider image.
    glPixelStorei(GL_PACK_ROW_LENGTH, length);
}

bool DirectGlState::GetPackSkipRows()
{
    // The count is folded into a flag: 0 is false, 1 or 5 is true, and the setter writes only 0 or
    // 1.
    return Integer(GL_PACK_SKIP_ROWS) != 0;
}

void DirectGlState::SetPackSkipRows(bool skip)
{
    glPixelStorei(GL_PACK_SKIP_ROWS, skip ? 1 : 0);
}

bool DirectGlState::GetPackSkipPixels()
{
    return Integer(GL_PACK_SKIP_PIXELS) != 0;
}

void DirectGlState::SetPackSkipPixels(bool skip)
{
    // One skipped pixel moves the start of each row by a pixel, which is 3 bytes for GL_RGB bytes.
    glPixelStorei(GL_PACK_SKIP_PIXELS, skip ? 1 : 0);
}

void DirectGlState::GetGLVersion(int* major, int* minor)
{
    *major = m_majorVersion;
    *minor = m_minorVersion;
}

bool DirectGlState::HasExtension(const orlend_ustring& name)
{
    return m_extensions.count(name) != 0;
}

} // namespace tarvio::graphics
