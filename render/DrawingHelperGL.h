#pragma once

// The drawing helper on plain OpenGL: every operation of the drawing facade as one or a few
// direct GL calls, for the views that draw off screen without the engine (the item buffer,
// the bitmap view without the scene graph).
//
// It keeps its own copy of the state only it changes (stipples, alpha test, culling, polygon
// mode, the open display list; the draw buffer and XOR mode in its base), assumed at GL's
// defaults when it is made and never read back from GL: direct GL calls on that state make
// the copy stale. The GL facts and probes, and the operations the engine helper also sends
// straight to GL, are those of DirectGlState.
//
// Out-of-range values are folded (blend factors to GL_ZERO, stencil operations to GL_KEEP,
// stencil functions to GL_ALWAYS, polygon modes to GL_FILL, shade models to GL_SMOOTH, read
// formats and types to 0, fog modes to linear only); GL errors are left for GetError.
// Interface thread only, with its GL context current; one helper serves one context.

#include "render/DirectGlState.h"
#include "render/IGLContext.h"

namespace tarvio::graphics
{

class DrawingHelperGL : public DirectGlState
{
public:
    using CColor = orlend::utils::CColor;
    using orlend_ustring = orlend::utils::orlend_ustring;

    // The GL texts as the current context answers them; a null text counts as empty.
    DrawingHelperGL(orlend::render::IGLContext* context, const char* version, const char* vendor,
                    const char* renderer, const char* extensions);
    ~DrawingHelperGL() override;
    DrawingHelperGL(const DrawingHelperGL&) = delete;
    DrawingHelperGL& operator=(const DrawingHelperGL&) = delete;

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
    void SetCurrentNormal(const orlend::geometry::CVector3d& normal) override;
    void SetCurrentNormal3d(double x, double y, double z) override;
    void SetPointSize(double size) override;
    double GetPointSize() override;

    bool IsTexture2DEnabled() override;
    void SetTexture2DEnabled(bool enabled) override;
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
    void Vertex(const orlend::geometry::CPoint3d& point) override;
    void Color(CColor color) override;
    void Normal(const orlend::geometry::CVector3d& normal) override;
    void Normal3d(double x, double y, double z) override;
    void TexCoord(const double st[2]) override;
    void TexCoord3d(double s, double t, double q) override;
    void TexCoord2d(double s, double t) override;
    void TexCoord1d(double s) override;
    void DrawArrays(int mode, const float* vertices, int components, int count) override;
    void DrawElements(int mode, const float* vertices, int components, const uint32_t* indices,
                      int count) override;
    void BeginList() override;
    orlend::render::DisplayListHandle EndList() override;
    void CallList(orlend::render::DisplayListHandle list) override;
    void DeleteList(orlend::render::DisplayListHandle list) override;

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

private:
    orlend::render::IGLContext* m_context;
    const unsigned char* m_polygonStipple = nullptr;
    uint16_t m_lineStipple = 0;
    int32_t m_alphaFunc = 0;
    float m_alphaRef = 0.0f;
    int32_t m_cullFace = 0;
    int32_t m_polygonMode;
    int32_t m_openList = 0;
};

// A new helper on the current GL context (owned by the caller); the context must be current.
DrawingHelperGL* CreateDrawingHelperGL(orlend::render::IGLContext* context);

} // namespace tarvio::graphics
