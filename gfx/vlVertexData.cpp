#include "gfx/vlVertexData.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlVertexDataDependencies[] = {&Core::vlDataList::arkRegister,
                                                             nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexData, Core::vlNamedObject, &vlVertexData::arkRegisterInitialize,
                       nullptr, kvlVertexDataDependencies)

Core::vlObjectRefMetaField* vlVertexData::k_data = nullptr;
Core::vlEnumMetaField* vlVertexData::k_componentType = nullptr;
Core::vlUnsignedIntMetaField* vlVertexData::k_componentIndex = nullptr;
Core::vlUnsignedIntMetaField* vlVertexData::k_componentSize = nullptr;
Core::vlIntMetaField* vlVertexData::k_userID = nullptr;

Core::vlMetaEnum* vlVertexData::getVL_VERTEX_COMPONENT_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_VERTEX_COMPONENT_TYPE, vlVertexData_VL_VERTEX_COMPONENT_TYPE_LIST);
}

void vlVertexData::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlVertexData, data, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlDataList::getClassTypeLazy())),
        VL_FIELD_SET(vlVertexData, componentType, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlVertexData::getVL_VERTEX_COMPONENT_TYPEMetaEnum);
                     f->setDefault(VL_VERTEX_COMPONENT_NONE)),
        VL_FIELD(vlVertexData, componentIndex, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlVertexData, componentSize, Core::vlUnsignedIntMetaField, f->setDefault(1)),
        VL_FIELD(vlVertexData, userID, Core::vlIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlVertexData::setData(Core::vlDataList* data)
{
    Core::vlObject::ref(data);
    Core::vlDataList* old = _data;
    _data = data;
    Core::vlObject::release(old);
}

namespace
{
const Core::vlArkRegisterCall kvlVertexDataListDependencies[] = {&vlVertexData::arkRegister,
                                                                 nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexDataList, Core::vlObjectList, nullptr, nullptr,
                       kvlVertexDataListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlVertexStreamDependencies[] = {&vlVertexDataList::arkRegister,
                                                               nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexStream, Core::vlNamedObject, &vlVertexStream::arkRegisterInitialize,
                       nullptr, kvlVertexStreamDependencies)

Core::vlRawRefMetaField* vlVertexStream::k_stream = nullptr;
Core::vlBoolMetaField* vlVertexStream::k_isConfigured = nullptr;
Core::vlObjectRefMetaField* vlVertexStream::k_vertexDataList = nullptr;
Core::vlEnumMetaField* vlVertexStream::k_accessMode = nullptr;
Core::vlEnumMetaField* vlVertexStream::k_primitive = nullptr;
Core::vlEnumMetaField* vlVertexStream::k_streamMode = nullptr;

Core::vlMetaEnum* vlVertexStream::getVL_VERTEX_STREAM_COMPILE_MODEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_VERTEX_STREAM_COMPILE_MODE, vlVertexStream_VL_VERTEX_STREAM_COMPILE_MODE_LIST);
}

Core::vlMetaEnum* vlVertexStream::getVL_VERTEX_ACCESS_MODEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(VL_VERTEX_ACCESS_MODE, vlVertexStream_VL_VERTEX_ACCESS_MODE_LIST);
}

void vlVertexStream::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlVertexStream, stream, Core::vlRawRefMetaField, f->setPersistent(false)),
        VL_FIELD_SET(vlVertexStream, isConfigured, Core::vlBoolMetaField, f->setPersistent(false)),
        VL_FIELD_SET(vlVertexStream, vertexDataList, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVertexDataList::getClassTypeLazy())),
        VL_FIELD_SET(vlVertexStream, accessMode, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&vlVertexStream::getVL_VERTEX_ACCESS_MODEMetaEnum);
                     f->setDefault(VL_VERTEX_ACCESS_READ_WRITE)),
        VL_FIELD_SET(vlVertexStream, primitive, Core::vlEnumMetaField,
                     f->setMetaEnumGetter(&getVL_GFX_DRAWMetaEnum);
                     f->setDefault(VL_GFX_DRAW_POINTS)),
        VL_FIELD_SET(
            vlVertexStream, streamMode, Core::vlEnumMetaField,
            f->setMetaEnumGetter(&vlVertexStream::getVL_VERTEX_STREAM_COMPILE_MODEMetaEnum);
            f->setDefault(VL_VERTEX_STREAM_COMPILE_EVERYTHING)),
    };
    VL_REGISTER_FIELDS(fields);
}

namespace
{
const Core::vlArkRegisterCall kvlVertexArray2Dependencies[] = {
    &Core::vlObjectList::arkRegister, &vlVertexStream::arkRegister, nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArray2, Core::vlNamedObject, &vlVertexArray2::arkRegisterInitialize,
                       nullptr, kvlVertexArray2Dependencies)

Core::vlObjectRefMetaField* vlVertexArray2::k_objList = nullptr;
Core::vlObjectRefMetaField* vlVertexArray2::k_vertexStream = nullptr;
Core::vlObjectRefMetaField* vlVertexArray2::k_internalBuffer = nullptr;

void vlVertexArray2::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlVertexArray2, objList, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlObjectList::getClassTypeLazy());
                     f->setCreatedWithObject(true)),
        VL_FIELD_SET(vlVertexArray2, vertexStream, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVertexStream::getClassTypeLazy())),
        VL_FIELD_SET(vlVertexArray2, internalBuffer, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlObject::getClassTypeLazy());
                     f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
}

Core::vlSmartPointer<Core::vlObject> vlVertexArray2::getInternalBuffer() const
{
    return Core::vlSmartPointer<Core::vlObject>(_internalBuffer);
}

namespace
{
const Core::vlArkRegisterCall kvlVertexArray2ListDependencies[] = {&vlVertexArray2::arkRegister,
                                                                   nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArray2List, Core::vlObjectList, nullptr, nullptr,
                       kvlVertexArray2ListDependencies)

namespace
{
const Core::vlArkRegisterCall kvlVertexArray2HelperDependencies[] = {&vlVertexArray2::arkRegister,
                                                                     nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArray2Helper, Core::vlNamedObject,
                       &vlVertexArray2Helper::arkRegisterInitialize, nullptr,
                       kvlVertexArray2HelperDependencies)

Core::vlObjectRefMetaField* vlVertexArray2Helper::k_vertexArray = nullptr;

void vlVertexArray2Helper::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlVertexArray2Helper, vertexArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVertexArray2::getClassTypeLazy())),
    };
    VL_REGISTER_FIELDS(fields);
}

} // namespace Vor::Gfx
