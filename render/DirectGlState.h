#pragma once

// The part of a drawing helper that goes straight to OpenGL whatever carries the rest of its
// drawing: both drawing helpers derive from it, so each of these operations is written once
// and means the same on the plain-GL helper and on the engine helper.
//
// It holds the facts of the GL implementation, read once when the helper is made (the version
// numbers, the version, vendor and renderer texts, the extension names), and the answers
// worked out from them on first use and kept (stencil wrap, two-sided stencil and its entry
// point). It remembers the draw buffer and the XOR flag, assumed at GL's defaults when it is
// made and never read back from GL: direct GL calls on that state make the copy stale. The
// separate stencil operations, two-sided lighting, the material, the read-back, the pixel
// packing, the fog hint, the texture environment colour and the texture size limit reach GL
// at once.
//
// Values pass to GL as the callers give them unless an operation says otherwise; GL errors
// are left for GetError. Interface thread only, with the helper's GL context current.

#include "render/api/IDrawingHelper.h"

#include <set>

namespace tarvio::graphics
{

class DirectGlState : public orlend::render::IDrawingHelper
{
public:
    using orlend_ustring = orlend::utils::orlend_ustring;

    DirectGlState(const DirectGlState&) = delete;
    DirectGlState& operator=(const DirectGlState&) = delete;

    // Major and minor of a GL_VERSION text: the leading integers (as atol reads them) of its
    // first two non-empty pieces between dots; 1 and 0 when it has fewer than two. A null
    // text counts as empty.
    static void ParseGLVersion(const orlend_ustring& version, int* major, int* minor);
    static void ParseGLVersion(const char* version, int* major, int* minor);
    // Whether a GL version has the wrapping stencil operations: 1.4 or later.
    static bool HasStencilWrap(int major, int minor);
    // The formats ReadPixels knows (colour index, stencil, depth, RGB, RGBA, BGR, BGRA) and
    // its types (unsigned byte, float).
    static bool IsReadFormat(int format);
    static bool IsReadType(int type);

    bool IsTwoSidedLighting() override;
    void SetTwoSidedLighting(bool twoSided) override;
    void GetMaterialAmbient(int face, float rgba[4]) override;
    void SetMaterialAmbient(int face, const float rgba[4]) override;
    void GetMaterialDiffuse(int face, float rgba[4]) override;
    void SetMaterialDiffuse(int face, const float rgba[4]) override;

    int GetDrawBuffer() override { return m_drawBuffer; }
    void SetDrawBuffer(int buffer) override;
    bool IsXorMode() override { return m_xorMode; }
    void SetXorMode(bool on) override;

    void SetTextureEnvColor(const double rgba[4]) override;
    int GetMaxTextureSize() override;

    bool SupportsStencilWrap() override;
    bool SupportsTwoSidedStencil() override;
    // With two-sided stencil the values of one face (GL_FRONT, else the back face) as GL
    // holds them, and set as given; without, GetStencilOp and SetStencilOp for both faces.
    void GetStencilOpSeparate(int face, int* fail, int* zpass, int* zfail) override;
    void SetStencilOpSeparate(int face, int fail, int zpass, int zfail) override;

    int GetFogHint() override;
    void SetFogHint(int hint) override;

    // Reads the front buffer for GL_FRONT and the back buffer for anything else, or the
    // colour attachment while a framebuffer object is bound (it has no front or back buffer);
    // formats and types outside the known ones are sent as 0. The read buffer in use before
    // is put back unless it was GL_NONE.
    void ReadPixels(int buffer, int x, int y, int width, int height, int format, int type,
                    void* data) override;
    int GetPackAlignment() override;
    void SetPackAlignment(int alignment) override;
    int GetPackRowLength() override;
    void SetPackRowLength(int length) override;
    bool GetPackSkipRows() override;
    void SetPackSkipRows(bool skip) override;
    bool GetPackSkipPixels() override;
    void SetPackSkipPixels(bool skip) override;

    void GetGLVersion(int* major, int* minor) override;
    orlend_ustring GetGLVersionString() override { return m_version; }
    orlend_ustring GetGLVendor() override { return m_vendor; }
    orlend_ustring GetGLRenderer() override { return m_renderer; }
    // An exact, case-sensitive lookup among the space-separated words of GL_EXTENSIONS.
    bool HasExtension(const orlend_ustring& name) override;

protected:
    // The GL texts as the current context answers them; a null text counts as empty.
    DirectGlState(const char* version, const char* vendor, const char* renderer,
                  const char* extensions);
    ~DirectGlState() override = default;

    int GlMajor() const { return m_majorVersion; }
    int GlMinor() const { return m_minorVersion; }

private:
    // The colour buffer a front or back request reaches: the colour attachment while a
    // framebuffer object is bound, else front or back.
    unsigned BufferFor(int buffer);

    using StencilOpSeparateProc = void (*)(unsigned face, unsigned fail, unsigned zfail,
                                           unsigned zpass);

    int32_t m_drawBuffer = 0;
    bool m_xorMode = false;
    bool m_stencilWrap = false;
    bool m_stencilWrapProbed = false;
    bool m_twoSidedStencil = false;
    bool m_twoSidedStencilProbed = false;
    StencilOpSeparateProc m_stencilOpSeparate = nullptr;
    int32_t m_majorVersion = 1;
    int32_t m_minorVersion = 0;
    orlend_ustring m_version;
    orlend_ustring m_vendor;
    orlend_ustring m_renderer;
    std::set<orlend_ustring> m_extensions;
    // Whether the context can bind framebuffer objects (version 3 or an extension).
    bool m_framebufferObjects = false;
};

} // namespace tarvio::graphics
