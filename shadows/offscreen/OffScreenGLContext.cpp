// The framebuffer-object context and the pbuffer context on the WGL layer's EGL contexts.

#include "shadows/offscreen/OffScreenGLContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>

namespace orlend::shadows
{

namespace
{

// The framebuffer extension of the process: tested once, under the first hardware context
// made current, with its nine entry points.
struct FramebufferProcs
{
    // Untested and absent are kept apart so that a failed test is remembered and not repeated for
    // the next context.
    enum class State
    {
        kUntested,
        kAbsent,
        kPresent,
    };
    State state = State::kUntested;
    // Loaded in a chain that stops at the first failure, so with kAbsent some may be set and
    // others null. The state, not a single pointer, tells whether they may be called.
    PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebufferRenderbuffer = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC renderbufferStorage = nullptr;
};

// Shared by all hardware contexts and filled without a lock, which relies on GL being used on the
// interface thread only.
FramebufferProcs gFramebuffer;

// Whether the extension string has the name as one whole word.
bool HasExtensionWord(const char* extensions, const char* name)
{
    // glGetString answers null on an error, for example without a current context; that counts as
    // not having the extension.
    if (extensions == nullptr)
    {
        return false;
    }
    const size_t length = std::strlen(name);
    const char* at = extensions;
    while (*at != '\0')
    {
        while (*at == ' ')
        {
            ++at;
        }
        const char* end = at;
        while (*end != '\0' && *end != ' ')
        {
            ++end;
        }
        // The lengths are compared first because one extension name can begin another: looking for
        // GL_EXT_texture (14 characters) must not stop at GL_EXT_texture3D (16), which a plain
        // substring search would accept.
        if (static_cast<size_t>(end - at) == length && std::strncmp(at, name, length) == 0)
        {
            return true;
        }
        at = end;
    }
    return false;
}

// Stores the entry point and answers whether there is one, so that the loads can be chained with
// &&.
template <typename Proc>
bool Load(Proc& proc, const char* name)
{
    proc = reinterpret_cast<Proc>(tarvio::wgl::GetOffscreenGLProcAddress(name));
    return proc != nullptr;
}

// Needs a current context, since the extension string is read from it. The outcome, good or bad,
// stands for the rest of the process.
void TestFramebufferExtension()
{
    if (gFramebuffer.state != FramebufferProcs::State::kUntested)
    {
        return;
    }
    FramebufferProcs& p = gFramebuffer;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool loaded = HasExtensionWord(extensions, "GL_EXT_framebuffer_object") &&
                        Load(p.genFramebuffers, "glGenFramebuffersEXT") &&
                        Load(p.deleteFramebuffers, "glDeleteFramebuffersEXT") &&
                        Load(p.bindFramebuffer, "glBindFramebufferEXT") &&
                        Load(p.checkFramebufferStatus, "glCheckFramebufferStatusEXT") &&
                        Load(p.framebufferRenderbuffer, "glFramebufferRenderbufferEXT") &&
                        Load(p.genRenderbuffers, "glGenRenderbuffersEXT") &&
                        Load(p.deleteRenderbuffers, "glDeleteRenderbuffersEXT") &&
                        Load(p.bindRenderbuffer, "glBindRenderbufferEXT") &&
                        Load(p.renderbufferStorage, "glRenderbufferStorageEXT");
    p.state = loaded ? FramebufferProcs::State::kPresent : FramebufferProcs::State::kAbsent;
}

} // namespace

CHardwareOffScreenGLContextWin::CHardwareOffScreenGLContextWin(int width, int height, int colorBits,
                                                               int alphaBits, int stencilBits,
                                                               int depthBits)
    : CGLContext(width, height, colorBits, alphaBits, stencilBits, depthBits)
{
}

CHardwareOffScreenGLContextWin::~CHardwareOffScreenGLContextWin()
{
    // Called here because the base destructor runs when this class's part is already gone and
    // could no longer reach this Destroy.
    Destroy();
}

// Also false before the first test, so BuildFramebuffer runs the test before asking.
bool CHardwareOffScreenGLContextWin::HasFramebufferExtension()
{
    return gFramebuffer.state == FramebufferProcs::State::kPresent;
}

bool CHardwareOffScreenGLContextWin::Create()
{
    // An existing context is kept. The framebuffer is not made here, because its calls need the
    // context to be current; the first MakeCurrent builds it.
    if (m_context == nullptr)
    {
        m_context = tarvio::wgl::CreateSurfacelessGLContext();
    }
    return m_context != nullptr;
}

bool CHardwareOffScreenGLContextWin::MakeCurrent()
{
    if (!tarvio::wgl::MakeOffscreenGLContextCurrent(m_context))
    {
        return false;
    }
    // Zero on first use and again after Destroy, so a Resize gets a framebuffer of the new size
    // through this same path.
    if (m_framebuffer == 0)
    {
        return BuildFramebuffer();
    }
    // Drawing goes into the framebuffer whatever a user bound meanwhile.
    gFramebuffer.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_framebuffer);
    return true;
}

bool CHardwareOffScreenGLContextWin::BuildFramebuffer()
{
    TestFramebufferExtension();
    if (!HasFramebufferExtension())
    {
        return false;
    }
    const FramebufferProcs& p = gFramebuffer;
    p.genFramebuffers(1, &m_framebuffer);
    p.bindFramebuffer(GL_FRAMEBUFFER_EXT, m_framebuffer);
    p.genRenderbuffers(1, &m_colorRenderbuffer);
    p.bindRenderbuffer(GL_RENDERBUFFER_EXT, m_colorRenderbuffer);
    // Only the presence of alpha bits chooses the format; the number of colour bits plays no part
    // here.
    p.renderbufferStorage(GL_RENDERBUFFER_EXT, m_alphaBits != 0 ? GL_RGBA : GL_RGB, m_width,
                          m_height);
    // One packed renderbuffer serves both depth and stencil, so asking for either creates it. With
    // 16 depth bits and 0 stencil bits the storage is still 24 and 8 bits, but only the depth
    // attachment is made below.
    if (m_stencilBits != 0 || m_depthBits != 0)
    {
        p.genRenderbuffers(1, &m_depthStencilRenderbuffer);
        p.bindRenderbuffer(GL_RENDERBUFFER_EXT, m_depthStencilRenderbuffer);
        p.renderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, m_width, m_height);
    }
    p.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                              m_colorRenderbuffer);
    if (m_depthBits != 0)
    {
        p.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                  m_depthStencilRenderbuffer);
    }
    if (m_stencilBits != 0)
    {
        p.framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT,
                                  GL_RENDERBUFFER_EXT, m_depthStencilRenderbuffer);
    }
    // Draw and read buffer belong to the bound framebuffer's state and count towards its
    // completeness, so they are set after the bind and before the check.
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    return p.checkFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

bool CHardwareOffScreenGLContextWin::ReleaseFramebuffer()
{
    // Without the extension no names were ever generated, and the entry points may be null.
    if (!HasFramebufferExtension())
    {
        return true;
    }
    // The names belong to this context: deleted under another one they would delete that
    // one's objects, or nothing.
    const bool current =
        m_context != nullptr && tarvio::wgl::MakeOffscreenGLContextCurrent(m_context);
    const FramebufferProcs& p = gFramebuffer;
    if (current)
    {
        p.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
        if (m_colorRenderbuffer != 0)
        {
            p.deleteRenderbuffers(1, &m_colorRenderbuffer);
        }
        if (m_depthStencilRenderbuffer != 0)
        {
            p.deleteRenderbuffers(1, &m_depthStencilRenderbuffer);
        }
        if (m_framebuffer != 0)
        {
            p.deleteFramebuffers(1, &m_framebuffer);
        }
    }
    // Cleared even when the context could not be made current. A zero framebuffer name makes the
    // next MakeCurrent build anew and sends GetColorReadBuffer back to the back buffer.
    m_colorRenderbuffer = 0;
    m_depthStencilRenderbuffer = 0;
    m_framebuffer = 0;
    return true;
}

bool CHardwareOffScreenGLContextWin::Destroy()
{
    // Releasing the names makes this context current for a moment; another context that
    // was current is current again afterwards (it is alive: it was current just now).
    HOFFSCREENGL previous = tarvio::wgl::GetCurrentOffscreenGLContext();
    // Has to come before the context is deleted, because the names can only be released under it.
    bool released = ReleaseFramebuffer();
    if (m_context != nullptr)
    {
        // The deletion stands left of && so that it runs even when the release reported a failure.
        released = tarvio::wgl::DeleteOffscreenGLContext(m_context) && released;
        // Compared while m_context still holds the old handle: if this context was itself the
        // current one, there is nothing to go back to.
        if (previous != m_context && previous != nullptr)
        {
            tarvio::wgl::MakeOffscreenGLContextCurrent(previous);
        }
        m_context = nullptr;
    }
    return released;
}

// ReadImageRep reads from the buffer named here, so the answer has to follow where MakeCurrent
// directs the drawing.
int CHardwareOffScreenGLContextWin::GetColorReadBuffer()
{
    return m_framebuffer != 0 ? kColorAttachment0 : kBackBuffer;
}

CSoftwareOffScreenGLContextWin::CSoftwareOffScreenGLContextWin(int width, int height, int colorBits,
                                                               int alphaBits, int stencilBits,
                                                               int depthBits)
    : CGLContext(width, height, colorBits, alphaBits, stencilBits, depthBits)
{
}

CSoftwareOffScreenGLContextWin::~CSoftwareOffScreenGLContextWin()
{
    // As in the hardware class, the pbuffer has to go while this part of the object still exists.
    Destroy();
}

bool CSoftwareOffScreenGLContextWin::Create()
{
    // The surface gets the rounded width while the requested width stays as asked: for 641 the
    // pbuffer is 644 wide, and ReadImageRep still returns 641 columns. A later Resize to 642 also
    // rounds to 644 and, at the same height, keeps the surface.
    m_width = RoundOffScreenWidth(m_width);
    if (m_context != nullptr)
    {
        return true;
    }
    m_context = tarvio::wgl::CreatePbufferGLContext(m_width, m_height, m_colorBits, m_alphaBits,
                                                    m_depthBits, m_stencilBits);
    if (m_context == nullptr)
    {
        return false;
    }
    // The pbuffer may have a different stencil depth from the one asked for. The real value
    // replaces the request, because HasStencilBuffer compares it with 8, and a later re-creation
    // asks for this value.
    m_stencilBits = tarvio::wgl::GetOffscreenGLStencilBits(m_context);
    return true;
}

bool CSoftwareOffScreenGLContextWin::MakeCurrent()
{
    return tarvio::wgl::MakeOffscreenGLContextCurrent(m_context);
}

bool CSoftwareOffScreenGLContextWin::Destroy()
{
    // A context that was current before this one may have been deleted since: none is made
    // current in its place.
    if (m_context != nullptr)
    {
        tarvio::wgl::DeleteOffscreenGLContext(m_context);
        // Null lets Create make a new pbuffer after a Resize, and keeps the destructor from
        // deleting the same handle again.
        m_context = nullptr;
    }
    return true;
}

} // namespace orlend::shadows
