#pragma once

// The abstract render context of the library (created as its OpenGL class) and the
// list of render contexts.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVisualContextOperations.h"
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

    // Operations of the context, in slot order. Slots 0 to 21 are the hooks of vlObject and
    // vlContext; this class overrides the construction hooks (8, 9).
    void userConstruct() override;
    void userDestruct() override;

protected:
    // Slots 22 to 25.
    // Counts a frame into the process-wide frame-rate window and shows the rate text.
    virtual void updateFrameRateDisplay(float frameTime, float second);
    virtual void updatePrimitiveCountDisplay(float count);
    // Draws a text line at a window position (nothing here).
    virtual void outputText(int x, int y, const char* text);
    // Lets the driver database fill section 4 of the engine settings, then reads them.
    virtual void loadDefaultDriverDatabase();

public:
    // Slots 26 to 311 (gfx/vlVisualContextOperations.h).
    VL_VISUAL_CONTEXT_OPERATIONS(VL_VC_DECLARE_)

protected:
    // Slot 312: vertex blending on the processor; the caller owns the result. Not available
    // yet: answers null.
    virtual vlVertexArray* softwareBlendVertex(const vlVertexArray* array);

public:
    // The cached state that the platform class stores.
    bool getDitherState() const { return _ditherState; }
    VL_GFX_WINDING_ORDER getFrontFaceWindingOrder() { return _frontFaceWindingOrder; }
    bool getPolygonOffsetState() const { return _polygonOffsetState; }
    float getPolygonOffsetSlopeFactor() const { return _polygonOffsetSlopeFactor; }
    float getPolygonOffsetConstantFactor() const { return _polygonOffsetConstantFactor; }
    bool getLineStippleState() const { return _lineStippleState; }
    int getLineStippleFactor() const { return _lineStippleFactor; }
    unsigned short getLineStipplePattern() const { return _lineStipplePattern; }

    void setCurrentTime(int64_t time) { _renderingTime = time; }
    int64_t getCurrentTime() const { return _renderingTime; }
    bool discardOriginalTextureImages() const { return _discardOriginalTextureImages; }

    // Clip planes: an invalid index reads as the zero plane, disabled.
    const Math::vlVec4f& getClipPlane(int index) const;
    bool getClipPlaneState(int index) const;
    bool isValidClipPlaneIndex(int index) const;

    // The standard shader inputs (14 rows) and one sampler per texture stage, made in the
    // context's pool.
    Core::vlSmartPointer<vlVertexDataList> createStandardInputList();
    Core::vlSmartPointer<vlTextureSamplerSourceList> createStandardSamplerList();

    // The language a shader source is written in, from its first characters; a null source
    // is unknown.
    static VL_GFX_SHADER_LANGUAGE detectShaderLanguage(const char* source);
    // The first live render context of the process, or null.
    static vlVisualContext* findVisualContext();

    // At most this many clip planes: the width of the enable mask "_clipPlaneState".
    static constexpr int kMaxClipPlanes = 16;
    // The room of the frame-rate text.
    static constexpr size_t kFrameRateTextSize = 64;

protected:
    // Sizes the clip-plane list for the device (at most kMaxClipPlanes) and clears every plane.
    void initClipPlanes();
    // Reads "showFrameRate", "commandLineFrameRate" and "discardOriginalTextureImages".
    void readRegistrySettings();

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
