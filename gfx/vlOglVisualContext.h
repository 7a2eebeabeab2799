/*
 * Keeps a stored copy of the render state of one window, so that state can be set before a GL
 * context exists and issued again when the context or framebuffer changes. Untyped table fields,
 * reached through typed accessors, turn handles into records. A draw settles its shaders, binds
 * the arrays, issues the primitives and cleans up; the arrays call back into the context to get
 * their buffers and to set each GL pointer. Teardown releases GL objects first, then the GL
 * context, and the window info last.
 */
#pragma once

// The render context on OpenGL: the only concrete render context of the library, drawing
// through the WGL layer. Construction makes no GL call; open chooses the window's pixel
// format, creates (or adopts) the GL rendering context, reads the driver's extensions and
// entry points and issues the whole default state. Handles of destinations, lights and the
// other objects are slot indexes of its tables; -1 means none or failure.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlOglDrawRecord.h"
#include "gfx/vlOglExtensionRecords.h"
#include "gfx/vlOglPixelFormat.h"
#include "gfx/vlOglRecords.h"
#include "gfx/vlOglShaders.h"
#include "gfx/vlOglTexture.h"
#include "gfx/vlRenderDestinationFormat.h"
#include "gfx/vlVisualContext.h"
#include "platform/engine/VLCore/vlDriverVersion.h"

#include <vector>

namespace Vor::Gfx
{

// One row per field: name, type, meta field type and, where needed, statements run on the meta
// field `f`. Members get a leading underscore. Arrays of 8 have an entry per texture stage, and
// the arrays of 24 hold three combiner arguments for each of 8 stages. Handles start at -1 for
// none. The void* rows hold tables and records whose real types are known to the accessors below.
// A row that refers to a new engine class also needs that class in the dependency list of the
// source file.
#define vlOglVisualContext_FIELDS(X)                                                               \
    X(iVAEnabled, bool, Core::vlBoolMetaField)                                                     \
    X(iCAEnabled, bool, Core::vlBoolMetaField)                                                     \
    X(iNAEnabled, bool, Core::vlBoolMetaField)                                                     \
    X(iTAEnabled, bool, Core::vlBoolMetaField)                                                     \
    X(iCSTAEnabled, bool, Core::vlBoolMetaField)                                                   \
    X(current, bool, Core::vlBoolMetaField)                                                        \
    X(activated, bool, Core::vlBoolMetaField)                                                      \
    X(windowInfo, void*, Core::vlRawRefMetaField)                                                  \
    X(contextOpen, bool, Core::vlBoolMetaField)                                                    \
    X(pVBOList, void*, Core::vlRawRefMetaField)                                                    \
    X(pTexList, void*, Core::vlRawRefMetaField)                                                    \
    X(pTexPool, vlTexturePool*, Core::vlObjectRefMetaField,                                        \
      f->setReferencedClass(vlTexturePool::getClassTypeLazy()))                                    \
    X(currentTex, int32_t, Core::vlIntMetaField, f->setDefault(-1))                                \
    X(texStageEnable, bool[8], Core::vlBoolArrayMetaField, f->setElementCount(8))                  \
    X(texStageArrayEnable, bool[8], Core::vlBoolArrayMetaField, f->setElementCount(8))             \
    X(currentTextureProjectiveState, bool[8], Core::vlBoolArrayMetaField, f->setDefault(true);     \
      f->setElementCount(8))                                                                       \
    X(texStageFunc, int32_t[8], Core::vlEnumArrayMetaField,                                        \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(8))                                                                       \
    X(texStageCoordSource, int32_t[8], Core::vlEnumArrayMetaField,                                 \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(8))                                                                       \
    X(texStageCoordIndex, int32_t[8], Core::vlIntArrayMetaField, f->setElementCount(8))            \
    X(bCombinerMode, bool[8], Core::vlBoolArrayMetaField, f->setElementCount(8))                   \
    X(uiStageFuncColor, int32_t[8], Core::vlEnumArrayMetaField,                                    \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(8))                                                                       \
    X(uiStageFuncAlpha, int32_t[8], Core::vlEnumArrayMetaField,                                    \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(8))                                                                       \
    X(uiStageColorArg, int32_t[24], Core::vlEnumArrayMetaField,                                    \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(24))                                                                      \
    X(uiStageColorArgModifier, int32_t[24], Core::vlEnumArrayMetaField,                            \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(24))                                                                      \
    X(uiStageAlphaArg, int32_t[24], Core::vlEnumArrayMetaField,                                    \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(24))                                                                      \
    X(uiStageAlphaArgModifier, int32_t[24], Core::vlEnumArrayMetaField,                            \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setElementCount(24))                                                                      \
    X(iCurrentTex, int32_t[8], Core::vlIntArrayMetaField, f->setElementCount(8))                   \
    X(iNumTexStages, int32_t, Core::vlIntMetaField, f->setDefault(1))                              \
    X(pBufList, void*, Core::vlRawRefMetaField)                                                    \
    X(currentBuf, int32_t, Core::vlIntMetaField, f->setDefault(-1))                                \
    X(numAuxRenderDestinations, int32_t, Core::vlIntMetaField)                                     \
    X(clearColor, Math::vlVec4f, Math::vlVec4fMetaField,                                           \
      f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f)))                                        \
    X(clearDepth, float, Core::vlFloatMetaField, f->setDefault(1.0f))                              \
    X(clearStencil, uint32_t, Core::vlUnsignedIntMetaField)                                        \
    X(bufferObjectsToDelete, Core::vlUnsignedIntList*, Core::vlObjectRefMetaField,                 \
      f->setReferencedClass(Core::vlUnsignedIntList::getClassTypeLazy());                          \
      f->setCreatedWithObject(true))                                                               \
    X(vboMutex, Core::vlSemaphore*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(Core::vlSemaphore::getClassTypeLazy());                                \
      f->setCreatedWithObject(true))                                                               \
    X(pVertexArray, vlVertexArray*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy()))                                    \
    X(pIndexArray, vlIndexArray*, Core::vlObjectRefMetaField,                                      \
      f->setReferencedClass(vlIndexArray::getClassTypeLazy()))                                     \
    X(pStripLengthArray, vlPrimLengthArray*, Core::vlObjectRefMetaField,                           \
      f->setReferencedClass(vlPrimLengthArray::getClassTypeLazy()))                                \
    X(vMask, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(0xFFFFFFFFu))                   \
    X(currentColor, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(0xFFFFFFFFu))            \
    X(projMat, Utils::vlMatrixStack*, Core::vlObjectRefMetaField,                                  \
      f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());                             \
      f->setCreatedWithObject(true))                                                               \
    X(mvMat, Utils::vlMatrixStack*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());                             \
      f->setCreatedWithObject(true))                                                               \
    X(texMat, Utils::vlMatrixStack* [8], Core::vlObjectRefArrayMetaField,                          \
      f -> setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());                           \
      f->setElementCount(8); f->setCreatedWithObject(true))                                        \
    X(blendMat0, Utils::vlMatrixStack*, Core::vlObjectRefMetaField,                                \
      f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());                             \
      f->setCreatedWithObject(true))                                                               \
    X(blendMat1, Utils::vlMatrixStack*, Core::vlObjectRefMetaField,                                \
      f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());                             \
      f->setCreatedWithObject(true))                                                               \
    X(blendMat2, Utils::vlMatrixStack*, Core::vlObjectRefMetaField,                                \
      f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());                             \
      f->setCreatedWithObject(true))                                                               \
    X(blendMat3, Utils::vlMatrixStack*, Core::vlObjectRefMetaField,                                \
      f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());                             \
      f->setCreatedWithObject(true))                                                               \
    X(alphaEnable, bool, Core::vlBoolMetaField)                                                    \
    X(alphaFunc, int32_t, Core::vlEnumMetaField, f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);   \
      f->setDefault(6))                                                                            \
    X(alphaVal, float, Core::vlFloatMetaField)                                                     \
    X(clippingEnable, bool, Core::vlBoolMetaField, f->setDefault(true))                            \
    X(scissoringExt, vlOglScissorExt*, Core::vlObjectRefMetaField,                                 \
      f->setReferencedClass(vlOglScissorExt::getClassTypeLazy()))                                  \
    X(colorMaskR, bool, Core::vlBoolMetaField, f->setDefault(true))                                \
    X(colorMaskG, bool, Core::vlBoolMetaField, f->setDefault(true))                                \
    X(colorMaskB, bool, Core::vlBoolMetaField, f->setDefault(true))                                \
    X(colorMaskA, bool, Core::vlBoolMetaField, f->setDefault(true))                                \
    X(vpX, int32_t, Core::vlIntMetaField)                                                          \
    X(vpY, int32_t, Core::vlIntMetaField)                                                          \
    X(vpW, int32_t, Core::vlIntMetaField, f->setDefault(639))                                      \
    X(vpH, int32_t, Core::vlIntMetaField, f->setDefault(479))                                      \
    X(vpNear, float, Core::vlFloatMetaField, f->setDefault(0.0f))                                  \
    X(vpFar, float, Core::vlFloatMetaField, f->setDefault(1.0f))                                   \
    X(scissorX, int32_t, Core::vlIntMetaField)                                                     \
    X(scissorY, int32_t, Core::vlIntMetaField)                                                     \
    X(scissorW, int32_t, Core::vlIntMetaField, f->setDefault(639))                                 \
    X(scissorH, int32_t, Core::vlIntMetaField, f->setDefault(479))                                 \
    X(bNormalizeNormalsState, bool, Core::vlBoolMetaField)                                         \
    X(shadingMode, int32_t, Core::vlEnumMetaField, f->setMetaEnumGetter(&Core::getvlEnumMetaEnum); \
      f->setDefault(0))                                                                            \
    X(cullFaceEnable, bool, Core::vlBoolMetaField)                                                 \
    X(cullFaceMode, int32_t, Core::vlEnumMetaField,                                                \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setDefault(0))                                                                            \
    X(depthTestEnable, bool, Core::vlBoolMetaField, f->setDefault(true))                           \
    X(depthTestFunc, int32_t, Core::vlEnumMetaField,                                               \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setDefault(0))                                                                            \
    X(depthWriteEnable, bool, Core::vlBoolMetaField, f->setDefault(true))                          \
    X(renderMode, int32_t, Core::vlEnumMetaField, f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);  \
      f->setDefault(0))                                                                            \
    X(renderSides, int32_t, Core::vlEnumMetaField, f->setMetaEnumGetter(&Core::getvlEnumMetaEnum); \
      f->setDefault(2))                                                                            \
    X(fogEnable, bool, Core::vlBoolMetaField)                                                      \
    X(fogDensity, float, Core::vlFloatMetaField, f->setDefault(1.0f))                              \
    X(fogMode, int32_t, Core::vlEnumMetaField, f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);     \
      f->setDefault(0))                                                                            \
    X(fogColor, Math::vlVec4f, Math::vlVec4fMetaField,                                             \
      f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f)))                                        \
    X(fogNear, float, Core::vlFloatMetaField)                                                      \
    X(fogFar, float, Core::vlFloatMetaField, f->setDefault(1.0f))                                  \
    X(sceneAmbient, Math::vlVec4f, Math::vlVec4fMetaField,                                         \
      f->setDefault(Math::vlVec4f(0.0f, 0.0f, 0.0f, 0.0f)))                                        \
    X(lightHandleList, Core::vlIntList*, Core::vlObjectRefMetaField,                               \
      f->setReferencedClass(Core::vlIntList::getClassTypeLazy());                                  \
      f->setPersistent(false); f->setCreatedWithObject(true))                                      \
    X(pLightList, void*, Core::vlRawRefMetaField)                                                  \
    X(bLightingEnabled, bool, Core::vlBoolMetaField)                                               \
    X(currentMaterial, void* [2], Core::vlRawRefArrayMetaField, f -> setElementCount(2))           \
    X(materialSide, uint32_t, Core::vlUnsignedIntMetaField)                                        \
    X(materialColorMode, VL_GFX_MATERIAL_COMPONENT, Core::vlEnumMetaField,                         \
      f->setMetaEnumGetter(&getVL_GFX_MATERIAL_COMPONENTMetaEnum);                                 \
      f->setDefault(VL_GFX_MATERIAL_COMPONENT_NONE))                                               \
    X(specularEnable, bool, Core::vlBoolMetaField, f->setDefault(true))                            \
    X(blendEnable, bool, Core::vlBoolMetaField)                                                    \
    X(srcBlend, uint32_t, Core::vlUnsignedIntMetaField)                                            \
    X(dstBlend, uint32_t, Core::vlUnsignedIntMetaField)                                            \
    X(blendEquation, VL_GFX_BLENDING_EQUATION, Core::vlEnumMetaField,                              \
      f->setMetaEnumGetter(&vlOglVisualContext::getVL_GFX_BLENDING_EQUATIONMetaEnum);              \
      f->setDefault(VL_GFX_BLENDING_EQUATION_ADD))                                                 \
    X(stencilState, bool, Core::vlBoolMetaField)                                                   \
    X(stencilRefVal, uint32_t, Core::vlUnsignedIntMetaField)                                       \
    X(stencilRMask, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(0xFFFFFFFFu))            \
    X(stencilWMask, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(0xFFFFFFFFu))            \
    X(stencilFunc, uint32_t, Core::vlUnsignedIntMetaField)                                         \
    X(stencilOpSF, uint32_t, Core::vlUnsignedIntMetaField)                                         \
    X(stencilOpZP, uint32_t, Core::vlUnsignedIntMetaField)                                         \
    X(stencilOpZF, uint32_t, Core::vlUnsignedIntMetaField)                                         \
    X(vtxBlendEnable, bool, Core::vlBoolMetaField)                                                 \
    X(vtxBlendInSoftware, bool, Core::vlBoolMetaField, f->setDefault(true))                        \
    X(texMatrixEnable, bool[8], Core::vlBoolArrayMetaField, f->setElementCount(8))                 \
    X(pDLists, void*, Core::vlRawRefMetaField)                                                     \
    X(currentDListHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                        \
    X(bBuildDListFailed, bool, Core::vlBoolMetaField)                                              \
    X(bVertexArraySupport, bool, Core::vlBoolMetaField)                                            \
    X(bVBOSupport, bool, Core::vlBoolMetaField)                                                    \
    X(bUseVBOByDefault, bool, Core::vlBoolMetaField, f->setDefault(true))                          \
    X(bFBOSupport, bool, Core::vlBoolMetaField)                                                    \
    X(bNoVertexArraysInDLists, bool, Core::vlBoolMetaField)                                        \
    X(bMultiTextureSupport, bool, Core::vlBoolMetaField)                                           \
    X(cubeMapSupport, bool, Core::vlBoolMetaField)                                                 \
    X(bArbTextureEnvCombineSupport, bool, Core::vlBoolMetaField)                                   \
    X(bArbTextureEnvDot3Support, bool, Core::vlBoolMetaField)                                      \
    X(bOcclusionQuerySupport, bool, Core::vlBoolMetaField)                                         \
    X(queryNames, void*, Core::vlRawRefMetaField)                                                  \
    X(bPbufferSupport, bool, Core::vlBoolMetaField)                                                \
    X(PBufferInterface, void*, Core::vlRawRefMetaField)                                            \
    X(bHwGenerateMipmap, bool, Core::vlBoolMetaField)                                              \
    X(pointSize, float, Core::vlFloatMetaField, f->setDefault(1.0f))                               \
    X(lineWidth, float, Core::vlFloatMetaField, f->setDefault(1.0f))                               \
    X(polygonStippleState, bool, Core::vlBoolMetaField, f->setPersistent(false))                   \
    X(polygonStipplePattern, uint8_t[128], Core::vlUnsignedCharArrayMetaField,                     \
      f->setElementCount(128);                                                                     \
      f->setPersistent(false))                                                                     \
    X(bCompilingDL, bool, Core::vlBoolMetaField)                                                   \
    X(fRefreshRate, float, Core::vlFloatMetaField)                                                 \
    X(iSwapInterval, int32_t, Core::vlIntMetaField)                                                \
    X(bInterlaced, bool, Core::vlBoolMetaField)                                                    \
    X(bVideoFullscreen, bool, Core::vlBoolMetaField)                                               \
    X(disable_TX_ADD, bool, Core::vlBoolMetaField)                                                 \
    X(dis_TXADD_stage1plus, bool, Core::vlBoolMetaField)                                           \
    X(no_VA_color, bool, Core::vlBoolMetaField)                                                    \
    X(bCantTexSubImage, bool, Core::vlBoolMetaField)                                               \
    X(bPalettedTextureSupport, bool, Core::vlBoolMetaField)                                        \
    X(bPackedTexture, bool, Core::vlBoolMetaField)                                                 \
    X(bTexComponentABGR, bool, Core::vlBoolMetaField)                                              \
    X(bTexComponentBGRA, bool, Core::vlBoolMetaField)                                              \
    X(bTexCompressionDXT1, bool, Core::vlBoolMetaField)                                            \
    X(bTexCompressionDXT3, bool, Core::vlBoolMetaField)                                            \
    X(bTexCompressionDXT5, bool, Core::vlBoolMetaField)                                            \
    X(bTexCompressionETC, bool, Core::vlBoolMetaField)                                             \
    X(idOfCurrentPalette, int32_t, Core::vlIntMetaField, f->setDefault(-1))                        \
    X(nextUnusedPaletteId, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(1))               \
    X(forceFullMipMapPyramid, bool, Core::vlBoolMetaField)                                         \
    X(scaleToPower2Warning, bool, Core::vlBoolMetaField, f->setDefault(true))                      \
    X(vectorScratch, Math::vlVec4fList*, Core::vlObjectRefMetaField,                               \
      f->setReferencedClass(Math::vlVec4fList::getClassTypeLazy());                                \
      f->setCreatedWithObject(true))                                                               \
    X(matrixScratch, Math::vlMatrix44fList*, Core::vlObjectRefMetaField,                           \
      f->setReferencedClass(Math::vlMatrix44fList::getClassTypeLazy());                            \
      f->setCreatedWithObject(true))                                                               \
    X(immediateDisplayListInfo, void*, Core::vlRawRefMetaField)                                    \
    X(currentDisplayListInfo, void*, Core::vlRawRefMetaField)                                      \
    X(currentlyUsingVertexArrays, bool, Core::vlBoolMetaField)                                     \
    X(cgContext, void*, Core::vlRawRefMetaField)                                                   \
    X(cgVertexProfile, int32_t, Core::vlEnumMetaField,                                             \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setDefault(0))                                                                            \
    X(cgPixelProfile, int32_t, Core::vlEnumMetaField,                                              \
      f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);                                              \
      f->setDefault(0))                                                                            \
    X(bGL2ShaderSupport, bool, Core::vlBoolMetaField)                                              \
    X(drawUsingGL2Shader, bool, Core::vlBoolMetaField)                                             \
    X(emulateFixedFunctionWithGL2Shaders, bool, Core::vlBoolMetaField)                             \
    X(pVertexShaders, void*, Core::vlRawRefMetaField)                                              \
    X(currentVertexShaderHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                 \
    X(internalVertexShaderHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                \
    X(vertexPipelineMode, VL_GFX_VERTEX_PIPELINE_MODE, Core::vlEnumMetaField,                      \
      f->setMetaEnumGetter(&getVL_GFX_VERTEX_PIPELINE_MODEMetaEnum);                               \
      f->setDefault(VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT))                                          \
    X(bBrokenVertexShaderVertexArrayBind, bool, Core::vlBoolMetaField)                             \
    X(pPixelShaders, void*, Core::vlRawRefMetaField)                                               \
    X(currentPixelShaderHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                  \
    X(internalPixelShaderHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                 \
    X(pixelPipelineMode, VL_GFX_PIXEL_PIPELINE_MODE, Core::vlEnumMetaField,                        \
      f->setMetaEnumGetter(&getVL_GFX_PIXEL_PIPELINE_MODEMetaEnum);                                \
      f->setDefault(VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT))                                           \
    X(textureSamplerTable, uint32_t[8], Core::vlUnsignedIntArrayMetaField, f->setElementCount(8))  \
    X(defaultVertexShaderHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                 \
    X(defaultPixelShaderHandle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                  \
    X(has_color_parameter_storage, float, Core::vlFloatMetaField)                                  \
    X(global_color_parameter_storage, Math::vlVec4f, Math::vlVec4fMetaField,                       \
      f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f)))                                        \
    X(has_texture_parameter_storage, float, Core::vlFloatMetaField)                                \
    X(tex0_parameter_storage, int32_t, Core::vlIntMetaField)                                       \
    X(alpha_ref_value_parameter_storage, float, Core::vlFloatMetaField)                            \
    X(point_size_parameter_storage, float, Core::vlFloatMetaField, f->setDefault(1.0f))            \
    X(has_color_parameter_handle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                \
    X(global_color_parameter_handle, int32_t, Core::vlIntMetaField, f->setDefault(-1))             \
    X(has_texture_parameter_handle, int32_t, Core::vlIntMetaField, f->setDefault(-1))              \
    X(tex0_parameter_handle, int32_t, Core::vlIntMetaField, f->setDefault(-1))                     \
    X(alpha_ref_value_parameter_handle, int32_t, Core::vlIntMetaField, f->setDefault(-1))          \
    X(point_size_parameter_handle, int32_t, Core::vlIntMetaField, f->setDefault(-1))               \
    X(wideLineDrawer, vlWideLinesDrawer*, Core::vlObjectRefMetaField,                              \
      f->setReferencedClass(vlWideLinesDrawer::getClassTypeLazy()))                                \
    X(multiSampleFlagsSupported, int32_t, Core::vlIntMetaField, f->setDefault(0))                  \
    X(multiSampleMaxQuality, int32_t, Core::vlIntMetaField)                                        \
    X(maxAnisotropy, float, Core::vlFloatMetaField, f->setDefault(1.0f))                           \
    X(glProc, void*, Core::vlRawRefMetaField)                                                      \
    X(glExt, void*, Core::vlRawRefMetaField)                                                       \
    X(glWindowExt, void*, Core::vlRawRefMetaField)

// Owns the driver records and the window info. A GL context is current on one thread at a time, so
// calls that reach GL belong to the drawing thread; other threads hand over buffer names through
// submitBufferObjectForDeletion.
class VL_GFX_API vlOglVisualContext : public vlVisualContext
{
    VL_ENGINE_CLASS(vlOglVisualContext)
    VL_ENGINE_CLASS_FIELDS

    VL_VISUAL_CONTEXT_USING_OVERLOADS(vlVisualContext)
    // The platform forms of the context's operations; those not written yet answer
    // vlPlaceholderAnswer.
    VL_VISUAL_CONTEXT_OPERATIONS(VL_VC_PLACEHOLDER_)

    // Hooks of vlObject and vlContext.
    void userAllocateFields(bool fromFile) override;
    // Has to come after userDestruct, which still needs the window info to delete the GL context
    // and may need the entry-point records to release GL objects.
    void userDeallocateFields() override;
    // Fills in the stored state and empties the current arrays. The defaults of the field list
    // apply too, but the sampler table, for instance, gets its one-to-one mapping here.
    void userConstruct() override;
    // Works from the GL objects down to the GL context, then calls the base. The memory of the
    // window info and driver records stays until userDeallocateFields.
    void userDestruct() override;
    // Fails when there is no GL context yet or when Windows refuses it; the outcome of the attempt
    // is kept in the `current` field.
    Core::vlResult makeCurrent() override;
    void detectDriverDatabaseProperties(Core::vlDriverDatabase* database) override;
    void activate() override;
    void deactivate() override;

    // The driver feature records, null until open.
    GL_Proc* glProc() const { return static_cast<GL_Proc*>(_glProc); }
    // The cast has to name the type the record was created with, because userDeallocateFields
    // deletes the records through these accessors.
    GL_Ext* glExt() const { return static_cast<GL_Ext*>(_glExt); }
    GL_WindowExt* glWindowExt() const { return static_cast<GL_WindowExt*>(_glWindowExt); }
    // The window-info record (window, device context, GL rendering context).
    vlOglWindowInfo* getWindowInfo() const { return static_cast<vlOglWindowInfo*>(_windowInfo); }

    // An entry point by name, through the process's entry-point loader (wglGetProcAddress
    // unless a test installed another); the window info is not used.
    void* getGLProcAddress(const char* name) const;
    // The static form needs no context object. A null name gives null without reaching the loader;
    // the member form above calls this one with its own window info.
    static void* getGLProcAddress(void* windowInfo, const char* name);
    // Replaces the entry-point loader for the whole process; null restores wglGetProcAddress.
    // Tests refuse names with it, since GLX answers every name.
    static void setGLProcLoader(vlGLProcLoader loader);

    // Whether open has run.
    bool isOpen() const { return _contextOpen; }

    // The swap interval: before open only stored; after open applied, failing to 0.
    int getSwapInterval() const { return _iSwapInterval; }
    Core::vlResult setSwapInterval(int interval);

    // The class-wide light count, set by open to GL_MAX_LIGHTS (at most 64).
    static int getMaxLightCount();
    // A driver that reports 8 lights gives a count of 8, one that reports 128 gives 64.
    static constexpr int kMostLights = 64;
    // The "dumpShaderConstants" setting as open read it.
    static bool dumpShaderConstants();

    // The library's GL error helpers: clearing forgets the remembered error and reads the
    // errors away; the last error is the remembered one, else one read of glGetError.
    static void clearGLErrors();
    // Reading glGetError also clears the error it returns, so a second read would not show it
    // again; a remembered error does not have that problem.
    static unsigned getLastGLError();

    // The driver version after "Mesa " in a GL_VERSION string; false (all parts 0) without.
    static bool parseMesaVersion(const char* glVersion, Core::vlDriverVersion& version);

// The one source of names and values for the enum and for its meta enum. The values are the
// library's own numbers, not GL constants: ADD is 0 here, while GL_FUNC_ADD is 0x8006, so they
// have to be translated before they reach GL.
#define vlOglVisualContext_VL_GFX_BLENDING_EQUATION_LIST(X)                                        \
    X(VL_GFX_BLENDING_EQUATION_ADD, 0)                                                             \
    X(VL_GFX_BLENDING_EQUATION_SUBTRACT, 1)                                                        \
    X(VL_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT, 2)                                                \
    X(VL_GFX_BLENDING_EQUATION_MIN, 3)                                                             \
    X(VL_GFX_BLENDING_EQUATION_MAX, 4)
    // The fixed 32-bit type gives the enum the same size as the int32_t fields that hold other
    // enum values.
    enum VL_GFX_BLENDING_EQUATION : int32_t
    {
        vlOglVisualContext_VL_GFX_BLENDING_EQUATION_LIST(VL_GFX_ENUMERATOR)
    };
    // The blendEquation row of the field list passes this function itself, not its result, so the
    // meta enum is asked for by the field when needed.
    static Core::vlMetaEnum* getVL_GFX_BLENDING_EQUATIONMetaEnum();

// Numbers for asking about one feature at a time. They count up from 0 and are not bits, so they
// cannot be combined into a mask.
#define vlOglVisualContext_VL_GFX_DRIVER_CAPABILITY_LIST(X)                                        \
    X(VL_GFX_DRIVER_CAPABILITY_VERTEX_ARRAYS, 0)                                                   \
    X(VL_GFX_DRIVER_CAPABILITY_VERTEX_BUFFER_OBJECTS, 1)                                           \
    X(VL_GFX_DRIVER_CAPABILITY_MULTI_TEXTURE, 2)                                                   \
    X(VL_GFX_DRIVER_CAPABILITY_PALETTED_TEXTURE, 3)                                                \
    X(VL_GFX_DRIVER_CAPABILITY_OCCLUSION_QUERY, 4)
    enum VL_GFX_DRIVER_CAPABILITY : int32_t
    {
        vlOglVisualContext_VL_GFX_DRIVER_CAPABILITY_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_DRIVER_CAPABILITYMetaEnum();

// The values run from 10000 to 10002, well clear of GL's own error codes, which start at 0x0500,
// so both kinds can pass through one number.
#define vlOglVisualContext_VL_GFX_OGL_ERROR_CODE_LIST(X)                                           \
    X(VL_OGL_ERR_CODE_BAD_OGL_CONTEXT, 0x2710)                                                     \
    X(VL_OGL_ERR_CODE_BAD_WINDOW_HANDLE, 0x2711)                                                   \
    X(VL_OGL_ERR_CODE_BAD_WINDOW_DEVICE, 0x2712)
    enum VL_GFX_OGL_ERROR_CODE : int32_t
    {
        vlOglVisualContext_VL_GFX_OGL_ERROR_CODE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_OGL_ERROR_CODEMetaEnum();

// Colour and alpha of a stage can have different functions. The number of arguments read depends
// on the function: in GL's combiner, replace reads one, modulate two and interpolate three, which
// is why three arguments are stored for each part.
#define vlOglVisualContext_VL_GFX_TEXTURE_STAGE_FUNC_LIST(X)                                       \
    X(VL_GFX_TEXTURE_FUNCTION_REPLACE, 0)                                                          \
    X(VL_GFX_TEXTURE_FUNCTION_MODULATE, 1)                                                         \
    X(VL_GFX_TEXTURE_FUNCTION_ADD, 2)                                                              \
    X(VL_GFX_TEXTURE_FUNCTION_SUBTRACT, 3)                                                         \
    X(VL_GFX_TEXTURE_FUNCTION_ADD_SIGNED, 4)                                                       \
    X(VL_GFX_TEXTURE_FUNCTION_INTERPOLATE, 5)                                                      \
    X(VL_GFX_TEXTURE_FUNCTION_DOTPRODUCT3_RGB, 6)                                                  \
    X(VL_GFX_TEXTURE_FUNCTION_DOTPRODUCT3_RGBA, 7)
    enum VL_GFX_TEXTURE_STAGE_FUNC : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_STAGE_FUNC_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_STAGE_FUNCMetaEnum();

// The complement modifier makes the combiner use one minus the argument: a value of 0.25 enters as
// 0.75. setTextureStageArgument_Ogl takes the same choice as a bool.
#define vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS_LIST(X)                          \
    X(VL_TEX_ARG_FLAG_NONE, 0)                                                                     \
    X(VL_TEX_ARG_FLAG_COMPLEMENT, 1)
    enum VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGSMetaEnum();

// Where a combiner argument comes from. In GL's combiner the previous output of the first unit is
// the incoming primary colour, so a chain of stages has a defined start.
#define vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_LIST(X)                                         \
    X(VL_TEX_ARG_PREV_STAGE_OUTPUT, 0)                                                             \
    X(VL_TEX_ARG_DIFFUSE, 1)                                                                       \
    X(VL_TEX_ARG_CONSTANT_COLOR, 2)                                                                \
    X(VL_TEX_ARG_TEXTURE, 3)
    enum VL_GFX_TEXTURE_ARGUMENT : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_ARGUMENTMetaEnum();

// The last entry is the number of arguments, not an argument. Times the 8 stages it gives the 24
// entries of the argument and modifier arrays in the field list; a fourth argument would need
// those arrays enlarged as well.
#define vlOglVisualContext_VL_TEX_ARG_NUMBER_LIST(X)                                               \
    X(VL_TEX_ARG_0, 0)                                                                             \
    X(VL_TEX_ARG_1, 1)                                                                             \
    X(VL_TEX_ARG_2, 2)                                                                             \
    X(VL_TEX_ARG_COUNT, 3)
    enum VL_TEX_ARG_NUMBER : int32_t
    {
        vlOglVisualContext_VL_TEX_ARG_NUMBER_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_TEX_ARG_NUMBERMetaEnum();

// The values are separate choices, not bits: combining COLOR (0) and ALPHA (1) with "or" gives 1,
// which is ALPHA alone. Both parts together need the value 2.
#define vlOglVisualContext_VL_GFX_TEXTURE_FUNCTION_TYPE_LIST(X)                                    \
    X(VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR, 0)                                                       \
    X(VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA, 1)                                                       \
    X(VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA, 2)
    enum VL_GFX_TEXTURE_FUNCTION_TYPE : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_FUNCTION_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_FUNCTION_TYPEMetaEnum();

// Eighteen names for nine values: each format appears once with its channel sizes and once under a
// second name. RGBA_8888_32 and RGBA_32 are both 7, for example, so a switch can have a case for
// just one of the two, and a lookup by value can find either name.
#define vlOglVisualContext_VL_GFX_TEXTURE_FORMAT_OGL_LIST(X)                                       \
    X(VL_GFX_TEXTURE_FORMAT_L_8_OGL, 0)                                                            \
    X(VL_GFX_TEXTURE_FORMAT_A_8_OGL, 1)                                                            \
    X(VL_GFX_TEXTURE_FORMAT_LA_44_8_OGL, 2)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_LA_88_16_OGL, 3)                                                       \
    X(VL_GFX_TEXTURE_FORMAT_RGB_332_8_OGL, 4)                                                      \
    X(VL_GFX_TEXTURE_FORMAT_RGB_888_24_OGL, 5)                                                     \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_2222_8_OGL, 6)                                                    \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32_OGL, 7)                                                   \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_5551_16_OGL, 8)                                                   \
    X(VL_GFX_TEXTURE_FORMAT_INTENSITY_8_OGL, 0)                                                    \
    X(VL_GFX_TEXTURE_FORMAT_ALPHA_8_OGL, 1)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_8_OGL, 2)                                              \
    X(VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_16_OGL, 3)                                             \
    X(VL_GFX_TEXTURE_FORMAT_RGB_8_OGL, 4)                                                          \
    X(VL_GFX_TEXTURE_FORMAT_RGB_24_OGL, 5)                                                         \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_8_OGL, 6)                                                         \
    X(VL_GFX_TEXTURE_FORMAT_RGBA_32_OGL, 7)                                                        \
    X(VL_GFX_TEXTURE_FORMAT_RGB5_A1_OGL, 8)
    enum VL_GFX_TEXTURE_FORMAT_OGL : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_FORMAT_OGL_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_FORMAT_OGLMetaEnum();

// These numbers start at 0 in an enum of their own and are meant for draw_OGL. The separate type
// stops the compiler from accepting them where drawIndexed expects a VL_GFX_DRAW.
#define vlOglVisualContext_VL_GFX_DRAW_OGL_LIST(X)                                                 \
    X(VL_GFX_DRAW_QUADS_OGL, 0)                                                                    \
    X(VL_GFX_DRAW_QUAD_STRIP_OGL, 1)                                                               \
    X(VL_GFX_DRAW_QUAD_STRIPS_OGL, 2)                                                              \
    X(VL_GFX_DRAW_TRIANGLE_FAN_OGL, 3)
    enum VL_GFX_DRAW_OGL : int32_t
    {
        vlOglVisualContext_VL_GFX_DRAW_OGL_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_DRAW_OGLMetaEnum();

// The count of 8 is also written out in the per-stage arrays of the field list, in the bound of
// sampler and in the stage flags of VertexEnables. Adding a stage means changing those together.
#define vlOglVisualContext_VL_GFX_OGL_TEXTURE_STAGES_LIST(X)                                       \
    X(VL_GFX_OGL_TEXTURE_STAGE0, 0)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE1, 1)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE2, 2)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE3, 3)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE4, 4)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE5, 5)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE6, 6)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE7, 7)                                                                \
    X(VL_GFX_OGL_TEXTURE_STAGE_COUNT, 8)
    enum VL_GFX_OGL_TEXTURE_STAGES : int32_t
    {
        vlOglVisualContext_VL_GFX_OGL_TEXTURE_STAGES_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_OGL_TEXTURE_STAGESMetaEnum();

public:
    // Base operations with the OpenGL context's own forms (fixed-function state).
    void setLineWidth(float width) override;
    float getLineWidth() const override;
    void setPointSmoothEnable(bool enable) override;
    bool getPointSmoothEnable() const override;
    void setLineSmoothEnable(bool enable) override;
    bool getLineSmoothEnable() const override;
    void setLineStippleState(bool enable) override;
    // GL reads the pattern from its lowest bit and repeats each bit `factor` times. Factor 2 with
    // pattern 0x00FF draws 16 pixels and then leaves out 16.
    void setLineStipple(int factor, unsigned short pattern) override;
    void setPointSize(float size) override;
    float getPointSize() const override;
    void setPolygonStippleState(bool enable) override;
    bool getPolygonStippleState() override;
    // A GL polygon stipple is 32 by 32 bits, so 32 rows of 4 bytes make the 128 bytes that the
    // polygonStipplePattern field holds.
    void setPolygonStipplePattern(const unsigned char* pattern) override;
    const unsigned char* getPolygonStipplePattern() override;
    void setDitherState(bool enable) override;
    void resetToDefault(VL_GFX_DEFAULT_STATE flags) override;
    void setPolygonOffsetState(bool enable) override;
    // GL shifts the depth by `slope` times the depth slope of the polygon plus `constant` times
    // the smallest depth step it can resolve. Polygons that face the viewer have no slope, so for
    // them the constant part alone has an effect.
    void setPolygonOffset(float slope, float constant) override;
    // GL moves a plane into eye space with the model-view matrix that is loaded when the plane is
    // given. A later change of that matrix does not move the plane, so load the matrix first.
    void setClipPlane(int plane, const Math::vlVec4f& equation) override;
    void setClipPlaneState(int plane, bool enable) override;
    // The handle goes through beginQuery, the draws to be counted, endQuery and then the result
    // calls, in that order.
    int createQuery() override;
    void destroyQuery(int query) override;
    bool isQuery(int query) override;
    void beginQuery(int query) override;
    // Takes no handle because GL allows one occlusion query to run at a time, so the running one
    // is meant.
    void endQuery() override;
    // Lets a caller poll. In GL, asking for a result that is not ready makes the processor wait
    // for the drawing to finish, so test this first where a stall matters.
    bool getQueryResultAvailable(int query) override;
    int getQueryResult(int query) override;

    // Texture operations with the OpenGL context's own forms.
    void setTextureRegion(int texture, int level, int x, int y, int width, int height,
                          vlImage* image) override;
    void annihilateTexture(int texture) override;
    // An anisotropy of 1.0 is plain filtering, and it is also where the context's maxAnisotropy
    // field starts.
    void setTextureMaxAnisotropy(int texture, float anisotropy) override;
    float getTextureMaxAnisotropy(int texture) const override;
    unsigned computeEstimatedTexturePoolSizeInBytes() const override;
    void clearTexturePool() override;

    // Slots 313 and 314: cube maps (-1 or false without cube-map support); the six images of a
    // face set come in the order +X, -X, +Y, -Y, +Z, -Z.
    virtual int createTextureCubeEnvMap(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                        VL_GFX_TEXTURE_SOURCE source, unsigned mode,
                                        unsigned mipmapLevels);
    // One call supplies one mipmap level, so `images` needs six entries and a texture with several
    // levels needs a call for each level supplied. GL numbers the face targets in the same order,
    // so entry 3 (-Y) belongs to GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3.
    virtual bool setTextureSourceCubeEnvMap(int texture, vlImage** images, int level);
    // Slots 317 and 318.
    virtual int createTexture_OGL(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                  VL_GFX_TEXTURE_SOURCE source, unsigned mode,
                                  unsigned mipmapLevels);
    // Differs from the form above by leaving out the number of mipmap levels.
    virtual int createTexture_OGL(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                                  VL_GFX_TEXTURE_SOURCE source, unsigned mode);

    // Texture details: the GL name (Texture::kNoName when none), palette ids, and the format
    // of a render-destination texture.
    unsigned getTextureID_OGL(int texture) const;
    unsigned getNextUnusedPaletteId_Ogl();
    // Static, so the answer rests on the requested bits and the preference and does not look at
    // the state of a particular context.
    static VL_GFX_TEXTURE_FORMAT computeRenderDestinationTextureFormat(int colorBits, int alphaBits,
                                                                       bool prefer16Bit);
    // The record of a texture handle; null for a handle the table did not hand out.
    const Texture* getTextureRecord(int texture) const;

    // Texture stages: the combiner (functions and arguments of a colour or alpha part), the
    // projective flag of the texture matrices, the map of stages to GL texture units, and the
    // re-issue of every stage.
    void setTextureStageFunc_Ogl(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type,
                                 VL_GFX_TEXTURE_STAGE_FUNC function);
    // `argument` runs from 0 to 2, the values of VL_TEX_ARG_NUMBER before its count. The
    // complement applies to this one argument and not to the stage's result.
    void setTextureStageArgument_Ogl(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type, int argument,
                                     VL_GFX_TEXTURE_ARGUMENT source, bool complement);
    // Switching this off makes appliedTextureMatrix clear the projective terms of the stage's
    // matrix. The field starts as true for the eight stages, so a matrix goes through whole unless
    // a caller asks otherwise.
    void setTextureMatrixProjectiveState_OGL(int stage, bool projective);
    bool getTextureMatrixProjectiveState_OGL(int stage) const;
    bool isNormalNeededByTexGen() const;
    // Changes which GL unit a stage samples. Code that selects a unit has to go through sampler()
    // to see the new mapping; userConstruct starts with stage and unit equal.
    void changeTextureSamplerTable(const vlTextureSamplerSourceList* samplers);
    void refreshTextureSamplers();
    // Needed after a change of GL context, since a new context starts with GL's own texture
    // settings whatever the fields say.
    void makeTexModesCurrent();

    // Slots 319 to 322.
    virtual void setPointSize_OGL(float size);
    virtual float getPointSize_OGL() const;
    virtual void setLineWidth_OGL(float width);
    virtual float getLineWidth_OGL() const;

    // The blend equation (through the entry point open fetched; stored in every case), the
    // polygon-mode side and the face that material calls address.
    void setBlendingEquation_OGL(VL_GFX_BLENDING_EQUATION equation);
    // Gives the stored equation. Where the entry point is absent this can differ from what GL
    // blends with, because the setter stores its argument even then.
    VL_GFX_BLENDING_EQUATION getBlendingEquation_OGL() const;
    void setRenderSide_OGL(VL_GFX_RENDER_SIDE side);
    VL_GFX_RENDER_SIDE getRenderSide_OGL() const;
    // Applies to the material calls made after it, so choose the side before setting the colours.
    // The context keeps two material records, one for each face.
    void setMaterialSide_OGL(VL_GFX_MATERIAL_SIDE side);
    int getMaterialSide_OGL() const;

    // The library-wide statistics counters, which drawing, texture and particle code adds to.
    enum vlStatisticCounter
    {
        // The counters number themselves from 0, so a value can index an array and kCounterCount,
        // here 8, is its length. A new counter goes before kCounterCount.
        kCounterFrames,
        kCounterVertices,
        kCounterTriangles,
        kCounterDrawCalls,
        kCounterTextures,
        kCounterTextureBytes,
        kCounterParticles,
        kCounterParticleUpdates,
        kCounterCount
    };
    // Static, so the contexts of the process add to the same totals.
    static void addStatistic(vlStatisticCounter counter, uint64_t amount);
    // Takes an amount back (not below 0): texture memory when a texture is unloaded.
    static void subtractStatistic(vlStatisticCounter counter, uint64_t amount);
    // Zeroes every counter and sample (tests; a new process starts at zero).
    static void resetStatistics();

    // Shaders (handles of the vertex and pixel shader tables; -1 none or failure). Creation by
    // language; the first shader created of a kind is selected.
    virtual int createVertexShader_Cg(const char* source, const vlGfxShaderConstantList* constants,
                                      const char* entry, const char* profile,
                                      const vlGfxShaderDefineList* defines);
    // The ARB and GLSL forms take the list of vertex inputs, while the Cg form takes an entry
    // name, a profile and defines instead. Each returns a handle of the one vertex shader table.
    virtual int createVertexShader_ARB(const char* source, const vlVertexDataList* inputs,
                                       const vlGfxShaderConstantList* constants);
    virtual int createVertexShader_GL2(const char* source, const vlVertexDataList* inputs,
                                       const vlGfxShaderConstantList* constants);
    // The language read from the source's marker (ARB when it has none).
    virtual int createVertexShader_OGL(const char* source, const vlVertexDataList* inputs,
                                       const vlGfxShaderConstantList* constants, const char* entry,
                                       const char* arguments, const vlGfxShaderDefineList* defines);
    // The language is given here and not read from the source, so use it for a source without a
    // marker that is not in the ARB language.
    virtual int createVertexShader_OGL(const char* source, VL_GFX_SHADER_LANGUAGE language,
                                       const vlVertexDataList* inputs,
                                       const vlGfxShaderConstantList* constants, const char* entry,
                                       const char* arguments, const vlGfxShaderDefineList* defines);
    // Handles are slots of a table, so one kept after its shader is deleted no longer stands for
    // that shader.
    virtual void deleteVertexShader_OGL(int shader);
    // Records the choice in the context; the draw path brings the pipeline up to date before each
    // draw.
    virtual void setVertexShader_OGL(int shader);
    virtual int getVertexShader_OGL();
    virtual int createPixelShader_Cg(const char* source, const vlTextureSamplerSourceList* samplers,
                                     const vlGfxShaderConstantList* constants, const char* entry,
                                     const char* profile, const vlGfxShaderDefineList* defines);
    // Pixel shaders take a list of texture samplers where vertex shaders take a list of vertex
    // inputs. Their handles belong to a table of their own, so vertex shader 2 and pixel shader 2
    // have nothing to do with each other.
    virtual int createPixelShader_ARB(const char* source,
                                      const vlTextureSamplerSourceList* samplers,
                                      const vlGfxShaderConstantList* constants);
    virtual int createPixelShader_GL2(const char* source,
                                      const vlTextureSamplerSourceList* samplers,
                                      const vlGfxShaderConstantList* constants);
    // Takes the language from the caller, like the matching vertex shader form; the form below has
    // no language parameter.
    virtual int createPixelShader_OGL(const char* source, VL_GFX_SHADER_LANGUAGE language,
                                      const vlTextureSamplerSourceList* samplers,
                                      const vlGfxShaderConstantList* constants, const char* entry,
                                      const char* arguments, const vlGfxShaderDefineList* defines);
    virtual int createPixelShader_OGL(const char* source,
                                      const vlTextureSamplerSourceList* samplers,
                                      const vlGfxShaderConstantList* constants, const char* entry,
                                      const char* arguments, const vlGfxShaderDefineList* defines);
    virtual void deletePixelShader_OGL(int shader);
    virtual void setPixelShader_OGL(int shader);
    virtual int getPixelShader_OGL();

    void setVertexPipelineMode(VL_GFX_VERTEX_PIPELINE_MODE mode) override;
    VL_GFX_VERTEX_PIPELINE_MODE getVertexPipelineMode() override;
    void setPixelPipelineMode(VL_GFX_PIXEL_PIPELINE_MODE mode) override;
    VL_GFX_PIXEL_PIPELINE_MODE getPixelPipelineMode() override;
    vlGfxShaderConstant* getShaderConstantByParameterName(const char* name) override;
    const vlGfxShaderConstantList* getUserShaderConstantList(int shader) override;
    // GLSL joins the vertex and pixel stages in one program object, so a new pairing of the two
    // needs a link before it can draw. ARB and Cg programs are bound stage by stage.
    void linkCurrentVertexAndPixelShaders() override;
    void resetVertexShader() override;
    void resetPixelShader() override;

    // Vertex arrays ask this while binding: when true they feed texture coordinates as numbered
    // attributes and skip the choice of a client texture unit.
    bool getDrawUsingGL2Shader() const
    {
        return _drawUsingGL2Shader;
    }
    // Decides how the pointers bound next are addressed, so it has to be settled before the arrays
    // are bound and stay the same until they are unbound.
    void setDrawUsingGL2Shader(bool on)
    {
        _drawUsingGL2Shader = on;
    }
    // The handle stays -1 until a default shader has been stored, so test for that before using
    // it. The pixel shader's handle below follows the same rule.
    void setDefaultVertexShaderHandle(int shader)
    {
        _defaultVertexShaderHandle = shader;
    }
    int getDefaultVertexShaderHandle() const
    {
        return _defaultVertexShaderHandle;
    }
    void setDefaultPixelShaderHandle(int shader)
    {
        _defaultPixelShaderHandle = shader;
    }
    int getDefaultPixelShaderHandle() const
    {
        return _defaultPixelShaderHandle;
    }
    // The shader objects of handles; null for handles the tables did not hand out.
    Shader* getVertexShaderObject(int shader) const;
    Shader* getPixelShaderObject(int shader) const;

    // The shader steps of the draw path, in this order before each draw.
    void bindDefaultPixelAndVertexShadersIfNecessary();
    // Runs after the default shaders are in place and before the vertex pipeline is updated; the
    // vertex step also needs to know whether the draw has colours.
    void updatePixelPipeline();
    // `hasColorArray`: whether the draw supplies a colour per vertex.
    void updateVertexPipeline(bool hasColorArray);
    // Sends the shader's constants that changed.
    void updateShaderConstants(Shader& shader);
    // Links (at first use) and binds a GLSL vertex shader; the enable of its class.
    void enableGL2VertexShader(GL2VertexShader& shader);

    // The values of the render-state fields for shaders.
    int getStates(unsigned field, unsigned first,
                  Core::vlSmartPointer<Math::vlMatrix44fList> values,
                  const vlGfxStateModifierList* modifiers) override;
    // The element type of the list picks the overload: matrices above, four-float vectors here.
    // Passing the list by smart pointer keeps a reference to it during the call.
    int getStates(unsigned field, unsigned first, Core::vlSmartPointer<Math::vlVec4fList> values,
                  const vlGfxStateModifierList* modifiers) override;

    // Light-state copies: one vector per enabled light of the type (in GL slot order) from the
    // first-th on, as many as the list holds; the number of matching lights seen, or -1 when
    // the list asks for more than the light count allows. `which` picks the colour (0 ambient,
    // 1 diffuse, 2 specular) or the vector.
    enum vlLightVector
    {
        kLightPosition,
        kLightDirection
    };
    // With a list of two, `first` 1 and matching lights in GL slots 0, 3 and 5, the list receives
    // the colours of slots 3 and 5.
    int copyLightsColor(int type, int which, unsigned first, Math::vlVec4fList* out);
    int copyLightsColorMaterial(int type, int which, const Math::vlVec4f& materialColour,
                                unsigned first, Math::vlVec4fList* out);
    int copyLightsVector(int type, int which, unsigned first, Math::vlVec4fList* out, float w);
    int copyLightsAttenuation(int type, unsigned first, Math::vlVec4fList* out);
    // Has no type parameter, since a spot direction belongs to one kind of light; the half angles
    // of directional lights below work the same way.
    int copyLightsSpotDirection(unsigned first, Math::vlVec4fList* out);
    int copyLightsDirectionalHalfAngle(unsigned first, Math::vlVec4fList* out);

    // Drawing through the current arrays (the array, draw, frame and render-list operations
    // of the table are among the OpenGL forms above).
    void drawIndexed(VL_GFX_DRAW type, int count, int offset, int first, int last) override;
    // Covers the quad and fan primitives listed in VL_GFX_DRAW_OGL. It takes no first and last
    // vertex, unlike drawIndexed.
    void draw_OGL(VL_GFX_DRAW_OGL kind, int vertexCount, int offset);

    // Buffer objects of vertex and index arrays; a handle is a slot of the buffer table.
    bool objectShouldUseVBO(unsigned usage) const;
    // Returns a slot of the buffer table. Vertex arrays keep such a slot and ask for the GL name
    // each time they bind.
    int createVBO();
    // Takes the table's handle, not a GL name; the two are different numbers and may both be small
    // integers, so a mix-up would not be noticed by the compiler.
    void destroyVBO(int handle);
    // Vertex arrays take a name of 0 as "no buffer" and draw from their own memory, which fits GL,
    // where 0 is never the name of a buffer object.
    unsigned getNativeVBOHandle(int handle) const;
    // The current context when it is an OpenGL one (the context arrays draw through).
    static vlOglVisualContext* current();
    // Whether an array of the usage flags draws from a buffer in this context.
    static bool arrayUsesBuffer(const vlOglVisualContext* context, unsigned usage)
    {
        // A null context answers false, so an array without an OpenGL context uses its own memory,
        // and the caller need not test the context first.
        return context != nullptr && context->objectShouldUseVBO(usage);
    }
    // A new buffer of `bytes` for a GL buffer target (vertex or element array), dynamic for
    // arrays updated often; -1 when none can be made.
    int createArrayBuffer(unsigned target, long bytes, unsigned usage);
    // Sends `bytes` of `data` at byte `offset` of a buffer.
    void updateArrayBuffer(unsigned target, int handle, long offset, long bytes, const void* data);
    // Releases an array's buffer (queued for deletion) and sets the handle to -1.
    static void releaseArrayBuffer(int32_t& handle, unsigned usage);
    // Queues a buffer name for deletion at the end of the frame (any thread).
    void submitBufferObjectForDeletion(unsigned name);
    // Deletes the queued buffer names (drawing thread).
    void deleteBufferObjects();
    // Feeds vertex attribute `attribute` (0 position, 1 normal, 2 colour, 3 + i texture set
    // i) from an array: a GLSL attribute while drawing with GLSL, else the client array.
    void BindAndEnableVertexPointer(int attribute, int size, unsigned type, bool normalized,
                                    int stride, const void* pointer);
    // Uses the numbering of the method above. Vertex arrays call it with 2 when a draw has no
    // colour per vertex, so that an old colour pointer is not read.
    void UnbindAndDisableVertexAttrib(int attribute);
    // Selects the client texture unit of a stage (when multitexturing is there).
    void selectClientTextureUnit(int stage) const;
    // The record of the draw being set up or drawn (tests and the draw path).
    const DisplayListInfo& getCurrentDisplayListInfo() const;

protected:
    // Slot 24: yellow text on a transparent background at a window position.
    void outputText(int x, int y, const char* text) override;
    // Slots 315 and 316.
    virtual bool isNativeCapabilitySupported(VL_GFX_DRIVER_CAPABILITY capability) const;
    // Asked with the same capability numbers as the method above, so a feature can be looked up
    // both ways.
    virtual bool isExtensionCapabilitySupported(VL_GFX_DRIVER_CAPABILITY capability) const;

    // Turns a stage into the GL unit it samples.
    unsigned sampler(unsigned unit) const
    {
        // Numbers past the table stand for themselves: 3 gives the table's entry 3, while 9 gives
        // 9. Without the bound, reading entry 9 would run past the eight entries.
        return unit < 8 ? _textureSamplerTable[unit] : unit;
    }

    // Applies the stored combiner or texture function of a stage.
    void applyTextureEnvironment(int stage);

    // The steps of a draw: set-up, the GL draw of one primitive run, clean-up.
    void internalDraw(VL_GFX_DRAW type, int count, int offset, int first, int last);
    // Takes the vertex offset of the draw, because the pointers are bound with it already added;
    // the offset then has no place among genericDraw's parameters.
    bool preDrawSetup(int offset);
    // `primitive` is a GL primitive number, so the library's draw kinds have been translated
    // before this step.
    void genericDraw(unsigned primitive, int count, int first, int first_index, int last_index);
    // Closes what preDrawSetup opened. Array pointers and enables are GL state that outlives the
    // draw, so a draw that skipped this would leave them to the next one.
    void postDrawCleanup();
    void bindGLPointers();
    // GL keeps an enabled array switched on until it is disabled. Left on, the next draw could
    // read a pointer into an array that has been freed since.
    void unbindGLPointers();
    void immediateDraw(unsigned primitive, int count, int first);
    // Render-list steps of every draw.
    void startDList();
    void endDList();
    void updateDListInfo(vlVertexArray* array, int offset);
    void getVAInfo(DisplayListInfo& info, vlVertexArray* array);
    // userConstruct calls this, so it has to work before there is a GL context; the calls that
    // need the driver wait for open.
    void initDrawing();
    // Comes late in userDestruct, just before the GL context is deleted, after the shaders,
    // lights, destinations and textures have gone.
    void uninitDrawing();

    void initRenderDestinations();
    // userDestruct calls this before uninitTextures, because a destination can draw into a texture
    // of the texture table and has to let go of it first.
    void uninitRenderDestinations();
    void initPBuffer();
    // Runs after the destinations and textures have been given up and before the window's own GL
    // context is deleted.
    void uninitPBuffer();
    void applyClampedViewport();
    void applyClampedScissor();
    // Re-issues the cached state after a change of GL context or framebuffer.
    void reapplyState();
    // The field holds the table as an untyped pointer for the engine's field system. This accessor
    // restores the type, so the kind of table has to be changed in both places together. The
    // accessors for shaders, lights and textures follow the same pattern.
    vlRenderDestinationTable* destinations() const
    {
        return static_cast<vlRenderDestinationTable*>(_pBufList);
    }
    RenderDestination* destination(int handle) const;

private:
    // Shaders.
    void initGL2Program();
    void initVertexShader();
    void initPixelShader();
    void initArbProgram();
    void initCg();
    // The first step of userDestruct, so shader objects and programs are given up while their GL
    // context still exists.
    void uninitShaders();
    void uninitCg();
    void bindVertexShaderIfNeeded(int shader);
    void updatePixelShader(bool off);
    void createDefaultShaders();
    // The default shaders' values sit in the *_parameter_storage fields and their targets in the
    // matching *_parameter_handle fields, which start at -1 for none. A uniform keeps its last
    // value in GL, so one left over from the previous draw has to be replaced when the colour or
    // texture use changes.
    void updateDefaultShaderUniforms(bool hasColorArray);
    // Serves the vertex and pixel tables alike, hence the untyped table parameter. The result is
    // the shader's handle in that table, so it means nothing in the other one.
    int storeShader(void* table, Shader* shader);
    // The GL name of the shader object comes back through `object`; the return value says whether
    // it compiled, so look at that before using the name.
    bool compileGL2Shader(unsigned type, const char* source, unsigned& object);
    // GLSL reports the uniforms that survive in a linked program, so this belongs after the link.
    // A uniform that the source declares but never uses does not appear.
    void enumerateGL2Uniforms(GL2VertexShader& shader);
    // Attribute locations take effect at the next link, so this has to run before it; called
    // afterwards it would leave the program with the locations the linker chose.
    void bindGL2AttributeLocations(GL2VertexShader& shader);
    // Like the uniforms, the attributes in use are known after the link, and one that the shader
    // never reads is not among them.
    void collectGL2Attributes(GL2VertexShader& shader);
    // Returns the Cg program as an untyped pointer, so users of this header need not include the
    // Cg headers.
    void* compileCgProgram(const char* source, int profile, const char* entry,
                           const vlGfxShaderDefineList* defines, int blendMatrices);
    Core::vlSmartPointer<vlGfxShaderConstantList>
    bindCgConstants(void* program, const vlGfxShaderConstantList* constants);
    int cgVertexRegisterCount();
    // Typed view of the raw pVertexShaders field; handles given out for vertex shaders are slots
    // of this table.
    vlShaderTable* vertexShaders() const
    {
        return static_cast<vlShaderTable*>(_pVertexShaders);
    }
    vlShaderTable* pixelShaders() const
    {
        return static_cast<vlShaderTable*>(_pPixelShaders);
    }

    // State-field values.
    Math::vlMatrix44f stateModelMatrix();
    Math::vlVec4f singleStateValue(unsigned field);
    int copyLightField(unsigned field, unsigned first, Math::vlVec4fList* out);
    // The walk over the lights that the copy methods have in common: `make` supplies the vector
    // for a light, while the type, the number to skip and the room in the list are handled in one
    // place.
    template <class Make>
    int copyLights(int type, unsigned first, Math::vlVec4fList* out, Make make);
    // Applies the modifiers to the values; false for a modifier a vector does not take.
    bool applyVectorModifiers(Math::vlVec4f* values, int count,
                              const vlGfxStateModifierList* modifiers);

    void initGLExtensions();
    // Window-system extensions are listed apart from the GL ones, and the function that lists them
    // is itself an entry point, so a current GL context is needed before they can be read.
    void initGLWindowExtensions();
    // Needs a current GL context, because wglGetProcAddress answers null without one, and
    // addresses may differ from one pixel format or driver to another.
    void initGLProcs();
    const char* getGLWindowExtensionsString() const;
    // Called while the fields are allocated, so the window and device handles have a place to go
    // before open.
    void internalCreateWindowInfo();
    void internalDestroyWindowInfo();
    // Windows refuses to create a GL context for a device context without a pixel format, so the
    // format has to be chosen first.
    void internalCreateContext();
    void internalDestroyContext();
    // Updates the `current` flag from the answer Windows gives. With no GL context to select, it
    // leaves the flag alone.
    void internalMakeCurrent();
    void internalSwapBuffers();
    void internalGetDriverVersion(Core::vlDriverVersion* version);
    bool setDisplayMode(int destination);
    // A GL context already present in the window info can be taken over in place of a new one.
    // Once stored there it is deleted at teardown like one made here, so its giver should not
    // delete it too.
    bool createOrAdopt(vlOglWindowInfo& info, RenderDestination& destination,
                       std::vector<vlMultiSampleFormat>& list);
    // Windows lets the pixel format of a window be set once. A later change of format, say to
    // another multisample setting, therefore needs a new window, and the choice has to be right
    // before the GL context is made.
    bool chooseWindowPixelFormat(HDC dc, RenderDestination& destination,
                                 const std::vector<vlMultiSampleFormat>& list);
    // A framebuffer object draws off screen within the same GL context, so textures and state stay
    // in place. Pbuffers, the other way, bring a device context of their own.
    bool internalCreateFBO(RenderDestination& destination);
    void internalDestroyFBO(RenderDestination& destination);
    // Fetches an entry of GL_Proc by name; null when the loader refuses it.
    void* fetchProc(int entry, const char* name);
    void readOpenSettings();

    // The state of the fixed-function, lighting and matrix parts: set up at construction,
    // re-issued after a change of GL context or framebuffer.
    void initModes();
    // Sends GL what initModes and the setters have stored. The two are separate because the fields
    // are filled at construction, before there is a GL context to send anything to.
    void makeModesCurrent();
    // Runs in userConstruct, after the texture tables are made and before the drawing state.
    void initLighting();
    // Runs second in userDestruct, after the shaders and while the light and material records can
    // still be reached.
    void uninitLighting();
    // A new GL context starts with GL's default lights and materials, so the stored ones have to
    // be sent again or the scene would be lit by the defaults.
    void makeLightingCurrent();
    void initMatrixStacks();
    // Matrices live in the library's stacks and GL holds a copy, so a new GL context needs that
    // copy sent again; the stacks themselves do not change.
    void makeMatrixsCurrent();
    void initScissorExtension();

    // Lights.
    void applyLight(int glSlot);
    void applyLightModel(bool separate);
    void applyLightModel();
    vlLightTable* lights() const
    {
        return static_cast<vlLightTable*>(_pLightList);
    }
    // Takes the library's light handle, while applyLight takes a GL light slot. The two numberings
    // are separate, so a value of one kind must not be passed for the other.
    InternalLightObj* light(int handle) const;
    // Returns a reference, so both records must exist before the first call, and `face` has to be
    // 0 or 1, the two entries of the currentMaterial field.
    vlOglMaterial& material(int face) const
    {
        return *static_cast<vlOglMaterial*>(_currentMaterial[face]);
    }
    // Matrices.
    const Math::vlMatrix44f& getCurrentProjectionMatrix() const;
    Utils::vlMatrixStack* stack(int which) const;
    void loadStackTop(int which);
    void initOcclusionQueries();

    // Textures.
    vlTextureTable* textures() const
    {
        // Typed view of the raw pTexList field, whose slots are the texture handles.
        return static_cast<vlTextureTable*>(_pTexList);
    }
    Texture* texture(int handle) const;
    void initTextures();
    // Has to run while the GL context exists, so that the GL texture names can be deleted, and
    // after the destinations that may draw into those textures.
    void uninitTextures();
    void readTexturePoolSettings();
    // The public creation forms for flat textures and cube maps can share this; `cubeMap` tells
    // which of the two to make, since GL fixes that for a texture name when it is first bound.
    int internalCreateTexture(int width, int height, VL_GFX_TEXTURE_FORMAT format,
                              VL_GFX_TEXTURE_SOURCE source, unsigned mode, unsigned mipmapLevels,
                              bool cubeMap);
    // `face` picks one image of a cube map, 0 to 5 in the order +X, -X, +Y, -Y, +Z, -Z, so a full
    // cube level takes six calls.
    bool internalSetTextureSource(int handle, vlImage* image, int level, int face);
    // Writes its answer into the record and leaves the context unchanged, which is why it can be
    // const.
    void computeGLFormats(Texture& record) const;
    void defTexture(Texture& record);
    // Uploads one level; true when image data went up (false: storage only).
    bool uploadLevel(Texture& record, unsigned target, int level, vlImage* image);
    // The image in the form GL takes for a level (the image itself when it is in that form);
    // null when it cannot be brought into it.
    Core::vlSmartPointer<vlImage> prepareUploadImage(Texture& record, vlImage* image, int level);
    // Each level halves the one before, but not below 1: an 8 by 2 image is followed by 4 by 1, 2
    // by 1 and 1 by 1. Levels made from an image are out of date as soon as that image changes.
    void updateGeneratedMipMapLevels(Texture& record, unsigned target, int level,
                                     vlImage* uploaded);
    bool levelsMadeInSoftware(const Texture& record, int level) const;
    void fullLevelRegion(Texture& record, int level, int x, int y, int width, int height,
                         vlImage* image);
    // GL applies texture parameters to whatever texture is bound at the active unit, so the
    // record's texture has to be bound there first; otherwise another texture would get its
    // filters.
    void applyTextureParameters(Texture& record);
    // Applies the record's filters, addressing and anisotropy at every stage it is bound at.
    void applyToBoundStages(Texture& record);
    void bindTextureName(const Texture& record);
    // Const because it changes GL's active unit and not a field. GL keeps a second active unit for
    // coordinate arrays, which selectClientTextureUnit sets, so changing one does not change the
    // other.
    void selectTextureUnit(int stage) const;
    // The matrix a stage applies to its coordinates, as the fixed-function pipeline loads it:
    // identity while the stage's matrix is switched off (or its stack is empty), else the
    // stack's top with the projective terms cleared unless the stage is projective.
    Math::vlMatrix44f appliedTextureMatrix(int stage) const;
    // Colour and alpha parts are separate in GL's combiner, so each has its own function, and a
    // change to one part need not send the other.
    void applyCombinerPart(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type);
    // `argument` is 0 to 2. The source and its modifier go to GL as two settings, the operand
    // being where a complement is expressed.
    void applyCombinerArgument(int stage, VL_GFX_TEXTURE_FUNCTION_TYPE type, int argument);
    // Texture render destinations.
    int createDestinationTexture(const RenderDestination& record, bool nonPowerOfTwo);
    // GL can refuse a mixture of attachments as incomplete, so the result has to be looked at
    // before drawing into the destination.
    bool attachDestinationTexture(vlOglFramebufferRecord& fbo, int texture);
    // A pbuffer has a device context of its own, apart from the window's, so its handles are kept
    // with the destination's record and have to be released with it.
    bool internalCreatePbuffer(RenderDestination& record);
    void internalDestroyPbuffer(RenderDestination& record);
    // Makes GL draw to the pbuffer's device context in place of the window's. Until
    // leavePbufferDestination is called, drawing does not reach the window.
    void makePbufferCurrent(RenderDestination& record);
    // Has to come before another destination is drawn to, so that GL no longer points at the
    // pbuffer.
    void leavePbufferDestination(RenderDestination& record);

public:
    // Made from the same field list as the members below, so a row added to the list reaches both
    // without further edits.
    VL_GFX_FIELD_KEYS(vlOglVisualContext)

protected:
    // Declares one member per row of the field list, with an underscore before the row's name:
    // vMask becomes _vMask. Being protected, they are read from outside through the accessors
    // above.
    VL_GFX_FIELD_MEMBERS(vlOglVisualContext)
};

} // namespace Vor::Gfx
