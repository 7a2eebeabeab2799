#pragma once

// Double-buffered vertex and index arrays: a write array and a read array of the base
// kind, with the ranges that tell which buffer holds the current data.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlIndexArray.h"
#include "gfx/vlVertexArray.h"

namespace Vor::Gfx
{

// One range of a double-buffered array: which of the two buffers hold its current data
// (bit k: buffer k).
struct vlValidRange
{
    uint16_t start;
    uint16_t count;
    uint8_t mask;
    uint8_t pad;
};

// A growable array of ranges, sorted by start, in a memory pool.
struct vlValidRangeArray
{
    vlValidRange* ranges;
    uint32_t count;
    uint32_t capacity;
    Core::vlMemoryPool* pool;
};

class VL_GFX_API vlPingPongVertexArray : public vlVertexArray
{
    VL_ENGINE_CLASS(vlPingPongVertexArray)
    VL_ENGINE_CLASS_FIELDS

    #define vlPingPongVertexArray_COMPONENT_TYPE_LIST(X) \
        X(POSITION, 0) \
        X(NORMAL, 1) \
        X(COLOR, 2) \
        X(TEXTURE_COORD_0, 3) \
        X(TEXTURE_COORD_1, 4) \
        X(TEXTURE_COORD_2, 5) \
        X(TEXTURE_COORD_3, 6) \
        X(TEXTURE_COORD_4, 7) \
        X(TEXTURE_COORD_5, 8) \
        X(TEXTURE_COORD_6, 9) \
        X(TEXTURE_COORD_7, 10) \
        X(BLEND_WEIGHT_0, 11) \
        X(BLEND_WEIGHT_1, 12) \
        X(BLEND_WEIGHT_2, 13) \
        X(BLEND_WEIGHT_3, 14) \
        X(BLEND_INDEX_0, 15) \
        X(BLEND_INDEX_1, 16) \
        X(BLEND_INDEX_2, 17) \
        X(BLEND_INDEX_3, 18) \
        X(POINT_SPRITE_SIZE, 19) \
        X(BINORMAL, 20) \
        X(TANGENT, 21) \
        X(NUM_COMPONENTS, 22)
    enum COMPONENT_TYPE : int32_t
    {
        vlPingPongVertexArray_COMPONENT_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getCOMPONENT_TYPEMetaEnum();

    static Core::vlObjectRefArrayMetaField* k_vertexArrays;
    static Core::vlObjectRefMetaField* k_writeArray;
    static Core::vlObjectRefMetaField* k_readArray;
    static Core::vlIntMetaField* k_writeIndex;
    static Core::vlUnsignedCharMetaField* k_configInvalid;
    static Core::vlRawRefArrayMetaField* k_validRangesBuf;
    static Core::vlRawRefMetaField* k_validRanges;
    static Core::vlUnsignedIntMetaField* k_componentMask;
    static Core::vlIntArrayMetaField* k_curValidRange;

    // Storage of the 22 range arrays (one per component), in pointer-sized elements, sized
    // from the real size of a range array.
    static constexpr uint32_t kValidRangesBufferElements = static_cast<uint32_t>(
        (NUM_COMPONENTS * sizeof(vlValidRangeArray) + sizeof(void*) - 1) / sizeof(void*));

    // Makes the pair of arrays in this object's pool; the first one is written.
    void userConstruct() override;
    // Drops the aliases; the pair goes with the field.
    void userDestruct() override;
    // The raw data of the array being written.
    Core::vlMemoryRef* getRawVertexData() const override;
    vlVertexArray* getWriteArray() const { return _writeArray; }
    vlVertexArray* getReadArray() const { return _readArray; }

protected:
    vlVertexArray* _vertexArrays[2];
    vlVertexArray* _writeArray;
    vlVertexArray* _readArray;
    int32_t _writeIndex;
    uint8_t _configInvalid;
    void* _validRangesBuf[kValidRangesBufferElements];
    void* _validRanges;
    uint32_t _componentMask;
    int32_t _curValidRange[44];
};

class VL_GFX_API vlPingPongIndexArray : public vlIndexArray
{
    VL_ENGINE_CLASS(vlPingPongIndexArray)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlObjectRefArrayMetaField* k_indexArrays;
    static Core::vlStructMetaField* k_validRanges;
    static Core::vlObjectRefMetaField* k_writeArray;
    static Core::vlObjectRefMetaField* k_readArray;
    static Core::vlIntMetaField* k_writeIndex;
    static Core::vlUnsignedCharMetaField* k_configInvalid;
    static Core::vlIntArrayMetaField* k_curValidRange;

    void userConstruct() override;
    void userDestruct() override;
    vlIndexArray* getWriteArray() const { return _writeArray; }
    vlIndexArray* getReadArray() const { return _readArray; }

protected:
    vlIndexArray* _indexArrays[2];
    vlValidRangeArray _validRanges;
    vlIndexArray* _writeArray;
    vlIndexArray* _readArray;
    int32_t _writeIndex;
    uint8_t _configInvalid;
    int32_t _curValidRange[2];
};

} // namespace Vor::Gfx
