/*
 * Lets a vertex or index array be written in one buffer while a second buffer keeps what was
 * written before. Both classes derive from the plain array class and hold two such arrays, so
 * callers go on using the ordinary array interface. Sets and edits go to the write array, and
 * range records note which buffer holds the current data. After swapPingPong the roles are
 * exchanged, and validateRange fills in what the new write array lacks. The vertex class keeps
 * separate records for its components, while the index class needs one list. The write index, the
 * two aliases and the mask bits describe the same state and must change together.
 */
#pragma once

// Double-buffered vertex and index arrays: a write array and a read array of the base
// kind, with the ranges that tell which buffer holds the current data.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlIndexArray.h"
#include "gfx/vlVertexArray.h"

#include <vector>

namespace Vor::Gfx
{

// One range of a double-buffered array: which of the two buffers hold its current data
// (bit k: buffer k).
struct vlValidRange
{
    // First element of the range. The range covers start to start + count - 1, so start 10 with
    // count 5 means elements 10 to 14. Compute the end in an int, since the sum of two 16-bit
    // values may not fit in 16 bits.
    uint16_t start;
    uint16_t count;
    // Bit values are 1 for buffer 0 and 2 for buffer 1, so 3 means that both buffers are current
    // and nothing needs copying.
    uint8_t mask;
    // Names the sixth byte: the fields before it take five, and the 16-bit members need an even
    // size.
    uint8_t pad;
};

// A growable array of ranges, sorted by start, in a memory pool.
struct vlValidRangeArray
{
    // The struct has no constructor or destructor, so whoever holds it must set the fields before
    // use and release this block. A plain copy of the struct shares the block with the original.
    // Growing the array can move it, so do not keep a pointer to a range while ranges are being
    // added.
    vlValidRange* ranges;
    uint32_t count;
    // Ranges there is room for; count is the part in use and must not exceed it.
    uint32_t capacity;
    Core::vlMemoryPool* pool;
};

// Each entry gives a name, a type, a meta field class and optional setup statements, which are
// joined by semicolons because a top-level comma would start another macro argument. vertexArrays
// refers to the pair, and the weak writeArray and readArray only alias its elements. The range
// arrays live in a raw pointer-sized buffer: with 8-byte pointers a range array normally takes 24
// bytes, so 22 of them need 528 bytes, or 66 elements. The 44 ints of curValidRange are two for
// each of the 22 components; this number is written out and does not follow NUM_COMPONENTS.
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

// Is a vertex array itself and owns no vertex layout apart from its pair. Validity is tracked by
// component, so changing only the positions does not make the normals or colors of the other
// buffer count as stale.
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
        // The values run without gaps from 0 to 21, which makes NUM_COMPONENTS both the count and
        // the end marker. Sets of one kind must stay adjacent, because a component number is the
        // base plus the set: texture coordinate set 2 is 3 + 2 = 5. A new component needs a higher
        // NUM_COMPONENTS and a larger curValidRange.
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
    // The result is an alias into the pair, without ownership. Fetch it again after swapPingPong,
    // because a pointer kept from before then refers to the read array.
    vlVertexArray* getWriteArray() const
    {
        return _writeArray;
    }
    vlVertexArray* getReadArray() const
    {
        return _readArray;
    }

    // The component number of a vertex component (type base plus set index).
    static COMPONENT_TYPE ConvertToComponentType(const vlVertexComponent& component);

    // Every operation keeps the ranges and forwards to the write array. At most
    // kMostRangeElements vertices: configure and reconfigure refuse more.
    using vlVertexArray::configure;
    // The using declaration above keeps the other configure overloads of the base visible; without
    // it, these overrides would hide them. The count limit exists because ranges store start and
    // count in 16 bits.
    unsigned configure(const vlVertexFormat& format, unsigned count, unsigned usage,
                       vlVisualContext* context) override;
    unsigned configure(unsigned fieldMask, unsigned count, unsigned usage,
                       vlVisualContext* context) override;
    unsigned reconfigure(const vlVertexFormat& format, unsigned count, unsigned usage,
                         vlVisualContext* context) override;
    vlVertexFormat getVertexFormat() const override;
    unsigned getCount() const override;
    unsigned getWeightCount() const override;
    unsigned getUsageFlags() const override;
    void getEditableComponent(vlComponentEditInfo* info, unsigned editFlags) override;
    // Finish an edit before calling swapPingPong. Calls are forwarded to the current write array,
    // so a swap between getEditableComponent and this call would commit to a different array from
    // the one edited.
    void commitComponentEdits(const vlComponentEditInfo& info, unsigned commitFlags) override;
    void setPosition(unsigned vertex, const Math::vlVec3f& value) override;
    const Math::vlVec3f* getPosition(unsigned vertex) const override;
    void getPosition(unsigned vertex, Math::vlVec3f& value) const override;
    void setNormal(unsigned vertex, const Math::vlVec3f& value) override;
    const Math::vlVec3f* getNormal(unsigned vertex) const override;
    void getNormal(unsigned vertex, Math::vlVec3f& value) const override;
    void setBinormal(unsigned vertex, const Math::vlVec3f& value) override;
    const Math::vlVec3f* getBinormal(unsigned vertex) const override;
    void getBinormal(unsigned vertex, Math::vlVec3f& value) const override;
    void setTangent(unsigned vertex, const Math::vlVec3f& value) override;
    const Math::vlVec3f* getTangent(unsigned vertex) const override;
    void getTangent(unsigned vertex, Math::vlVec3f& value) const override;
    void setColor(unsigned vertex, const Math::vlVec4f& color) override;
    void setColor(unsigned vertex, unsigned color) override;
    void getColor(unsigned vertex, Math::vlVec4f& color) const override;
    unsigned getColor(unsigned vertex) const override;
    // The weight number comes first and the vertex second, the reverse of what the position and
    // color setters might suggest. Both are unsigned, so the compiler accepts them in the wrong
    // order.
    void setWeight(unsigned weight, unsigned vertex, float value) override;
    float getWeight(unsigned weight, unsigned vertex) const override;
    // Does nothing: the call is not forwarded, and weights and ranges stay as they are.
    void validateBlendWeights() override {}
    void setBlendMatrixIndex(unsigned index, unsigned vertex, unsigned char value) override;
    unsigned char getBlendMatrixIndex(unsigned index, unsigned vertex) const override;
    // The set precedes the vertex, as with the weights. The type of the value selects the overload
    // and with it how many coordinates are passed, from one float to four.
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec4f& value) override;
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec3f& value) override;
    void setTextureCoord(unsigned set, unsigned vertex, const float& value) override;
    void setTextureCoord(unsigned set, unsigned vertex, const Math::vlVec2f& value) override;
    const Math::vlVec2f* getTextureCoord(unsigned set, unsigned vertex) const override;
    void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec4f& value) const override;
    void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec3f& value) const override;
    void getTextureCoord(unsigned set, unsigned vertex, float& value) const override;
    void getTextureCoord(unsigned set, unsigned vertex, Math::vlVec2f& value) const override;
    const Math::vlVec2f* getTextureCoordST(unsigned set, unsigned vertex) const override;
    const float* getTextureCoordS(unsigned set, unsigned vertex) const override;
    const Math::vlVec3f* getTextureCoordSTR(unsigned set, unsigned vertex) const override;
    const Math::vlVec4f* getTextureCoordSTRQ(unsigned set, unsigned vertex) const override;
    void setPointSpriteSize(unsigned vertex, Math::vlVec2f size) override;
    void setPointSpriteSize(unsigned vertex, float size) override;
    void getPointSpriteSize(unsigned vertex, Math::vlVec2f& size) const override;
    float getPointSpriteSize(unsigned vertex) const override;
    // Leaves the pair, its contents and the ranges untouched.
    void reset() override {}

    // Makes the write array hold the current data of `count` vertices from `first` of a
    // component (count < 0: all).
    void validateRange(int component, int first, int count);
    // Writes go to the other array from now on; the array written so far becomes the read one.
    void swapPingPong();
    // The records of a component (tests and diagnostics).
    std::vector<vlValidRange> getValidRanges(int component) const;

protected:
    // The component must be 0 to 21; NUM_COMPONENTS itself is already past the end of the buffer.
    // The reference is to the stored array, so changes made through it last.
    vlValidRangeArray& rangesOf(int component);
    // Turns 0 into 1 and 1 into 0. This relies on the write index being 0 or 1; a value of 2 would
    // give -1, outside the pair.
    int getReadIndex() const
    {
        return 1 - _writeIndex;
    }
    // Gives 1 for buffer 0 and 2 for buffer 1, the same bits as vlValidRange::mask. If a range has
    // mask 1 and the write index moves from 0 to 1, then 1 & 2 is 0: the write array does not have
    // that data until it is copied over.
    uint8_t writeMask() const
    {
        return static_cast<uint8_t>(1u << _writeIndex);
    }
    void validateConfig();
    void syncConfig();
    void calcComponentMask();
    // Takes ints, but a range stores 16-bit values, so the arguments must be non-negative and fit:
    // 65536 would be stored as 0.
    void addValidRange(int component, int start, int count);
    void addValidRangeAll(int start, int count);
    void extendValidRangeByOne(int component, unsigned vertex);
    void flushCurValid(int component);
    // Flushing is the whole job. The range in curValidRange is kept outside the component's range
    // array, so flush before relying on that array being complete.
    void validateValidRanges(int component)
    {
        flushCurValid(component);
    }
    void validateRangeAll();
    void beforeSet(int component, unsigned vertex);
    // Const because the getters that need it are const, while beforeSet serves the setters and is
    // not.
    void beforeGet(int component, unsigned vertex) const;
    // Both limits are unsigned, so the negative count that validateRange accepts for "all" must be
    // turned into a real count first; -1 would arrive here as 4294967295.
    void copyComponent(int component, unsigned first, unsigned count);

    VL_GFX_FIELD_MEMBERS(vlPingPongVertexArray)
};

// Indices have no components, so a single range array is embedded as a struct and curValidRange is
// one pair of ints. As in the vertex class, the aliases are weak and the pair is not persistent.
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

// Follows the same scheme as vlPingPongVertexArray, with the component argument gone from the
// range methods. A change to how ranges are kept in one class usually has to be made in the other
// too.
class VL_GFX_API vlPingPongIndexArray : public vlIndexArray
{
    VL_ENGINE_CLASS(vlPingPongIndexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlPingPongIndexArray)

    void userConstruct() override;
    void userDestruct() override;
    vlIndexArray* getWriteArray() const { return _writeArray; }
    vlIndexArray* getReadArray() const { return _readArray; }

    // At most kMostRangeElements indices: configure and reconfigure refuse more.
    unsigned configure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                       vlVisualContext* context) override;
    unsigned reconfigure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                         vlVisualContext* context) override;
    void* getRawIndexData() const override;
    unsigned getCount() const override;
    VL_GFX_INDEX_DATA_SIZE getDataSize() override;
    unsigned getUsageFlags() const override;
    unsigned short* getEditableIndices16(unsigned editFlags, unsigned first,
                                         unsigned count) override;
    unsigned* getEditableIndices32(unsigned editFlags, unsigned first, unsigned count) override;
    // The pointer type selects the 16-bit or 32-bit overload and should match the
    // getEditableIndices call that supplied it. Commit before swapping, as with vertex edits.
    void commitIndexEdits(unsigned int* indices, unsigned commitFlags, unsigned first,
                          unsigned count) override;
    void commitIndexEdits(unsigned short* indices, unsigned commitFlags, unsigned first,
                          unsigned count) override;
    void setIndex16(unsigned i, unsigned short value) override;
    // The position i is bound by the range limit, but the value is not: an array short enough for
    // 16-bit ranges can still hold indices above 65535.
    void setIndex32(unsigned i, unsigned value) override;
    void setIndex(unsigned i, unsigned value) override;
    // The index getters are not const, unlike the vertex getters, and an override has to match the
    // base in this.
    unsigned short getIndex16(unsigned i) override;
    unsigned getIndex32(unsigned i) override;
    unsigned getIndex(unsigned i) override;

    // Makes the write array hold the current data of `count` indices from `first` (count < 0:
    // all).
    void validateRange(int first, int count);
    // Afterwards writeArray must be the element at the write index and readArray the one at
    // getReadIndex(), or the masks would describe the wrong buffers.
    void swapPingPong();
    std::vector<vlValidRange> getValidRanges() const;

protected:
    int getReadIndex() const { return 1 - _writeIndex; }
    // A range is current in the write array when its mask shares this bit: mask 3 with write index
    // 1 gives 3 & 2 = 2, so no copy is needed.
    uint8_t writeMask() const { return static_cast<uint8_t>(1u << _writeIndex); }
    void validateConfig();
    void syncConfigs();
    void addValidRange(int start, int count);
    void extendValidRangeByOne(unsigned index);
    void flushCurValid();
    // Needed before the range list is read, since the range in curValidRange is held apart from
    // it.
    void validateValidRanges() { flushCurValid(); }

    VL_GFX_FIELD_MEMBERS(vlPingPongIndexArray)
};

} // namespace Vor::Gfx
