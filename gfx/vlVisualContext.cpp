#include "gfx/vlVisualContext.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlVisualContextDependencies[] = {
    &Core::vlTimer::arkRegister,
    &vlVertexArray2::arkRegister,
    &vlCustomStateCollectionList::arkRegister,
    &vlCustomStateFieldList::arkRegister,
    &Math::vlVec4fList::arkRegister,
    nullptr};
} // namespace

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVisualContext, Core::vlContext,
                                &vlVisualContext::arkRegisterInitialize, nullptr,
                                kvlVisualContextDependencies)

Core::vlIntMetaField* vlVisualContext::k_contextIndex = nullptr;
Core::vlObjectRefMetaField* vlVisualContext::k_timer = nullptr;
Core::vlBoolMetaField* vlVisualContext::k_showFrameRate = nullptr;
Core::vlBoolMetaField* vlVisualContext::k_commandLineFrameRate = nullptr;
Core::vlIntMetaField* vlVisualContext::k_primitiveCount = nullptr;
Core::vlFloatMetaField* vlVisualContext::k_frameStartTime = nullptr;
Core::vlBoolMetaField* vlVisualContext::k_discardOriginalTextureImages = nullptr;
Core::vlIntMetaField* vlVisualContext::k_blendMatricesCount = nullptr;
Core::vlUnsignedIntMetaField* vlVisualContext::k_blendIndex = nullptr;
Core::vlMemoryRefMetaField* vlVisualContext::k_inverseTranspose = nullptr;
Core::vlRawRefMetaField* vlVisualContext::k_blendMatrices = nullptr;
Core::vlUnsignedIntMetaField* vlVisualContext::k_inverseTransposeCount = nullptr;
Core::vlLongMetaField* vlVisualContext::k_renderingTime = nullptr;
Core::vlEnumMetaField* vlVisualContext::k_scissorType = nullptr;
Math::vlMatrix44fMetaField* vlVisualContext::k_viewMatrixHint = nullptr;
Math::vlMatrix44fMetaField* vlVisualContext::k_viewMatrixInverse = nullptr;
Core::vlBoolMetaField* vlVisualContext::k_viewMatrixDirty = nullptr;
Core::vlObjectRefArrayMetaField* vlVisualContext::k_vertexArray2 = nullptr;
Core::vlObjectRefMetaField* vlVisualContext::k_customStates = nullptr;
Core::vlObjectRefMetaField* vlVisualContext::k_customFields = nullptr;
Core::vlBoolMetaField* vlVisualContext::k_ditherState = nullptr;
Core::vlEnumMetaField* vlVisualContext::k_frontFaceWindingOrder = nullptr;
Core::vlBoolMetaField* vlVisualContext::k_lineStippleState = nullptr;
Core::vlIntMetaField* vlVisualContext::k_lineStippleFactor = nullptr;
Core::vlUnsignedShortMetaField* vlVisualContext::k_lineStipplePattern = nullptr;
Core::vlBoolMetaField* vlVisualContext::k_polygonOffsetState = nullptr;
Core::vlFloatMetaField* vlVisualContext::k_polygonOffsetSlopeFactor = nullptr;
Core::vlFloatMetaField* vlVisualContext::k_polygonOffsetConstantFactor = nullptr;
Core::vlObjectRefMetaField* vlVisualContext::k_clipPlaneList = nullptr;
Core::vlUnsignedShortMetaField* vlVisualContext::k_clipPlaneState = nullptr;
Core::vlRawRefMetaField* vlVisualContext::k_namedParameterDataBindings = nullptr;

Core::vlMetaEnum* vlVisualContext::getVL_GFX_MAX_VERTEX_STREAMMetaEnum()
{
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {"VL_GFX_MAX_VERTEX_STREAM_DEFAULT"};
        static const int32_t values[] = {VL_GFX_MAX_VERTEX_STREAM_DEFAULT};
        metaEnum = vlGfxCreateMetaEnum("VL_GFX_MAX_VERTEX_STREAM", names, values);
    }
    return metaEnum;
}

void vlVisualContext::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlVisualContext, contextIndex, Core::vlIntMetaField, f->setDefault(-1)),
        VL_FIELD_SET(vlVisualContext, timer, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlTimer::getClassTypeLazy())),
        VL_FIELD(vlVisualContext, showFrameRate, Core::vlBoolMetaField),
        VL_FIELD(vlVisualContext, commandLineFrameRate, Core::vlBoolMetaField),
        VL_FIELD(vlVisualContext, primitiveCount, Core::vlIntMetaField),
        VL_FIELD(vlVisualContext, frameStartTime, Core::vlFloatMetaField),
        VL_FIELD(vlVisualContext, discardOriginalTextureImages, Core::vlBoolMetaField),
        VL_FIELD_SET(vlVisualContext, blendMatricesCount, Core::vlIntMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, blendIndex, Core::vlUnsignedIntMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, inverseTranspose, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Math::vlMatrix44fMetaField>());
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, blendMatrices, Core::vlRawRefMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, inverseTransposeCount, Core::vlUnsignedIntMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, renderingTime, Core::vlLongMetaField, f->setDefault(0);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, scissorType, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&getVL_GFX_SCISSOR_TYPEMetaEnum);
                     f->setDefault(VL_GFX_SCISSOR_TYPE_EQUALS_VIEWPORT)),
        VL_FIELD_SET(vlVisualContext, viewMatrixHint, Math::vlMatrix44fMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, viewMatrixInverse, Math::vlMatrix44fMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, viewMatrixDirty, Core::vlBoolMetaField, f->setDefault(true);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, vertexArray2, Core::vlObjectRefArrayMetaField,
                     f->setReferencedClass(vlVertexArray2::getClassTypeLazy());
                     f->setElementCount(16); f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, customStates, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlCustomStateCollectionList::getClassTypeLazy());
                     f->setPersistent(false); f->setCreatedWithObject(true)),
        VL_FIELD_SET(vlVisualContext, customFields, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlCustomStateFieldList::getClassTypeLazy());
                     f->setPersistent(false); f->setCreatedWithObject(true)),
        VL_FIELD_SET(vlVisualContext, ditherState, Core::vlBoolMetaField, f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, frontFaceWindingOrder, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&getVL_GFX_WINDING_ORDERMetaEnum);
                     f->setDefault(VL_GFX_WINDING_ORDER_COUNTERCLOCKWISE); f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, lineStippleState, Core::vlBoolMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, lineStippleFactor, Core::vlIntMetaField, f->setDefault(1);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, lineStipplePattern, Core::vlUnsignedShortMetaField,
                     f->setDefault(0xFFFF);
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, polygonOffsetState, Core::vlBoolMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, polygonOffsetSlopeFactor, Core::vlFloatMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, polygonOffsetConstantFactor, Core::vlFloatMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVisualContext, clipPlaneList, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Math::vlVec4fList::getClassTypeLazy());
                     f->setPersistent(false); f->setCreatedWithObject(true)),
        VL_FIELD_SET(vlVisualContext, clipPlaneState, Core::vlUnsignedShortMetaField,
                     f->setPersistent(false)),
        VL_FIELD(vlVisualContext, namedParameterDataBindings, Core::vlRawRefMetaField),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setPlatformClassGetter(&vlOglVisualContext::getClassMetaSafe);
}

namespace
{
const Core::vlArkRegisterCall kvlVisualContextListDependencies[] = {&vlVisualContext::arkRegister,
                                                                    nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVisualContextList, Core::vlNonRefCountedObjectList, nullptr, nullptr,
                       kvlVisualContextListDependencies)

} // namespace Vor::Gfx
