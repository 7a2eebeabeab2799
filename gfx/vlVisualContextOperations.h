/*
 * Holds a table of virtual operations as a macro that applies its argument X to each row, and the
 * macros meant to be passed as X. Each of these pastes the row's kind into the name of a helper,
 * and that helper turns the row into a declaration, a body or nothing. One pass declares the slots
 * in vlVisualContext, a second defines the bodies of its do-nothing slots, and a third declares
 * the overrides of the platform class. The passes read the same rows, so changing a kind or a
 * signature changes all three, and hand-written definitions must follow.
 */
#pragma once

// The public virtual operations of vlVisualContext, one row per dispatch slot, in slot order
// (slots 26 to 311; the hooks of the base classes come before, the protected slots 22 to 25
// and 312 are declared in the class itself).
//
// A row is X(slot, kind, result, name, (parameters), (arguments), qualifier, base answer):
//   PURE  the platform class implements it; vlOglVisualContext answers a placeholder until
//         its own form is written (vlPlaceholderAnswer),
//   OGL   pure as well, with its own form in vlOglVisualContext,
//   NOOP  the base class does nothing and answers "base answer",
//   BASE  the base class implements it in vlVisualContext*.cpp.
// One list serves the class declaration, the platform class's placeholders and the recording
// fake of the tests, so a signature is written once.

#include "gfx/vlGfxEnums.h"
#include "gfx/vlGfxForward.h"
#include "gfx/vlVertexFormat.h"
#include "platform/engine/VLCore/vlCoreTypes.h"
#include "platform/engine/VLCore/vlSmartPointer.h"
#include "platform/engine/VLMath/vlMathLists.h"
#include "platform/engine/VLMath/vlMatrix44f.h"
#include "platform/engine/VLMath/vlVec3f.h"
#include "platform/engine/VLMath/vlVec4f.h"

#include <type_traits>

namespace Vor::Gfx
{

// The rows use these two types only through pointers, in createRenderDestination, setVideoMode and
// getVideoMode, so a forward declaration is enough to declare and override the slots. Code that
// creates such an object or reads its fields has to include the full definition. A row that took
// or returned one of them by value could still be declared, but the generated bodies would then
// need the complete type, and so would the callers.
struct vlRenderDestinationFormat;
struct vlVideoFormat;

// What an operation answers before its platform form exists: failure, none or nothing.
template <class R>
R vlPlaceholderAnswer()
{
    // The choice is made at compile time from the result type alone, and the branches not chosen
    // are discarded, which lets one template serve void and value results. The int test matches
    // exactly int: such a result gives -1, which the rows for createQuery and registerCustomState
    // also use for "none". An unsigned result does not match and falls through to R{}, giving 0.
    // The same last branch gives false for bool, 0.0f for float, null for a pointer and the zero
    // value for an enum.
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_same_v<R, Core::vlResult>)
        return Core::kFailure;
    else if constexpr (std::is_same_v<R, int>)
        return -1;
    else
        return R{};
}

// Marks the parameters of a generated body as used.
template <class... T>
inline void vlUnusedArguments(const T&...)
{
}

} // namespace Vor::Gfx

// clang-format off
#define VL_VISUAL_CONTEXT_OPERATIONS(X) \
    X(26, OGL, Core::vlResult, open, (), (), , ) \
    X(27, NOOP, void, activate, (), (), , ) \
    X(28, NOOP, void, deactivate, (), (), , ) \
    X(29, NOOP, VL_GFX_CONTEXT_ERROR, getLastError, (), (), , VL_GFX_CONTEXT_ERROR_NONE) \
    X(30, OGL, int, getCapability, (VL_GFX_CAPABILITY capability), (capability), const, ) \
    X(31, OGL, void, setNativeWindowHandle, (void* window), (window), , ) \
    X(32, OGL, void*, getNativeWindowHandle, (), (), const, ) \
    X(33, OGL, void, setNativeDeviceHandle, (void* device), (device), , ) \
    X(34, OGL, void*, getNativeDeviceHandle, (), (), const, ) \
    X(35, OGL, void, setNativeRenderContextHandle, (void* renderContext), (renderContext), , ) \
    X(36, OGL, void*, getNativeRenderContextHandle, (), (), const, ) \
    X(37, NOOP, void, setNativeVisualInfo, (void* visualInfo), (visualInfo), , ) \
    X(38, NOOP, void*, getNativeVisualInfo, (), (), const, nullptr) \
    X(39, NOOP, void, setNativeScreenHandle, (void* screen), (screen), , ) \
    X(40, NOOP, void*, getNativeScreenHandle, (), (), const, nullptr) \
    X(41, OGL, int, createRenderDestination, (vlRenderDestinationFormat* format), (format), , ) \
    X(42, OGL, void, deleteRenderDestination, (int destination), (destination), , ) \
    X(43, OGL, void, setRenderDestination, (int destination, int* texture, VL_GFX_BUFFER_SELECT buffer), (destination, texture, buffer), , ) \
    X(44, OGL, void, setRenderDestination, (int destination, VL_GFX_BUFFER_SELECT buffer), (destination, buffer), , ) \
    X(45, OGL, int, getCurrentRenderDestination, (), (), const, ) \
    X(46, OGL, VL_GFX_RENDERDESTINATION_TYPE, getRenderDestinationType, (int destination), (destination), , ) \
    X(47, OGL, bool, setRenderDestinationSize, (int destination, int width, int height), (destination, width, height), , ) \
    X(48, OGL, void, getRenderDestinationSize, (int destination, int* width, int* height), (destination, width, height), const, ) \
    X(49, OGL, int, getColorBitsPerPixel, (int destination), (destination), const, ) \
    X(50, OGL, int, getAlphaBitsPerPixel, (int destination), (destination), const, ) \
    X(51, OGL, int, getDepthBitsPerPixel, (int destination), (destination), const, ) \
    X(52, OGL, int, getStencilBitsPerPixel, (int destination), (destination), const, ) \
    X(53, OGL, float, getPixelAspectRatio, (int destination), (destination), const, ) \
    X(54, OGL, int, getMultiSampleFlags, (int destination), (destination), const, ) \
    X(55, OGL, int, getMultiSampleQuality, (int destination), (destination), const, ) \
    X(56, BASE, void, setVertexArray, (vlVertexArray2* array, unsigned stream), (array, stream), , ) \
    X(57, OGL, void, setVertexArray, (vlVertexArray* array), (array), , ) \
    X(58, OGL, void, setIndexArray, (vlIndexArray* array), (array), , ) \
    X(59, BASE, vlVertexArray2*, getVertexArray, (unsigned stream), (stream), , ) \
    X(60, OGL, vlVertexArray*, getVertexArray, (), (), const, ) \
    X(61, OGL, vlIndexArray*, getIndexArray, (), (), const, ) \
    X(62, OGL, void, setPrimLengthArray, (vlPrimLengthArray* array), (array), , ) \
    X(63, OGL, void, setColor, (unsigned int color), (color), , ) \
    X(64, OGL, void, setColor, (const Math::vlVec4f& color), (color), , ) \
    X(65, OGL, unsigned int, getColor, (), (), const, ) \
    X(66, OGL, void, getColor, (Math::vlVec4f& color), (color), const, ) \
    X(67, NOOP, void, setLineWidth, (float width), (width), , ) \
    X(68, NOOP, float, getLineWidth, (), (), const, 1.0f) \
    X(69, NOOP, void, setPointSmoothEnable, (bool enable), (enable), , ) \
    X(70, NOOP, bool, getPointSmoothEnable, (), (), const, false) \
    X(71, NOOP, void, setLineSmoothEnable, (bool enable), (enable), , ) \
    X(72, NOOP, bool, getLineSmoothEnable, (), (), const, false) \
    X(73, NOOP, void, setLineStippleState, (bool enable), (enable), , ) \
    X(74, NOOP, void, setLineStipple, (int factor, unsigned short pattern), (factor, pattern), , ) \
    X(75, NOOP, void, setPointSize, (float size), (size), , ) \
    X(76, NOOP, float, getPointSize, (), (), const, 1.0f) \
    X(77, NOOP, void, setPolygonStippleState, (bool enable), (enable), , ) \
    X(78, NOOP, bool, getPolygonStippleState, (), (), , false) \
    X(79, NOOP, void, setPolygonStipplePattern, (const unsigned char* pattern), (pattern), , ) \
    X(80, NOOP, const unsigned char*, getPolygonStipplePattern, (), (), , nullptr) \
    X(81, OGL, void, setVertexMask, (vlVertexComponentFilter mask), (mask), , ) \
    X(82, OGL, vlVertexComponentFilter, getVertexMask, (), (), , ) \
    X(83, OGL, void, draw, (VL_GFX_DRAW type, int count, int offset), (type, count, offset), , ) \
    X(84, BASE, void, drawIndexed, (VL_GFX_DRAW type, int count, int offset, int first, int last), (type, count, offset, first, last), , ) \
    X(85, BASE, void, drawNonIndexed, (VL_GFX_DRAW type, int count, int offset), (type, count, offset), , ) \
    X(86, OGL, void, drawMultiple, (VL_GFX_DRAW_MULTIPLE type, int strips, int offset, int skipped), (type, strips, offset, skipped), , ) \
    X(87, OGL, void, setLightingState, (bool enable), (enable), , ) \
    X(88, OGL, bool, getLightingState, (), (), const, ) \
    X(89, OGL, int, createLight, (VL_GFX_LIGHT_TYPE type), (type), , ) \
    X(90, OGL, void, deleteLight, (int light), (light), , ) \
    X(91, OGL, bool, setLightState, (int light, bool enable), (light, enable), , ) \
    X(92, OGL, bool, getLightState, (int light), (light), const, ) \
    X(93, OGL, VL_GFX_LIGHT_TYPE, getLightType, (int light), (light), , ) \
    X(94, OGL, void, setLightDiffuse, (int light, const Math::vlVec4f& color), (light, color), , ) \
    X(95, OGL, void, getLightDiffuse, (int light, Math::vlVec4f& color), (light, color), , ) \
    X(96, OGL, void, setLightAmbient, (int light, const Math::vlVec4f& color), (light, color), , ) \
    X(97, OGL, void, getLightAmbient, (int light, Math::vlVec4f& color), (light, color), , ) \
    X(98, OGL, void, setLightSpecular, (int light, const Math::vlVec4f& color), (light, color), , ) \
    X(99, OGL, void, getLightSpecular, (int light, Math::vlVec4f& color), (light, color), , ) \
    X(100, OGL, void, setLightPosition, (int light, const Math::vlVec3f& position), (light, position), , ) \
    X(101, OGL, void, getLightPosition, (int light, Math::vlVec3f& position), (light, position), , ) \
    X(102, OGL, void, setLightDirection, (int light, const Math::vlVec3f& direction), (light, direction), , ) \
    X(103, OGL, void, getLightDirection, (int light, Math::vlVec3f& direction), (light, direction), , ) \
    X(104, OGL, void, setLightCutoffAngle, (int light, float angle), (light, angle), , ) \
    X(105, OGL, float, getLightCutoffAngle, (int light), (light), , ) \
    X(106, OGL, void, setLightFalloffRate, (int light, float rate), (light, rate), , ) \
    X(107, OGL, float, getLightFalloffRate, (int light), (light), , ) \
    X(108, OGL, void, setLightAttenuation, (int light, const Math::vlVec3f& attenuation), (light, attenuation), , ) \
    X(109, OGL, void, getLightAttenuation, (int light, Math::vlVec3f& attenuation), (light, attenuation), , ) \
    X(110, OGL, void, setMaterialShininess, (float shininess), (shininess), , ) \
    X(111, OGL, float, getMaterialShininess, (), (), const, ) \
    X(112, OGL, void, setMaterialColorMode, (VL_GFX_MATERIAL_COMPONENT component), (component), , ) \
    X(113, OGL, VL_GFX_MATERIAL_COMPONENT, getMaterialColorMode, (), (), , ) \
    X(114, OGL, void, setMaterialDiffuse, (const Math::vlVec4f& color), (color), , ) \
    X(115, OGL, void, getMaterialDiffuse, (Math::vlVec4f& color), (color), , ) \
    X(116, OGL, void, setMaterialEmissive, (const Math::vlVec4f& color), (color), , ) \
    X(117, OGL, void, getMaterialEmissive, (Math::vlVec4f& color), (color), , ) \
    X(118, OGL, void, setMaterialAmbient, (const Math::vlVec4f& color), (color), , ) \
    X(119, OGL, void, getMaterialAmbient, (Math::vlVec4f& color), (color), , ) \
    X(120, OGL, void, setMaterialSpecular, (const Math::vlVec4f& color), (color), , ) \
    X(121, OGL, void, getMaterialSpecular, (Math::vlVec4f& color), (color), , ) \
    X(122, OGL, void, setMaterialSpecularState, (bool enable), (enable), , ) \
    X(123, OGL, bool, getMaterialSpecularState, (), (), const, ) \
    X(124, OGL, void, setMaterial, (const Math::vlVec4f& ambient, const Math::vlVec4f& diffuse, const Math::vlVec4f& specular, const Math::vlVec4f& emissive, float shininess), (ambient, diffuse, specular, emissive, shininess), , ) \
    X(125, OGL, void, setNormalizeNormalsState, (bool enable), (enable), , ) \
    X(126, OGL, bool, getNormalizeNormalsState, (), (), const, ) \
    X(127, OGL, void, setSceneAmbient, (const Math::vlVec4f& color), (color), , ) \
    X(128, OGL, void, getSceneAmbient, (Math::vlVec4f& color), (color), const, ) \
    X(129, OGL, void, setTextureStageState, (int stage, bool enable), (stage, enable), , ) \
    X(130, OGL, bool, getTextureStageState, (int stage), (stage), const, ) \
    X(131, OGL, int, createTexture, (int width, int height, VL_GFX_TEXTURE_FORMAT format, VL_GFX_TEXTURE_SOURCE source, unsigned mode), (width, height, format, source, mode), , ) \
    X(132, OGL, int, createTexture, (int width, int height, VL_GFX_TEXTURE_FORMAT format, VL_GFX_TEXTURE_SOURCE source, unsigned mode, unsigned mipmapLevels), (width, height, format, source, mode, mipmapLevels), , ) \
    X(133, OGL, void, getTextureInfo, (int texture, int& width, int& height, int& format, int& source, unsigned& mode, unsigned& mipmapLevels), (texture, width, height, format, source, mode, mipmapLevels), const, ) \
    X(134, BASE, void, getTextureInfo, (int texture, int& width, int& height, int& format, int& source, unsigned& mode), (texture, width, height, format, source, mode), const, ) \
    X(135, BASE, void, setTextureRegion, (int texture, int level, int sourceX, int sourceY, int x, int y, int width, int height, vlImage* image), (texture, level, sourceX, sourceY, x, y, width, height, image), , ) \
    X(136, BASE, void, setTextureRegion, (int texture, int level, int x, int y, int width, int height, vlImage* image), (texture, level, x, y, width, height, image), , ) \
    X(137, OGL, void, setTextureRegion, (int texture, int x, int y, int width, int height, vlImage* image), (texture, x, y, width, height, image), , ) \
    X(138, NOOP, bool, setTextureComponentSize, (int texture, unsigned colorBits, unsigned alphaBits, bool exact, bool apply), (texture, colorBits, alphaBits, exact, apply), , false) \
    X(139, OGL, bool, setTextureComponentSize, (int texture, unsigned redBits, unsigned greenBits, unsigned blueBits, unsigned alphaBits, bool exact, bool apply), (texture, redBits, greenBits, blueBits, alphaBits, exact, apply), , ) \
    X(140, NOOP, bool, getTextureComponentSize, (int texture, unsigned& colorBits, unsigned& alphaBits, bool& exact, bool& apply), (texture, colorBits, alphaBits, exact, apply), const, false) \
    X(141, OGL, bool, getTextureComponentSize, (int texture, unsigned& redBits, unsigned& greenBits, unsigned& blueBits, unsigned& alphaBits, bool& exact, bool& apply), (texture, redBits, greenBits, blueBits, alphaBits, exact, apply), const, ) \
    X(142, OGL, bool, setTexture, (int texture, int stage), (texture, stage), , ) \
    X(143, OGL, bool, loadTexture, (int texture), (texture), , ) \
    X(144, OGL, int, getCurrentTexture, (int stage), (stage), const, ) \
    X(145, OGL, void, unloadTexture, (int texture), (texture), , ) \
    X(146, OGL, void, deleteTexture, (int texture), (texture), , ) \
    X(147, NOOP, void, annihilateTexture, (int texture), (texture), , ) \
    X(148, NOOP, bool, setTextureSource, (int texture, void* source), (texture, source), , false) \
    X(149, OGL, bool, setTextureSource, (int texture, int source), (texture, source), , ) \
    X(150, OGL, bool, setTextureSource, (int texture, vlImage* image, unsigned level), (texture, image, level), , ) \
    X(151, OGL, bool, setTextureSource, (int texture, vlImage* image), (texture, image), , ) \
    X(152, OGL, vlImage*, getTextureImage, (int texture), (texture), const, ) \
    X(153, OGL, void, setTextureAddressingMode, (int texture, VL_GFX_TEXTURE_WRAP s, VL_GFX_TEXTURE_WRAP t), (texture, s, t), , ) \
    X(154, OGL, void, getTextureAddressingMode, (int texture, VL_GFX_TEXTURE_WRAP& s, VL_GFX_TEXTURE_WRAP& t), (texture, s, t), const, ) \
    X(155, OGL, void, setTextureMinificationFilter, (int texture, VL_GFX_TEXTURE_FILTER filter), (texture, filter), , ) \
    X(156, OGL, VL_GFX_TEXTURE_FILTER, getTextureMinificationFilter, (int texture), (texture), const, ) \
    X(157, OGL, void, setTextureMagnificationFilter, (int texture, VL_GFX_TEXTURE_FILTER filter), (texture, filter), , ) \
    X(158, OGL, VL_GFX_TEXTURE_FILTER, getTextureMagnificationFilter, (int texture), (texture), const, ) \
    X(159, NOOP, void, setTextureMaxAnisotropy, (int texture, float anisotropy), (texture, anisotropy), , ) \
    X(160, NOOP, float, getTextureMaxAnisotropy, (int texture), (texture), const, 1.0f) \
    X(161, OGL, int, getAvailableTextureMemory, (VL_GFX_TEXTURE_MEMORY kind), (kind), const, ) \
    X(162, NOOP, unsigned, computeEstimatedTexturePoolSizeInBytes, (), (), const, 0u) \
    X(163, NOOP, void, clearTexturePool, (), (), , ) \
    X(164, NOOP, void, setVertexPipelineMode, (VL_GFX_VERTEX_PIPELINE_MODE mode), (mode), , ) \
    X(165, NOOP, VL_GFX_VERTEX_PIPELINE_MODE, getVertexPipelineMode, (), (), , VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT) \
    X(166, BASE, void, setDitherState, (bool enable), (enable), , ) \
    X(167, NOOP, void, setPixelPipelineMode, (VL_GFX_PIXEL_PIPELINE_MODE mode), (mode), , ) \
    X(168, NOOP, VL_GFX_PIXEL_PIPELINE_MODE, getPixelPipelineMode, (), (), , VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT) \
    X(169, OGL, void, setTextureStageFunc, (int stage, VL_GFX_TEXTURE_FUNCTION function), (stage, function), , ) \
    X(170, OGL, VL_GFX_TEXTURE_FUNCTION, getTextureStageFunc, (int stage), (stage), , ) \
    X(171, OGL, void, setTextureStageCoordSource, (int stage, VL_GFX_TEXTURE_COORD_SOURCE source, int coordinateSet), (stage, source, coordinateSet), , ) \
    X(172, OGL, void, getTextureStageCoordSource, (int stage, VL_GFX_TEXTURE_COORD_SOURCE& source, int& coordinateSet), (stage, source, coordinateSet), const, ) \
    X(173, OGL, void, setBlendingState, (bool enable), (enable), , ) \
    X(174, OGL, bool, getBlendingState, (), (), const, ) \
    X(175, OGL, void, setBlendingSource, (VL_GFX_BLENDING_FUNCTION function), (function), , ) \
    X(176, OGL, VL_GFX_BLENDING_FUNCTION, getBlendingSource, (), (), , ) \
    X(177, OGL, void, setBlendingDestination, (VL_GFX_BLENDING_FUNCTION function), (function), , ) \
    X(178, OGL, VL_GFX_BLENDING_FUNCTION, getBlendingDestination, (), (), , ) \
    X(179, OGL, void, setBlendingSourceDestination, (VL_GFX_BLENDING_FUNCTION source, VL_GFX_BLENDING_FUNCTION destination), (source, destination), , ) \
    X(180, OGL, void, setStencilState, (bool enable), (enable), , ) \
    X(181, OGL, bool, getStencilState, (), (), const, ) \
    X(182, OGL, void, setStencilRefVal, (unsigned value), (value), , ) \
    X(183, OGL, unsigned, getStencilRefVal, (), (), const, ) \
    X(184, OGL, void, setStencilFunc, (VL_GFX_STENCIL_FUNCTION function), (function), , ) \
    X(185, OGL, VL_GFX_STENCIL_FUNCTION, getStencilFunc, (), (), , ) \
    X(186, OGL, void, setStencilOps, (VL_GFX_STENCIL_OPERATION stencilFail, VL_GFX_STENCIL_OPERATION depthPass, VL_GFX_STENCIL_OPERATION depthFail), (stencilFail, depthPass, depthFail), , ) \
    X(187, OGL, void, getStencilOps, (VL_GFX_STENCIL_OPERATION* stencilFail, VL_GFX_STENCIL_OPERATION* depthPass, VL_GFX_STENCIL_OPERATION* depthFail), (stencilFail, depthPass, depthFail), const, ) \
    X(188, OGL, void, setStencilReadMask, (unsigned mask), (mask), , ) \
    X(189, OGL, unsigned, getStencilReadMask, (), (), , ) \
    X(190, OGL, void, setStencilWriteMask, (unsigned mask), (mask), , ) \
    X(191, OGL, unsigned, getStencilWriteMask, (), (), , ) \
    X(192, OGL, bool, copyRenderDestinationToTexture, (int destination, int texture, int x, int y, int width, int height, int textureX, int textureY), (destination, texture, x, y, width, height, textureX, textureY), , ) \
    X(193, OGL, bool, copyRenderDestinationToMemory, (int destination, vlImage* image, int x, int y, int width, int height), (destination, image, x, y, width, height), , ) \
    X(194, OGL, bool, copyRenderDestinationToMemoryEx, (int destination, vlImage* image, int x, int y, int width, int height, int buffer), (destination, image, x, y, width, height, buffer), , ) \
    X(195, OGL, bool, beginDraw, (), (), , ) \
    X(196, OGL, void, endDraw, (), (), , ) \
    X(197, OGL, void, flushDraw, (), (), , ) \
    X(198, OGL, void, clearRenderDestination, (unsigned bits), (bits), , ) \
    X(199, OGL, void, setClearColor, (unsigned color), (color), , ) \
    X(200, OGL, void, setClearColor, (const Math::vlVec4f& color), (color), , ) \
    X(201, OGL, unsigned, getClearColor, (), (), const, ) \
    X(202, OGL, void, getClearColor, (Math::vlVec4f& color), (color), const, ) \
    X(203, OGL, void, setClearDepth, (float depth), (depth), , ) \
    X(204, OGL, float, getClearDepth, (), (), const, ) \
    X(205, OGL, void, setClearStencil, (unsigned value), (value), , ) \
    X(206, OGL, unsigned, getClearStencil, (), (), const, ) \
    X(207, OGL, void, setViewport, (int x, int y, int width, int height, float nearZ, float farZ), (x, y, width, height, nearZ, farZ), , ) \
    X(208, OGL, void, getViewport, (int& x, int& y, int& width, int& height, float& nearZ, float& farZ), (x, y, width, height, nearZ, farZ), const, ) \
    X(209, OGL, void, getViewport, (int& x, int& y, int& width, int& height), (x, y, width, height), const, ) \
    X(210, OGL, void, setScissor, (int x, int y, int width, int height), (x, y, width, height), , ) \
    X(211, OGL, void, getScissor, (int& x, int& y, int& width, int& height), (x, y, width, height), const, ) \
    X(212, OGL, void, setScissorType, (VL_GFX_SCISSOR_TYPE type), (type), , ) \
    X(213, BASE, VL_GFX_SCISSOR_TYPE, getScissorType, (), (), , ) \
    X(214, NOOP, void, setSubWindow, (int x, int y, int width, int height), (x, y, width, height), , ) \
    X(215, OGL, int, createRenderList, (), (), , ) \
    X(216, OGL, void, deleteRenderList, (int list), (list), , ) \
    X(217, OGL, void, beginRenderListDraw, (int list), (list), , ) \
    X(218, OGL, bool, endRenderListDraw, (), (), , ) \
    X(219, OGL, bool, executeRenderList, (int list), (list), , ) \
    X(220, BASE, void, setBlendingMatrices, (unsigned count, const Math::vlMatrix44f* matrices), (count, matrices), , ) \
    X(221, BASE, int, getBlendingMatricesCount, (), (), , ) \
    X(222, OGL, void, setStackSize, (VL_GFX_MATRIX_STACK stack, int size), (stack, size), , ) \
    X(223, OGL, int, getStackSize, (VL_GFX_MATRIX_STACK stack), (stack), const, ) \
    X(224, OGL, void, pushMatrix, (VL_GFX_MATRIX_STACK stack), (stack), , ) \
    X(225, OGL, void, popMatrix, (VL_GFX_MATRIX_STACK stack), (stack), , ) \
    X(226, OGL, void, setMatrix, (VL_GFX_MATRIX_STACK stack, const Math::vlMatrix44f& matrix), (stack, matrix), , ) \
    X(227, OGL, void, pushPreMultiply, (VL_GFX_MATRIX_STACK stack, const Math::vlMatrix44f& matrix), (stack, matrix), , ) \
    X(228, OGL, void, pushPostMultiply, (VL_GFX_MATRIX_STACK stack, const Math::vlMatrix44f& matrix), (stack, matrix), , ) \
    X(229, OGL, void, preMultiply, (VL_GFX_MATRIX_STACK stack, const Math::vlMatrix44f& matrix), (stack, matrix), , ) \
    X(230, OGL, void, postMultiply, (VL_GFX_MATRIX_STACK stack, const Math::vlMatrix44f& matrix), (stack, matrix), , ) \
    X(231, OGL, void, getMatrix, (VL_GFX_MATRIX_STACK stack, Math::vlMatrix44f& matrix), (stack, matrix), const, ) \
    X(232, OGL, void, setTextureMatrixState, (int stage, bool enable), (stage, enable), , ) \
    X(233, OGL, bool, getTextureMatrixState, (int stage), (stage), const, ) \
    X(234, OGL, void, setVertexBlendingState, (bool enable), (enable), , ) \
    X(235, OGL, bool, getVertexBlendingState, (), (), const, ) \
    X(236, BASE, void, setViewMatrixHint, (const Math::vlMatrix44f& matrix), (matrix), , ) \
    X(237, BASE, void, getViewMatrixHint, (Math::vlMatrix44f& matrix), (matrix), const, ) \
    X(238, BASE, void, getViewMatrixInverse, (Math::vlMatrix44f& matrix), (matrix), , ) \
    X(239, BASE, void, resetToDefault, (VL_GFX_DEFAULT_STATE flags), (flags), , ) \
    X(240, OGL, void, setAlphaTestState, (bool enable), (enable), , ) \
    X(241, OGL, bool, getAlphaTestState, (), (), const, ) \
    X(242, OGL, void, setAlphaFunc, (VL_GFX_ALPHA_FUNCTION function), (function), , ) \
    X(243, OGL, VL_GFX_ALPHA_FUNCTION, getAlphaFunc, (), (), , ) \
    X(244, OGL, void, setAlphaRefValue, (float value), (value), , ) \
    X(245, OGL, float, getAlphaRefValue, (), (), const, ) \
    X(246, OGL, void, setViewportClippingState, (bool enable), (enable), , ) \
    X(247, OGL, bool, getViewportClippingState, (), (), const, ) \
    X(248, OGL, void, setColorMask, (bool red, bool green, bool blue, bool alpha), (red, green, blue, alpha), , ) \
    X(249, OGL, void, getColorMask, (bool& red, bool& green, bool& blue, bool& alpha), (red, green, blue, alpha), const, ) \
    X(250, OGL, void, setShadingMode, (VL_GFX_SHADING_MODE mode), (mode), , ) \
    X(251, OGL, VL_GFX_SHADING_MODE, getShadingMode, (), (), , ) \
    X(252, OGL, void, setCullFaceState, (bool enable), (enable), , ) \
    X(253, OGL, bool, getCullFaceState, (), (), const, ) \
    X(254, OGL, void, setCullFaceMode, (VL_GFX_CULL_FACE_MODE mode), (mode), , ) \
    X(255, OGL, VL_GFX_CULL_FACE_MODE, getCullFaceMode, (), (), , ) \
    X(256, OGL, void, setFrontFaceWindingOrder, (VL_GFX_WINDING_ORDER order), (order), , ) \
    X(257, OGL, void, setDepthTestState, (bool enable), (enable), , ) \
    X(258, OGL, bool, getDepthTestState, (), (), const, ) \
    X(259, OGL, void, setDepthTestFunction, (VL_GFX_DEPTH_TEST_FUNCTION function), (function), , ) \
    X(260, OGL, VL_GFX_DEPTH_TEST_FUNCTION, getDepthTestFunction, (), (), , ) \
    X(261, OGL, void, setDepthWriteState, (bool enable), (enable), , ) \
    X(262, OGL, bool, getDepthWriteState, (), (), const, ) \
    X(263, OGL, void, setRenderMode, (VL_GFX_RENDER_MODE mode), (mode), , ) \
    X(264, OGL, VL_GFX_RENDER_MODE, getRenderMode, (), (), , ) \
    X(265, NOOP, void, setPolygonOffsetState, (bool enable), (enable), , ) \
    X(266, NOOP, void, setPolygonOffset, (float slope, float constant), (slope, constant), , ) \
    X(267, OGL, void, setFogState, (bool enable), (enable), , ) \
    X(268, OGL, bool, getFogState, (), (), const, ) \
    X(269, OGL, void, setFogDensity, (float density), (density), , ) \
    X(270, OGL, float, getFogDensity, (), (), const, ) \
    X(271, OGL, void, setFogMode, (VL_GFX_FOG_MODE mode), (mode), , ) \
    X(272, OGL, VL_GFX_FOG_MODE, getFogMode, (), (), , ) \
    X(273, OGL, void, setFogColor, (const Math::vlVec4f& color), (color), , ) \
    X(274, OGL, void, getFogColor, (Math::vlVec4f& color), (color), const, ) \
    X(275, OGL, void, setFogNear, (float distance), (distance), , ) \
    X(276, OGL, float, getFogNear, (), (), const, ) \
    X(277, OGL, void, setFogFar, (float distance), (distance), , ) \
    X(278, OGL, float, getFogFar, (), (), const, ) \
    X(279, NOOP, void, setClipPlane, (int plane, const Math::vlVec4f& equation), (plane, equation), , ) \
    X(280, NOOP, void, setClipPlaneState, (int plane, bool enable), (plane, enable), , ) \
    X(281, NOOP, int, createQuery, (), (), , -1) \
    X(282, NOOP, void, destroyQuery, (int query), (query), , ) \
    X(283, NOOP, bool, isQuery, (int query), (query), , false) \
    X(284, NOOP, void, beginQuery, (int query), (query), , ) \
    X(285, NOOP, void, endQuery, (), (), , ) \
    X(286, NOOP, bool, getQueryResultAvailable, (int query), (query), , false) \
    X(287, NOOP, int, getQueryResult, (int query), (query), , -1) \
    X(288, OGL, Core::vlResult, setVideoMode, (vlVideoFormat* format), (format), , ) \
    X(289, OGL, void, getVideoMode, (vlVideoFormat* format), (format), , ) \
    X(290, OGL, bool, setStatistic, (VL_GFX_STATISTIC statistic, bool enable), (statistic, enable), , ) \
    X(291, OGL, void, getStatistic, (), (), , ) \
    X(292, OGL, bool, getStatistic, (VL_GFX_STATISTIC statistic), (statistic), , ) \
    X(293, OGL, bool, getStatisticCapability, (VL_GFX_STATISTIC statistic), (statistic), , ) \
    X(294, OGL, float, getStatisticValue, (VL_GFX_STATISTIC statistic), (statistic), , ) \
    X(295, BASE, int, getShaderParameterNameHandle, (const char* name), (name), , ) \
    X(296, BASE, void, setShaderParameterData, (int handle, const void* data, VL_GFX_SHADER_CONSTANT_DATA_TYPE type, unsigned count), (handle, data, type, count), , ) \
    X(297, NOOP, vlGfxShaderConstant*, getShaderConstantByParameterName, (const char* name), (name), , nullptr) \
    X(298, NOOP, const vlGfxShaderConstantList*, getUserShaderConstantList, (int shader), (shader), , nullptr) \
    X(299, NOOP, void, linkCurrentVertexAndPixelShaders, (), (), , ) \
    X(300, NOOP, void, resetVertexShader, (), (), , ) \
    X(301, NOOP, void, resetPixelShader, (), (), , ) \
    X(302, BASE, Core::vlMetaObject*, getStateFieldMetaObject, (unsigned fieldHandle), (fieldHandle), , nullptr) \
    X(303, NOOP, int, getStates, (unsigned field, unsigned first, Core::vlSmartPointer<Math::vlMatrix44fList> values, const vlGfxStateModifierList* modifiers), (field, first, values, modifiers), , -1) \
    X(304, NOOP, int, getStates, (unsigned field, unsigned first, Core::vlSmartPointer<Math::vlVec4fList> values, const vlGfxStateModifierList* modifiers), (field, first, values, modifiers), , -1) \
    X(305, BASE, int, registerCustomState, (vlCustomState** states, unsigned count, const char* name), (states, count, name), , -1) \
    X(306, BASE, vlCustomState*, getStateObject, (int handle, unsigned index), (handle, index), , nullptr) \
    X(307, BASE, Core::vlResult, deleteCustomState, (int handle), (handle), , Core::kFailure) \
    X(308, BASE, void, removeAllCustomStates, (), (), , ) \
    X(309, BASE, int, getCustomStateHandle, (const char* name), (name), , -1) \
    X(310, BASE, unsigned, getStateFieldHandle, (const char* name), (name), , 0xFFFFFFFFu) \
    X(311, BASE, int, getCustomStateHandleFromFieldHandle, (int fieldHandle), (fieldHandle), , -1)
// clang-format on

// Declarations in vlVisualContext: pure slots stay open, the others are defined by the class.
#define VL_VC_DECLARE_PURE_(slot, R, name, params, cv) virtual R name params cv = 0;
// An OGL slot is pure in the base class just like a PURE one; the two kinds part ways only in the
// platform class. The row for getCapability becomes "virtual int getCapability (VL_GFX_CAPABILITY
// capability) const = 0;", with the qualifier placed before the "= 0" as the language demands.
// Where the qualifier is empty, as for open, nothing stands there. One such slot is enough to make
// vlVisualContext abstract, so a class derived from it can be created only once every pure slot
// has an override.
#define VL_VC_DECLARE_OGL_(slot, R, name, params, cv) virtual R name params cv = 0;
// A declaration without "= 0" promises a definition written by hand. The rows from
// registerCustomState to getCustomStateHandleFromFieldHandle are of this kind, and their
// definitions are in vlVisualContextCustomStates.cpp. Result, parameter types and const must agree
// with the row, or the compiler rejects the definition as not belonging to the class. A definition
// left out altogether still compiles and shows up only when the program is linked. The slot stays
// virtual, so a derived class may replace it.
#define VL_VC_DECLARE_BASE_(slot, R, name, params, cv) virtual R name params cv;
// The text is the same as for BASE, and the difference lies in who supplies the body: for this
// kind VL_VC_DEFINE_NOOP_ generates it. The row for getLineWidth becomes "virtual float
// getLineWidth () const;" here and gets a body answering 1.0f there. Because the slot is not pure,
// a platform class that has no such feature can ignore it and can still be created.
#define VL_VC_DECLARE_NOOP_(slot, R, name, params, cv) virtual R name params cv;
// Takes a whole row and hands on only what a declaration needs; the argument names and the base
// answer are dropped. The slot number reaches the helper but is not part of the text it produces,
// so the order of the declarations comes from the place of the row in the list, and renumbering a
// row does not move it. With kind OGL the pasted name is VL_VC_DECLARE_OGL_. A new kind needs a
// helper in each of the three families, since a pasted name without a macro behind it does not
// compile.
#define VL_VC_DECLARE_(slot, kind, R, name, params, args, cv, answer)                              \
    VL_VC_DECLARE_##kind##_(slot, R, name, params, cv)

// Definitions of the NOOP slots (in one .cpp file, inside namespace Vor::Gfx).
#define VL_VC_NOOP_BODY_PURE_(R, name, params, args, cv, answer)
// Expands to nothing, because the slot is pure in vlVisualContext and its body belongs to the
// platform class. The helper must exist all the same: the list passes rows of all kinds to
// VL_VC_DEFINE_NOOP_, and without this line the pasted name would be left in the source as an
// unknown identifier. Leaving the expansion fully empty, without even a semicolon, means that a
// skipped row adds no text between the generated functions.
#define VL_VC_NOOP_BODY_OGL_(R, name, params, args, cv, answer)
// Must stay empty, since a generated body would be a second definition next to the one written by
// hand. When a row changes from NOOP to BASE, the generated body disappears through this line and
// a real one has to be added in the same step; in the other direction the old definition has to
// go. A base answer in a BASE row, such as the -1 of registerCustomState, is ignored here, so what
// the method really answers is decided by its own code.
#define VL_VC_NOOP_BODY_BASE_(R, name, params, args, cv, answer)
// The row for getLineWidth becomes a const member that calls vlUnusedArguments () and returns
// 1.0f; args brings its own parentheses, which turns the bare name into a call. For a void slot
// the answer is empty and "return ;" remains, which is valid. Output parameters are not written:
// getTextureComponentSize with colorBits answers false and leaves its references as they were, so
// callers have to look at the result first. Parameters in a row cannot have default values,
// because the same text appears in the declaration and in this definition.
#define VL_VC_NOOP_BODY_NOOP_(R, name, params, args, cv, answer)                                   \
    R vlVisualContext::name params cv                                                              \
    {                                                                                              \
        vlUnusedArguments args;                                                                    \
        return answer;                                                                             \
    }
// Passing VL_VC_DEFINE_NOOP_ as X walks the whole list, and only rows of kind NOOP leave code
// behind. For getQueryResult the pasted helper is VL_VC_NOOP_BODY_NOOP_, and the outcome is a
// function returning -1. The functions produced are ordinary members that are not inline, so
// expanding the list in two source files would define each of them twice and fail at link time. An
// answer that contained a comma outside parentheses would be split into two macro arguments, so it
// would have to be wrapped.
#define VL_VC_DEFINE_NOOP_(slot, kind, R, name, params, args, cv, answer)                          \
    VL_VC_NOOP_BODY_##kind##_(R, name, params, args, cv, answer)

// Placeholders of the platform class for the PURE slots it does not implement yet.
#define VL_VC_PLACEHOLDER_PURE_(R, name, params, args, cv)                                         \
    R name params cv override                                                                      \
    {                                                                                              \
        vlUnusedArguments args;                                                                    \
        return vlPlaceholderAnswer<R>();                                                           \
    }
// Declares the override and leaves the body to be written by hand for the platform class. The row
// for draw becomes "void draw (VL_GFX_DRAW type, int count, int offset) override;". The override
// keyword lets the compiler check that a matching virtual exists in the base, so a class that does
// not derive from vlVisualContext cannot use this expansion by accident. Moving a row from PURE to
// OGL replaces the placeholder body with this bare declaration, so the real definition has to
// arrive together with the change.
#define VL_VC_PLACEHOLDER_OGL_(R, name, params, args, cv) R name params cv override;
// The platform class inherits the base implementation, so no declaration is produced. An override
// of such a slot is declared by hand next to the expanded list. Names with several forms need
// care: the list declares setVertexArray for vlVertexArray, and this alone hides the inherited
// form for vlVertexArray2 and a stream. VL_VISUAL_CONTEXT_USING_OVERLOADS brings the hidden form
// back, and an inherited form with the same signature as an override gives way to that override,
// so the two do not clash.
#define VL_VC_PLACEHOLDER_BASE_(R, name, params, args, cv)
// Nothing is declared, and calls reach the generated base body until the class adds an override by
// hand; getPointSize, for example, answers 1.0f. Here too an overload can be hidden:
// setTextureSource has a NOOP form taking void* beside OGL forms taking an int or an image, which
// is why its name is in the using list. Both forms of getStates are NOOP, so the list itself hides
// neither, but a class that overrides only one of them by hand would hide the other without the
// using line.
#define VL_VC_PLACEHOLDER_NOOP_(R, name, params, args, cv)
// Meant to be expanded inside the body of the platform class, since the helpers write members
// without a class name in front; the access of these members is that of the section where the
// expansion stands. The slot number and the base answer are both dropped. A placeholder therefore
// takes its answer from its result type through vlPlaceholderAnswer, and writing an answer into a
// PURE row would not change it. Parameter lists travel as single arguments because their commas
// are inside parentheses, while a result type containing a bare comma would need an alias.
#define VL_VC_PLACEHOLDER_(slot, kind, R, name, params, args, cv, answer)                          \
    VL_VC_PLACEHOLDER_##kind##_(R, name, params, args, cv)

// Overloaded names of which a class overrides only some forms: the others stay visible.
#define VL_VISUAL_CONTEXT_USING_OVERLOADS(Base)                                                    \
    using Base::setVertexArray;                                                                    \
    using Base::getVertexArray;                                                                    \
    using Base::getTextureInfo;                                                                    \
    using Base::setTextureRegion;                                                                  \
    using Base::setTextureComponentSize;                                                           \
    using Base::getTextureComponentSize;                                                           \
    using Base::setTextureSource;                                                                  \
    using Base::getStates;
