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
    static Core::vlMetaEnum* metaEnum = nullptr;
    if (metaEnum == nullptr)
    {
        static const char* const names[] = {
            "POSITION",        "NORMAL",          "COLOR",           "TEXTURE_COORD_0",
            "TEXTURE_COORD_1", "TEXTURE_COORD_2", "TEXTURE_COORD_3", "TEXTURE_COORD_4",
            "TEXTURE_COORD_5", "TEXTURE_COORD_6", "TEXTURE_COORD_7", "BLEND_WEIGHT_0",
            "BLEND_WEIGHT_1",  "BLEND_WEIGHT_2",  "BLEND_WEIGHT_3",  "BLEND_INDEX_0",
            "BLEND_INDEX_1",   "BLEND_INDEX_2",   "BLEND_INDEX_3",   "POINT_SPRITE_SIZE",
            "BINORMAL",        "TANGENT",         "NUM_COMPONENTS"};
        static const int32_t values[] = {
            POSITION,        NORMAL,          COLOR,           TEXTURE_COORD_0, TEXTURE_COORD_1,
            TEXTURE_COORD_2, TEXTURE_COORD_3, TEXTURE_COORD_4, TEXTURE_COORD_5, TEXTURE_COORD_6,
            TEXTURE_COORD_7, BLEND_WEIGHT_0,  BLEND_WEIGHT_1,  BLEND_WEIGHT_2,  BLEND_WEIGHT_3,
            BLEND_INDEX_0,   BLEND_INDEX_1,   BLEND_INDEX_2,   BLEND_INDEX_3,   POINT_SPRITE_SIZE,
            BINORMAL,        TANGENT,         NUM_COMPONENTS};
        metaEnum = vlGfxCreateMetaEnum("COMPONENT_TYPE", names, values);
    }
    return metaEnum;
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
