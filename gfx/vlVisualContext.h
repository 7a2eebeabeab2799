#pragma once

// The abstract render context of the library (created as its OpenGL class) and the
// list of render contexts.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlContext.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

class VL_GFX_API vlVisualContext : public Core::vlContext
{
    VL_ENGINE_ABSTRACT_CLASS(vlVisualContext)
    VL_ENGINE_CLASS_FIELDS

    enum VL_GFX_MAX_VERTEX_STREAM : int32_t
    {
        VL_GFX_MAX_VERTEX_STREAM_DEFAULT = 16,
    };
    static Core::vlMetaEnum* getVL_GFX_MAX_VERTEX_STREAMMetaEnum();

    static Core::vlIntMetaField* k_contextIndex;
    static Core::vlObjectRefMetaField* k_timer;
    static Core::vlBoolMetaField* k_showFrameRate;
    static Core::vlBoolMetaField* k_commandLineFrameRate;
    static Core::vlIntMetaField* k_primitiveCount;
    static Core::vlFloatMetaField* k_frameStartTime;
    static Core::vlBoolMetaField* k_discardOriginalTextureImages;
    static Core::vlIntMetaField* k_blendMatricesCount;
    static Core::vlUnsignedIntMetaField* k_blendIndex;
    static Core::vlMemoryRefMetaField* k_inverseTranspose;
    static Core::vlRawRefMetaField* k_blendMatrices;
    static Core::vlUnsignedIntMetaField* k_inverseTransposeCount;
    static Core::vlLongMetaField* k_renderingTime;
    static Core::vlEnumMetaField* k_scissorType;
    static Math::vlMatrix44fMetaField* k_viewMatrixHint;
    static Math::vlMatrix44fMetaField* k_viewMatrixInverse;
    static Core::vlBoolMetaField* k_viewMatrixDirty;
    static Core::vlObjectRefArrayMetaField* k_vertexArray2;
    static Core::vlObjectRefMetaField* k_customStates;
    static Core::vlObjectRefMetaField* k_customFields;
    static Core::vlBoolMetaField* k_ditherState;
    static Core::vlEnumMetaField* k_frontFaceWindingOrder;
    static Core::vlBoolMetaField* k_lineStippleState;
    static Core::vlIntMetaField* k_lineStippleFactor;
    static Core::vlUnsignedShortMetaField* k_lineStipplePattern;
    static Core::vlBoolMetaField* k_polygonOffsetState;
    static Core::vlFloatMetaField* k_polygonOffsetSlopeFactor;
    static Core::vlFloatMetaField* k_polygonOffsetConstantFactor;
    static Core::vlObjectRefMetaField* k_clipPlaneList;
    static Core::vlUnsignedShortMetaField* k_clipPlaneState;
    static Core::vlRawRefMetaField* k_namedParameterDataBindings;

protected:
    int32_t _contextIndex;
    Core::vlTimer* _timer;
    bool _showFrameRate;
    bool _commandLineFrameRate;
    int32_t _primitiveCount;
    float _frameStartTime;
    bool _discardOriginalTextureImages;
    int32_t _blendMatricesCount;
    uint32_t _blendIndex;
    Core::vlMemoryRef _inverseTranspose;
    void* _blendMatrices;
    uint32_t _inverseTransposeCount;
    int64_t _renderingTime;
    VL_GFX_SCISSOR_TYPE _scissorType;
    Math::vlMatrix44f _viewMatrixHint;
    Math::vlMatrix44f _viewMatrixInverse;
    bool _viewMatrixDirty;
    vlVertexArray2* _vertexArray2[16];
    vlCustomStateCollectionList* _customStates;
    vlCustomStateFieldList* _customFields;
    bool _ditherState;
    VL_GFX_WINDING_ORDER _frontFaceWindingOrder;
    bool _lineStippleState;
    int32_t _lineStippleFactor;
    uint16_t _lineStipplePattern;
    bool _polygonOffsetState;
    float _polygonOffsetSlopeFactor;
    float _polygonOffsetConstantFactor;
    Math::vlVec4fList* _clipPlaneList;
    uint16_t _clipPlaneState;
    void* _namedParameterDataBindings;
};

class VL_GFX_API vlVisualContextList : public Core::vlTNonRefCountedObjectList<vlVisualContext>
{
    VL_ENGINE_CLASS(vlVisualContextList)

    vlVisualContextList() = default;
};

} // namespace Vor::Gfx
