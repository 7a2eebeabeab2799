#pragma once

// The drawing helper on the engine render context: the viewer's OpenGL-shaped drawing calls
// carried into the vlVisualContext of a view's render surface, so that the viewer's own
// drawing and the scene graph share one context and its stored state.
//
// OpenGL values are translated into the engine's enumerations; the few pieces of state the
// engine keeps in another form (cull face, polygon mode, stipples, the alpha function, matrix
// depths) are remembered here. Immediate mode is emulated by an ImmediateModeRecorder: the
// vertices of a primitive are buffered and End builds engine geometry from them, drawn at
// once or kept in the display list being recorded. The operations the engine context does
// not cover (the GL facts and probes, the draw buffer and XOR mode, two-sided lighting and the
// material, read-back and pixel packing, among others) go straight to OpenGL on the same
// context, as those of DirectGlState, the same as on the plain-GL helper.
//
// Interface thread only, with the view's GL context current. The helper does not own the
// context; the surface does, and outlives the helper.

#include "render/DirectGlState.h"
#include "render/ImmediateModeRecorder.h"

#include <cstdint>

namespace Vor::Gfx
{
class vlVisualContext;
}

namespace orlend::render
{
class RenderSurface;
}

namespace tarvio::graphics
{

class DrawingHelperVelmora : public DirectGlState
{
public:
    using CColor = orlend::utils::CColor;
    using CPoint3d = orlend::geometry::CPoint3d;
    using CVector3d = orlend::geometry::CVector3d;
    using DisplayListHandle = orlend::render::DisplayListHandle;
    using ustring = orlend::utils::orlend_ustring;

    // Made with the context's OpenGL context current: creates the one light, keeps texture
    // stage 0 on an identity, projective texture matrix, and reads the version facts.
    explicit DrawingHelperVelmora(Vor::Gfx::vlVisualContext* context);
    ~DrawingHelperVelmora() override;
    DrawingHelperVelmora(const DrawingHelperVelmora&) = delete;
    DrawingHelperVelmora& operator=(const DrawingHelperVelmora&) = delete;

    Vor::Gfx::vlVisualContext* GetContext() const { return m_context; }

    int GetError() override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int* x, int* y, int* width, int* height) override;
    void GetMaxViewportSize(int* width, int* height) override;
    void GetLightAmbient(float rgba[4]) override;
    void SetLightAmbient(const float rgba[4]) override;
    void GetLightDiffuse(float rgba[4]) override;
    void SetLightDiffuse(const float rgba[4]) override;
    void GetLightDirection(float xyz[3]) override;
    void SetLightDirection(const float xyz[3]) override;
    void GetAmbientLight(float rgba[4]) override;
    void SetAmbientLight(const float rgba[4]) override;
    bool IsLightingEnabled() override;
    void SetLightingEnabled(bool enabled) override;
    bool IsLightEnabled() override;
    void SetLightEnabled(bool enabled) override;
    double GetLineWidth() override;
    void SetLineWidth(double width) override;
    void Clear(int mask) override;
    void Finish() override;
    void GetClearColor(double* red, double* green, double* blue, double* alpha) override;
    void SetClearColor(double red, double green, double blue, double alpha) override;
    int GetClearStencil() override;
    void SetClearStencil(int value) override;
    bool IsDepthTestEnabled() override;
    void SetDepthTestEnabled(bool enabled) override;
    bool GetDepthMask() override;
    void SetDepthMask(bool writes) override;
    int GetDepthFunc() override;
    void SetDepthFunc(int func) override;
    const unsigned char* GetPolygonStipple() override { return m_polygonStipple; }
    void SetPolygonStipple(const unsigned char* pattern) override;
    uint16_t GetLineStipple() override { return m_lineStipple; }
    void SetLineStipple(uint16_t pattern) override;
    void GetAlphaFunc(int* func, float* ref) override;
    void SetAlphaFunc(int func, float ref) override;
    bool IsBlendEnabled() override;
    void SetBlendEnabled(bool enabled) override;
    void GetBlendFunc(int* src, int* dst) override;
    void SetBlendFunc(int src, int dst) override;
    void GetBlendFuncSeparate(int* srcRgb, int* dstRgb, int* srcAlpha, int* dstAlpha) override;
    void SetBlendFuncSeparate(int srcRgb, int dstRgb, int srcAlpha, int dstAlpha) override;
    void GetColorMask(bool* red, bool* green, bool* blue, bool* alpha) override;
    void SetColorMask(bool red, bool green, bool blue, bool alpha) override;
    CColor GetColor() override;
    void SetColor(CColor color) override;
    void SetCurrentNormal(const CVector3d& normal) override;
    void SetCurrentNormal3d(double x, double y, double z) override;
    void SetPointSize(double size) override;
    double GetPointSize() override;
    bool IsTexture2DEnabled() override;
    void SetTexture2DEnabled(bool enabled) override;
    // The name is the context's texture handle plus one, so 0 stays "none".
    uint32_t CreateTexture(const orlend::imageutils::ImageRep& image, int mipmaps, int linear,
                           int repeat) override;
    void DeleteTexture(uint32_t name) override;
    void BindTexture(uint32_t name) override;
    bool IsTextureReplaceMode() override;
    void SetTextureReplaceMode(bool replace) override;
    void EnableTextureGeneration(const double sPlane[4], const double tPlane[4]) override;
    void DisableTextureGeneration() override;
    void BeginImmediate(int mode) override;
    void Begin(int mode) override;
    void End() override;
    void Vertex2i(int x, int y) override;
    void Vertex2d(double x, double y) override;
    void Vertex3d(double x, double y, double z) override;
    void Vertex(const CPoint3d& point) override;
    void Color(CColor color) override;
    void Normal(const CVector3d& normal) override;
    void Normal3d(double x, double y, double z) override;
    void TexCoord(const double st[2]) override;
    void TexCoord3d(double s, double t, double q) override;
    void TexCoord2d(double s, double t) override;
    void TexCoord1d(double s) override;
    void DrawArrays(int mode, const float* vertices, int components, int count) override;
    void DrawElements(int mode, const float* vertices, int components, const uint32_t* indices,
                      int count) override;
    void BeginList() override;
    DisplayListHandle EndList() override;
    void CallList(DisplayListHandle list) override;
    void DeleteList(DisplayListHandle list) override;
    void GetMatrix(int mode, double m[16]) override;
    void LoadMatrix(int mode, const double m[16]) override;
    void LoadIdentity(int mode) override;
    void PushMatrix(int mode) override;
    void PopMatrix(int mode) override;
    int GetMatrixStackDepth(int mode) override;
    void MultMatrix(int mode, const double m[16]) override;
    void Scale(int mode, double x, double y, double z) override;
    void Translate(int mode, double x, double y, double z) override;
    void Ortho(int mode, double left, double right, double bottom, double top, double nearValue,
               double farValue) override;
    bool IsPolygonOffsetEnabled() override;
    void SetPolygonOffsetEnabled(bool enabled) override;
    void GetPolygonOffset(float* factor, float* units) override;
    void SetPolygonOffset(float factor, float units) override;
    int GetPolygonMode() override { return m_polygonMode; }
    void SetPolygonMode(int mode) override;
    int GetCullFace() override { return m_cullFace; }
    void SetCullFace(int face) override;
    bool IsStencilTestEnabled() override;
    void SetStencilTestEnabled(bool enabled) override;
    void GetStencilOp(int* fail, int* zpass, int* zfail) override;
    void SetStencilOp(int fail, int zpass, int zfail) override;
    void GetStencilFunc(int* func, int* ref, int* mask) override;
    void SetStencilFunc(int func, int ref, int mask) override;
    int GetStencilMask() override;
    void SetStencilMask(int mask) override;
    int GetFrontFace() override;
    void SetFrontFace(int winding) override;
    bool IsFogEnabled() override;
    void SetFogEnabled(bool enabled) override;
    int GetFogMode() override;
    void SetFogMode(int mode) override;
    CColor GetFogColor() override;
    void SetFogColor(CColor color) override;
    void GetFogRange(double* start, double* end) override;
    void SetFogRange(double start, double end) override;
    bool IsNormalizeEnabled() override;
    void SetNormalizeEnabled(bool enabled) override;
    int GetShadeModel() override;
    void SetShadeModel(int mode) override;
    bool IsDitherEnabled() override;
    void SetDitherEnabled(bool enabled) override;
    // As DirectGlState's, but an unknown format or type, an empty rectangle or a null
    // destination reads nothing and leaves GL as it was.
    void ReadPixels(int buffer, int x, int y, int width, int height, int format, int type,
                    void* data) override;

protected:
    // A helper on version facts read elsewhere (a null text counts as empty).
    DrawingHelperVelmora(Vor::Gfx::vlVisualContext* context, const char* version,
                         const char* vendor, const char* renderer, const char* extensions);

private:
    void AddVertex(float x, float y, float z);
    void PreMultiply(int mode, const double m[16]);

    int m_light = -1;
    Vor::Gfx::vlVisualContext* m_context = nullptr;
    // A primitive is open straight in GL (BeginImmediate with lighting off).
    bool m_directBegin = false;
    int m_cullFace = 0;
    int m_polygonMode = orlend::render::gl::kFill;
    const unsigned char* m_polygonStipple = nullptr;
    uint16_t m_lineStipple = 0;
    int m_alphaFunc = 0;
    float m_alphaRef = 0;
    int m_modelViewDepth = 1;
    int m_projectionDepth = 1;
    int m_textureDepth = 1;
    ImmediateModeRecorder m_recorder;
};

// A helper on the surface's render context; null when the surface has none or memory runs
// out.
DrawingHelperVelmora* CreateDrawingHelperVelmora(orlend::render::RenderSurface* surface);

} // namespace tarvio::graphics
