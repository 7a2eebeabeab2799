#pragma once

// The viewer's one door to the graphics state: a facade shaped after the OpenGL 1.x
// fixed-function interface. Render stages, shadow passes, text and image drawing, tools and
// the model kernel's drawing code draw only through it; one implementation routes into the
// engine render context, another calls OpenGL directly, and tests record the calls.
//
// Every mode, function or buffer argument carries OpenGL's numeric value (the constants
// below), never an engine enumeration, so this header needs no GL header. Colours are
// CColor (bytes red, green, blue, alpha); points and normals are doubles.
//
// The order of the operations is the contract: implementations keep it.

#include "foundation/CColor.h"
#include "foundation/CurrentDrawingHelper.h"
#include "foundation/orlend_ustring.h"

#include <cstdint>

namespace orlend::geometry
{
class CPoint3d;
class CVector3d;
} // namespace orlend::geometry

namespace orlend::imageutils
{
class ImageRep;
}

namespace orlend::render
{

// OpenGL values the callers pass (decimal as in OpenGL's headers).
namespace gl
{
// Primitive modes.
constexpr int kPoints = 0;
constexpr int kLines = 1;
constexpr int kLineLoop = 2;
constexpr int kLineStrip = 3;
constexpr int kTriangles = 4;
constexpr int kTriangleStrip = 5;
constexpr int kTriangleFan = 6;
constexpr int kQuads = 7;
constexpr int kQuadStrip = 8;
constexpr int kPolygon = 9;
// Matrix modes; any other value acts as model-view.
constexpr int kModelView = 5888;
constexpr int kProjection = 5889;
constexpr int kTexture = 5890;
// Comparison functions (depth, alpha, stencil).
constexpr int kNever = 512;
constexpr int kLess = 513;
constexpr int kEqual = 514;
constexpr int kLessEqual = 515;
constexpr int kGreater = 516;
constexpr int kNotEqual = 517;
constexpr int kGreaterEqual = 518;
constexpr int kAlways = 519;
// Blend factors.
constexpr int kZero = 0;
constexpr int kOne = 1;
constexpr int kSrcAlpha = 770;
constexpr int kOneMinusSrcAlpha = 771;
// Stencil operations.
constexpr int kKeep = 7680;
constexpr int kReplace = 7681;
constexpr int kIncr = 7682;
constexpr int kDecr = 7683;
constexpr int kIncrWrap = 34055;
constexpr int kDecrWrap = 34056;
// Faces, winding, polygon modes, shade models, fog.
constexpr int kFront = 1028;
constexpr int kBack = 1029;
constexpr int kCW = 2304;
constexpr int kCCW = 2305;
constexpr int kLine = 6913;
constexpr int kFill = 6914;
constexpr int kFlat = 7424;
constexpr int kSmooth = 7425;
constexpr int kLinearFog = 9729;
// Clear mask bits.
constexpr unsigned kColorBufferBit = 0x4000;
constexpr unsigned kDepthBufferBit = 0x100;
constexpr unsigned kStencilBufferBit = 0x400;
// Pixel formats and types of ReadPixels.
constexpr int kStencilIndex = 6401;
constexpr int kDepthComponent = 6402;
constexpr int kRGB = 6407;
constexpr int kRGBA = 6408;
constexpr int kBGR = 32992;
constexpr int kBGRA = 32993;
constexpr int kUnsignedByte = 5121;
constexpr int kFloat = 5126;
} // namespace gl

// What EndDisplayList returns; callers only pass it back.
using DisplayListHandle = uintptr_t;

// The current helper is set and read through GetCurrentDrawingHelper and
// SetCurrentDrawingHelper (foundation/CurrentDrawingHelper.h).
class IDrawingHelper
{
public:
    // Clears the process-wide current helper when it is this one.
    virtual ~IDrawingHelper()
    {
        if (GetCurrentDrawingHelper() == this)
        {
            SetCurrentDrawingHelper(nullptr);
        }
    }

    // The pending error: 0 none, else an OpenGL error code (unknown codes answer 1282).
    virtual int GetError() = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int* x, int* y, int* width, int* height) = 0;
    virtual void GetMaxViewportSize(int* width, int* height) = 0;

    // The one light (light 0) and the light model; colours are four floats. The direction
    // is towards a directional light.
    virtual void GetLightAmbient(float rgba[4]) = 0;
    virtual void SetLightAmbient(const float rgba[4]) = 0;
    virtual void GetLightDiffuse(float rgba[4]) = 0;
    virtual void SetLightDiffuse(const float rgba[4]) = 0;
    virtual void GetLightDirection(float xyz[3]) = 0;
    virtual void SetLightDirection(const float xyz[3]) = 0;
    virtual void GetAmbientLight(float rgba[4]) = 0;
    virtual void SetAmbientLight(const float rgba[4]) = 0;
    virtual bool IsLightingEnabled() = 0;
    virtual void SetLightingEnabled(bool enabled) = 0;
    virtual bool IsLightEnabled() = 0;
    virtual void SetLightEnabled(bool enabled) = 0;
    virtual bool IsTwoSidedLighting() = 0;
    virtual void SetTwoSidedLighting(bool twoSided) = 0;
    // Material colours of a face (gl::kFront, gl::kBack), four floats.
    virtual void GetMaterialAmbient(int face, float rgba[4]) = 0;
    virtual void SetMaterialAmbient(int face, const float rgba[4]) = 0;
    virtual void GetMaterialDiffuse(int face, float rgba[4]) = 0;
    virtual void SetMaterialDiffuse(int face, const float rgba[4]) = 0;

    // 0 until first set; gl::kFront selects the front buffer, anything else the back.
    virtual int GetDrawBuffer() = 0;
    virtual void SetDrawBuffer(int buffer) = 0;
    virtual bool IsXorMode() = 0;
    virtual void SetXorMode(bool on) = 0;
    virtual double GetLineWidth() = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void Clear(int mask) = 0;
    virtual void Finish() = 0;
    virtual void GetClearColor(double* red, double* green, double* blue, double* alpha) = 0;
    virtual void SetClearColor(double red, double green, double blue, double alpha) = 0;
    virtual int GetClearStencil() = 0;
    virtual void SetClearStencil(int value) = 0;

    virtual bool IsDepthTestEnabled() = 0;
    virtual void SetDepthTestEnabled(bool enabled) = 0;
    // Depth writes.
    virtual bool GetDepthMask() = 0;
    virtual void SetDepthMask(bool writes) = 0;
    virtual int GetDepthFunc() = 0;
    virtual void SetDepthFunc(int func) = 0;

    // A 32 x 32 bit pattern (128 bytes) the caller keeps alive; null: no stipple.
    virtual const unsigned char* GetPolygonStipple() = 0;
    virtual void SetPolygonStipple(const unsigned char* pattern) = 0;
    // 16-bit pattern with repeat factor 1; 0: no stipple.
    virtual uint16_t GetLineStipple() = 0;
    virtual void SetLineStipple(uint16_t pattern) = 0;
    // The alpha test; function 0 switches it off. The reference is kept in every case.
    virtual void GetAlphaFunc(int* func, float* ref) = 0;
    virtual void SetAlphaFunc(int func, float ref) = 0;
    // Blending; the factors known are gl::kZero, gl::kOne, gl::kSrcAlpha and
    // gl::kOneMinusSrcAlpha (any other becomes gl::kZero).
    virtual bool IsBlendEnabled() = 0;
    virtual void SetBlendEnabled(bool enabled) = 0;
    virtual void GetBlendFunc(int* src, int* dst) = 0;
    virtual void SetBlendFunc(int src, int dst) = 0;
    virtual void GetBlendFuncSeparate(int* srcRgb, int* dstRgb, int* srcAlpha, int* dstAlpha) = 0;
    virtual void SetBlendFuncSeparate(int srcRgb, int dstRgb, int srcAlpha, int dstAlpha) = 0;
    virtual void GetColorMask(bool* red, bool* green, bool* blue, bool* alpha) = 0;
    virtual void SetColorMask(bool red, bool green, bool blue, bool alpha) = 0;
    // The current colour.
    virtual utils::CColor GetColor() = 0;
    virtual void SetColor(utils::CColor color) = 0;
    virtual void SetCurrentNormal(const geometry::CVector3d& normal) = 0;
    virtual void SetCurrentNormal3d(double x, double y, double z) = 0;
    virtual void SetPointSize(double size) = 0;
    virtual double GetPointSize() = 0;

    // Two-dimensional texturing.
    virtual bool IsTexture2DEnabled() = 0;
    virtual void SetTexture2DEnabled(bool enabled) = 0;
    // A texture of the image: one-byte images become alpha textures, three- and four-byte
    // ones RGB and RGBA textures, a copy resized as the texture size rules need; mipmaps
    // with linear mipmap filtering; clamped unless repeat. Each flag counts when it is 1.
    // The name, 0 on failure.
    virtual uint32_t CreateTexture(const imageutils::ImageRep& image, int mipmaps, int linear,
                                   int repeat) = 0;
    virtual void DeleteTexture(uint32_t name) = 0;
    virtual void BindTexture(uint32_t name) = 0;
    // Texture environment: true replace, false modulate.
    virtual bool IsTextureReplaceMode() = 0;
    virtual void SetTextureReplaceMode(bool replace) = 0;
    // Object-linear generation of s and t from two planes (a, b, c, d each).
    virtual void EnableTextureGeneration(const double sPlane[4], const double tPlane[4]) = 0;
    virtual void DisableTextureGeneration() = 0;
    virtual int GetMaxTextureSize() = 0;

    // Immediate mode; at most one primitive is open. BeginImmediate is Begin.
    virtual void BeginImmediate(int mode) = 0;
    virtual void Begin(int mode) = 0;
    virtual void End() = 0;
    virtual void Vertex2i(int x, int y) = 0;
    virtual void Vertex2d(double x, double y) = 0;
    virtual void Vertex3d(double x, double y, double z) = 0;
    virtual void Vertex(const geometry::CPoint3d& point) = 0;
    virtual void Color(utils::CColor color) = 0;
    virtual void Normal(const geometry::CVector3d& normal) = 0;
    virtual void Normal3d(double x, double y, double z) = 0;
    virtual void TexCoord(const double st[2]) = 0;
    // s, t, 0, q.
    virtual void TexCoord3d(double s, double t, double q) = 0;
    virtual void TexCoord2d(double s, double t) = 0;
    virtual void TexCoord1d(double s) = 0;
    // Nothing when a pointer is null or the count is 0.
    virtual void DrawArrays(int mode, const float* vertices, int components, int count) = 0;
    virtual void DrawElements(int mode, const float* vertices, int components,
                              const uint32_t* indices, int count) = 0;
    virtual void BeginList() = 0;
    // The list opened by the last BeginList, 0 when none is open.
    virtual DisplayListHandle EndList() = 0;
    virtual void CallList(DisplayListHandle list) = 0;
    virtual void DeleteList(DisplayListHandle list) = 0;

    // Matrices by mode (gl::kModelView, gl::kProjection, gl::kTexture), 16 doubles in
    // OpenGL's column-major order. Pushes and pops pair per mode.
    virtual void GetMatrix(int mode, double m[16]) = 0;
    virtual void LoadMatrix(int mode, const double m[16]) = 0;
    virtual void LoadIdentity(int mode) = 0;
    virtual void PushMatrix(int mode) = 0;
    virtual void PopMatrix(int mode) = 0;
    // 0 for a mode that is none of the three.
    virtual int GetMatrixStackDepth(int mode) = 0;
    virtual void MultMatrix(int mode, const double m[16]) = 0;
    virtual void Scale(int mode, double x, double y, double z) = 0;
    virtual void Translate(int mode, double x, double y, double z) = 0;
    virtual void Ortho(int mode, double left, double right, double bottom, double top,
                       double nearValue, double farValue) = 0;

    virtual bool IsPolygonOffsetEnabled() = 0;
    virtual void SetPolygonOffsetEnabled(bool enabled) = 0;
    virtual void GetPolygonOffset(float* factor, float* units) = 0;
    virtual void SetPolygonOffset(float factor, float units) = 0;
    // The mode as last asked; gl::kLine draws outlines, anything else fills.
    virtual int GetPolygonMode() = 0;
    virtual void SetPolygonMode(int mode) = 0;
    // 0: culling off; a face value culls that face.
    virtual int GetCullFace() = 0;
    virtual void SetCullFace(int face) = 0;

    // Stencil. Operations are in the order (stencil fails, depth passes, depth fails).
    virtual bool IsStencilTestEnabled() = 0;
    virtual void SetStencilTestEnabled(bool enabled) = 0;
    virtual bool SupportsStencilWrap() = 0;
    virtual bool SupportsTwoSidedStencil() = 0;
    virtual void GetStencilOp(int* fail, int* zpass, int* zfail) = 0;
    virtual void SetStencilOp(int fail, int zpass, int zfail) = 0;
    virtual void GetStencilOpSeparate(int face, int* fail, int* zpass, int* zfail) = 0;
    virtual void SetStencilOpSeparate(int face, int fail, int zpass, int zfail) = 0;
    virtual void GetStencilFunc(int* func, int* ref, int* mask) = 0;
    virtual void SetStencilFunc(int func, int ref, int mask) = 0;
    // The stencil write mask.
    virtual int GetStencilMask() = 0;
    virtual void SetStencilMask(int mask) = 0;
    // Winding: gl::kCW or gl::kCCW.
    virtual int GetFrontFace() = 0;
    virtual void SetFrontFace(int winding) = 0;

    // Linear fog only; hints 0 don't care, 1 fastest, 2 nicest.
    virtual bool IsFogEnabled() = 0;
    virtual void SetFogEnabled(bool enabled) = 0;
    virtual int GetFogMode() = 0;
    virtual void SetFogMode(int mode) = 0;
    virtual utils::CColor GetFogColor() = 0;
    virtual void SetFogColor(utils::CColor color) = 0;
    virtual void GetFogRange(double* start, double* end) = 0;
    virtual void SetFogRange(double start, double end) = 0;
    virtual int GetFogHint() = 0;
    virtual void SetFogHint(int hint) = 0;

    // A rectangle of the front (gl::kFront) or back (gl::kBack) buffer, else of the bound
    // framebuffer's colour attachment; the read buffer is restored afterwards.
    virtual void ReadPixels(int buffer, int x, int y, int width, int height, int format, int type,
                            void* data) = 0;
    virtual bool IsNormalizeEnabled() = 0;
    virtual void SetNormalizeEnabled(bool enabled) = 0;
    virtual void SetTextureEnvColor(const double rgba[4]) = 0;
    // gl::kFlat or gl::kSmooth.
    virtual int GetShadeModel() = 0;
    virtual void SetShadeModel(int mode) = 0;
    virtual int GetPackAlignment() = 0;
    virtual void SetPackAlignment(int alignment) = 0;
    virtual int GetPackRowLength() = 0;
    virtual void SetPackRowLength(int length) = 0;
    virtual bool GetPackSkipRows() = 0;
    virtual void SetPackSkipRows(bool skip) = 0;
    virtual bool GetPackSkipPixels() = 0;
    virtual void SetPackSkipPixels(bool skip) = 0;
    virtual bool IsDitherEnabled() = 0;
    virtual void SetDitherEnabled(bool enabled) = 0;

    // Facts read once when the helper was made on its context.
    virtual void GetGLVersion(int* major, int* minor) = 0;
    virtual utils::orlend_ustring GetGLVersionString() = 0;
    virtual utils::orlend_ustring GetGLVendor() = 0;
    virtual utils::orlend_ustring GetGLRenderer() = 0;
    // An exact, case-sensitive lookup in the context's extension names.
    virtual bool HasExtension(const utils::orlend_ustring& name) = 0;
};

} // namespace orlend::render
