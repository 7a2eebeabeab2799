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

#define vlPingPongVertexArray_FIELDS(X)                                                            \
    X(vertexArrays, vlVertexArray* [2], Core::vlObjectRefArrayMetaField,                           \
      f -> setReferencedClass(vlVertexArray::getClassTypeLazy());                                  \
      f->setElementCount(2); f->setPersistent(false))                                              \
    X(writeArray, vlVertexArray*, Core::vlObjectRefMetaField,                                      \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy());                                    \
      f->setWeak(true))                                                                            \
    X(readArray, vlVertexArray*, Core::vlObjectRefMetaField,                                       \
      f->setReferencedClass(vlVertexArray::getClassTypeLazy());                                    \
      f->setWeak(true))                                                                            \
    X(writeIndex, int32_t, Core::vlIntMetaField)                                                   \
    X(configInvalid, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0))                     \
    X(validRangesBuf, void* [kValidRangesBufferElements], Core::vlRawRefArrayMetaField,            \
      f -> setElementCount(kValidRangesBufferElements))                                            \
    X(validRanges, void*, Core::vlRawRefMetaField)                                                 \
    X(componentMask, uint32_t, Core::vlUnsignedIntMetaField)                                       \
    X(curValidRange, int32_t[44], Core::vlIntArrayMetaField, f->setElementCount(44))

class VL_GFX_API vlPingPongVertexArray : public vlVertexArray
{
    VL_ENGINE_CLASS(vlPingPongVertexArray)
    VL_ENGINE_CLASS_FIELDS

#define vlPingPongVertexArray_COMPONENT_TYPE_LIST(X)                                               \
    X(POSITION, 0)                                                                                 \
    X(NORMAL, 1)                                                                                   \
    X(COLOR, 2)                                                                                    \
    X(TEXTURE_COORD_0, 3)                                                                          \
    X(TEXTURE_COORD_1, 4)                                                                          \
    X(TEXTURE_COORD_2, 5)                                                                          \
    X(TEXTURE_COORD_3, 6)                                                                          \
    X(TEXTURE_COORD_4, 7)                                                                          \
    X(TEXTURE_COORD_5, 8)                                                                          \
    X(TEXTURE_COORD_6, 9)                                                                          \
    X(TEXTURE_COORD_7, 10)                                                                         \
    X(BLEND_WEIGHT_0, 11)                                                                          \
    X(BLEND_WEIGHT_1, 12)                                                                          \
    X(BLEND_WEIGHT_2, 13)                                                                          \
    X(BLEND_WEIGHT_3, 14)                                                                          \
    X(BLEND_INDEX_0, 15)                                                                           \
    X(BLEND_INDEX_1, 16)                                                                           \
    X(BLEND_INDEX_2, 17)                                                                           \
    X(BLEND_INDEX_3, 18)                                                                           \
    X(POINT_SPRITE_SIZE, 19)                                                                       \
    X(BINORMAL, 20)                                                                                \
    X(TANGENT, 21)                                                                                 \
    X(NUM_COMPONENTS, 22)
    enum COMPONENT_TYPE : int32_t
    {
        vlPingPongVertexArray_COMPONENT_TYPE_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getCOMPONENT_TYPEMetaEnum();

    VL_GFX_FIELD_KEYS(vlPingPongVertexArray)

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
    vlVertexArray* getWriteArray() const
    {
        return _writeArray;
    }
    vlVertexArray* getReadArray() const
    {
        return _readArray;
    }

protected:
    VL_GFX_FIELD_MEMBERS(vlPingPongVertexArray)
};

#define vlPingPongIndexArray_FIELDS(X)                                                             \
    X(indexArrays, vlIndexArray* [2], Core::vlObjectRefArrayMetaField,                             \
      f -> setReferencedClass(vlIndexArray::getClassTypeLazy());                                   \
      f->setElementCount(2); f->setPersistent(false))                                              \
    X(validRanges, vlValidRangeArray, Core::vlStructMetaField,                                     \
      f->setStructSize(sizeof(vlValidRangeArray)))                                                 \
    X(writeArray, vlIndexArray*, Core::vlObjectRefMetaField,                                       \
      f->setReferencedClass(vlIndexArray::getClassTypeLazy());                                     \
      f->setWeak(true))                                                                            \
    X(readArray, vlIndexArray*, Core::vlObjectRefMetaField,                                        \
      f->setReferencedClass(vlIndexArray::getClassTypeLazy());                                     \
      f->setWeak(true))                                                                            \
    X(writeIndex, int32_t, Core::vlIntMetaField)                                                   \
    X(configInvalid, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0))                     \
    X(curValidRange, int32_t[2], Core::vlIntArrayMetaField, f->setElementCount(2))

class VL_GFX_API vlPingPongIndexArray : public vlIndexArray
{
    VL_ENGINE_CLASS(vlPingPongIndexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlPingPongIndexArray)

    void userConstruct() override;
    void userDestruct() override;
    vlIndexArray* getWriteArray() const { return _writeArray; }
    vlIndexArray* getReadArray() const { return _readArray; }

protected:
    VL_GFX_FIELD_MEMBERS(vlPingPongIndexArray)
};

} // namespace Vor::Gfx
