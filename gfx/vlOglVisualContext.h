#pragma once

// The render context on OpenGL.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVisualContext.h"

namespace Vor::Gfx
{

class VL_GFX_API vlOglVisualContext : public vlVisualContext
{
    VL_ENGINE_CLASS(vlOglVisualContext)
    VL_ENGINE_CLASS_FIELDS

    #define vlOglVisualContext_VL_GFX_BLENDING_EQUATION_LIST(X) \
        X(VL_GFX_BLENDING_EQUATION_ADD, 0) \
        X(VL_GFX_BLENDING_EQUATION_SUBTRACT, 1) \
        X(VL_GFX_BLENDING_EQUATION_REVERSE_SUBTRACT, 2) \
        X(VL_GFX_BLENDING_EQUATION_MIN, 3) \
        X(VL_GFX_BLENDING_EQUATION_MAX, 4)
    enum VL_GFX_BLENDING_EQUATION : int32_t
    {
        vlOglVisualContext_VL_GFX_BLENDING_EQUATION_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_BLENDING_EQUATIONMetaEnum();

    #define vlOglVisualContext_VL_GFX_DRIVER_CAPABILITY_LIST(X) \
        X(VL_GFX_DRIVER_CAPABILITY_VERTEX_ARRAYS, 0) \
        X(VL_GFX_DRIVER_CAPABILITY_VERTEX_BUFFER_OBJECTS, 1) \
        X(VL_GFX_DRIVER_CAPABILITY_MULTI_TEXTURE, 2) \
        X(VL_GFX_DRIVER_CAPABILITY_PALETTED_TEXTURE, 3) \
        X(VL_GFX_DRIVER_CAPABILITY_OCCLUSION_QUERY, 4)
    enum VL_GFX_DRIVER_CAPABILITY : int32_t
    {
        vlOglVisualContext_VL_GFX_DRIVER_CAPABILITY_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_DRIVER_CAPABILITYMetaEnum();

    #define vlOglVisualContext_VL_GFX_OGL_ERROR_CODE_LIST(X) \
        X(VL_OGL_ERR_CODE_BAD_OGL_CONTEXT, 0x2710) \
        X(VL_OGL_ERR_CODE_BAD_WINDOW_HANDLE, 0x2711) \
        X(VL_OGL_ERR_CODE_BAD_WINDOW_DEVICE, 0x2712)
    enum VL_GFX_OGL_ERROR_CODE : int32_t
    {
        vlOglVisualContext_VL_GFX_OGL_ERROR_CODE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_OGL_ERROR_CODEMetaEnum();

    #define vlOglVisualContext_VL_GFX_TEXTURE_STAGE_FUNC_LIST(X) \
        X(VL_GFX_TEXTURE_FUNCTION_REPLACE, 0) \
        X(VL_GFX_TEXTURE_FUNCTION_MODULATE, 1) \
        X(VL_GFX_TEXTURE_FUNCTION_ADD, 2) \
        X(VL_GFX_TEXTURE_FUNCTION_SUBTRACT, 3) \
        X(VL_GFX_TEXTURE_FUNCTION_ADD_SIGNED, 4) \
        X(VL_GFX_TEXTURE_FUNCTION_INTERPOLATE, 5) \
        X(VL_GFX_TEXTURE_FUNCTION_DOTPRODUCT3_RGB, 6) \
        X(VL_GFX_TEXTURE_FUNCTION_DOTPRODUCT3_RGBA, 7)
    enum VL_GFX_TEXTURE_STAGE_FUNC : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_STAGE_FUNC_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_STAGE_FUNCMetaEnum();

    #define vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS_LIST(X) \
        X(VL_TEX_ARG_FLAG_NONE, 0) \
        X(VL_TEX_ARG_FLAG_COMPLEMENT, 1)
    enum VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGS_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_ARGUMENT_MODIFIER_FLAGSMetaEnum();

    #define vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_LIST(X) \
        X(VL_TEX_ARG_PREV_STAGE_OUTPUT, 0) \
        X(VL_TEX_ARG_DIFFUSE, 1) \
        X(VL_TEX_ARG_CONSTANT_COLOR, 2) \
        X(VL_TEX_ARG_TEXTURE, 3)
    enum VL_GFX_TEXTURE_ARGUMENT : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_ARGUMENT_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_ARGUMENTMetaEnum();

    #define vlOglVisualContext_VL_TEX_ARG_NUMBER_LIST(X) \
        X(VL_TEX_ARG_0, 0) \
        X(VL_TEX_ARG_1, 1) \
        X(VL_TEX_ARG_2, 2) \
        X(VL_TEX_ARG_COUNT, 3)
    enum VL_TEX_ARG_NUMBER : int32_t
    {
        vlOglVisualContext_VL_TEX_ARG_NUMBER_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_TEX_ARG_NUMBERMetaEnum();

    #define vlOglVisualContext_VL_GFX_TEXTURE_FUNCTION_TYPE_LIST(X) \
        X(VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR, 0) \
        X(VL_GFX_TEXTURE_FUNCTION_TYPE_ALPHA, 1) \
        X(VL_GFX_TEXTURE_FUNCTION_TYPE_COLOR_AND_ALPHA, 2)
    enum VL_GFX_TEXTURE_FUNCTION_TYPE : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_FUNCTION_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_FUNCTION_TYPEMetaEnum();

    #define vlOglVisualContext_VL_GFX_TEXTURE_FORMAT_OGL_LIST(X) \
        X(VL_GFX_TEXTURE_FORMAT_L_8_OGL, 0) \
        X(VL_GFX_TEXTURE_FORMAT_A_8_OGL, 1) \
        X(VL_GFX_TEXTURE_FORMAT_LA_44_8_OGL, 2) \
        X(VL_GFX_TEXTURE_FORMAT_LA_88_16_OGL, 3) \
        X(VL_GFX_TEXTURE_FORMAT_RGB_332_8_OGL, 4) \
        X(VL_GFX_TEXTURE_FORMAT_RGB_888_24_OGL, 5) \
        X(VL_GFX_TEXTURE_FORMAT_RGBA_2222_8_OGL, 6) \
        X(VL_GFX_TEXTURE_FORMAT_RGBA_8888_32_OGL, 7) \
        X(VL_GFX_TEXTURE_FORMAT_RGBA_5551_16_OGL, 8) \
        X(VL_GFX_TEXTURE_FORMAT_INTENSITY_8_OGL, 0) \
        X(VL_GFX_TEXTURE_FORMAT_ALPHA_8_OGL, 1) \
        X(VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_8_OGL, 2) \
        X(VL_GFX_TEXTURE_FORMAT_INTENSITY_ALPHA_16_OGL, 3) \
        X(VL_GFX_TEXTURE_FORMAT_RGB_8_OGL, 4) \
        X(VL_GFX_TEXTURE_FORMAT_RGB_24_OGL, 5) \
        X(VL_GFX_TEXTURE_FORMAT_RGBA_8_OGL, 6) \
        X(VL_GFX_TEXTURE_FORMAT_RGBA_32_OGL, 7) \
        X(VL_GFX_TEXTURE_FORMAT_RGB5_A1_OGL, 8)
    enum VL_GFX_TEXTURE_FORMAT_OGL : int32_t
    {
        vlOglVisualContext_VL_GFX_TEXTURE_FORMAT_OGL_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_TEXTURE_FORMAT_OGLMetaEnum();

    #define vlOglVisualContext_VL_GFX_DRAW_OGL_LIST(X) \
        X(VL_GFX_DRAW_QUADS_OGL, 0) \
        X(VL_GFX_DRAW_QUAD_STRIP_OGL, 1) \
        X(VL_GFX_DRAW_QUAD_STRIPS_OGL, 2) \
        X(VL_GFX_DRAW_TRIANGLE_FAN_OGL, 3)
    enum VL_GFX_DRAW_OGL : int32_t
    {
        vlOglVisualContext_VL_GFX_DRAW_OGL_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_DRAW_OGLMetaEnum();

    #define vlOglVisualContext_VL_GFX_OGL_TEXTURE_STAGES_LIST(X) \
        X(VL_GFX_OGL_TEXTURE_STAGE0, 0) \
        X(VL_GFX_OGL_TEXTURE_STAGE1, 1) \
        X(VL_GFX_OGL_TEXTURE_STAGE2, 2) \
        X(VL_GFX_OGL_TEXTURE_STAGE3, 3) \
        X(VL_GFX_OGL_TEXTURE_STAGE4, 4) \
        X(VL_GFX_OGL_TEXTURE_STAGE5, 5) \
        X(VL_GFX_OGL_TEXTURE_STAGE6, 6) \
        X(VL_GFX_OGL_TEXTURE_STAGE7, 7) \
        X(VL_GFX_OGL_TEXTURE_STAGE_COUNT, 8)
    enum VL_GFX_OGL_TEXTURE_STAGES : int32_t
    {
        vlOglVisualContext_VL_GFX_OGL_TEXTURE_STAGES_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_OGL_TEXTURE_STAGESMetaEnum();

    static Core::vlBoolMetaField* k_iVAEnabled;
    static Core::vlBoolMetaField* k_iCAEnabled;
    static Core::vlBoolMetaField* k_iNAEnabled;
    static Core::vlBoolMetaField* k_iTAEnabled;
    static Core::vlBoolMetaField* k_iCSTAEnabled;
    static Core::vlBoolMetaField* k_current;
    static Core::vlBoolMetaField* k_activated;
    static Core::vlRawRefMetaField* k_windowInfo;
    static Core::vlBoolMetaField* k_contextOpen;
    static Core::vlRawRefMetaField* k_pVBOList;
    static Core::vlRawRefMetaField* k_pTexList;
    static Core::vlObjectRefMetaField* k_pTexPool;
    static Core::vlIntMetaField* k_currentTex;
    static Core::vlBoolArrayMetaField* k_texStageEnable;
    static Core::vlBoolArrayMetaField* k_texStageArrayEnable;
    static Core::vlBoolArrayMetaField* k_currentTextureProjectiveState;
    static Core::vlEnumArrayMetaField* k_texStageFunc;
    static Core::vlEnumArrayMetaField* k_texStageCoordSource;
    static Core::vlIntArrayMetaField* k_texStageCoordIndex;
    static Core::vlBoolArrayMetaField* k_bCombinerMode;
    static Core::vlEnumArrayMetaField* k_uiStageFuncColor;
    static Core::vlEnumArrayMetaField* k_uiStageFuncAlpha;
    static Core::vlEnumArrayMetaField* k_uiStageColorArg;
    static Core::vlEnumArrayMetaField* k_uiStageColorArgModifier;
    static Core::vlEnumArrayMetaField* k_uiStageAlphaArg;
    static Core::vlEnumArrayMetaField* k_uiStageAlphaArgModifier;
    static Core::vlIntArrayMetaField* k_iCurrentTex;
    static Core::vlIntMetaField* k_iNumTexStages;
    static Core::vlRawRefMetaField* k_pBufList;
    static Core::vlIntMetaField* k_currentBuf;
    static Core::vlIntMetaField* k_numAuxRenderDestinations;
    static Math::vlVec4fMetaField* k_clearColor;
    static Core::vlFloatMetaField* k_clearDepth;
    static Core::vlUnsignedIntMetaField* k_clearStencil;
    static Core::vlObjectRefMetaField* k_bufferObjectsToDelete;
    static Core::vlObjectRefMetaField* k_vboMutex;
    static Core::vlObjectRefMetaField* k_pVertexArray;
    static Core::vlObjectRefMetaField* k_pIndexArray;
    static Core::vlObjectRefMetaField* k_pStripLengthArray;
    static Core::vlUnsignedIntMetaField* k_vMask;
    static Core::vlUnsignedIntMetaField* k_currentColor;
    static Core::vlObjectRefMetaField* k_projMat;
    static Core::vlObjectRefMetaField* k_mvMat;
    static Core::vlObjectRefArrayMetaField* k_texMat;
    static Core::vlObjectRefMetaField* k_blendMat0;
    static Core::vlObjectRefMetaField* k_blendMat1;
    static Core::vlObjectRefMetaField* k_blendMat2;
    static Core::vlObjectRefMetaField* k_blendMat3;
    static Core::vlBoolMetaField* k_alphaEnable;
    static Core::vlEnumMetaField* k_alphaFunc;
    static Core::vlFloatMetaField* k_alphaVal;
    static Core::vlBoolMetaField* k_clippingEnable;
    static Core::vlObjectRefMetaField* k_scissoringExt;
    static Core::vlBoolMetaField* k_colorMaskR;
    static Core::vlBoolMetaField* k_colorMaskG;
    static Core::vlBoolMetaField* k_colorMaskB;
    static Core::vlBoolMetaField* k_colorMaskA;
    static Core::vlIntMetaField* k_vpX;
    static Core::vlIntMetaField* k_vpY;
    static Core::vlIntMetaField* k_vpW;
    static Core::vlIntMetaField* k_vpH;
    static Core::vlFloatMetaField* k_vpNear;
    static Core::vlFloatMetaField* k_vpFar;
    static Core::vlIntMetaField* k_scissorX;
    static Core::vlIntMetaField* k_scissorY;
    static Core::vlIntMetaField* k_scissorW;
    static Core::vlIntMetaField* k_scissorH;
    static Core::vlBoolMetaField* k_bNormalizeNormalsState;
    static Core::vlEnumMetaField* k_shadingMode;
    static Core::vlBoolMetaField* k_cullFaceEnable;
    static Core::vlEnumMetaField* k_cullFaceMode;
    static Core::vlBoolMetaField* k_depthTestEnable;
    static Core::vlEnumMetaField* k_depthTestFunc;
    static Core::vlBoolMetaField* k_depthWriteEnable;
    static Core::vlEnumMetaField* k_renderMode;
    static Core::vlEnumMetaField* k_renderSides;
    static Core::vlBoolMetaField* k_fogEnable;
    static Core::vlFloatMetaField* k_fogDensity;
    static Core::vlEnumMetaField* k_fogMode;
    static Math::vlVec4fMetaField* k_fogColor;
    static Core::vlFloatMetaField* k_fogNear;
    static Core::vlFloatMetaField* k_fogFar;
    static Math::vlVec4fMetaField* k_sceneAmbient;
    static Core::vlObjectRefMetaField* k_lightHandleList;
    static Core::vlRawRefMetaField* k_pLightList;
    static Core::vlBoolMetaField* k_bLightingEnabled;
    static Core::vlRawRefArrayMetaField* k_currentMaterial;
    static Core::vlUnsignedIntMetaField* k_materialSide;
    static Core::vlEnumMetaField* k_materialColorMode;
    static Core::vlBoolMetaField* k_specularEnable;
    static Core::vlBoolMetaField* k_blendEnable;
    static Core::vlUnsignedIntMetaField* k_srcBlend;
    static Core::vlUnsignedIntMetaField* k_dstBlend;
    static Core::vlEnumMetaField* k_blendEquation;
    static Core::vlBoolMetaField* k_stencilState;
    static Core::vlUnsignedIntMetaField* k_stencilRefVal;
    static Core::vlUnsignedIntMetaField* k_stencilRMask;
    static Core::vlUnsignedIntMetaField* k_stencilWMask;
    static Core::vlUnsignedIntMetaField* k_stencilFunc;
    static Core::vlUnsignedIntMetaField* k_stencilOpSF;
    static Core::vlUnsignedIntMetaField* k_stencilOpZP;
    static Core::vlUnsignedIntMetaField* k_stencilOpZF;
    static Core::vlBoolMetaField* k_vtxBlendEnable;
    static Core::vlBoolMetaField* k_vtxBlendInSoftware;
    static Core::vlBoolArrayMetaField* k_texMatrixEnable;
    static Core::vlRawRefMetaField* k_pDLists;
    static Core::vlIntMetaField* k_currentDListHandle;
    static Core::vlBoolMetaField* k_bBuildDListFailed;
    static Core::vlBoolMetaField* k_bVertexArraySupport;
    static Core::vlBoolMetaField* k_bVBOSupport;
    static Core::vlBoolMetaField* k_bUseVBOByDefault;
    static Core::vlBoolMetaField* k_bFBOSupport;
    static Core::vlBoolMetaField* k_bNoVertexArraysInDLists;
    static Core::vlBoolMetaField* k_bMultiTextureSupport;
    static Core::vlBoolMetaField* k_cubeMapSupport;
    static Core::vlBoolMetaField* k_bArbTextureEnvCombineSupport;
    static Core::vlBoolMetaField* k_bArbTextureEnvDot3Support;
    static Core::vlBoolMetaField* k_bOcclusionQuerySupport;
    static Core::vlRawRefMetaField* k_queryNames;
    static Core::vlBoolMetaField* k_bPbufferSupport;
    static Core::vlRawRefMetaField* k_PBufferInterface;
    static Core::vlBoolMetaField* k_bHwGenerateMipmap;
    static Core::vlFloatMetaField* k_pointSize;
    static Core::vlFloatMetaField* k_lineWidth;
    static Core::vlBoolMetaField* k_polygonStippleState;
    static Core::vlUnsignedCharArrayMetaField* k_polygonStipplePattern;
    static Core::vlBoolMetaField* k_bCompilingDL;
    static Core::vlFloatMetaField* k_fRefreshRate;
    static Core::vlIntMetaField* k_iSwapInterval;
    static Core::vlBoolMetaField* k_bInterlaced;
    static Core::vlBoolMetaField* k_bVideoFullscreen;
    static Core::vlBoolMetaField* k_disable_TX_ADD;
    static Core::vlBoolMetaField* k_dis_TXADD_stage1plus;
    static Core::vlBoolMetaField* k_no_VA_color;
    static Core::vlBoolMetaField* k_bCantTexSubImage;
    static Core::vlBoolMetaField* k_bPalettedTextureSupport;
    static Core::vlBoolMetaField* k_bPackedTexture;
    static Core::vlBoolMetaField* k_bTexComponentABGR;
    static Core::vlBoolMetaField* k_bTexComponentBGRA;
    static Core::vlBoolMetaField* k_bTexCompressionDXT1;
    static Core::vlBoolMetaField* k_bTexCompressionDXT3;
    static Core::vlBoolMetaField* k_bTexCompressionDXT5;
    static Core::vlBoolMetaField* k_bTexCompressionETC;
    static Core::vlIntMetaField* k_idOfCurrentPalette;
    static Core::vlUnsignedIntMetaField* k_nextUnusedPaletteId;
    static Core::vlBoolMetaField* k_forceFullMipMapPyramid;
    static Core::vlBoolMetaField* k_scaleToPower2Warning;
    static Core::vlObjectRefMetaField* k_vectorScratch;
    static Core::vlObjectRefMetaField* k_matrixScratch;
    static Core::vlRawRefMetaField* k_immediateDisplayListInfo;
    static Core::vlRawRefMetaField* k_currentDisplayListInfo;
    static Core::vlBoolMetaField* k_currentlyUsingVertexArrays;
    static Core::vlRawRefMetaField* k_cgContext;
    static Core::vlEnumMetaField* k_cgVertexProfile;
    static Core::vlEnumMetaField* k_cgPixelProfile;
    static Core::vlBoolMetaField* k_bGL2ShaderSupport;
    static Core::vlBoolMetaField* k_drawUsingGL2Shader;
    static Core::vlBoolMetaField* k_emulateFixedFunctionWithGL2Shaders;
    static Core::vlRawRefMetaField* k_pVertexShaders;
    static Core::vlIntMetaField* k_currentVertexShaderHandle;
    static Core::vlIntMetaField* k_internalVertexShaderHandle;
    static Core::vlEnumMetaField* k_vertexPipelineMode;
    static Core::vlBoolMetaField* k_bBrokenVertexShaderVertexArrayBind;
    static Core::vlRawRefMetaField* k_pPixelShaders;
    static Core::vlIntMetaField* k_currentPixelShaderHandle;
    static Core::vlIntMetaField* k_internalPixelShaderHandle;
    static Core::vlEnumMetaField* k_pixelPipelineMode;
    static Core::vlUnsignedIntArrayMetaField* k_textureSamplerTable;
    static Core::vlIntMetaField* k_defaultVertexShaderHandle;
    static Core::vlIntMetaField* k_defaultPixelShaderHandle;
    static Core::vlFloatMetaField* k_has_color_parameter_storage;
    static Math::vlVec4fMetaField* k_global_color_parameter_storage;
    static Core::vlFloatMetaField* k_has_texture_parameter_storage;
    static Core::vlIntMetaField* k_tex0_parameter_storage;
    static Core::vlFloatMetaField* k_alpha_ref_value_parameter_storage;
    static Core::vlFloatMetaField* k_point_size_parameter_storage;
    static Core::vlIntMetaField* k_has_color_parameter_handle;
    static Core::vlIntMetaField* k_global_color_parameter_handle;
    static Core::vlIntMetaField* k_has_texture_parameter_handle;
    static Core::vlIntMetaField* k_tex0_parameter_handle;
    static Core::vlIntMetaField* k_alpha_ref_value_parameter_handle;
    static Core::vlIntMetaField* k_point_size_parameter_handle;
    static Core::vlObjectRefMetaField* k_wideLineDrawer;
    static Core::vlIntMetaField* k_multiSampleFlagsSupported;
    static Core::vlIntMetaField* k_multiSampleMaxQuality;
    static Core::vlFloatMetaField* k_maxAnisotropy;
    static Core::vlRawRefMetaField* k_glProc;
    static Core::vlRawRefMetaField* k_glExt;
    static Core::vlRawRefMetaField* k_glWindowExt;

protected:
    bool _iVAEnabled;
    bool _iCAEnabled;
    bool _iNAEnabled;
    bool _iTAEnabled;
    bool _iCSTAEnabled;
    bool _current;
    bool _activated;
    void* _windowInfo;
    bool _contextOpen;
    void* _pVBOList;
    void* _pTexList;
    vlTexturePool* _pTexPool;
    int32_t _currentTex;
    bool _texStageEnable[8];
    bool _texStageArrayEnable[8];
    bool _currentTextureProjectiveState[8];
    int32_t _texStageFunc[8];
    int32_t _texStageCoordSource[8];
    int32_t _texStageCoordIndex[8];
    bool _bCombinerMode[8];
    int32_t _uiStageFuncColor[8];
    int32_t _uiStageFuncAlpha[8];
    int32_t _uiStageColorArg[24];
    int32_t _uiStageColorArgModifier[24];
    int32_t _uiStageAlphaArg[24];
    int32_t _uiStageAlphaArgModifier[24];
    int32_t _iCurrentTex[8];
    int32_t _iNumTexStages;
    void* _pBufList;
    int32_t _currentBuf;
    int32_t _numAuxRenderDestinations;
    Math::vlVec4f _clearColor;
    float _clearDepth;
    uint32_t _clearStencil;
    Core::vlUnsignedIntList* _bufferObjectsToDelete;
    Core::vlSemaphore* _vboMutex;
    vlVertexArray* _pVertexArray;
    vlIndexArray* _pIndexArray;
    vlPrimLengthArray* _pStripLengthArray;
    uint32_t _vMask;
    uint32_t _currentColor;
    Utils::vlMatrixStack* _projMat;
    Utils::vlMatrixStack* _mvMat;
    Utils::vlMatrixStack* _texMat[8];
    Utils::vlMatrixStack* _blendMat0;
    Utils::vlMatrixStack* _blendMat1;
    Utils::vlMatrixStack* _blendMat2;
    Utils::vlMatrixStack* _blendMat3;
    bool _alphaEnable;
    int32_t _alphaFunc;
    float _alphaVal;
    bool _clippingEnable;
    vlOglScissorExt* _scissoringExt;
    bool _colorMaskR;
    bool _colorMaskG;
    bool _colorMaskB;
    bool _colorMaskA;
    int32_t _vpX;
    int32_t _vpY;
    int32_t _vpW;
    int32_t _vpH;
    float _vpNear;
    float _vpFar;
    int32_t _scissorX;
    int32_t _scissorY;
    int32_t _scissorW;
    int32_t _scissorH;
    bool _bNormalizeNormalsState;
    int32_t _shadingMode;
    bool _cullFaceEnable;
    int32_t _cullFaceMode;
    bool _depthTestEnable;
    int32_t _depthTestFunc;
    bool _depthWriteEnable;
    int32_t _renderMode;
    int32_t _renderSides;
    bool _fogEnable;
    float _fogDensity;
    int32_t _fogMode;
    Math::vlVec4f _fogColor;
    float _fogNear;
    float _fogFar;
    Math::vlVec4f _sceneAmbient;
    Core::vlIntList* _lightHandleList;
    void* _pLightList;
    bool _bLightingEnabled;
    void* _currentMaterial[2];
    uint32_t _materialSide;
    VL_GFX_MATERIAL_COMPONENT _materialColorMode;
    bool _specularEnable;
    bool _blendEnable;
    uint32_t _srcBlend;
    uint32_t _dstBlend;
    VL_GFX_BLENDING_EQUATION _blendEquation;
    bool _stencilState;
    uint32_t _stencilRefVal;
    uint32_t _stencilRMask;
    uint32_t _stencilWMask;
    uint32_t _stencilFunc;
    uint32_t _stencilOpSF;
    uint32_t _stencilOpZP;
    uint32_t _stencilOpZF;
    bool _vtxBlendEnable;
    bool _vtxBlendInSoftware;
    bool _texMatrixEnable[8];
    void* _pDLists;
    int32_t _currentDListHandle;
    bool _bBuildDListFailed;
    bool _bVertexArraySupport;
    bool _bVBOSupport;
    bool _bUseVBOByDefault;
    bool _bFBOSupport;
    bool _bNoVertexArraysInDLists;
    bool _bMultiTextureSupport;
    bool _cubeMapSupport;
    bool _bArbTextureEnvCombineSupport;
    bool _bArbTextureEnvDot3Support;
    bool _bOcclusionQuerySupport;
    void* _queryNames;
    bool _bPbufferSupport;
    void* _PBufferInterface;
    bool _bHwGenerateMipmap;
    float _pointSize;
    float _lineWidth;
    bool _polygonStippleState;
    uint8_t _polygonStipplePattern[128];
    bool _bCompilingDL;
    float _fRefreshRate;
    int32_t _iSwapInterval;
    bool _bInterlaced;
    bool _bVideoFullscreen;
    bool _disable_TX_ADD;
    bool _dis_TXADD_stage1plus;
    bool _no_VA_color;
    bool _bCantTexSubImage;
    bool _bPalettedTextureSupport;
    bool _bPackedTexture;
    bool _bTexComponentABGR;
    bool _bTexComponentBGRA;
    bool _bTexCompressionDXT1;
    bool _bTexCompressionDXT3;
    bool _bTexCompressionDXT5;
    bool _bTexCompressionETC;
    int32_t _idOfCurrentPalette;
    uint32_t _nextUnusedPaletteId;
    bool _forceFullMipMapPyramid;
    bool _scaleToPower2Warning;
    Math::vlVec4fList* _vectorScratch;
    Math::vlMatrix44fList* _matrixScratch;
    void* _immediateDisplayListInfo;
    void* _currentDisplayListInfo;
    bool _currentlyUsingVertexArrays;
    void* _cgContext;
    int32_t _cgVertexProfile;
    int32_t _cgPixelProfile;
    bool _bGL2ShaderSupport;
    bool _drawUsingGL2Shader;
    bool _emulateFixedFunctionWithGL2Shaders;
    void* _pVertexShaders;
    int32_t _currentVertexShaderHandle;
    int32_t _internalVertexShaderHandle;
    VL_GFX_VERTEX_PIPELINE_MODE _vertexPipelineMode;
    bool _bBrokenVertexShaderVertexArrayBind;
    void* _pPixelShaders;
    int32_t _currentPixelShaderHandle;
    int32_t _internalPixelShaderHandle;
    VL_GFX_PIXEL_PIPELINE_MODE _pixelPipelineMode;
    uint32_t _textureSamplerTable[8];
    int32_t _defaultVertexShaderHandle;
    int32_t _defaultPixelShaderHandle;
    float _has_color_parameter_storage;
    Math::vlVec4f _global_color_parameter_storage;
    float _has_texture_parameter_storage;
    int32_t _tex0_parameter_storage;
    float _alpha_ref_value_parameter_storage;
    float _point_size_parameter_storage;
    int32_t _has_color_parameter_handle;
    int32_t _global_color_parameter_handle;
    int32_t _has_texture_parameter_handle;
    int32_t _tex0_parameter_handle;
    int32_t _alpha_ref_value_parameter_handle;
    int32_t _point_size_parameter_handle;
    vlWideLinesDrawer* _wideLineDrawer;
    int32_t _multiSampleFlagsSupported;
    int32_t _multiSampleMaxQuality;
    float _maxAnisotropy;
    void* _glProc;
    void* _glExt;
    void* _glWindowExt;
};

} // namespace Vor::Gfx
