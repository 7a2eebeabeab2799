#include "gfx/vlPingPongArrays.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlPingPongVertexArrayDependencies[] = {&vlVertexArray::arkRegister,
                                                                      nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlPingPongVertexArray, vlVertexArray,
                       &vlPingPongVertexArray::arkRegisterInitialize, nullptr,
                       kvlPingPongVertexArrayDependencies)

Core::vlObjectRefArrayMetaField* vlPingPongVertexArray::k_vertexArrays = nullptr;
Core::vlObjectRefMetaField* vlPingPongVertexArray::k_writeArray = nullptr;
Core::vlObjectRefMetaField* vlPingPongVertexArray::k_readArray = nullptr;
Core::vlIntMetaField* vlPingPongVertexArray::k_writeIndex = nullptr;
Core::vlUnsignedCharMetaField* vlPingPongVertexArray::k_configInvalid = nullptr;
Core::vlRawRefArrayMetaField* vlPingPongVertexArray::k_validRangesBuf = nullptr;
Core::vlRawRefMetaField* vlPingPongVertexArray::k_validRanges = nullptr;
Core::vlUnsignedIntMetaField* vlPingPongVertexArray::k_componentMask = nullptr;
Core::vlIntArrayMetaField* vlPingPongVertexArray::k_curValidRange = nullptr;

Core::vlMetaEnum* vlPingPongVertexArray::getCOMPONENT_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(COMPONENT_TYPE, vlPingPongVertexArray_COMPONENT_TYPE_LIST);
}

void vlPingPongVertexArray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlPingPongVertexArray, vertexArrays, Core::vlObjectRefArrayMetaField,
                     f->setReferencedClass(vlVertexArray::getClassTypeLazy());
                     f->setElementCount(2); f->setPersistent(false)),
        VL_FIELD_SET(vlPingPongVertexArray, writeArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVertexArray::getClassTypeLazy());
                     f->setWeak(true)),
        VL_FIELD_SET(vlPingPongVertexArray, readArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlVertexArray::getClassTypeLazy());
                     f->setWeak(true)),
        VL_FIELD(vlPingPongVertexArray, writeIndex, Core::vlIntMetaField),
        VL_FIELD_SET(vlPingPongVertexArray, configInvalid, Core::vlUnsignedCharMetaField,
                     f->setDefault(0)),
        VL_FIELD_SET(vlPingPongVertexArray, validRangesBuf, Core::vlRawRefArrayMetaField,
                     f->setElementCount(kValidRangesBufferElements)),
        VL_FIELD(vlPingPongVertexArray, validRanges, Core::vlRawRefMetaField),
        VL_FIELD(vlPingPongVertexArray, componentMask, Core::vlUnsignedIntMetaField),
        VL_FIELD_SET(vlPingPongVertexArray, curValidRange, Core::vlIntArrayMetaField,
                     f->setElementCount(44)),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlPingPongVertexArray::userConstruct()
{
    vlVertexArray::userConstruct();
    for (vlVertexArray*& array : _vertexArrays)
    {
        Core::vlObject::release(array);
        array = vlVertexArray::_instantiateFromPool(getMemoryPool());
    }
    _writeIndex = 0;
    _writeArray = _vertexArrays[0];
    _readArray = nullptr;
    // Both arrays still have to take over a configuration.
    _configInvalid = 3;
    for (int32_t& bound : _curValidRange)
        bound = -1;
}

void vlPingPongVertexArray::userDestruct()
{
    _writeArray = nullptr;
    _readArray = nullptr;
    vlVertexArray::userDestruct();
}

Core::vlMemoryRef* vlPingPongVertexArray::getRawVertexData() const
{
    return _writeArray != nullptr ? _writeArray->getRawVertexData() : nullptr;
}

namespace
{
const Core::vlArkRegisterCall kvlPingPongIndexArrayDependencies[] = {&vlIndexArray::arkRegister,
                                                                     nullptr};
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlPingPongIndexArray, vlIndexArray,
                       &vlPingPongIndexArray::arkRegisterInitialize, nullptr,
                       kvlPingPongIndexArrayDependencies)

Core::vlObjectRefArrayMetaField* vlPingPongIndexArray::k_indexArrays = nullptr;
Core::vlStructMetaField* vlPingPongIndexArray::k_validRanges = nullptr;
Core::vlObjectRefMetaField* vlPingPongIndexArray::k_writeArray = nullptr;
Core::vlObjectRefMetaField* vlPingPongIndexArray::k_readArray = nullptr;
Core::vlIntMetaField* vlPingPongIndexArray::k_writeIndex = nullptr;
Core::vlUnsignedCharMetaField* vlPingPongIndexArray::k_configInvalid = nullptr;
Core::vlIntArrayMetaField* vlPingPongIndexArray::k_curValidRange = nullptr;

void vlPingPongIndexArray::arkRegisterInitialize()
{
    static const Core::vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlPingPongIndexArray, indexArrays, Core::vlObjectRefArrayMetaField,
                     f->setReferencedClass(vlIndexArray::getClassTypeLazy());
                     f->setElementCount(2); f->setPersistent(false)),
        VL_FIELD_SET(vlPingPongIndexArray, validRanges, Core::vlStructMetaField,
                     f->setStructSize(sizeof(vlValidRangeArray))),
        VL_FIELD_SET(vlPingPongIndexArray, writeArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlIndexArray::getClassTypeLazy());
                     f->setWeak(true)),
        VL_FIELD_SET(vlPingPongIndexArray, readArray, Core::vlObjectRefMetaField,
                     f->setReferencedClass(vlIndexArray::getClassTypeLazy());
                     f->setWeak(true)),
        VL_FIELD(vlPingPongIndexArray, writeIndex, Core::vlIntMetaField),
        VL_FIELD_SET(vlPingPongIndexArray, configInvalid, Core::vlUnsignedCharMetaField,
                     f->setDefault(0)),
        VL_FIELD_SET(vlPingPongIndexArray, curValidRange, Core::vlIntArrayMetaField,
                     f->setElementCount(2)),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlPingPongIndexArray::userConstruct()
{
    vlIndexArray::userConstruct();
    for (vlIndexArray*& array : _indexArrays)
    {
        Core::vlObject::release(array);
        array = vlIndexArray::_instantiateFromPool(getMemoryPool());
    }
    _writeIndex = 0;
    _writeArray = _indexArrays[0];
    _readArray = nullptr;
    _configInvalid = 3;
    _curValidRange[0] = -1;
    _curValidRange[1] = -1;
}

void vlPingPongIndexArray::userDestruct()
{
    _writeArray = nullptr;
    _readArray = nullptr;
    vlIndexArray::userDestruct();
}

} // namespace Vor::Gfx
