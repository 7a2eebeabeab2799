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
#include <charconv>
#include <cstring>
#include <new>

namespace tarvio::graphics
{

using namespace Vor::Gfx;
using Vor::Attrs::vlGeometryAttr;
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
    return VL_GFX_MATRIX_STACK_MODELVIEW;
}

VL_GFX_DEPTH_TEST_FUNCTION DepthFunctionOf(int func)
{
    if (func >= gl::kNever && func <= gl::kAlways)
        return static_cast<VL_GFX_DEPTH_TEST_FUNCTION>(func - gl::kNever);
    return VL_GFX_DEPTH_TEST_FUNCTION_LESS;
}

int GlDepthFunction(int function)
{
    return function >= 0 && function <= 7 ? gl::kNever + function : 0;
}

// Alpha and stencil functions: never to greater-or-equal kept, anything else "always".
int TestFunctionOf(int func)
{
    return func >= gl::kNever && func <= gl::kGreaterEqual ? func - gl::kNever : 7;
}

int GlTestFunction(int function)
{
    return function >= 0 && function <= 6 ? gl::kNever + function : gl::kAlways;
}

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

vlVec4f FloatsOf(orlend::utils::CColor color)
{
    return vlVec4f(color.GetRed() / 255.0f, color.GetGreen() / 255.0f, color.GetBlue() / 255.0f,
                   color.GetAlpha() / 255.0f);
}

orlend::utils::CColor ColorOf(const vlVec4f& color)
{
    return orlend::utils::CColor(vlPackColor(color));
}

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

std::string GlString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

// The integer value of the leading digits of a text (0 when there are none).
int LeadingInteger(const char* begin, const char* end)
{
    int value = 0;
    std::from_chars(begin, end, value);
    return value;
}

bool IsStrip(int type)
{
    return vlGeometryAttr::isStripType(static_cast<VL_GFX_DRAW>(type));
}

} // namespace

// --- construction ---

DrawingHelperVelmora::DrawingHelperVelmora(vlVisualContext* context)
    : DrawingHelperVelmora(context, GlString(GL_VERSION).c_str(), GlString(GL_VENDOR).c_str(),
                           GlString(GL_RENDERER).c_str(), GlString(GL_EXTENSIONS).c_str())
{
}

DrawingHelperVelmora::DrawingHelperVelmora(vlVisualContext* context, const char* version,
                                           const char* vendor, const char* renderer,
                                           const char* extensions)
    : m_context(context)
{
    m_light = m_context->createLight(VL_GFX_LIGHT_TYPE_DIRECTIONAL);
    // Texture stage 0 always goes through an identity texture matrix, projective, so the
    // four-component coordinates of TexCoord3d divide as OpenGL's do.
    m_context->setTextureMatrixState(0, true);
    vlSmartPointer<Vor::Attrs::vlTextureMatrixAttr> matrix(
        Vor::Attrs::vlTextureMatrixAttr::_instantiateRef());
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
    m_versionString = version != nullptr ? version : "";
    m_vendorString = vendor != nullptr ? vendor : "";
    m_rendererString = renderer != nullptr ? renderer : "";
    ParseGLVersion(m_versionString.c_str(), &m_glMajor, &m_glMinor);
    const std::string names = extensions != nullptr ? extensions : "";
    size_t start = 0;
    while (start < names.size())
    {
        size_t end = names.find(' ', start);
        if (end == std::string::npos)
        {
            end = names.size();
        }
        if (end > start)
        {
            m_extensions.insert(names.substr(start, end - start));
        }
        start = end + 1;
    }
}

DrawingHelperVelmora::~DrawingHelperVelmora()
{
    delete m_recordingList;
    m_recordingList = nullptr;
}

void DrawingHelperVelmora::ParseGLVersion(const char* version, int* major, int* minor)
{
    *major = 1;
    *minor = 0;
    if (version == nullptr)
    {
        return;
    }
    const char* end = version + std::strlen(version);
    const char* dot = std::strchr(version, '.');
    if (dot == nullptr)
    {
        return;
    }
    const char* next = std::strchr(dot + 1, '.');
    *major = LeadingInteger(version, dot);
    *minor = LeadingInteger(dot + 1, next != nullptr ? next : end);
}

DrawingHelperVelmora* CreateDrawingHelperVelmora(orlend::render::RenderSurface* surface)
{
    if (surface == nullptr || surface->GetRenderContext() == nullptr)
    {
        return nullptr;
    }
    return new (std::nothrow) DrawingHelperVelmora(surface->GetRenderContext());
}

// --- state ---

int DrawingHelperVelmora::GetError()
{
    return m_context->getLastError() != VL_GFX_CONTEXT_ERROR_NONE ? 1282 : 0;
}

void DrawingHelperVelmora::SetViewport(int x, int y, int width, int height)
{
    m_context->setViewport(x, y, width, height, 0.0f, 1.0f);
}

void DrawingHelperVelmora::GetViewport(int* x, int* y, int* width, int* height)
{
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
    for (int i = 0; i < 3; ++i)
    {
        xyz[i] = -direction[i];
    }
}

void DrawingHelperVelmora::SetLightDirection(const float xyz[3])
{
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

bool DrawingHelperVelmora::IsTwoSidedLighting()
{
    GLint twoSided = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
    return twoSided != 0;
}

void DrawingHelperVelmora::SetTwoSidedLighting(bool twoSided)
{
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? GL_TRUE : GL_FALSE);
}

void DrawingHelperVelmora::GetMaterialAmbient(int face, float rgba[4])
{
    glGetMaterialfv(static_cast<GLenum>(face), GL_AMBIENT, rgba);
}

void DrawingHelperVelmora::SetMaterialAmbient(int face, const float rgba[4])
{
    glMaterialfv(static_cast<GLenum>(face), GL_AMBIENT, rgba);
}

void DrawingHelperVelmora::GetMaterialDiffuse(int face, float rgba[4])
{
    glGetMaterialfv(static_cast<GLenum>(face), GL_DIFFUSE, rgba);
}

void DrawingHelperVelmora::SetMaterialDiffuse(int face, const float rgba[4])
{
    glMaterialfv(static_cast<GLenum>(face), GL_DIFFUSE, rgba);
}

void DrawingHelperVelmora::SetDrawBuffer(int buffer)
{
    if (buffer == m_drawBuffer)
    {
        return;
    }
    m_drawBuffer = buffer;
    glDrawBuffer(buffer == gl::kFront ? GL_FRONT : GL_BACK);
}

void DrawingHelperVelmora::SetXorMode(bool on)
{
    if (on == m_xorMode)
    {
        return;
    }
    m_xorMode = on;
    if (on)
    {
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_XOR);
    }
    else
    {
        glLogicOp(GL_COPY);
        glDisable(GL_COLOR_LOGIC_OP);
    }
}

double DrawingHelperVelmora::GetLineWidth()
{
    return m_context->getLineWidth();
}

void DrawingHelperVelmora::SetLineWidth(double width)
{
    m_context->setLineWidth(static_cast<float>(width));
}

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

void DrawingHelperVelmora::GetAlphaFunc(int* func, float* ref)
{
    *func = m_alphaFunc;
    *ref = m_alphaRef;
}

void DrawingHelperVelmora::SetAlphaFunc(int func, float ref)
{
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
    if (m_inBegin && !m_hasColors)
    {
        // Vertices given before the first colour keep the colour current before it.
        vlVec4f before;
        m_context->getColor(before);
        Backfill(m_colors, before);
    }
    m_currentColor = floats;
    m_context->setColor(floats);
    m_hasColors = m_inBegin;
}

void DrawingHelperVelmora::SetCurrentNormal(const CVector3d& normal)
{
    SetCurrentNormal3d(normal.x, normal.y, normal.z);
}

void DrawingHelperVelmora::SetCurrentNormal3d(double x, double y, double z)
{
    m_currentNormal = vlVec3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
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
    if (stride < rowBytes ||
        static_cast<int64_t>(stride) * (height - 1) + rowBytes > image.GetImageSize())
    {
        return 0;
    }
    vlSmartPointer<vlImage> texels(vlImage::_instantiateRef());
    if (texels.get() == nullptr || !texels->loadBuffer(nullptr, format, width, height) ||
        texels->getData() == nullptr || texels->getBytesPerRow() < rowBytes)
    {
        return 0;
    }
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
    m_context->setTextureMinificationFilter(
        handle, mipmapped ? VL_GFX_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR : filter);
    m_context->setTextureMagnificationFilter(handle, filter);
    const VL_GFX_TEXTURE_WRAP wrap =
        repeat == 1 ? VL_GFX_TEXTURE_WRAP_REPEAT : VL_GFX_TEXTURE_WRAP_CLAMP;
    m_context->setTextureAddressingMode(handle, wrap, wrap);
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
    m_context->setTexture(name != 0 ? static_cast<int>(name - 1) : -1, 0);
}

bool DrawingHelperVelmora::IsTextureReplaceMode()
{
    return m_context->getTextureStageFunc(0) != VL_GFX_TEXTURE_FUNCTION_MODULATE;
}

void DrawingHelperVelmora::SetTextureReplaceMode(bool replace)
{
    m_context->setTextureStageFunc(0, replace ? VL_GFX_TEXTURE_FUNCTION_REPLACE
                                              : VL_GFX_TEXTURE_FUNCTION_MODULATE);
}

void DrawingHelperVelmora::EnableTextureGeneration(const double sPlane[4], const double tPlane[4])
{
    std::copy(sPlane, sPlane + 4, m_sPlane.begin());
    std::copy(tPlane, tPlane + 4, m_tPlane.begin());
    m_texGenEnabled = true;
    m_currentTexCoord1 = 0;
    m_currentTexCoord2 = vlVec2f(0, 0);
    m_currentTexCoord4 = vlVec4f(0, 0, 0, 1);
}

void DrawingHelperVelmora::DisableTextureGeneration()
{
    m_texGenEnabled = false;
}

int DrawingHelperVelmora::GetMaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// --- immediate mode ---

template <class T>
void DrawingHelperVelmora::Backfill(std::vector<T>& values, const T& before)
{
    values.resize(m_positions.size(), before);
}

void DrawingHelperVelmora::OpenPrimitive(int mode)
{
    m_primitiveMode = mode;
    m_hasColors = false;
    m_hasTexCoords1 = false;
    m_hasTexCoords2 = false;
    m_hasTexCoords4 = false;
    m_hasNormals = mode >= gl::kTriangles && mode <= gl::kPolygon;
}

void DrawingHelperVelmora::Begin(int mode)
{
    ClearPrimitive();
    OpenPrimitive(mode);
    m_inBegin = true;
    m_directBegin = false;
}

void DrawingHelperVelmora::BeginImmediate(int mode)
{
    if (m_context->getLightingState())
    {
        Begin(mode);
        return;
    }
    ClearPrimitive();
    OpenPrimitive(mode);
    m_inBegin = false;
    m_directBegin = true;
    glBegin(static_cast<GLenum>(mode));
}

void DrawingHelperVelmora::AddVertex(float x, float y, float z)
{
    if (m_directBegin)
    {
        if (m_hasNormals)
        {
            glNormal3fv(&m_currentNormal[0]);
        }
        glVertex3f(x, y, z);
        return;
    }
    if (!m_inBegin)
    {
        return;
    }
    if (m_texGenEnabled)
    {
        const double s = m_sPlane[0] * x + m_sPlane[1] * y + m_sPlane[2] * z + m_sPlane[3];
        const double t = m_tPlane[0] * x + m_tPlane[1] * y + m_tPlane[2] * z + m_tPlane[3];
        if (!m_hasTexCoords2)
        {
            Backfill(m_texCoords2, m_currentTexCoord2);
            m_hasTexCoords2 = true;
        }
        m_currentTexCoord2 = vlVec2f(static_cast<float>(s), static_cast<float>(t));
    }
    m_positions.emplace_back(x, y, z);
    // Every per-vertex array in use grows with each vertex, so each holds one value per
    // vertex whichever the build reads.
    if (m_hasColors)
    {
        m_colors.push_back(m_currentColor);
    }
    if (m_hasNormals)
    {
        m_normals.push_back(m_currentNormal);
    }
    if (m_hasTexCoords1)
    {
        m_texCoords1.push_back(m_currentTexCoord1);
    }
    if (m_hasTexCoords2)
    {
        m_texCoords2.push_back(m_currentTexCoord2);
    }
    if (m_hasTexCoords4)
    {
        m_texCoords4.push_back(m_currentTexCoord4);
    }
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

void DrawingHelperVelmora::TexCoord3d(double s, double t, double q)
{
    if (m_inBegin && !m_hasTexCoords4)
    {
        Backfill(m_texCoords4, m_currentTexCoord4);
    }
    m_currentTexCoord4 =
        vlVec4f(static_cast<float>(s), static_cast<float>(t), 0.0f, static_cast<float>(q));
    m_hasTexCoords4 = m_hasTexCoords4 || m_inBegin;
}

void DrawingHelperVelmora::TexCoord2d(double s, double t)
{
    if (m_inBegin && !m_hasTexCoords2)
    {
        Backfill(m_texCoords2, m_currentTexCoord2);
    }
    m_currentTexCoord2 = vlVec2f(static_cast<float>(s), static_cast<float>(t));
    m_hasTexCoords2 = m_hasTexCoords2 || m_inBegin;
}

void DrawingHelperVelmora::TexCoord1d(double s)
{
    if (m_inBegin && !m_hasTexCoords1)
    {
        Backfill(m_texCoords1, m_currentTexCoord1);
    }
    m_currentTexCoord1 = static_cast<float>(s);
    m_hasTexCoords1 = m_hasTexCoords1 || m_inBegin;
}

void DrawingHelperVelmora::End()
{
    if (m_directBegin)
    {
        glEnd();
        m_directBegin = false;
        return;
    }
    if (m_inBegin)
    {
        BuildPrimitive();
    }
    ClearPrimitive();
}

void DrawingHelperVelmora::ClearPrimitive()
{
    // clear keeps the arrays' room for the next primitive.
    m_positions.clear();
    m_colors.clear();
    m_normals.clear();
    m_texCoords1.clear();
    m_texCoords2.clear();
    m_texCoords4.clear();
    m_hasTexCoords1 = false;
    m_hasTexCoords2 = false;
    m_hasTexCoords4 = false;
    m_inBegin = false;
    m_directBegin = false;
}

void DrawingHelperVelmora::BuildPrimitive()
{
    const auto n = static_cast<unsigned>(m_positions.size());
    const bool outline = m_polygonMode == gl::kLine;
    const TexCoordKind lineCoords = m_hasTexCoords1 ? TexCoordKind::kOne : TexCoordKind::kNone;
    const TexCoordKind faceCoords = m_hasTexCoords2   ? TexCoordKind::kTwo
                                    : m_hasTexCoords4 ? TexCoordKind::kFour
                                                      : TexCoordKind::kNone;
    const bool colors = m_hasColors;
    const bool normals = m_hasNormals;
    m_order.clear();
    switch (m_primitiveMode)
    {
    case gl::kPoints:
        Build(VL_GFX_DRAW_POINTS, n, 0, 0, nullptr, n, TexCoordKind::kNone, colors, false);
        break;
    case gl::kLines:
        Build(VL_GFX_DRAW_LINES, n / 2, 0, 0, nullptr, n / 2 * 2, lineCoords, colors, normals);
        break;
    case gl::kLineLoop:
        if (n >= 2)
        {
            for (unsigned v = 0; v < n; ++v)
            {
                m_order.push_back(v);
            }
            m_order.push_back(0);
            Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, n + 1, m_order.data(), n + 1, lineCoords, colors,
                  normals);
        }
        break;
    case gl::kLineStrip:
        if (n >= 2)
        {
            Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, n, nullptr, n, lineCoords, colors, normals);
        }
        break;
    case gl::kTriangles:
        Build(VL_GFX_DRAW_TRIANGLES, n / 3, 0, 0, nullptr, n / 3 * 3, faceCoords, colors, normals);
        break;
    case gl::kTriangleStrip:
    case gl::kTriangleFan:
        if (n >= 3)
        {
            Build(m_primitiveMode == gl::kTriangleStrip ? VL_GFX_DRAW_TRIANGLE_STRIP
                                                        : VL_GFX_DRAW_TRIANGLE_FAN,
                  1, 1, n, nullptr, n, faceCoords, colors, normals);
        }
        break;
    case gl::kQuads:
    {
        // Every group of four vertices is a quad: filled, a fan each; outlined, a closed
        // line strip each.
        const unsigned quads = n / 4;
        if (quads == 0)
        {
            break;
        }
        if (!outline)
        {
            Build(VL_GFX_DRAW_TRIANGLE_FAN, quads, quads, 4, nullptr, 4 * quads, faceCoords, colors,
                  normals);
            break;
        }
        for (unsigned q = 0; q < quads; ++q)
        {
            for (unsigned corner : {0u, 1u, 2u, 3u, 0u})
            {
                m_order.push_back(4 * q + corner);
            }
        }
        Build(VL_GFX_DRAW_LINE_STRIP, quads, quads, 5, m_order.data(), 5 * quads, lineCoords,
              colors, normals);
        break;
    }
    case gl::kQuadStrip:
    {
        // OpenGL draws a quad strip from pairs of vertices: an odd last one is left out.
        const unsigned used = n & ~1u;
        if (used < 4)
        {
            break;
        }
        if (!outline)
        {
            Build(VL_GFX_DRAW_TRIANGLE_STRIP, 1, 1, used, nullptr, used, faceCoords, colors,
                  normals);
            break;
        }
        // The first quad all round; each further one without the edge it shares.
        for (unsigned v : {0u, 1u, 3u, 2u, 0u})
        {
            m_order.push_back(v);
        }
        Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, 5, m_order.data(), 5, lineCoords, colors, normals);
        for (unsigned i = 2; i + 3 < n; i += 2)
        {
            m_order.clear();
            for (unsigned v : {i + 1, i + 3, i + 2, i})
            {
                m_order.push_back(v);
            }
            Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, 4, m_order.data(), 4, lineCoords, colors, normals);
        }
        break;
    }
    case gl::kPolygon:
        if (n < 3)
        {
            break;
        }
        if (!outline)
        {
            Build(VL_GFX_DRAW_TRIANGLE_FAN, 1, 1, n, nullptr, n, faceCoords, colors, normals);
            break;
        }
        // The polygon's outline, closed, without the diagonals of its fan.
        for (unsigned v = 0; v < n; ++v)
        {
            m_order.push_back(v);
        }
        m_order.push_back(0);
        Build(VL_GFX_DRAW_LINE_STRIP, 1, 1, n + 1, m_order.data(), n + 1, lineCoords, colors,
              normals);
        break;
    default:
        break;
    }
}

void DrawingHelperVelmora::Build(int type, unsigned count, unsigned strips, unsigned length,
                                 const unsigned* order, unsigned vertices, TexCoordKind kind,
                                 bool colors, bool normals)
{
    if (count == 0 || vertices == 0)
    {
        return;
    }
    vlVertexFormat format;
    format.setHasPositions(true);
    format.setHasVertexColors(colors);
    format.setHasNormals(normals);
    if (kind != TexCoordKind::kNone)
    {
        format.setTextureCoordCount(1);
        format.setTextureCoordType(kind == TexCoordKind::kOne   ? VL_GFX_TEXTURE_COORD_TYPE_S
                                   : kind == TexCoordKind::kTwo ? VL_GFX_TEXTURE_COORD_TYPE_ST
                                                                : VL_GFX_TEXTURE_COORD_TYPE_STRQ);
    }
    vlSmartPointer<vlGeometryAttr> kept;
    vlGeometryAttr* geometry = nullptr;
    if (m_recordingList != nullptr)
    {
        // A recorded geometry lives as long as its list: made for it alone.
        kept = vlGeometryAttr::_instantiateRef();
        if (kept.get() == nullptr ||
            kept->configureVertexArray(format, vertices, vlGeometryAttr::kClientMemory,
                                       m_context) != vertices ||
            !kept->configurePrimitive(static_cast<VL_GFX_DRAW>(type),
                                      IsStrip(type) ? strips : count, 0, 0))
        {
            return;
        }
        geometry = kept.get();
    }
    else
    {
        geometry = GeometryFor(format.getFlags(), type, count, strips, vertices);
        if (geometry == nullptr)
        {
            return;
        }
    }
    for (unsigned s = 0; s < strips; ++s)
    {
        geometry->setPrimitiveLength(s, length);
    }
    vlVertexArray* array = geometry->getVertexArray();
    for (unsigned v = 0; v < vertices; ++v)
    {
        const unsigned from = order != nullptr ? order[v] : v;
        if (colors)
        {
            array->setColor(v, vlPackColor(m_colors[from]));
        }
        if (normals)
        {
            array->setNormal(v, m_normals[from]);
        }
        switch (kind)
        {
        case TexCoordKind::kOne:
            array->setTextureCoord(0, v, m_texCoords1[from]);
            break;
        case TexCoordKind::kTwo:
            array->setTextureCoord(0, v, m_texCoords2[from]);
            break;
        case TexCoordKind::kFour:
            array->setTextureCoord(0, v, m_texCoords4[from]);
            break;
        case TexCoordKind::kNone:
            break;
        }
        array->setPosition(v, m_positions[from]);
    }
    if (m_recordingList != nullptr)
    {
        m_recordingList->attributes.emplace_back(kept.get());
        return;
    }
    geometry->apply(m_context);
}

vlGeometryAttr* DrawingHelperVelmora::GeometryFor(uint32_t format, int type, unsigned count,
                                                  unsigned strips, unsigned vertices)
{
    CachedGeometry* entry = nullptr;
    for (CachedGeometry& cached : m_cache)
    {
        if (cached.format == format && cached.type == type)
        {
            entry = &cached;
            break;
        }
    }
    if (entry == nullptr)
    {
        CachedGeometry fresh;
        fresh.format = format;
        fresh.type = type;
        fresh.geometry = vlGeometryAttr::_instantiateRef();
        if (fresh.geometry.get() == nullptr)
        {
            return nullptr;
        }
        m_cache.push_back(fresh);
        entry = &m_cache.back();
    }
    vlGeometryAttr* geometry = entry->geometry.get();
    if (entry->capacity < vertices)
    {
        // Grown geometrically, so a frame of rising counts settles after a few primitives.
        unsigned capacity = entry->capacity < 64 ? 64 : entry->capacity;
        while (capacity < vertices)
        {
            capacity *= 2;
        }
        entry->capacity = 0;
        if (geometry->configureVertexArray(vlVertexFormat(format), capacity,
                                           vlGeometryAttr::kClientMemory, m_context) != capacity)
        {
            return nullptr;
        }
        entry->capacity = capacity;
    }
    // A strip type keeps its lengths block while the number of strips stays; the other types
    // have none.
    if (!IsStrip(type) || entry->strips != strips)
    {
        entry->strips = 0;
        if (!geometry->configurePrimitive(static_cast<VL_GFX_DRAW>(type),
                                          IsStrip(type) ? strips : count, 0, 0))
        {
            return nullptr;
        }
        entry->strips = strips;
    }
    return geometry;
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
    ClientArrayScope(bool buffers, int components, const float* vertices)
    {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        if (buffers)
        {
            m_bind = reinterpret_cast<BindBufferProc>(wglGetProcAddress("glBindBuffer"));
            if (m_bind != nullptr)
            {
                glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
                glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &m_elementBuffer);
                m_bind(GL_ARRAY_BUFFER, 0);
                m_bind(GL_ELEMENT_ARRAY_BUFFER, 0);
            }
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(components, GL_FLOAT, 0, vertices);
    }
    ~ClientArrayScope()
    {
        if (m_bind != nullptr)
        {
            m_bind(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
            m_bind(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(m_elementBuffer));
        }
        glPopClientAttrib();
    }
    ClientArrayScope(const ClientArrayScope&) = delete;
    ClientArrayScope& operator=(const ClientArrayScope&) = delete;

private:
    BindBufferProc m_bind = nullptr;
    GLint m_arrayBuffer = 0;
    GLint m_elementBuffer = 0;
};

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
    const bool buffers = m_glMajor > 1 || (m_glMajor == 1 && m_glMinor >= 5);
    ClientArrayScope scope(buffers, components, vertices);
    glDrawArrays(static_cast<GLenum>(mode), 0, count);
}

void DrawingHelperVelmora::DrawElements(int mode, const float* vertices, int components,
                                        const uint32_t* indices, int count)
{
    if (indices == nullptr || !DrawableArrays(mode, vertices, components, count))
    {
        return;
    }
    const bool buffers = m_glMajor > 1 || (m_glMajor == 1 && m_glMinor >= 5);
    ClientArrayScope scope(buffers, components, vertices);
    glDrawElements(static_cast<GLenum>(mode), count, GL_UNSIGNED_INT, indices);
}

// --- display lists ---

void DrawingHelperVelmora::BeginList()
{
    delete m_recordingList;
    m_recordingList = new (std::nothrow) DisplayList();
}

DrawingHelperVelmora::DisplayListHandle DrawingHelperVelmora::EndList()
{
    DisplayList* list = m_recordingList;
    m_recordingList = nullptr;
    return reinterpret_cast<DisplayListHandle>(list);
}

void DrawingHelperVelmora::CallList(DisplayListHandle list)
{
    const auto* recorded = reinterpret_cast<const DisplayList*>(list);
    if (recorded == nullptr)
    {
        return;
    }
    for (const vlSmartPointer<Vor::Attrs::vlAttr>& attribute : recorded->attributes)
    {
        const vlSmartPointer<Vor::Attrs::vlAttr> held = attribute;
        held->apply(m_context);
    }
}

void DrawingHelperVelmora::DeleteList(DisplayListHandle list)
{
    delete reinterpret_cast<DisplayList*>(list);
}

// --- matrices ---

void DrawingHelperVelmora::GetMatrix(int mode, double m[16])
{
    vlMatrix44f matrix;
    m_context->getMatrix(StackOf(mode), matrix);
    const float* values = matrix.getValue();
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
    m_context->setMatrix(StackOf(mode), vlMatrix44f());
}

namespace
{

// The depth counter of a matrix mode: the one of the stack the mode acts on.
int& DepthOf(int mode, int& modelView, int& projection, int& texture)
{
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
    if (mode != gl::kModelView && mode != gl::kProjection && mode != gl::kTexture)
    {
        return 0;
    }
    return DepthOf(mode, m_modelViewDepth, m_projectionDepth, m_textureDepth);
}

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
    m_context->setPolygonOffset(factor, units);
}

void DrawingHelperVelmora::SetPolygonMode(int mode)
{
    m_polygonMode = mode;
    m_context->setRenderMode(mode == gl::kLine ? VL_GFX_RENDER_MODE_LINES
                                               : VL_GFX_RENDER_MODE_FILL);
}

void DrawingHelperVelmora::SetCullFace(int face)
{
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

bool DrawingHelperVelmora::SupportsStencilWrap()
{
    if (!m_stencilWrapKnown)
    {
        m_stencilWrap = m_glMajor > 1 || (m_glMajor == 1 && m_glMinor >= 4);
        m_stencilWrapKnown = true;
    }
    return m_stencilWrap;
}

bool DrawingHelperVelmora::SupportsTwoSidedStencil()
{
    if (!m_separateStencilKnown)
    {
        // The version decides; the entry point is only what the call goes through.
        m_separateStencil = false;
        if (m_glMajor >= 2)
        {
            m_stencilOpSeparate =
                reinterpret_cast<void (*)(unsigned, unsigned, unsigned, unsigned)>(
                    wglGetProcAddress("glStencilOpSeparate"));
            m_separateStencil = m_stencilOpSeparate != nullptr;
        }
        m_separateStencilKnown = true;
    }
    return m_separateStencil;
}

void DrawingHelperVelmora::GetStencilOp(int* fail, int* zpass, int* zfail)
{
    VL_GFX_STENCIL_OPERATION ops[3] = {VL_GFX_STENCIL_OPERATION_KEEP, VL_GFX_STENCIL_OPERATION_KEEP,
                                       VL_GFX_STENCIL_OPERATION_KEEP};
    m_context->getStencilOps(&ops[0], &ops[1], &ops[2]);
    *fail = GlStencilOperation(ops[0]);
    *zpass = GlStencilOperation(ops[1]);
    *zfail = GlStencilOperation(ops[2]);
}

void DrawingHelperVelmora::SetStencilOp(int fail, int zpass, int zfail)
{
    const bool wrap = SupportsStencilWrap();
    m_context->setStencilOps(StencilOperationOf(fail, wrap), StencilOperationOf(zpass, wrap),
                             StencilOperationOf(zfail, wrap));
}

void DrawingHelperVelmora::GetStencilOpSeparate(int face, int* fail, int* zpass, int* zfail)
{
    if (!SupportsTwoSidedStencil())
    {
        GetStencilOp(fail, zpass, zfail);
        return;
    }
    const bool back = face == gl::kBack;
    GLint values[3] = {gl::kKeep, gl::kKeep, gl::kKeep};
    glGetIntegerv(back ? GL_STENCIL_BACK_FAIL : GL_STENCIL_FAIL, &values[0]);
    glGetIntegerv(back ? GL_STENCIL_BACK_PASS_DEPTH_PASS : GL_STENCIL_PASS_DEPTH_PASS, &values[1]);
    glGetIntegerv(back ? GL_STENCIL_BACK_PASS_DEPTH_FAIL : GL_STENCIL_PASS_DEPTH_FAIL, &values[2]);
    *fail = values[0];
    *zpass = values[1];
    *zfail = values[2];
}

void DrawingHelperVelmora::SetStencilOpSeparate(int face, int fail, int zpass, int zfail)
{
    if (!SupportsTwoSidedStencil())
    {
        SetStencilOp(fail, zpass, zfail);
        return;
    }
    // Unknown operations are kept, as everywhere else; OpenGL takes (fail, depth fail, pass).
    const auto known = [](int op)
    { return static_cast<unsigned>(GlStencilOperation(StencilOperationOf(op, true))); };
    m_stencilOpSeparate(static_cast<unsigned>(face), known(fail), known(zfail), known(zpass));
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
    return gl::kLinearFog;
}

void DrawingHelperVelmora::SetFogMode(int mode)
{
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
    m_context->setFogNear(static_cast<float>(start));
    m_context->setFogFar(static_cast<float>(end));
}

int DrawingHelperVelmora::GetFogHint()
{
    GLint hint = GL_DONT_CARE;
    glGetIntegerv(GL_FOG_HINT, &hint);
    return hint == GL_FASTEST ? 1 : hint == GL_NICEST ? 2 : 0;
}

void DrawingHelperVelmora::SetFogHint(int hint)
{
    static const GLenum kHints[] = {GL_DONT_CARE, GL_FASTEST, GL_NICEST};
    if (hint >= 0 && hint <= 2)
    {
        glHint(GL_FOG_HINT, kHints[hint]);
    }
}

// --- pixels and the rest ---

bool DrawingHelperVelmora::FramebufferBound() const
{
    GLint bound = 0;
    if (m_glMajor >= 3 || m_extensions.count("GL_ARB_framebuffer_object") != 0)
    {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    }
    else if (m_extensions.count("GL_EXT_framebuffer_object") != 0)
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    }
    return bound != 0;
}

void DrawingHelperVelmora::ReadPixels(int buffer, int x, int y, int width, int height, int format,
                                      int type, void* data)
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
        break;
    default:
        return;
    }
    if ((type != GL_UNSIGNED_BYTE && type != GL_FLOAT) || data == nullptr || width <= 0 ||
        height <= 0)
    {
        return;
    }
    GLint previous = GL_BACK;
    glGetIntegerv(GL_READ_BUFFER, &previous);
    GLenum source = GL_BACK;
    if (buffer == gl::kFront)
    {
        source = GL_FRONT;
    }
    else if (buffer != gl::kBack && FramebufferBound())
    {
        // The window has no colour attachment: without a framebuffer the back buffer is read.
        source = GL_COLOR_ATTACHMENT0;
    }
    glReadBuffer(source);
    glReadPixels(x, y, width, height, static_cast<GLenum>(format), static_cast<GLenum>(type), data);
    glReadBuffer(static_cast<GLenum>(previous));
}

bool DrawingHelperVelmora::IsNormalizeEnabled()
{
    return m_context->getNormalizeNormalsState();
}

void DrawingHelperVelmora::SetNormalizeEnabled(bool enabled)
{
    m_context->setNormalizeNormalsState(enabled);
}

void DrawingHelperVelmora::SetTextureEnvColor(const double rgba[4])
{
    const GLfloat color[4] = {static_cast<GLfloat>(rgba[0]), static_cast<GLfloat>(rgba[1]),
                              static_cast<GLfloat>(rgba[2]), static_cast<GLfloat>(rgba[3])};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

int DrawingHelperVelmora::GetShadeModel()
{
    return gl::kFlat + static_cast<int>(m_context->getShadingMode());
}

void DrawingHelperVelmora::SetShadeModel(int mode)
{
    m_context->setShadingMode(mode == gl::kFlat ? VL_GFX_SHADING_MODE_FACET
                                                : VL_GFX_SHADING_MODE_SMOOTH);
}

namespace
{

int PixelStore(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

int DrawingHelperVelmora::GetPackAlignment()
{
    return PixelStore(GL_PACK_ALIGNMENT);
}

void DrawingHelperVelmora::SetPackAlignment(int alignment)
{
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

int DrawingHelperVelmora::GetPackRowLength()
{
    return PixelStore(GL_PACK_ROW_LENGTH);
}

void DrawingHelperVelmora::SetPackRowLength(int length)
{
    glPixelStorei(GL_PACK_ROW_LENGTH, length);
}

bool DrawingHelperVelmora::GetPackSkipRows()
{
    return PixelStore(GL_PACK_SKIP_ROWS) != 0;
}

void DrawingHelperVelmora::SetPackSkipRows(bool skip)
{
    glPixelStorei(GL_PACK_SKIP_ROWS, skip ? 1 : 0);
}

bool DrawingHelperVelmora::GetPackSkipPixels()
{
    return PixelStore(GL_PACK_SKIP_PIXELS) != 0;
}

void DrawingHelperVelmora::SetPackSkipPixels(bool skip)
{
    glPixelStorei(GL_PACK_SKIP_PIXELS, skip ? 1 : 0);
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

void DrawingHelperVelmora::GetGLVersion(int* major, int* minor)
{
    *major = m_glMajor;
    *minor = m_glMinor;
}

DrawingHelperVelmora::ustring DrawingHelperVelmora::GetGLVersionString()
{
    return ustring(m_versionString);
}

DrawingHelperVelmora::ustring DrawingHelperVelmora::GetGLVendor()
{
    return ustring(m_vendorString);
}

DrawingHelperVelmora::ustring DrawingHelperVelmora::GetGLRenderer()
{
    return ustring(m_rendererString);
}

bool DrawingHelperVelmora::HasExtension(const ustring& name)
{
    return m_extensions.count(name.ToUtf8()) != 0;
}

} // namespace tarvio::graphics
