#include "gfx/vlOglVisualContext.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlOglVisualContextDependencies[] = {
    &vlTexturePool::arkRegister,
    &Core::vlUnsignedIntList::arkRegister,
    &Core::vlSemaphore::arkRegister,
    &vlVertexArray::arkRegister,
    &vlIndexArray::arkRegister,
    &vlPrimLengthArray::arkRegister,
    &Utils::vlMatrixStack::arkRegister,
    &vlOglScissorExt::arkRegister,
    &Core::vlIntList::arkRegister,
    &Math::vlVec4fList::arkRegister,
    &Math::vlMatrix44fList::arkRegister,
    &vlWideLinesDrawer::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlOglVisualContext, vlVisualContext,
                       &vlOglVisualContext::arkRegisterInitialize, nullptr,
                       kvlOglVisualContextDependencies)

Core::vlBoolMetaField* vlOglVisualContext::k_iVAEnabled = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_iCAEnabled = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_iNAEnabled = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_iTAEnabled = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_iCSTAEnabled = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_current = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_activated = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_windowInfo = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_contextOpen = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_pVBOList = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_pTexList = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_pTexPool = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_currentTex = nullptr;
Core::vlBoolArrayMetaField* vlOglVisualContext::k_texStageEnable = nullptr;
Core::vlBoolArrayMetaField* vlOglVisualContext::k_texStageArrayEnable = nullptr;
Core::vlBoolArrayMetaField* vlOglVisualContext::k_currentTextureProjectiveState = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_texStageFunc = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_texStageCoordSource = nullptr;
Core::vlIntArrayMetaField* vlOglVisualContext::k_texStageCoordIndex = nullptr;
Core::vlBoolArrayMetaField* vlOglVisualContext::k_bCombinerMode = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_uiStageFuncColor = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_uiStageFuncAlpha = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_uiStageColorArg = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_uiStageColorArgModifier = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_uiStageAlphaArg = nullptr;
Core::vlEnumArrayMetaField* vlOglVisualContext::k_uiStageAlphaArgModifier = nullptr;
Core::vlIntArrayMetaField* vlOglVisualContext::k_iCurrentTex = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_iNumTexStages = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_pBufList = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_currentBuf = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_numAuxRenderDestinations = nullptr;
Math::vlVec4fMetaField* vlOglVisualContext::k_clearColor = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_clearDepth = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_clearStencil = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_bufferObjectsToDelete = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_vboMutex = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_pVertexArray = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_pIndexArray = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_pStripLengthArray = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_vMask = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_currentColor = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_projMat = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_mvMat = nullptr;
Core::vlObjectRefArrayMetaField* vlOglVisualContext::k_texMat = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_blendMat0 = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_blendMat1 = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_blendMat2 = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_blendMat3 = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_alphaEnable = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_alphaFunc = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_alphaVal = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_clippingEnable = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_scissoringExt = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_colorMaskR = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_colorMaskG = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_colorMaskB = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_colorMaskA = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_vpX = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_vpY = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_vpW = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_vpH = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_vpNear = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_vpFar = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_scissorX = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_scissorY = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_scissorW = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_scissorH = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bNormalizeNormalsState = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_shadingMode = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_cullFaceEnable = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_cullFaceMode = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_depthTestEnable = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_depthTestFunc = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_depthWriteEnable = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_renderMode = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_renderSides = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_fogEnable = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_fogDensity = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_fogMode = nullptr;
Math::vlVec4fMetaField* vlOglVisualContext::k_fogColor = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_fogNear = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_fogFar = nullptr;
Math::vlVec4fMetaField* vlOglVisualContext::k_sceneAmbient = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_lightHandleList = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_pLightList = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bLightingEnabled = nullptr;
Core::vlRawRefArrayMetaField* vlOglVisualContext::k_currentMaterial = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_materialSide = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_materialColorMode = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_specularEnable = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_blendEnable = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_srcBlend = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_dstBlend = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_blendEquation = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_stencilState = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_stencilRefVal = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_stencilRMask = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_stencilWMask = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_stencilFunc = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_stencilOpSF = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_stencilOpZP = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_stencilOpZF = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_vtxBlendEnable = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_vtxBlendInSoftware = nullptr;
Core::vlBoolArrayMetaField* vlOglVisualContext::k_texMatrixEnable = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_pDLists = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_currentDListHandle = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bBuildDListFailed = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bVertexArraySupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bVBOSupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bUseVBOByDefault = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bFBOSupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bNoVertexArraysInDLists = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bMultiTextureSupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_cubeMapSupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bArbTextureEnvCombineSupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bArbTextureEnvDot3Support = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bOcclusionQuerySupport = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_queryNames = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bPbufferSupport = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_PBufferInterface = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bHwGenerateMipmap = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_pointSize = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_lineWidth = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_polygonStippleState = nullptr;
Core::vlUnsignedCharArrayMetaField* vlOglVisualContext::k_polygonStipplePattern = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bCompilingDL = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_fRefreshRate = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_iSwapInterval = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bInterlaced = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bVideoFullscreen = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_disable_TX_ADD = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_dis_TXADD_stage1plus = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_no_VA_color = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bCantTexSubImage = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bPalettedTextureSupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bPackedTexture = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bTexComponentABGR = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bTexComponentBGRA = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bTexCompressionDXT1 = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bTexCompressionDXT3 = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bTexCompressionDXT5 = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bTexCompressionETC = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_idOfCurrentPalette = nullptr;
Core::vlUnsignedIntMetaField* vlOglVisualContext::k_nextUnusedPaletteId = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_forceFullMipMapPyramid = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_scaleToPower2Warning = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_vectorScratch = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_matrixScratch = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_immediateDisplayListInfo = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_currentDisplayListInfo = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_currentlyUsingVertexArrays = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_cgContext = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_cgVertexProfile = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_cgPixelProfile = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bGL2ShaderSupport = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_drawUsingGL2Shader = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_emulateFixedFunctionWithGL2Shaders = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_pVertexShaders = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_currentVertexShaderHandle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_internalVertexShaderHandle = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_vertexPipelineMode = nullptr;
Core::vlBoolMetaField* vlOglVisualContext::k_bBrokenVertexShaderVertexArrayBind = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_pPixelShaders = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_currentPixelShaderHandle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_internalPixelShaderHandle = nullptr;
Core::vlEnumMetaField* vlOglVisualContext::k_pixelPipelineMode = nullptr;
Core::vlUnsignedIntArrayMetaField* vlOglVisualContext::k_textureSamplerTable = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_defaultVertexShaderHandle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_defaultPixelShaderHandle = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_has_color_parameter_storage = nullptr;
Math::vlVec4fMetaField* vlOglVisualContext::k_global_color_parameter_storage = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_has_texture_parameter_storage = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_tex0_parameter_storage = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_alpha_ref_value_parameter_storage = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_point_size_parameter_storage = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_has_color_parameter_handle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_global_color_parameter_handle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_has_texture_parameter_handle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_tex0_parameter_handle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_alpha_ref_value_parameter_handle = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_point_size_parameter_handle = nullptr;
Core::vlObjectRefMetaField* vlOglVisualContext::k_wideLineDrawer = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_multiSampleFlagsSupported = nullptr;
Core::vlIntMetaField* vlOglVisualContext::k_multiSampleMaxQuality = nullptr;
Core::vlFloatMetaField* vlOglVisualContext::k_maxAnisotropy = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_glProc = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_glExt = nullptr;
Core::vlRawRefMetaField* vlOglVisualContext::k_glWindowExt = nullptr;

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_BLENDING_EQUATIONMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_BLENDING_EQUATION, vlOglVisualContext_VL_GFX_BLENDING_EQUATION_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_DRIVER_CAPABILITYMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_DRIVER_CAPABILITY, vlOglVisualContext_VL_GFX_DRIVER_CAPABILITY_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_OGL_ERROR_CODEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_OGL_ERROR_CODE, vlOglVisualContext_VL_GFX_OGL_ERROR_CODE_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_STAGE_FUNCMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_STAGE_FUNC, vlOglVisualContext_VL_GFX_TEXTURE_STAGE_FUNC_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGSMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS, vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_ARGUMENTMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_ARGUMENT, vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_TEX_ARG_NUMBERMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_TEX_ARG_NUMBER, vlOglVisualContext_VL_TEX_ARG_NUMBER_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_FUNCTION_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_FUNCTION_TYPE, vlOglVisualContext_VL_GFX_TEXTURE_FUNCTION_TYPE_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_TEXTURE_FORMAT_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_TEXTURE_FORMAT_OGL, vlOglVisualContext_VL_GFX_TEXTURE_FORMAT_OGL_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_DRAW_OGLMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_DRAW_OGL, vlOglVisualContext_VL_GFX_DRAW_OGL_LIST);
}

Core::vlMetaEnum* vlOglVisualContext::getVL_GFX_OGL_TEXTURE_STAGESMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_GFX_OGL_TEXTURE_STAGES, vlOglVisualContext_VL_GFX_OGL_TEXTURE_STAGES_LIST);
}

void vlOglVisualContext::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] =
    { VL_FIELD(vlOglVisualContext, iVAEnabled, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, iCAEnabled, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, iNAEnabled, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, iTAEnabled, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, iCSTAEnabled, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, current, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, activated, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, windowInfo, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, contextOpen, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, pVBOList, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, pTexList, Core::vlRawRefMetaField),
      VL_FIELD_SET(vlOglVisualContext, pTexPool, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlTexturePool::getClassTypeLazy())),
      VL_FIELD_SET(vlOglVisualContext, currentTex, Core::vlIntMetaField, f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, texStageEnable, Core::vlBoolArrayMetaField,
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, texStageArrayEnable, Core::vlBoolArrayMetaField,
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, currentTextureProjectiveState, Core::vlBoolArrayMetaField,
                   f->setDefault(true);
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, texStageFunc, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, texStageCoordSource, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, texStageCoordIndex, Core::vlIntArrayMetaField,
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, bCombinerMode, Core::vlBoolArrayMetaField,
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, uiStageFuncColor, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, uiStageFuncAlpha, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, uiStageColorArg, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(24)),
      VL_FIELD_SET(vlOglVisualContext, uiStageColorArgModifier, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(24)),
      VL_FIELD_SET(vlOglVisualContext, uiStageAlphaArg, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(24)),
      VL_FIELD_SET(vlOglVisualContext, uiStageAlphaArgModifier, Core::vlEnumArrayMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setElementCount(24)),
      VL_FIELD_SET(vlOglVisualContext, iCurrentTex, Core::vlIntArrayMetaField,
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, iNumTexStages, Core::vlIntMetaField, f->setDefault(1)),
      VL_FIELD(vlOglVisualContext, pBufList, Core::vlRawRefMetaField),
      VL_FIELD_SET(vlOglVisualContext, currentBuf, Core::vlIntMetaField, f->setDefault(-1)),
      VL_FIELD(vlOglVisualContext, numAuxRenderDestinations, Core::vlIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, clearColor, Math::vlVec4fMetaField,
                   f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f))),
      VL_FIELD_SET(vlOglVisualContext, clearDepth, Core::vlFloatMetaField, f->setDefault(1.0f)),
      VL_FIELD(vlOglVisualContext, clearStencil, Core::vlUnsignedIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, bufferObjectsToDelete, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Core::vlUnsignedIntList::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, vboMutex, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Core::vlSemaphore::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, pVertexArray, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlVertexArray::getClassTypeLazy())),
      VL_FIELD_SET(vlOglVisualContext, pIndexArray, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlIndexArray::getClassTypeLazy())),
      VL_FIELD_SET(vlOglVisualContext, pStripLengthArray, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlPrimLengthArray::getClassTypeLazy())),
      VL_FIELD_SET(vlOglVisualContext, vMask, Core::vlUnsignedIntMetaField,
                   f->setDefault(0xFFFFFFFFu)),
      VL_FIELD_SET(vlOglVisualContext, currentColor, Core::vlUnsignedIntMetaField,
                   f->setDefault(0xFFFFFFFFu)),
      VL_FIELD_SET(vlOglVisualContext, projMat, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, mvMat, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, texMat, Core::vlObjectRefArrayMetaField,
                   f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());
                   f->setElementCount(8); f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, blendMat0, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, blendMat1, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, blendMat2, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, blendMat3, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Utils::vlMatrixStack::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD(vlOglVisualContext, alphaEnable, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, alphaFunc, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(6)),
      VL_FIELD(vlOglVisualContext, alphaVal, Core::vlFloatMetaField),
      VL_FIELD_SET(vlOglVisualContext, clippingEnable, Core::vlBoolMetaField, f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, scissoringExt, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlOglScissorExt::getClassTypeLazy())),
      VL_FIELD_SET(vlOglVisualContext, colorMaskR, Core::vlBoolMetaField, f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, colorMaskG, Core::vlBoolMetaField, f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, colorMaskB, Core::vlBoolMetaField, f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, colorMaskA, Core::vlBoolMetaField, f->setDefault(true)),
      VL_FIELD(vlOglVisualContext, vpX, Core::vlIntMetaField),
      VL_FIELD(vlOglVisualContext, vpY, Core::vlIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, vpW, Core::vlIntMetaField, f->setDefault(639)),
      VL_FIELD_SET(vlOglVisualContext, vpH, Core::vlIntMetaField, f->setDefault(479)),
      VL_FIELD_SET(vlOglVisualContext, vpNear, Core::vlFloatMetaField, f->setDefault(0.0f)),
      VL_FIELD_SET(vlOglVisualContext, vpFar, Core::vlFloatMetaField, f->setDefault(1.0f)),
      VL_FIELD(vlOglVisualContext, scissorX, Core::vlIntMetaField),
      VL_FIELD(vlOglVisualContext, scissorY, Core::vlIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, scissorW, Core::vlIntMetaField, f->setDefault(639)),
      VL_FIELD_SET(vlOglVisualContext, scissorH, Core::vlIntMetaField, f->setDefault(479)),
      VL_FIELD(vlOglVisualContext, bNormalizeNormalsState, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, shadingMode, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(0)),
      VL_FIELD(vlOglVisualContext, cullFaceEnable, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, cullFaceMode, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(0)),
      VL_FIELD_SET(vlOglVisualContext, depthTestEnable, Core::vlBoolMetaField, f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, depthTestFunc, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(0)),
      VL_FIELD_SET(vlOglVisualContext, depthWriteEnable, Core::vlBoolMetaField,
                   f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, renderMode, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(0)),
      VL_FIELD_SET(vlOglVisualContext, renderSides, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(2)),
      VL_FIELD(vlOglVisualContext, fogEnable, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, fogDensity, Core::vlFloatMetaField, f->setDefault(1.0f)),
      VL_FIELD_SET(vlOglVisualContext, fogMode, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(0)),
      VL_FIELD_SET(vlOglVisualContext, fogColor, Math::vlVec4fMetaField,
                   f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f))),
      VL_FIELD(vlOglVisualContext, fogNear, Core::vlFloatMetaField),
      VL_FIELD_SET(vlOglVisualContext, fogFar, Core::vlFloatMetaField, f->setDefault(1.0f)),
      VL_FIELD_SET(vlOglVisualContext, sceneAmbient, Math::vlVec4fMetaField,
                   f->setDefault(Math::vlVec4f(0.0f, 0.0f, 0.0f, 0.0f))),
      VL_FIELD_SET(vlOglVisualContext, lightHandleList, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Core::vlIntList::getClassTypeLazy());
                   f->setPersistent(false); f->setCreatedWithObject(true)),
      VL_FIELD(vlOglVisualContext, pLightList, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, bLightingEnabled, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, currentMaterial, Core::vlRawRefArrayMetaField,
                   f->setElementCount(2)),
      VL_FIELD(vlOglVisualContext, materialSide, Core::vlUnsignedIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, materialColorMode, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&getVL_GFX_MATERIAL_COMPONENTMetaEnum);
                   f->setDefault(VL_GFX_MATERIAL_COMPONENT_NONE)),
      VL_FIELD_SET(vlOglVisualContext, specularEnable, Core::vlBoolMetaField, f->setDefault(true)),
      VL_FIELD(vlOglVisualContext, blendEnable, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, srcBlend, Core::vlUnsignedIntMetaField),
      VL_FIELD(vlOglVisualContext, dstBlend, Core::vlUnsignedIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, blendEquation, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&vlOglVisualContext::getVL_GFX_BLENDING_EQUATIONMetaEnum);
                   f->setDefault(VL_GFX_BLENDING_EQUATION_ADD)),
      VL_FIELD(vlOglVisualContext, stencilState, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, stencilRefVal, Core::vlUnsignedIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, stencilRMask, Core::vlUnsignedIntMetaField,
                   f->setDefault(0xFFFFFFFFu)),
      VL_FIELD_SET(vlOglVisualContext, stencilWMask, Core::vlUnsignedIntMetaField,
                   f->setDefault(0xFFFFFFFFu)),
      VL_FIELD(vlOglVisualContext, stencilFunc, Core::vlUnsignedIntMetaField),
      VL_FIELD(vlOglVisualContext, stencilOpSF, Core::vlUnsignedIntMetaField),
      VL_FIELD(vlOglVisualContext, stencilOpZP, Core::vlUnsignedIntMetaField),
      VL_FIELD(vlOglVisualContext, stencilOpZF, Core::vlUnsignedIntMetaField),
      VL_FIELD(vlOglVisualContext, vtxBlendEnable, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, vtxBlendInSoftware, Core::vlBoolMetaField,
                   f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, texMatrixEnable, Core::vlBoolArrayMetaField,
                   f->setElementCount(8)),
      VL_FIELD(vlOglVisualContext, pDLists, Core::vlRawRefMetaField),
      VL_FIELD_SET(vlOglVisualContext, currentDListHandle, Core::vlIntMetaField, f->setDefault(-1)),
      VL_FIELD(vlOglVisualContext, bBuildDListFailed, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bVertexArraySupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bVBOSupport, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, bUseVBOByDefault, Core::vlBoolMetaField,
                   f->setDefault(true)),
      VL_FIELD(vlOglVisualContext, bFBOSupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bNoVertexArraysInDLists, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bMultiTextureSupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, cubeMapSupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bArbTextureEnvCombineSupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bArbTextureEnvDot3Support, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bOcclusionQuerySupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, queryNames, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, bPbufferSupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, PBufferInterface, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, bHwGenerateMipmap, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, pointSize, Core::vlFloatMetaField, f->setDefault(1.0f)),
      VL_FIELD_SET(vlOglVisualContext, lineWidth, Core::vlFloatMetaField, f->setDefault(1.0f)),
      VL_FIELD_SET(vlOglVisualContext, polygonStippleState, Core::vlBoolMetaField,
                   f->setPersistent(false)),
      VL_FIELD_SET(vlOglVisualContext, polygonStipplePattern, Core::vlUnsignedCharArrayMetaField,
                   f->setElementCount(128);
                   f->setPersistent(false)),
      VL_FIELD(vlOglVisualContext, bCompilingDL, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, fRefreshRate, Core::vlFloatMetaField),
      VL_FIELD(vlOglVisualContext, iSwapInterval, Core::vlIntMetaField),
      VL_FIELD(vlOglVisualContext, bInterlaced, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bVideoFullscreen, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, disable_TX_ADD, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, dis_TXADD_stage1plus, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, no_VA_color, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bCantTexSubImage, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bPalettedTextureSupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bPackedTexture, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bTexComponentABGR, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bTexComponentBGRA, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bTexCompressionDXT1, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bTexCompressionDXT3, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bTexCompressionDXT5, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, bTexCompressionETC, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, idOfCurrentPalette, Core::vlIntMetaField, f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, nextUnusedPaletteId, Core::vlUnsignedIntMetaField,
                   f->setDefault(1)),
      VL_FIELD(vlOglVisualContext, forceFullMipMapPyramid, Core::vlBoolMetaField),
      VL_FIELD_SET(vlOglVisualContext, scaleToPower2Warning, Core::vlBoolMetaField,
                   f->setDefault(true)),
      VL_FIELD_SET(vlOglVisualContext, vectorScratch, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Math::vlVec4fList::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD_SET(vlOglVisualContext, matrixScratch, Core::vlObjectRefMetaField,
                   f->setReferencedClass(Math::vlMatrix44fList::getClassTypeLazy());
                   f->setCreatedWithObject(true)),
      VL_FIELD(vlOglVisualContext, immediateDisplayListInfo, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, currentDisplayListInfo, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, currentlyUsingVertexArrays, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, cgContext, Core::vlRawRefMetaField),
      VL_FIELD_SET(vlOglVisualContext, cgVertexProfile, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(0)),
      VL_FIELD_SET(vlOglVisualContext, cgPixelProfile, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&Core::getvlEnumMetaEnum);
                   f->setDefault(0)),
      VL_FIELD(vlOglVisualContext, bGL2ShaderSupport, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, drawUsingGL2Shader, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, emulateFixedFunctionWithGL2Shaders, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, pVertexShaders, Core::vlRawRefMetaField),
      VL_FIELD_SET(vlOglVisualContext, currentVertexShaderHandle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, internalVertexShaderHandle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, vertexPipelineMode, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&getVL_GFX_VERTEX_PIPELINE_MODEMetaEnum);
                   f->setDefault(VL_GFX_VERTEX_PIPELINE_MODE_DEFAULT)),
      VL_FIELD(vlOglVisualContext, bBrokenVertexShaderVertexArrayBind, Core::vlBoolMetaField),
      VL_FIELD(vlOglVisualContext, pPixelShaders, Core::vlRawRefMetaField),
      VL_FIELD_SET(vlOglVisualContext, currentPixelShaderHandle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, internalPixelShaderHandle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, pixelPipelineMode, Core::vlEnumMetaField,
                   f->setMetaEnumGetter(&getVL_GFX_PIXEL_PIPELINE_MODEMetaEnum);
                   f->setDefault(VL_GFX_PIXEL_PIPELINE_MODE_DEFAULT)),
      VL_FIELD_SET(vlOglVisualContext, textureSamplerTable, Core::vlUnsignedIntArrayMetaField,
                   f->setElementCount(8)),
      VL_FIELD_SET(vlOglVisualContext, defaultVertexShaderHandle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, defaultPixelShaderHandle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD(vlOglVisualContext, has_color_parameter_storage, Core::vlFloatMetaField),
      VL_FIELD_SET(vlOglVisualContext, global_color_parameter_storage, Math::vlVec4fMetaField,
                   f->setDefault(Math::vlVec4f(1.0f, 1.0f, 1.0f, 1.0f))),
      VL_FIELD(vlOglVisualContext, has_texture_parameter_storage, Core::vlFloatMetaField),
      VL_FIELD(vlOglVisualContext, tex0_parameter_storage, Core::vlIntMetaField),
      VL_FIELD(vlOglVisualContext, alpha_ref_value_parameter_storage, Core::vlFloatMetaField),
      VL_FIELD_SET(vlOglVisualContext, point_size_parameter_storage, Core::vlFloatMetaField,
                   f->setDefault(1.0f)),
      VL_FIELD_SET(vlOglVisualContext, has_color_parameter_handle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, global_color_parameter_handle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, has_texture_parameter_handle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, tex0_parameter_handle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, alpha_ref_value_parameter_handle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, point_size_parameter_handle, Core::vlIntMetaField,
                   f->setDefault(-1)),
      VL_FIELD_SET(vlOglVisualContext, wideLineDrawer, Core::vlObjectRefMetaField,
                   f->setReferencedClass(vlWideLinesDrawer::getClassTypeLazy())),
      VL_FIELD_SET(vlOglVisualContext, multiSampleFlagsSupported, Core::vlIntMetaField,
                   f->setDefault(0)),
      VL_FIELD(vlOglVisualContext, multiSampleMaxQuality, Core::vlIntMetaField),
      VL_FIELD_SET(vlOglVisualContext, maxAnisotropy, Core::vlFloatMetaField, f->setDefault(1.0f)),
      VL_FIELD(vlOglVisualContext, glProc, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, glExt, Core::vlRawRefMetaField),
      VL_FIELD(vlOglVisualContext, glWindowExt, Core::vlRawRefMetaField),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setAbstractBaseGetter(&vlVisualContext::getClassMetaSafe);
}

} // namespace Vor::Gfx
