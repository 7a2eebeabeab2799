#pragma once

// Reference fields: a reference to another engine object, and a block of memory owned by
// the object.

#include "platform/engine/VLCore/vlMetaField.h"

namespace Vor::Core
{

// A reference to an engine object of a given class. It is counted unless the field is weak;
// a field "created with the object" gets a new instance of its class (in the owner's pool)
// when the owner is created. A deep copy copies the objects created with the owner and
// shares the others.
class VL_CORE_API vlObjectRefMetaField : public vlTScalarMetaField<vlObject*>
{
    VL_ENGINE_CLASS(vlObjectRefMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlObjectRefMetaField)

    void setReferencedClass(vlMetaObject* meta) { _referencedClass = meta; }
    vlMetaObject* getReferencedClass() const { return _referencedClass; }

    // Stores an object in the field of an owner: counted unless weak, the old one released.
    void assign(vlObject* owner, vlObject* object) const;

    bool hasOwnership() const override { return true; }
    void initializeValue(vlObject* owner, void* value) const override;
    void releaseValue(vlObject* owner, void* value) const override;
    void copyValue(vlObject* owner, void* target, const void* source, bool deep) const override;
    bool isAlikeValue(const void* a, const void* b, bool deep) const override;
    std::string valueToString(const void* value) const override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

    // The value operations of one reference, shared with the array form.
    static void initializeOne(vlObject* owner, vlObject** slot, vlMetaObject* meta, bool create);
    static void releaseOne(vlObject** slot, bool weak);
    static void copyOne(vlObject* owner, vlObject** target, vlObject* source, bool weak,
                        bool deepCopy);
    static std::string describe(const vlObject* object);

private:
    vlMetaObject* _referencedClass = nullptr;
};

// The value of a memory field: a block of the engine allocator and the number of elements
// in use. The block knows its own size, pool and alignment (vlMemory).
struct vlMemoryRef
{
    void* data = nullptr;
    uint32_t count = 0;
    uint32_t reserved = 0;
};

// A block of elements described by an element field (a prototype such as
// vlUnsignedCharMetaField::_MetaField). Copies duplicate the block; elements that are memory
// blocks themselves are duplicated and freed with it.
class VL_CORE_API vlMemoryRefMetaField : public vlMetaField
{
    VL_ENGINE_CLASS(vlMemoryRefMetaField)
    VL_ENGINE_CLASS_USER_HOOK
    VL_META_FIELD_PROTOTYPE(vlMemoryRefMetaField)

    // The element description (a reference is held).
    void setMemTypeRef(vlMetaField* elementType);
    vlMetaField* getMemTypeRef() const { return _elementType; }
    // The byte size of one element (1 when the element type is unknown).
    uint32_t getElementSize() const;

    // The alignment pair of vlVLBResource whose alignment the blocks get.
    void setAlignmentType(const char* name);
    const char* getAlignmentType() const { return _alignmentType; }
    unsigned short getBlockAlignment() const;

    // The default is always an empty block; setDefault(nullptr) states it.
    void setDefault(std::nullptr_t) {}

    vlMemoryRef& getValue(vlObject* object) const;
    const vlMemoryRef& getValue(const vlObject* object) const;
    // Replaces the block by a zeroed one of `count` elements in the owner's pool; false (and
    // the old block kept) when the size overflows or the allocation fails.
    bool allocate(vlObject* owner, uint32_t count) const;
    // Frees the block.
    void free(vlObject* owner) const;

    uint32_t getSize() const override { return sizeof(vlMemoryRef); }
    uint32_t getAlignment() const override { return alignof(vlMemoryRef); }
    bool hasOwnership() const override { return true; }
    void initializeValue(vlObject* owner, void* value) const override;
    void releaseValue(vlObject* owner, void* value) const override;
    void copyValue(vlObject* owner, void* target, const void* source, bool deep) const override;
    bool isAlikeValue(const void* a, const void* b, bool deep) const override;
    std::string valueToString(const void* value) const override;
    void userDeallocateFields() override;
    void userCopyShallow(const vlObject* source) override;
    void userCopyDeep(const vlObject* source) override;

private:
    bool elementsAreBlocks() const;

    vlMetaField* _elementType = nullptr;
    const char* _alignmentType = nullptr;
};

} // namespace Vor::Core
