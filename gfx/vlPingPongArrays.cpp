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

Core::vlMetaEnum* vlPingPongVertexArray::getCOMPONENT_TYPEMetaEnum()
{
    VL_GFX_RETURN_META_ENUM(COMPONENT_TYPE, vlPingPongVertexArray_COMPONENT_TYPE_LIST);
}

void vlPingPongVertexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPingPongVertexArray);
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

void vlPingPongIndexArray::arkRegisterInitialize()
{
    VL_GFX_REGISTER_CLASS_FIELDS(vlPingPongIndexArray);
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
