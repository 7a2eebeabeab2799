/*
 * Implements a drawing interface in OpenGL's terms on top of an engine context. Setters translate
 * OpenGL constants into engine values and getters translate them back, while a few states are also
 * kept in members so that the context is switched only on a change. Vertices between a begin and
 * End take one of two routes, through the recorder or straight to OpenGL, and the begin call picks
 * the route. Array draws and pixel reads bypass the recorder. Matrix calls go to the context's
 * stacks, with depth counters kept beside them.
 */
#include "render/DrawingHelperVelmora.h"

#include "geometry/CPoint3d.h"
#include "geometry/CVector3d.h"
#include "gfx/vlColorPacking.h"
#include "gfx/vlImage.h"
#include "gfx/vlVisualContext.h"
#include "imageutils/ImageRep.h"
#include "platform/engine/VLAttrs/vlMatrixAttrs.h"
#include "platform/engine/VLAttrs/vlStateAttrs.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/wgl/Wgl.h"
#include "render/RenderSurface.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstring>
#include <new>

namespace tarvio::graphics
{

using namespace Vor::Gfx;
using Vor::Core::vlSmartPointer;
using Vor::Math::vlMatrix44f;
using Vor::Math::vlVec2f;
using Vor::Math::vlVec3f;
using Vor::Math::vlVec4f;
namespace gl = orlend::render::gl;

namespace
{

// --- OpenGL values to engine values and back ---

VL_GFX_MATRIX_STACK StackOf(int mode)
{
    if (mode == gl::kProjection)
        return VL_GFX_MATRIX_STACK_PROJECTION;
    if (mode == gl::kTexture)
        return VL_GFX_MATRIX_STACK_TEXTURE_0;
    // Any mode other than projection or texture lands on the modelview stack, so a wrong constant
    // is not reported but acts on modelview. The texture mode means stage 0, the same stage the
    // texture methods below use.
    return VL_GFX_MATRIX_STACK_MODELVIEW;
}

VL_GFX_DEPTH_TEST_FUNCTION DepthFunctionOf(int func)
{
    // Relies on both sets listing the eight functions in the same order, from never to always, so
    // that subtracting the first constant gives the engine value. The fourth OpenGL function,
    // less-or-equal, becomes 3.
    if (func >= gl::kNever && func <= gl::kAlways)
        return static_cast<VL_GFX_DEPTH_TEST_FUNCTION>(func - gl::kNever);
    // Less is also OpenGL's initial depth function, so an unknown constant falls back to the usual
    // test.
    return VL_GFX_DEPTH_TEST_FUNCTION_LESS;
}

// The inverse of DepthFunctionOf. An engine value outside 0 to 7 has no OpenGL constant and gives
// 0.
int GlDepthFunction(int function)
{
    return function >= 0 && function <= 7 ? gl::kNever + function : 0;
}

// Alpha and stencil functions: never to greater-or-equal kept, anything else "always".
int TestFunctionOf(int func)
{
    // Greater, for example, lies 4 past never and becomes 4. Always itself is just outside the
    // tested range but still comes out right, because the fallback 7 is its place in the order.
    return func >= gl::kNever && func <= gl::kGreaterEqual ? func - gl::kNever : 7;
}

// The inverse of TestFunctionOf. It takes a plain int, so both the alpha and the stencil
// enumerations can be passed, and whatever is not 0 to 6 reads back as always.
int GlTestFunction(int function)
{
    return function >= 0 && function <= 6 ? gl::kNever + function : gl::kAlways;
}

// Only one, source alpha and one minus source alpha are carried over. Every other factor becomes
// zero, so GetBlendFunc then reports zero and not the constant that was set.
VL_GFX_BLENDING_FUNCTION BlendFactorOf(int factor)
{
    switch (factor)
    {
    case gl::kOne:
        return VL_GFX_BLENDING_FUNCTION_ONE;
    case gl::kSrcAlpha:
        return VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA;
    case gl::kOneMinusSrcAlpha:
        return VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_ALPHA;
    default:
        return VL_GFX_BLENDING_FUNCTION_ZERO;
    }
}

int GlBlendFactor(VL_GFX_BLENDING_FUNCTION factor)
{
    switch (factor)
    {
    case VL_GFX_BLENDING_FUNCTION_ONE:
        return gl::kOne;
    case VL_GFX_BLENDING_FUNCTION_SOURCE_ALPHA:
        return gl::kSrcAlpha;
    case VL_GFX_BLENDING_FUNCTION_ONE_MINUS_SOURCE_ALPHA:
        return gl::kOneMinusSrcAlpha;
    default:
        return gl::kZero;
    }
}

// When wrap is false the wrapping operations degrade to the saturating ones. In an 8-bit stencil
// buffer, incrementing 255 with wrap gives 0, while the saturating form stays at 255. An unknown
// operation keeps the stored value.
VL_GFX_STENCIL_OPERATION StencilOperationOf(int op, bool wrap)
{
    switch (op)
    {
    case gl::kReplace:
        return VL_GFX_STENCIL_OPERATION_REPLACE;
    case gl::kIncr:
        return VL_GFX_STENCIL_OPERATION_INCR;
    case gl::kDecr:
        return VL_GFX_STENCIL_OPERATION_DECR;
    case gl::kIncrWrap:
        return wrap ? VL_GFX_STENCIL_OPERATION_INCR_WRAP : VL_GFX_STENCIL_OPERATION_INCR;
    case gl::kDecrWrap:
        return wrap ? VL_GFX_STENCIL_OPERATION_DECR_WRAP : VL_GFX_STENCIL_OPERATION_DECR;
    default:
        return VL_GFX_STENCIL_OPERATION_KEEP;
    }
}

int GlStencilOperation(VL_GFX_STENCIL_OPERATION op)
{
    switch (op)
    {
    case VL_GFX_STENCIL_OPERATION_REPLACE:
        return gl::kReplace;
    case VL_GFX_STENCIL_OPERATION_INCR:
        return gl::kIncr;
    case VL_GFX_STENCIL_OPERATION_INCR_WRAP:
        return gl::kIncrWrap;
    case VL_GFX_STENCIL_OPERATION_DECR:
        return gl::kDecr;
    case VL_GFX_STENCIL_OPERATION_DECR_WRAP:
        return gl::kDecrWrap;
    default:
        return gl::kKeep;
    }
}

// Maps each 8-bit channel onto 0 to 1, dividing by 255 so that full intensity is exactly 1.0; a
// channel of 51 becomes 0.2.
vlVec4f FloatsOf(orlend::utils::CColor color)
{
    return vlVec4f(color.GetRed() / 255.0f, color.GetGreen() / 255.0f, color.GetBlue() / 255.0f,
                   color.GetAlpha() / 255.0f);
}

orlend::utils::CColor ColorOf(const vlVec4f& color)
{
    return orlend::utils::CColor(vlPackColor(color));
}

// Copies the sixteen values in order without transposing, so the caller's layout is the engine's
// layout. Translate below shows which one: the offsets sit in elements 12 to 14. Values are
// narrowed to float, so large translations lose digits.
vlMatrix44f FloatMatrix(const double m[16])
{
    vlMatrix44f matrix;
    float* values = matrix.getValue();
    for (int i = 0; i < 16; ++i)
    {
        values[i] = static_cast<float>(m[i]);
    }
    return matrix;
}

// glGetString returns null when no OpenGL context is current or the name is refused. A std::string
// must not be built from null, so that case becomes an empty string.
std::string GlString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

// --- construction ---

DrawingHelperVelmora::DrawingHelperVelmora(vlVisualContext* context)
    : DrawingHelperVelmora(context, GlString(GL_VERSION).c_str(), GlString(GL_VENDOR).c_str(),
                           GlString(GL_RENDERER).c_str(), GlString(GL_EXTENSIONS).c_str())
{
}

// The constructor above passes c_str() pointers of temporary strings, which live only until this
// one returns. The four texts are therefore valid during construction but not afterwards.
DrawingHelperVelmora::DrawingHelperVelmora(vlVisualContext* context, const char* version,
                                           const char* vendor, const char* renderer,
                                           const char* extensions)
    : DirectGlState(version, vendor, renderer, extensions), m_context(context), m_recorder(context)
{
    // This one directional light is the light behind all the light getters and setters below; they
    // pass its handle and never take one from the caller.
    m_light = m_context->createLight(VL_GFX_LIGHT_TYPE_DIRECTIONAL);
    // Texture stage 0 always goes through an identity texture matrix, projective, so the
    // four-component coordinates of TexCoord3d divide as OpenGL's do.
    m_context->setTextureMatrixState(0, true);
    vlSmartPointer<Vor::Attrs::vlTextureMatrixAttr> matrix(
        Vor::Attrs::vlTextureMatrixAttr::_instantiateRef());
    // The attribute is applied just as it was instantiated, with no values set on it. If none
    // could be created the step is skipped and construction goes on.
    if (matrix.get() != nullptr)
    {
        matrix->apply(m_context);
    }
    vlSmartPointer<Vor::Attrs::vlTextureMatrixProjectiveStateAttr> projective(
        Vor::Attrs::vlTextureMatrixProjectiveStateAttr::_instantiateRef());
    if (projective.get() != nullptr)
    {
        projective->setEnabled(true);
        projective->apply(m_context);
    }
}

DrawingHelperVelmora::~DrawingHelperVelmora() = default;

DrawingHelperVelmora* CreateDrawingHelperVelmora(orlend::render::RenderSurface* surface)
{
    // The caller gets null for a missing surface, for a surface without a context, and, through
    // the nothrow new, when memory runs out. Otherwise the new object belongs to the caller.
    if (surface == nullptr || surface->GetRenderContext() == nullptr)
    {
        return nullptr;
    }
    return new (std::nothrow) DrawingHelperVelmora(surface->GetRenderContext());
}

// --- state ---

int DrawingHelperVelmora::GetError()
{
    // Whatever error the engine holds is reported as one and the same code; the kind of error does
    // not reach the caller.
    return m_context->getLastError() != VL_GFX_CONTEXT_ERROR_NONE ? 1282 : 0;
}

void DrawingHelperVelmora::SetViewport(int x, int y, int width, int height)
{
    // The depth range is part of the engine's viewport call, so each viewport change also resets
    // it to the full 0 to 1.
    m_context->setViewport(x, y, width, height, 0.0f, 1.0f);
}

void DrawingHelperVelmora::GetViewport(int* x, int* y, int* width, int* height)
{
    // The engine fills the values by reference, so all four pointers must point to real integers.
    m_context->getViewport(*x, *y, *width, *height);
}

void DrawingHelperVelmora::GetMaxViewportSize(int* width, int* height)
{
    *width = m_context->getCapability(VL_GFX_CAPABILITY_MAX_SIZE_X);
    *height = m_context->getCapability(VL_GFX_CAPABILITY_MAX_SIZE_Y);
}

void DrawingHelperVelmora::GetLightAmbient(float rgba[4])
{
    vlVec4f color;
    m_context->getLightAmbient(m_light, color);
    std::memcpy(rgba, &color[0], 4 * sizeof(float));
}

void DrawingHelperVelmora::SetLightAmbient(const float rgba[4])
{
    m_context->setLightAmbient(m_light, vlVec4f(rgba));
}

void DrawingHelperVelmora::GetLightDiffuse(float rgba[4])
{
    vlVec4f color;
    m_context->getLightDiffuse(m_light, color);
    std::memcpy(rgba, &color[0], 4 * sizeof(float));
}

void DrawingHelperVelmora::SetLightDiffuse(const float rgba[4])
{
    m_context->setLightDiffuse(m_light, vlVec4f(rgba));
}

// The caller names the direction towards the light; the engine the way its light travels.
void DrawingHelperVelmora::GetLightDirection(float xyz[3])
{
    vlVec3f direction;
    m_context->getLightDirection(m_light, direction);
    // Undoes the sign change made in SetLightDirection, so a caller reads back what it set. Both
    // methods must keep the negation or neither.
    for (int i = 0; i < 3; ++i)
    {
        xyz[i] = -direction[i];
    }
}

void DrawingHelperVelmora::SetLightDirection(const float xyz[3])
{
    // For a light straight above, a caller gives (0, 1, 0) and the engine receives (0, -1, 0), the
    // way the light falls.
    m_context->setLightDirection(m_light, vlVec3f(-xyz[0], -xyz[1], -xyz[2]));
}

void DrawingHelperVelmora::GetAmbientLight(float rgba[4])
{
    vlVec4f color;
    m_context->getSceneAmbient(color);
    std::memcpy(rgba, &color[0], 4 * sizeof(float));
}

void DrawingHelperVelmora::SetAmbientLight(const float rgba[4])
{
    m_context->setSceneAmbient(vlVec4f(rgba));
}

bool DrawingHelperVelmora::IsLightingEnabled()
{
    return m_context->getLightingState();
}

void DrawingHelperVelmora::SetLightingEnabled(bool enabled)
{
    m_context->setLightingState(enabled);
}

bool DrawingHelperVelmora::IsLightEnabled()
{
    return m_context->getLightState(m_light);
}

void DrawingHelperVelmora::SetLightEnabled(bool enabled)
{
    m_context->setLightState(m_light, enabled);
}

double DrawingHelperVelmora::GetLineWidth()
{
    return m_context->getLineWidth();
}

void DrawingHelperVelmora::SetLineWidth(double width)
{
    m_context->setLineWidth(static_cast<float>(width));
}

// Translates the OpenGL clear bits one by one. Bits other than colour, depth and stencil are
// dropped, and several buffers can be cleared in one call.
void DrawingHelperVelmora::Clear(int mask)
{
    unsigned bits = 0;
    const auto bitsOf = static_cast<unsigned>(mask);
    if ((bitsOf & gl::kColorBufferBit) != 0)
    {
        bits |= VL_GFX_RENDER_BUFFER_BITS_COLOR;
    }
    if ((bitsOf & gl::kDepthBufferBit) != 0)
    {
        bits |= VL_GFX_RENDER_BUFFER_BITS_DEPTH;
    }
    if ((bitsOf & gl::kStencilBufferBit) != 0)
    {
        bits |= VL_GFX_RENDER_BUFFER_BITS_STENCIL;
    }
    m_context->clearRenderDestination(bits);
}

void DrawingHelperVelmora::Finish()
{
    m_context->flushDraw();
}

void DrawingHelperVelmora::GetClearColor(double* red, double* green, double* blue, double* alpha)
{
    vlVec4f color;
    m_context->getClearColor(color);
    *red = color[0];
    *green = color[1];
    *blue = color[2];
    *alpha = color[3];
}

void DrawingHelperVelmora::SetClearColor(double red, double green, double blue, double alpha)
{
    m_context->setClearColor(vlVec4f(static_cast<float>(red), static_cast<float>(green),
                                     static_cast<float>(blue), static_cast<float>(alpha)));
}

int DrawingHelperVelmora::GetClearStencil()
{
    return static_cast<int>(m_context->getClearStencil());
}

void DrawingHelperVelmora::SetClearStencil(int value)
{
    m_context->setClearStencil(static_cast<unsigned>(value));
}

bool DrawingHelperVelmora::IsDepthTestEnabled()
{
    return m_context->getDepthTestState();
}

void DrawingHelperVelmora::SetDepthTestEnabled(bool enabled)
{
    m_context->setDepthTestState(enabled);
}

bool DrawingHelperVelmora::GetDepthMask()
{
    return m_context->getDepthWriteState();
}

void DrawingHelperVelmora::SetDepthMask(bool writes)
{
    m_context->setDepthWriteState(writes);
}

int DrawingHelperVelmora::GetDepthFunc()
{
    return GlDepthFunction(m_context->getDepthTestFunction());
}

void DrawingHelperVelmora::SetDepthFunc(int func)
{
    m_context->setDepthTestFunction(DepthFunctionOf(func));
}

// A null pattern turns stippling off. The stored pointer doubles as the on or off flag: the state
// is switched only when it goes from null to non-null or back, yet the pattern itself is passed on
// at every non-null call, so new contents behind the same pointer still take effect.
void DrawingHelperVelmora::SetPolygonStipple(const unsigned char* pattern)
{
    if (pattern == nullptr)
    {
        if (m_polygonStipple != nullptr)
        {
            m_context->setPolygonStippleState(false);
        }
    }
    else
    {
        if (m_polygonStipple == nullptr)
        {
            m_context->setPolygonStippleState(true);
        }
        m_context->setPolygonStipplePattern(pattern);
    }
    m_polygonStipple = pattern;
}

// Pattern 0 means no stippling and works like the null pattern in SetPolygonStipple. The repeat
// factor is fixed at 1, so each of the 16 bits covers one step along the line.
void DrawingHelperVelmora::SetLineStipple(uint16_t pattern)
{
    if (pattern == 0)
    {
        if (m_lineStipple != 0)
        {
            m_context->setLineStippleState(false);
        }
    }
    else
    {
        if (m_lineStipple == 0)
        {
            m_context->setLineStippleState(true);
        }
        m_context->setLineStipple(1, pattern);
    }
    m_lineStipple = pattern;
}

// Answers from the members and not from the context, so the caller gets its own constant back even
// where TestFunctionOf turned it into always. A function of 0 means the alpha test is off.
void DrawingHelperVelmora::GetAlphaFunc(int* func, float* ref)
{
    *func = m_alphaFunc;
    *ref = m_alphaRef;
}

void DrawingHelperVelmora::SetAlphaFunc(int func, float ref)
{
    // The reference is remembered even when the test is being turned off. SetAlphaFunc(0, 0.5f)
    // makes GetAlphaFunc report 0 and 0.5 while the context receives no new reference value.
    m_alphaRef = ref;
    if (func == 0)
    {
        if (m_alphaFunc != 0)
        {
            m_context->setAlphaTestState(false);
        }
    }
    else
    {
        // The old function is compared before it is overwritten at the end, so the test is
        // switched on only when it was off. Moving from one function to another changes just the
        // function and the reference.
        if (m_alphaFunc == 0)
        {
            m_context->setAlphaTestState(true);
        }
        m_context->setAlphaFunc(static_cast<VL_GFX_ALPHA_FUNCTION>(TestFunctionOf(func)));
        m_context->setAlphaRefValue(ref);
    }
    m_alphaFunc = func;
}

bool DrawingHelperVelmora::IsBlendEnabled()
{
    return m_context->getBlendingState();
}

void DrawingHelperVelmora::SetBlendEnabled(bool enabled)
{
    m_context->setBlendingState(enabled);
}

void DrawingHelperVelmora::GetBlendFunc(int* src, int* dst)
{
    *src = GlBlendFactor(m_context->getBlendingSource());
    *dst = GlBlendFactor(m_context->getBlendingDestination());
}

void DrawingHelperVelmora::SetBlendFunc(int src, int dst)
{
    m_context->setBlendingSourceDestination(BlendFactorOf(src), BlendFactorOf(dst));
}

void DrawingHelperVelmora::GetBlendFuncSeparate(int* srcRgb, int* dstRgb, int* srcAlpha,
                                                int* dstAlpha)
{
    // Only the colour factors come from the context. The alpha pair is a constant answer, zero and
    // one, whatever was passed to SetBlendFuncSeparate, which uses its colour factors alone.
    GetBlendFunc(srcRgb, dstRgb);
    *srcAlpha = gl::kZero;
    *dstAlpha = gl::kOne;
}

void DrawingHelperVelmora::SetBlendFuncSeparate(int srcRgb, int dstRgb, int /*srcAlpha*/,
                                                int /*dstAlpha*/)
{
    SetBlendFunc(srcRgb, dstRgb);
}

void DrawingHelperVelmora::GetColorMask(bool* red, bool* green, bool* blue, bool* alpha)
{
    m_context->getColorMask(*red, *green, *blue, *alpha);
}

void DrawingHelperVelmora::SetColorMask(bool red, bool green, bool blue, bool alpha)
{
    m_context->setColorMask(red, green, blue, alpha);
}

DrawingHelperVelmora::CColor DrawingHelperVelmora::GetColor()
{
    vlVec4f color;
    m_context->getColor(color);
    return ColorOf(color);
}

void DrawingHelperVelmora::SetColor(CColor color)
{
    const vlVec4f floats = FloatsOf(color);
    vlVec4f before;
    // The recorder is also given the colour that was current before this one, and the context is
    // asked for it only when the recorder says it takes its first colour. The read must come
    // before the setColor call below, which overwrites that value.
    if (m_recorder.TakesFirstColor())
    {
        m_context->getColor(before);
    }
    m_recorder.SetColor(floats, before);
    m_context->setColor(floats);
}

void DrawingHelperVelmora::SetCurrentNormal(const CVector3d& normal)
{
    SetCurrentNormal3d(normal.x, normal.y, normal.z);
}

// The normal goes to the recorder alone, even on the direct route. There AddVertex fetches it back
// from the recorder and sends it to OpenGL ahead of the vertex.
void DrawingHelperVelmora::SetCurrentNormal3d(double x, double y, double z)
{
    m_recorder.SetNormal(
        vlVec3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

void DrawingHelperVelmora::SetPointSize(double size)
{
    m_context->setPointSize(static_cast<float>(size));
}

double DrawingHelperVelmora::GetPointSize()
{
    return m_context->getPointSize();
}

// --- textures ---

bool DrawingHelperVelmora::IsTexture2DEnabled()
{
    return m_context->getTextureStageState(0);
}

void DrawingHelperVelmora::SetTexture2DEnabled(bool enabled)
{
    m_context->setTextureStageState(0, enabled);
}

// Checks the image, copies its rows into an engine image, then creates a texture from that and
// sets filters and wrapping. Returns a name for the other texture methods, or 0 if any step up to
// the creation fails. The flags mipmaps, linear and repeat count as set only when they are exactly
// 1.
uint32_t DrawingHelperVelmora::CreateTexture(const orlend::imageutils::ImageRep& image, int mipmaps,
                                             int linear, int repeat)
{
    using orlend::imageutils::ImageRep;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bytesPerPixel = image.GetBytesPerPixel();
    const int stride = image.GetRowStride();
    const uint8_t* pixels = image.GetPixels();
    VL_GFX_TEXTURE_FORMAT format = VL_GFX_TEXTURE_FORMAT_INVALID;
    // Pixel type and byte count must agree, because the row copy below trusts the byte count. A
    // combination outside these three leaves the format invalid and the image is refused.
    if (image.GetPixelType() == ImageRep::kPixelRGB && bytesPerPixel == 3)
    {
        format = VL_GFX_TEXTURE_FORMAT_RGB_888_24;
    }
    else if (image.GetPixelType() == ImageRep::kPixelRGBA && bytesPerPixel == 4)
    {
        format = VL_GFX_TEXTURE_FORMAT_RGBA_8888_32;
    }
    else if (image.GetPixelType() == ImageRep::kPixelGray && bytesPerPixel == 1)
    {
        format = VL_GFX_TEXTURE_FORMAT_A_8;
    }
    if (format == VL_GFX_TEXTURE_FORMAT_INVALID || pixels == nullptr || width <= 0 || height <= 0)
    {
        return 0;
    }
    // Rows follow each other at the image's stride; a buffer too short for its rows is
    // refused rather than read past.
    const int64_t rowBytes = static_cast<int64_t>(width) * bytesPerPixel;
    // The last row needs no padding after it. With width 10, 3 bytes per pixel, stride 32 and
    // height 4, the image must hold 32 * 3 + 30 = 126 bytes, not 128. The sums are done in 64 bits
    // so that large sizes do not overflow an int, and a negative stride fails the first test.
    if (stride < rowBytes ||
        static_cast<int64_t>(stride) * (height - 1) + rowBytes > image.GetImageSize())
    {
        return 0;
    }
    vlSmartPointer<vlImage> texels(vlImage::_instantiateRef());
    // The engine image is created without source pixels and filled below. Its rows must be at
    // least as long as the source rows, or the copy would run over into the next row and past the
    // end.
    if (texels.get() == nullptr || !texels->loadBuffer(nullptr, format, width, height) ||
        texels->getData() == nullptr || texels->getBytesPerRow() < rowBytes)
    {
        return 0;
    }
    // Copies row by row because the two images may pad their rows differently; one copy of the
    // whole block would then shear the picture.
    for (int row = 0; row < height; ++row)
    {
        std::memcpy(texels->getData() + static_cast<size_t>(row) * texels->getBytesPerRow(),
                    pixels + static_cast<size_t>(row) * stride, static_cast<size_t>(rowBytes));
    }
    // The image buffer holds blue, green, red (alpha).
    texels->setComponentOrder(VL_GFX_IMAGE_ORDER_DX);
    const bool mipmapped = mipmaps == 1;
    const int handle = m_context->createTexture(width, height, format, VL_GFX_TEXTURE_SOURCE_IMAGE,
                                                mipmapped ? 1u : 0u);
    if (handle < 0)
    {
        return 0;
    }
    m_context->setTextureSource(handle, texels.get());
    const VL_GFX_TEXTURE_FILTER filter =
        linear == 1 ? VL_GFX_TEXTURE_FILTER_LINEAR : VL_GFX_TEXTURE_FILTER_NEAREST;
    // With mipmaps the minification filter blends between levels whatever the linear flag says;
    // the flag then decides only the magnification filter.
    m_context->setTextureMinificationFilter(
        handle, mipmapped ? VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR : filter);
    m_context->setTextureMagnificationFilter(handle, filter);
    const VL_GFX_TEXTURE_WRAP wrap =
        repeat == 1 ? VL_GFX_TEXTURE_WRAP_REPEAT : VL_GFX_TEXTURE_WRAP_CLAMP;
    m_context->setTextureAddressingMode(handle, wrap, wrap);
    // Engine handles start at 0, but 0 is the failure value here, so names are shifted by one:
    // handle 0 becomes name 1. DeleteTexture and BindTexture subtract the one again.
    return static_cast<uint32_t>(handle) + 1;
}

void DrawingHelperVelmora::DeleteTexture(uint32_t name)
{
    if (name != 0)
    {
        m_context->deleteTexture(static_cast<int>(name - 1));
    }
}

void DrawingHelperVelmora::BindTexture(uint32_t name)
{
    // Name 0 is passed on as handle -1, which no texture made here can have, since CreateTexture
    // refuses negative handles. The second argument is the stage.
    m_context->setTexture(name != 0 ? static_cast<int>(name - 1) : -1, 0);
}

bool DrawingHelperVelmora::IsTextureReplaceMode()
{
    // Anything but modulate counts as replace, so a stage function set elsewhere to a third value
    // also reads as replace.
    return m_context->getTextureStageFunc(0) != VL_GFX_TEXTURE_FUNCTION_MODULATE;
}

void DrawingHelperVelmora::SetTextureReplaceMode(bool replace)
{
    m_context->setTextureStageFunc(0, replace ? VL_GFX_TEXTURE_FUNCTION_REPLACE
                                              : VL_GFX_TEXTURE_FUNCTION_MODULATE);
}

void DrawingHelperVelmora::EnableTextureGeneration(const double sPlane[4], const double tPlane[4])
{
    m_recorder.EnableTextureGeneration(sPlane, tPlane);
}

void DrawingHelperVelmora::DisableTextureGeneration()
{
    m_recorder.DisableTextureGeneration();
}

// --- immediate mode ---

void DrawingHelperVelmora::Begin(int mode)
{
    // Everything up to End now goes through the recorder. Clearing the flag is what sends
    // AddVertex, Color and End down that route.
    m_recorder.Begin(mode, true);
    m_directBegin = false;
}

void DrawingHelperVelmora::BeginImmediate(int mode)
{
    // With lighting on, the primitive is recorded just as with Begin. The choice is made once,
    // here, and holds until End.
    if (m_context->getLightingState())
    {
        Begin(mode);
        return;
    }
    m_recorder.Begin(mode, false);
    // From here to End, vertices and colours go straight to OpenGL. The flag has to match the open
    // glBegin, because End uses it to decide whether glEnd is due.
    m_directBegin = true;
    glBegin(static_cast<GLenum>(mode));
}

void DrawingHelperVelmora::AddVertex(float x, float y, float z)
{
    if (!m_directBegin)
    {
        m_recorder.AddVertex(x, y, z);
        return;
    }
    // OpenGL attaches the current normal to a vertex at the moment of glVertex, so the normal has
    // to be sent first. It is sent again for every vertex, and left out when the recorder has no
    // normals.
    if (m_recorder.HasNormals())
    {
        const vlVec3f& normal = m_recorder.CurrentNormal();
        glNormal3f(normal[0], normal[1], normal[2]);
    }
    glVertex3f(x, y, z);
}

void DrawingHelperVelmora::Vertex2i(int x, int y)
{
    AddVertex(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

void DrawingHelperVelmora::Vertex2d(double x, double y)
{
    AddVertex(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

void DrawingHelperVelmora::Vertex3d(double x, double y, double z)
{
    AddVertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void DrawingHelperVelmora::Vertex(const CPoint3d& point)
{
    Vertex3d(point.x, point.y, point.z);
}

void DrawingHelperVelmora::Color(CColor color)
{
    // Between glBegin and glEnd OpenGL accepts little more than vertex attributes, so the colour
    // is sent directly as four bytes and the context is not touched. On the recorded route
    // SetColor updates both recorder and context.
    if (m_directBegin)
    {
        glColor4ub(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
        return;
    }
    SetColor(color);
}

void DrawingHelperVelmora::Normal(const CVector3d& normal)
{
    SetCurrentNormal3d(normal.x, normal.y, normal.z);
}

void DrawingHelperVelmora::Normal3d(double x, double y, double z)
{
    SetCurrentNormal3d(x, y, z);
}

void DrawingHelperVelmora::TexCoord(const double st[2])
{
    TexCoord2d(st[0], st[1]);
}

// The third argument is the divisor q, not a depth coordinate, so it goes into the fourth
// component and the third stays 0. The projective texture matrix set up in the constructor makes
// the division happen: s = 2 with q = 4 samples at 0.5.
void DrawingHelperVelmora::TexCoord3d(double s, double t, double q)
{
    m_recorder.SetTexCoord4(
        vlVec4f(static_cast<float>(s), static_cast<float>(t), 0.0f, static_cast<float>(q)));
}

void DrawingHelperVelmora::TexCoord2d(double s, double t)
{
    m_recorder.SetTexCoord2(vlVec2f(static_cast<float>(s), static_cast<float>(t)));
}

void DrawingHelperVelmora::TexCoord1d(double s)
{
    m_recorder.SetTexCoord1(static_cast<float>(s));
}

void DrawingHelperVelmora::End()
{
    if (m_directBegin)
    {
        glEnd();
        m_directBegin = false;
        return;
    }
    // The recorder is told whether polygons are drawn as lines at this moment, so the polygon mode
    // at End counts, not the one at Begin.
    m_recorder.End(m_polygonMode == gl::kLine);
}

// --- direct arrays ---

namespace
{

using BindBufferProc = void (*)(GLenum, GLuint);

// Client arrays need no buffer object bound: the binding and the client array switches are
// saved and put back around the draw.
class ClientArrayScope
{
public:
    // The order matters. The client state is pushed before anything changes, and the buffers are
    // unbound before glVertexPointer, because with an array buffer bound OpenGL reads the pointer
    // as an offset into that buffer. The vertices are not copied and must stay valid until the
    // draw is done.
    ClientArrayScope(bool buffers, int components, const float* vertices)
    {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        if (buffers)
        {
            m_bind = reinterpret_cast<BindBufferProc>(wglGetProcAddress("glBindBuffer"));
            // If the function cannot be found, the bindings are neither read nor changed, and the
            // null pointer tells the destructor to leave them alone.
            if (m_bind != nullptr)
            {
                glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
                glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &m_elementBuffer);
                m_bind(GL_ARRAY_BUFFER, 0);
                m_bind(GL_ELEMENT_ARRAY_BUFFER, 0);
            }
        }
        // Arrays left enabled by earlier code would be read during the draw through their old
        // pointers, so only the vertex array stays on. A stride of 0 below means tightly packed
        // floats.
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(components, GL_FLOAT, 0, vertices);
    }
    // Puts back the two buffer bindings if they were changed, then pops the client state pushed at
    // the start. Each push needs exactly one pop, so the scope has to end right after its draw.
    ~ClientArrayScope()
    {
        if (m_bind != nullptr)
        {
            m_bind(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
            m_bind(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(m_elementBuffer));
        }
        glPopClientAttrib();
    }
    // A copy would restore the bindings and pop the client state a second time.
    ClientArrayScope(const ClientArrayScope&) = delete;
    ClientArrayScope& operator=(const ClientArrayScope&) = delete;

private:
    BindBufferProc m_bind = nullptr;
    GLint m_arrayBuffer = 0;
    GLint m_elementBuffer = 0;
};

// glVertexPointer takes 2 to 4 components per vertex, and the primitive modes run without gaps
// from points to polygon, so a range check covers them.
bool DrawableArrays(int mode, const float* vertices, int components, int count)
{
    return vertices != nullptr && count > 0 && components >= 2 && components <= 4 &&
           mode >= gl::kPoints && mode <= gl::kPolygon;
}

} // namespace

void DrawingHelperVelmora::DrawArrays(int mode, const float* vertices, int components, int count)
{
    if (!DrawableArrays(mode, vertices, components, count))
    {
        return;
    }
    // Buffer objects became part of OpenGL in version 1.5. On an older version there is no binding
    // to save, and the scope skips that part.
    const bool buffers = GlMajor() > 1 || (GlMajor() == 1 && GlMinor() >= 5);
    ClientArrayScope scope(buffers, components, vertices);
    glDrawArrays(static_cast<GLenum>(mode), 0, count);
}

// Here count is the number of indices, not of vertices. Only the pointers, the mode and the
// numbers are checked; each index must lie within the vertex array, which the caller has to
// ensure.
void DrawingHelperVelmora::DrawElements(int mode, const float* vertices, int components,
                                        const uint32_t* indices, int count)
{
    if (indices == nullptr || !DrawableArrays(mode, vertices, components, count))
    {
        return;
    }
    const bool buffers = GlMajor() > 1 || (GlMajor() == 1 && GlMinor() >= 5);
    ClientArrayScope scope(buffers, components, vertices);
    glDrawElements(static_cast<GLenum>(mode), count, GL_UNSIGNED_INT, indices);
}

// --- display lists ---

void DrawingHelperVelmora::BeginList()
{
    m_recorder.BeginList();
}

DrawingHelperVelmora::DisplayListHandle DrawingHelperVelmora::EndList()
{
    // The handle is the recorder's list pointer under another type. CallList and DeleteList cast
    // it back, so they must be given only handles that came from here, and none after it has been
    // deleted.
    return reinterpret_cast<DisplayListHandle>(m_recorder.EndList());
}

void DrawingHelperVelmora::CallList(DisplayListHandle list)
{
    m_recorder.CallList(reinterpret_cast<const ImmediateModeRecorder::DisplayList*>(list));
}

void DrawingHelperVelmora::DeleteList(DisplayListHandle list)
{
    ImmediateModeRecorder::DeleteList(reinterpret_cast<ImmediateModeRecorder::DisplayList*>(list));
}

// --- matrices ---

void DrawingHelperVelmora::GetMatrix(int mode, double m[16])
{
    vlMatrix44f matrix;
    m_context->getMatrix(StackOf(mode), matrix);
    const float* values = matrix.getValue();
    // Widens the floats back to double in the same element order FloatMatrix uses, so a matrix
    // read here can be loaded again unchanged.
    for (int i = 0; i < 16; ++i)
    {
        m[i] = values[i];
    }
}

void DrawingHelperVelmora::LoadMatrix(int mode, const double m[16])
{
    m_context->setMatrix(StackOf(mode), FloatMatrix(m));
}

void DrawingHelperVelmora::LoadIdentity(int mode)
{
    // Relies on a default-constructed engine matrix being the identity. Only the current matrix is
    // replaced; the stack depth stays the same.
    m_context->setMatrix(StackOf(mode), vlMatrix44f());
}

namespace
{

// The depth counter of a matrix mode: the one of the stack the mode acts on.
int& DepthOf(int mode, int& modelView, int& projection, int& texture)
{
    // Goes through StackOf, so the counter always belongs to the stack that is really pushed or
    // popped, even for an unknown mode. It returns a reference so that callers can change the
    // counter in place.
    switch (StackOf(mode))
    {
    case VL_GFX_MATRIX_STACK_PROJECTION:
        return projection;
    case VL_GFX_MATRIX_STACK_TEXTURE_0:
        return texture;
    default:
        return modelView;
    }
}

} // namespace

void DrawingHelperVelmora::PushMatrix(int mode)
{
    // The engine push and the counter must stay in step, since PopMatrix trusts the counter and
    // not the engine to know when one matrix is left.
    m_context->pushMatrix(StackOf(mode));
    ++DepthOf(mode, m_modelViewDepth, m_projectionDepth, m_textureDepth);
}

void DrawingHelperVelmora::PopMatrix(int mode)
{
    // As OpenGL, the last matrix of a stack is never popped.
    int& depth = DepthOf(mode, m_modelViewDepth, m_projectionDepth, m_textureDepth);
    if (depth <= 1)
    {
        return;
    }
    m_context->popMatrix(StackOf(mode));
    --depth;
}

int DrawingHelperVelmora::GetMatrixStackDepth(int mode)
{
    // Stricter than push and pop: an unknown mode gives depth 0 here, where StackOf would have
    // turned it into modelview.
    if (mode != gl::kModelView && mode != gl::kProjection && mode != gl::kTexture)
    {
        return 0;
    }
    return DepthOf(mode, m_modelViewDepth, m_projectionDepth, m_textureDepth);
}

// The common path of MultMatrix, Scale, Translate and Ortho. Each builds its matrix in double and
// it is narrowed to float only here, just before it is combined with the current one.
void DrawingHelperVelmora::PreMultiply(int mode, const double m[16])
{
    m_context->preMultiply(StackOf(mode), FloatMatrix(m));
}

void DrawingHelperVelmora::MultMatrix(int mode, const double m[16])
{
    PreMultiply(mode, m);
}

void DrawingHelperVelmora::Scale(int mode, double x, double y, double z)
{
    const double m[16] = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    PreMultiply(mode, m);
}

void DrawingHelperVelmora::Translate(int mode, double x, double y, double z)
{
    // Written in OpenGL's column order: each group of four is a column, so the offsets in the last
    // group move a point by x, y and z.
    const double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    PreMultiply(mode, m);
}

void DrawingHelperVelmora::Ortho(int mode, double left, double right, double bottom, double top,
                                 double nearValue, double farValue)
{
    // An empty box has no projection: OpenGL refuses it and changes nothing.
    if (left == right || bottom == top || nearValue == farValue)
    {
        return;
    }
    // Maps the box onto -1 to 1 on each axis. With left 0 and right 800 the scale is 2 / 800 =
    // 0.0025 and the offset -800 / 800 = -1, so x = 0 lands on -1 and x = 800 on 0.0025 * 800 - 1
    // = 1. The depth scale is negative because OpenGL looks along the negative z axis.
    const double m[16] = {2 / (right - left),
                          0,
                          0,
                          0,
                          0,
                          2 / (top - bottom),
                          0,
                          0,
                          0,
                          0,
                          -2 / (farValue - nearValue),
                          0,
                          -(right + left) / (right - left),
                          -(top + bottom) / (top - bottom),
                          -(farValue + nearValue) / (farValue - nearValue),
                          1};
    PreMultiply(mode, m);
}

// --- polygons, culling, stencil ---

bool DrawingHelperVelmora::IsPolygonOffsetEnabled()
{
    return m_context->getPolygonOffsetState();
}

void DrawingHelperVelmora::SetPolygonOffsetEnabled(bool enabled)
{
    m_context->setPolygonOffsetState(enabled);
}

void DrawingHelperVelmora::GetPolygonOffset(float* factor, float* units)
{
    *factor = m_context->getPolygonOffsetSlopeFactor();
    *units = m_context->getPolygonOffsetConstantFactor();
}

void DrawingHelperVelmora::SetPolygonOffset(float factor, float units)
{
    // The factor scales with the slope of the polygon and the units are the constant part, as
    // GetPolygonOffset reads them back.
    m_context->setPolygonOffset(factor, units);
}

void DrawingHelperVelmora::SetPolygonMode(int mode)
{
    // Kept besides being passed to the context, because End needs the caller's mode to tell the
    // recorder about line drawing. Any mode other than lines, points included, is drawn filled.
    m_polygonMode = mode;
    m_context->setRenderMode(mode == gl::kLine ? VL_GFX_RENDER_MODE_LINES
                                               : VL_GFX_RENDER_MODE_FILL);
}

void DrawingHelperVelmora::SetCullFace(int face)
{
    // The member stands for the context's state, so repeated calls cost nothing. Code that changes
    // culling directly on the context would make this early return skip a change that is needed.
    if (face == m_cullFace)
    {
        return;
    }
    if (face == 0)
    {
        m_context->setCullFaceState(false);
    }
    else
    {
        // Culling is switched on only when coming from 0, the value for no culling; going from
        // front to back changes just the mode. A face that is neither 0 nor front is culled as
        // back.
        if (m_cullFace == 0)
        {
            m_context->setCullFaceState(true);
        }
        m_context->setCullFaceMode(face == gl::kFront ? VL_GFX_CULL_FACE_MODE_FRONT
                                                      : VL_GFX_CULL_FACE_MODE_BACK);
    }
    m_cullFace = face;
}

bool DrawingHelperVelmora::IsStencilTestEnabled()
{
    return m_context->getStencilState();
}

void DrawingHelperVelmora::SetStencilTestEnabled(bool enabled)
{
    m_context->setStencilState(enabled);
}

void DrawingHelperVelmora::GetStencilOp(int* fail, int* zpass, int* zfail)
{
    VL_GFX_STENCIL_OPERATION ops[3] = {VL_GFX_STENCIL_OPERATION_KEEP, VL_GFX_STENCIL_OPERATION_KEEP,
                                       VL_GFX_STENCIL_OPERATION_KEEP};
    // The order is fail, depth pass, depth fail, here and in SetStencilOp. glStencilOp takes the
    // last two the other way round, so take care when moving calls between them. The array starts
    // as keep.
    m_context->getStencilOps(&ops[0], &ops[1], &ops[2]);
    *fail = GlStencilOperation(ops[0]);
    *zpass = GlStencilOperation(ops[1]);
    *zfail = GlStencilOperation(ops[2]);
}

void DrawingHelperVelmora::SetStencilOp(int fail, int zpass, int zfail)
{
    // Asked once for all three operations, so they either all may wrap or all fall back to the
    // saturating forms.
    const bool wrap = SupportsStencilWrap();
    m_context->setStencilOps(StencilOperationOf(fail, wrap), StencilOperationOf(zpass, wrap),
                             StencilOperationOf(zfail, wrap));
}

void DrawingHelperVelmora::GetStencilFunc(int* func, int* ref, int* mask)
{
    *func = GlTestFunction(m_context->getStencilFunc());
    *ref = static_cast<int>(m_context->getStencilRefVal());
    *mask = static_cast<int>(m_context->getStencilReadMask());
}

void DrawingHelperVelmora::SetStencilFunc(int func, int ref, int mask)
{
    m_context->setStencilFunc(static_cast<VL_GFX_STENCIL_FUNCTION>(TestFunctionOf(func)));
    m_context->setStencilRefVal(static_cast<unsigned>(ref));
    // This mask applies to the comparison only: reference and stored value are both masked before
    // the test. Which bits may be written is set apart from it, by SetStencilMask.
    m_context->setStencilReadMask(static_cast<unsigned>(mask));
}

int DrawingHelperVelmora::GetStencilMask()
{
    return static_cast<int>(m_context->getStencilWriteMask());
}

void DrawingHelperVelmora::SetStencilMask(int mask)
{
    m_context->setStencilWriteMask(static_cast<unsigned>(mask));
}

int DrawingHelperVelmora::GetFrontFace()
{
    // Relies on the engine numbering clockwise 0 and counterclockwise 1, in step with OpenGL's two
    // consecutive constants.
    return gl::kCW + static_cast<int>(m_context->getFrontFaceWindingOrder());
}

void DrawingHelperVelmora::SetFrontFace(int winding)
{
    m_context->setFrontFaceWindingOrder(winding == gl::kCW ? VL_GFX_WINDING_ORDER_CLOCKWISE
                                                           : VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE);
}

// --- fog ---

bool DrawingHelperVelmora::IsFogEnabled()
{
    return m_context->getFogState();
}

void DrawingHelperVelmora::SetFogEnabled(bool enabled)
{
    m_context->setFogState(enabled);
}

int DrawingHelperVelmora::GetFogMode()
{
    m_context->getFogMode();
    // Linear is the one mode SetFogMode lets through, so it is the constant answer here and the
    // engine's own value is not used.
    return gl::kLinearFog;
}

void DrawingHelperVelmora::SetFogMode(int mode)
{
    // Other modes are ignored without an error and leave the fog as it was.
    if (mode == gl::kLinearFog)
    {
        m_context->setFogMode(VL_GFX_FOG_MODE_LINEAR);
    }
}

DrawingHelperVelmora::CColor DrawingHelperVelmora::GetFogColor()
{
    vlVec4f color;
    m_context->getFogColor(color);
    return ColorOf(color);
}

void DrawingHelperVelmora::SetFogColor(CColor color)
{
    m_context->setFogColor(FloatsOf(color));
}

void DrawingHelperVelmora::GetFogRange(double* start, double* end)
{
    *start = m_context->getFogNear();
    *end = m_context->getFogFar();
}

void DrawingHelperVelmora::SetFogRange(double start, double end)
{
    // The engine holds floats, so a start of 0.1 reads back from GetFogRange as the nearest float
    // and not as exactly 0.1.
    m_context->setFogNear(static_cast<float>(start));
    m_context->setFogFar(static_cast<float>(end));
}

// --- pixels and the rest ---

void DrawingHelperVelmora::ReadPixels(int buffer, int x, int y, int width, int height, int format,
                                      int type, void* data)
{
    // Unknown formats or types, a null target and empty sizes end here, leaving the target
    // untouched. The size of the buffer is not checked, so it must be large enough for the whole
    // rectangle.
    if (!IsReadFormat(format) || !IsReadType(type) || data == nullptr || width <= 0 || height <= 0)
    {
        return;
    }
    // The base class does the reading. Its name has to be spelled out, or the method would call
    // itself without end.
    DirectGlState::ReadPixels(buffer, x, y, width, height, format, type, data);
}

bool DrawingHelperVelmora::IsNormalizeEnabled()
{
    return m_context->getNormalizeNormalsState();
}

void DrawingHelperVelmora::SetNormalizeEnabled(bool enabled)
{
    m_context->setNormalizeNormalsState(enabled);
}

int DrawingHelperVelmora::GetShadeModel()
{
    // Works like GetFrontFace: the engine's facet and smooth modes must be 0 and 1 to match
    // OpenGL's consecutive flat and smooth constants.
    return gl::kFlat + static_cast<int>(m_context->getShadingMode());
}

void DrawingHelperVelmora::SetShadeModel(int mode)
{
    m_context->setShadingMode(mode == gl::kFlat ? VL_GFX_SHADING_MODE_FACET
                                                : VL_GFX_SHADING_MODE_SMOOTH);
}

bool DrawingHelperVelmora::IsDitherEnabled()
{
    return m_context->getDitherState();
}

void DrawingHelperVelmora::SetDitherEnabled(bool enabled)
{
    m_context->setDitherState(enabled);
}

// --- version facts ---

} // namespace tarvio::graphics
