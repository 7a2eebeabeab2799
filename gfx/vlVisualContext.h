#pragma once

// The abstract render context of the library (created as its OpenGL class) and the
// list of render contexts.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlVisualContextOperations.h"
#include "platform/engine/VLCore/vlContext.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

#define vlVisualContext_FIELDS(X)                                                                  \
    X(contextIndex, int32_t, Core::vlIntMetaField, f->setDefault(-1))                              \
    X(timer, Core::vlTimer*, Core::vlObjectRefMetaField,                                           \
      f->setReferencedClass(Core::vlTimer::getClassTypeLazy()))                                    \
    X(showFrameRate, bool, Core::vlBoolMetaField)                                                  \
    X(commandLineFrameRate, bool, Core::vlBoolMetaField)                                           \
    X(primitiveCount, int32_t, Core::vlIntMetaField)                                               \
    X(frameStartTime, float, Core::vlFloatMetaField)                                               \
    X(discardOriginalTextureImages, bool, Core::vlBoolMetaField)                                   \
    X(blendMatricesCount, int32_t, Core::vlIntMetaField, f->setPersistent(false))                  \
    X(blendIndex, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                 \
    X(inverseTranspose, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                             \
      f->setMemTypeRef(vlGfxElementType<Math::vlMatrix44fMetaField>());                            \
      f->setPersistent(false))                                                                     \
    X(blendMatrices, void*, Core::vlRawRefMetaField, f->setPersistent(false))                      \
    X(inverseTransposeCount, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))      \
    X(renderingTime, int64_t, Core::vlLongMetaField, f->setDefault(0); f->setPersistent(false))    \
    X(scissorType, VL_GFX_SCISSOR_TYPE, Core::vlEnumMetaField,                                     \
      f->setMetaEnumGetter(&getVL_GFX_SCISSOR_TYPEMetaEnum);                                       \
      f->setDefault(VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT))                                          \
    X(viewMatrixHint, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))      \
    X(viewMatrixInverse, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setPersistent(false))   \
    X(viewMatrixDirty, bool, Core::vlBoolMetaField, f->setDefault(true); f->setPersistent(false))  \
    X(vertexArray2, vlVertexArray2* [16], Core::vlObjectRefArrayMetaField,                         \
      f -> setReferencedClass(vlVertexArray2::getClassTypeLazy());                                 \
      f->setElementCount(16); f->setPersistent(false))                                             \
    X(customStates, vlCustomStateCollectionList*, Core::vlObjectRefMetaField,                      \
      f->setReferencedClass(vlCustomStateCollectionList::getClassTypeLazy());                      \
      f->setPersistent(false); f->setCreatedWithObject(true))                                      \
    X(customFields, vlCustomStateFieldList*, Core::vlObjectRefMetaField,                           \
      f->setReferencedClass(vlCustomStateFieldList::getClassTypeLazy());                           \
      f->setPersistent(false); f->setCreatedWithObject(true))                                      \
    X(ditherState, bool, Core::vlBoolMetaField, f->setPersistent(false))                           \
    X(frontFaceWindingOrder, VL_GFX_WINDING_ORDER, Core::vlEnumMetaField,                          \
      f->setMetaEnumGetter(&getVL_GFX_WINDING_ORDERMetaEnum);                                      \
      f->setDefault(VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE); f->setPersistent(false))               \
    X(lineStippleState, bool, Core::vlBoolMetaField, f->setPersistent(false))                      \
    X(lineStippleFactor, int32_t, Core::vlIntMetaField, f->setDefault(1); f->setPersistent(false)) \
    X(lineStipplePattern, uint16_t, Core::vlUnsignedShortMetaField, f->setDefault(0xFFFF);         \
      f->setPersistent(false))                                                                     \
    X(polygonOffsetState, bool, Core::vlBoolMetaField, f->setPersistent(false))                    \
    X(polygonOffsetSlopeFactor, float, Core::vlFloatMetaField, f->setPersistent(false))            \
    X(polygonOffsetConstantFactor, float, Core::vlFloatMetaField, f->setPersistent(false))         \
    X(clipPlaneList, Math::vlVec4fList*, Core::vlObjectRefMetaField,                               \
      f->setReferencedClass(Math::vlVec4fList::getClassTypeLazy());                                \
      f->setPersistent(false); f->setCreatedWithObject(true))                                      \
    X(clipPlaneState, uint16_t, Core::vlUnsignedShortMetaField, f->setPersistent(false))           \
    X(namedParameterDataBindings, void*, Core::vlRawRefMetaField)

class VL_GFX_API vlVisualContext : public Core::vlContext
{
    VL_ENGINE_ABSTRACT_CLASS(vlVisualContext)
    VL_ENGINE_CLASS_FIELDS

#define vlVisualContext_VL_GFX_MAX_VERTEX_STREAM_LIST(X) X(VL_GFX_MAX_VERTEX_STREAM_DEFAULT, 16)
    enum VL_GFX_MAX_VERTEX_STREAM : int32_t
    {
        vlVisualContext_VL_GFX_MAX_VERTEX_STREAM_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_GFX_MAX_VERTEX_STREAMMetaEnum();

    VL_GFX_FIELD_KEYS(vlVisualContext)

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
    bool getDitherState() const
    {
        return _ditherState;
    }
    VL_GFX_WINDING_ORDER getFrontFaceWindingOrder()
    {
        return _frontFaceWindingOrder;
    }
    bool getPolygonOffsetState() const
    {
        return _polygonOffsetState;
    }
    float getPolygonOffsetSlopeFactor() const
    {
        return _polygonOffsetSlopeFactor;
    }
    float getPolygonOffsetConstantFactor() const
    {
        return _polygonOffsetConstantFactor;
    }
    bool getLineStippleState() const
    {
        return _lineStippleState;
    }
    int getLineStippleFactor() const
    {
        return _lineStippleFactor;
    }
    unsigned short getLineStipplePattern() const
    {
        return _lineStipplePattern;
    }

    void setCurrentTime(int64_t time)
    {
        _renderingTime = time;
    }
    int64_t getCurrentTime() const
    {
        return _renderingTime;
    }
    bool discardOriginalTextureImages() const
    {
        return _discardOriginalTextureImages;
    }

    // Clip planes: an invalid index reads as the zero plane, disabled.
    const Math::vlVec4f& getClipPlane(int index) const;
    bool getClipPlaneState(int index) const;
    bool isValidClipPlaneIndex(int index) const;

    // The standard shader inputs (14 rows) and one sampler per texture stage, made in the
    // context's pool.
    Core::vlSmartPointer<vlVertexDataList> createStandardInputList();
    Core::vlSmartPointer<vlTextureSamplerSourceList> createStandardSamplerList();

    // The custom field of a field handle and the collection of a custom-state handle; null
    // for built-in fields, handles out of range and empty slots.
    const vlCustomStateField* findCustomStateField(unsigned fieldHandle) const;
    const vlCustomStateCollection* findCustomStateCollection(int handle) const;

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
    VL_GFX_FIELD_MEMBERS(vlVisualContext)
};

class VL_GFX_API vlVisualContextList : public Core::vlTNonRefCountedObjectList<vlVisualContext>
{
    VL_ENGINE_CLASS(vlVisualContextList)

    vlVisualContextList() = default;
};

} // namespace Vor::Gfx
