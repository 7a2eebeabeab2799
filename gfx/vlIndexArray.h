#pragma once

// Index arrays and primitive-length arrays, with their OpenGL and 1.1 classes.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

class VL_GFX_API vlIndexArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlIndexArray)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlMemoryRefMetaField* k_indexData;
    static Core::vlUnsignedIntMetaField* k_numIndices;
    static Core::vlEnumMetaField* k_dataSize;
    static Core::vlUnsignedIntMetaField* k_usageFlags;
    static Core::vlObjectRefMetaField* k_memPool;

protected:
    Core::vlMemoryRef _indexData;
    uint32_t _numIndices;
    VL_GFX_INDEX_DATA_SIZE _dataSize;
    uint32_t _usageFlags;
    Core::vlMemoryPool* _memPool;
};

class VL_GFX_API vlIndexArrayList : public Core::vlTObjectList<vlIndexArray>
{
    VL_ENGINE_CLASS(vlIndexArrayList)
};

class VL_GFX_API vlOglIndexArray : public vlIndexArray
{
    VL_ENGINE_CLASS(vlOglIndexArray)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlUnsignedCharMetaField* k_editCount;
    static Core::vlUnsignedIntMetaField* k_vboDataSize;
    static Core::vlIntMetaField* k_vbo;
    static Core::vlBoolMetaField* k_vboNeedsUpdate;
    static Core::vlUnsignedIntMetaField* k_indexMin;
    static Core::vlUnsignedIntMetaField* k_indexMax;

protected:
    uint8_t _editCount;
    uint32_t _vboDataSize;
    int32_t _vbo;
    bool _vboNeedsUpdate;
    uint32_t _indexMin;
    uint32_t _indexMax;
};

class VL_GFX_API vlPrimLengthArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlPrimLengthArray)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlMemoryRefMetaField* k_lengthData;
    static Core::vlUnsignedIntMetaField* k_numStrips;
    static Core::vlUnsignedIntMetaField* k_dataSize;

protected:
    Core::vlMemoryRef _lengthData;
    uint32_t _numStrips;
    uint32_t _dataSize;
};

class VL_GFX_API vlPrimLengthArray1_1 : public vlPrimLengthArray
{
    VL_ENGINE_CLASS(vlPrimLengthArray1_1)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlMemoryRefMetaField* k_lengthData;
};

} // namespace Vor::Gfx
