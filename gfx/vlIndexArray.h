#pragma once

// Index arrays and primitive-length arrays, with their OpenGL and 1.1 classes.

#include "gfx/vlGfxClassBase.h"
#include "gfx/vlGfxEnums.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

#define vlIndexArray_FIELDS(X)                                                                     \
    X(indexData, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                    \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(numIndices, uint32_t, Core::vlUnsignedIntMetaField)                                          \
    X(dataSize, VL_GFX_INDEX_DATA_SIZE, Core::vlEnumMetaField,                                     \
      f->setMetaEnumGetter(&getVL_GFX_INDEX_DATA_SIZEMetaEnum);                                    \
      f->setDefault(VL_GFX_INDEX_SIZE_16_BIT))                                                     \
    X(usageFlags, uint32_t, Core::vlUnsignedIntMetaField)                                          \
    X(memPool, Core::vlMemoryPool*, Core::vlObjectRefMetaField,                                    \
      f->setReferencedClass(Core::vlMemoryPool::getClassTypeLazy());                               \
      f->setPersistent(false); f->setWeak(true))

class VL_GFX_API vlIndexArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlIndexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlIndexArray)

    // Configures an array without indices: `count` indices of the width, uninitialised;
    // answers the bytes of the block, 0 when the array has its block already (or memory runs
    // out).
    virtual unsigned configure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                               vlVisualContext* context);
    // A new count and width, keeping the common indices (converted to the new width); an
    // index too large for 16 bits makes the narrowing fail with the array unchanged (0).
    virtual unsigned reconfigure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                                 vlVisualContext* context);
    virtual void* getRawIndexData() const { return _indexData.data; }
    virtual unsigned getCount() const { return _numIndices; }
    virtual VL_GFX_INDEX_DATA_SIZE getDataSize() { return _dataSize; }
    virtual unsigned getUsageFlags() const { return _usageFlags; }
    // In-place editing of entries first to first + count - 1.
    virtual unsigned short* getEditableIndices16(unsigned editFlags, unsigned first,
                                                 unsigned count);
    virtual unsigned* getEditableIndices32(unsigned editFlags, unsigned first, unsigned count);
    virtual void commitIndexEdits(unsigned int* indices, unsigned commitFlags, unsigned first,
                                  unsigned count);
    virtual void commitIndexEdits(unsigned short* indices, unsigned commitFlags, unsigned first,
                                  unsigned count);
    // Entry i as a 16-bit or 32-bit value, whatever the width; i stays below getCount().
    virtual void setIndex16(unsigned i, unsigned short value);
    virtual void setIndex32(unsigned i, unsigned value);
    // Entry i at the array's width; a 16-bit array refuses values above 65535 (the entry
    // stays as it was), and an unknown width stores nothing.
    virtual void setIndex(unsigned i, unsigned value);
    virtual unsigned short getIndex16(unsigned i);
    virtual unsigned getIndex32(unsigned i);
    virtual unsigned getIndex(unsigned i);
    virtual void reset() {}
    virtual void cache() {}

    // Bytes per index of a width: 2 for 16 bits, 4 otherwise.
    static unsigned bytesPerIndex(VL_GFX_INDEX_DATA_SIZE size)
    {
        return size == VL_GFX_INDEX_SIZE_16_BIT ? 2u : 4u;
    }

protected:
    Core::vlMemoryPool* pool();

    VL_GFX_FIELD_MEMBERS(vlIndexArray)
};

class VL_GFX_API vlIndexArrayList : public Core::vlTObjectList<vlIndexArray>
{
    VL_ENGINE_CLASS(vlIndexArrayList)
};

#define vlOglIndexArray_FIELDS(X)                                                                  \
    X(editCount, uint8_t, Core::vlUnsignedCharMetaField, f->setDefault(0);                         \
      f->setPersistent(false))                                                                     \
    X(vboDataSize, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                \
    X(vbo, int32_t, Core::vlIntMetaField, f->setDefault(-1); f->setPersistent(false))              \
    X(vboNeedsUpdate, bool, Core::vlBoolMetaField, f->setDefault(true); f->setPersistent(false))   \
    X(indexMin, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))                   \
    X(indexMax, uint32_t, Core::vlUnsignedIntMetaField, f->setPersistent(false))

class VL_GFX_API vlOglIndexArray : public vlIndexArray
{
    VL_ENGINE_CLASS(vlOglIndexArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlOglIndexArray)

    void userDeallocateFields() override;
    void makeAbstract(Core::vlMetaObject* abstractMeta) override;
    void makeConcrete(Core::vlMetaObject* concreteMeta) override;
    unsigned configure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                       vlVisualContext* context) override;
    unsigned reconfigure(unsigned count, unsigned usageFlags, VL_GFX_INDEX_DATA_SIZE size,
                         vlVisualContext* context) override;
    unsigned short* getEditableIndices16(unsigned editFlags, unsigned first,
                                         unsigned count) override;
    unsigned* getEditableIndices32(unsigned editFlags, unsigned first, unsigned count) override;
    void commitIndexEdits(unsigned int* indices, unsigned commitFlags, unsigned first,
                          unsigned count) override;
    void commitIndexEdits(unsigned short* indices, unsigned commitFlags, unsigned first,
                          unsigned count) override;
    void setIndex16(unsigned i, unsigned short value) override;
    void setIndex32(unsigned i, unsigned value) override;
    void userCopyDeep(const Core::vlObject* source) override;

    // Readies the indices for a draw: with a buffer, allocates and updates it, binds it and
    // answers null (offsets count from the buffer start); otherwise the index memory.
    const void* bindIndexPointer();
    void unbindIndexPointer();
    // Marks the whole array changed.
    void setVBODirty();
    void calculateVBODataSize();
    int getVBOHandle() const { return _vbo; }

private:
    void widenRange(unsigned first, unsigned last);
    void allocateBufferObject(vlOglVisualContext* context);
    void downloadToIndexBuffer(vlOglVisualContext* context);
    void deallocateBufferObject();
    void afterBaseChange();

protected:
    VL_GFX_FIELD_MEMBERS(vlOglIndexArray)
};

#define vlPrimLengthArray_FIELDS(X)                                                                \
    X(lengthData, Core::vlMemoryRef, Core::vlMemoryRefMetaField,                                   \
      f->setMemTypeRef(vlGfxElementType<Core::vlUnsignedCharMetaField>()))                         \
    X(numStrips, uint32_t, Core::vlUnsignedIntMetaField)                                           \
    X(dataSize, uint32_t, Core::vlUnsignedIntMetaField, f->setDefault(32))

class VL_GFX_API vlPrimLengthArray : public Core::vlObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlPrimLengthArray)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlPrimLengthArray)

    // `count` lengths (contents kept up to the smaller size; 0 frees the block); answers the
    // bytes of the block.
    virtual unsigned configure(unsigned count, int dataSize, vlVisualContext* context);
    virtual unsigned* getEditablePrimLength(unsigned editFlags, unsigned first, unsigned count);
    virtual void commitPrimLengthEdits(unsigned* lengths, unsigned commitFlags, unsigned first,
                                       unsigned count);
    virtual void setPrimLength(unsigned i, unsigned length);
    virtual unsigned getPrimLength(unsigned i) const;
    const unsigned* getRawPrimLengthData() const
    {
        return static_cast<const unsigned*>(_lengthData.data);
    }
    unsigned getCount() const { return _numStrips; }
    unsigned getDataSize() const { return _dataSize; }

protected:
    VL_GFX_FIELD_MEMBERS(vlPrimLengthArray)
};

class VL_GFX_API vlPrimLengthArray1_1 : public vlPrimLengthArray
{
    VL_ENGINE_CLASS(vlPrimLengthArray1_1)
    VL_ENGINE_CLASS_FIELDS

    static inline Core::vlMemoryRefMetaField* k_lengthData = nullptr;

    void makeConcrete(Core::vlMetaObject*) override {}
};

} // namespace Vor::Gfx
