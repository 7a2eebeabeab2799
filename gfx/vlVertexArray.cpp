#include "gfx/vlVertexArray.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVertexArray, Core::vlObject,
                                &vlVertexArray::arkRegisterInitialize, nullptr, nullptr)

Core::vlMemoryRefMetaField* vlVertexArray::k_vdata = nullptr;
Core::vlUnsignedIntMetaField* vlVertexArray::k_numVerts = nullptr;
Core::vlUnsignedIntMetaField* vlVertexArray::k_vtype = nullptr;
Core::vlUnsignedIntMetaField* vlVertexArray::k_usageFlags = nullptr;

void vlVertexArray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlVertexArray, vdata, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlMemoryRefMetaField>())),
        VL_FIELD(vlVertexArray, numVerts, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlVertexArray, vtype, Core::vlUnsignedIntMetaField),
        VL_FIELD(vlVertexArray, usageFlags, Core::vlUnsignedIntMetaField),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setPlatformClassGetter(&vlOglVertexArray1_1::getClassMetaSafe);
}

Core::vlMemoryRef* vlVertexArray::getRawVertexData() const
{
    return static_cast<Core::vlMemoryRef*>(_vdata.data);
}

namespace
{
const Core::vlArkRegisterCall kvlVertexArrayListDependencies[] = {&vlVertexArray::arkRegister,
                                                                  nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlVertexArrayList, Core::vlObjectList, nullptr, nullptr,
                       kvlVertexArrayListDependencies)

VL_GFX_IMPLEMENT_ABSTRACT_CLASS(vlVertexArray1_1, vlVertexArray,
                                &vlVertexArray1_1::arkRegisterInitialize,
                                &vlVertexArray1_1::arkRegisterUser, nullptr)

Core::vlStructMetaField* vlVertexArray1_1::k_vertexFormat = nullptr;
Core::vlMemoryRefMetaField* vlVertexArray1_1::k_blendWeights = nullptr;
Core::vlMemoryRefMetaField* vlVertexArray1_1::k_blendIndices = nullptr;
Core::vlUnsignedIntMetaField* vlVertexArray1_1::k_blendIndex = nullptr;
Core::vlMemoryRefMetaField* vlVertexArray1_1::k_pointSpriteSize = nullptr;
Core::vlObjectRefMetaField* vlVertexArray1_1::k_memPool = nullptr;

void vlVertexArray1_1::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlVertexArray1_1, vertexFormat, Core::vlStructMetaField,
                     f->setStructSize(sizeof(vlVertexFormat))),
        VL_FIELD_SET(vlVertexArray1_1, blendWeights, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>())),
        VL_FIELD_SET(vlVertexArray1_1, blendIndices, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>())),
        VL_FIELD_SET(vlVertexArray1_1, blendIndex, Core::vlUnsignedIntMetaField,
                     f->setPersistent(false)),
        VL_FIELD_SET(vlVertexArray1_1, pointSpriteSize, Core::vlMemoryRefMetaField,
                     f->setMemTypeRef(vlGfxElementType<Core::vlFloatMetaField>())),
        VL_FIELD_SET(vlVertexArray1_1, memPool, Core::vlObjectRefMetaField,
                     f->setReferencedClass(Core::vlMemoryPool::getClassTypeLazy());
                     f->setPersistent(false); f->setWeak(true)),
    };
    VL_REGISTER_FIELDS(fields);
    _Meta->setPlatformClassGetter(&vlOglVertexArray1_1::getClassMetaSafe);
}

void vlVertexArray1_1::arkRegisterUser()
{
    userRegister();
}

void vlVertexArray1_1::userRegister()
{
    // Blend weights live in blocks of the "VertexArrayData" alignment.
    Core::vlGetVLBResource()->addAlignmentPair("VertexArrayData", 0);
    if (k_blendWeights != nullptr)
        k_blendWeights->setAlignmentType("VertexArrayData");
}

} // namespace Vor::Gfx
