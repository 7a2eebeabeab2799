/*
 * Declares states that carry one value each, a four-float vector or a 4x4 matrix, together with a
 * field descriptor and typed lists to group them. Each class with fields describes them once in an
 * X macro, and the key, member and registration macros all expand that one list, so adding a field
 * means editing the list and writing its accessors. The base class holds the dirty mark that both
 * setValue methods raise. Collections hold states through the abstract base, so vectors and
 * matrices can sit side by side in one collection.
 */
#pragma once

// Custom render states: named vector and matrix states, the fields that address them and
// their collections.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlNamedObject.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

// The entries give field name, C++ type, meta field class and an optional setup expression in
// which f is the meta field. The entry dirty yields the member _dirty, and its registered default
// is true, so a state counts as changed from the start.
#define vlCustomState_FIELDS(X) X(dirty, bool, Core::vlBoolMetaField, f->setDefault(true))

class VL_GFX_API vlCustomState : public Core::vlNamedObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlCustomState)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlCustomState)

    void setDirty(bool dirty) { _dirty = dirty; }
    bool getDirty() const { return _dirty; }
    // Refreshes the state's value before the shaders that read it draw; nothing here.
    virtual void update(vlVisualContext* context);

protected:
    VL_GFX_FIELD_MEMBERS(vlCustomState)
};

#define vlCustomVectorState_FIELDS(X)                                                              \
    X(value, Math::vlVec4f, Math::vlVec4fMetaField,                                                \
      f->setDefault(Math::vlVec4f(0.0f, 0.0f, 0.0f, 0.0f)))

class VL_GFX_API vlCustomVectorState : public vlCustomState
{
    VL_ENGINE_CLASS(vlCustomVectorState)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlCustomVectorState)

    const Math::vlVec4f& getValue() const { return _value; }
    void setValue(const Math::vlVec4f& value)
    {
        _value = value;
        // Raised on each call, even when the new value equals the old one. Nothing in these
        // classes lowers it again; that takes a setDirty(false) from outside.
        setDirty(true);
    }

protected:
    VL_GFX_FIELD_MEMBERS(vlCustomVectorState)
};

#define vlCustomMatrixState_FIELDS(X)                                                              \
    X(value, Math::vlMatrix44f, Math::vlMatrix44fMetaField, f->setDefault(Math::vlMatrix44f()))

class VL_GFX_API vlCustomMatrixState : public vlCustomState
{
    VL_ENGINE_CLASS(vlCustomMatrixState)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlCustomMatrixState)

    const Math::vlMatrix44f& getValue() const { return _value; }
    void setValue(const Math::vlMatrix44f& value)
    {
        _value = value;
        // Same rule as for the vector state. A write to _value that bypasses this setter would
        // leave the mark as it was.
        setDirty(true);
    }

protected:
    VL_GFX_FIELD_MEMBERS(vlCustomMatrixState)
};

// The collection is referred to by a plain number and not by a counted reference, so holding a
// handle here doesn't keep any collection alive.
#define vlCustomStateField_FIELDS(X)                                                               \
    X(stateCollectionHandle, uint32_t, Core::vlUnsignedIntMetaField)                               \
    X(stateField, Core::vlMetaField*, Core::vlObjectRefMetaField,                                  \
      f->setReferencedClass(Core::vlMetaField::getClassTypeLazy()))

class VL_GFX_API vlCustomStateField : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlCustomStateField)
    VL_ENGINE_CLASS_FIELDS

    VL_GFX_FIELD_KEYS(vlCustomStateField)

    void setStateCollectionHandle(uint32_t handle) { _stateCollectionHandle = handle; }
    uint32_t getStateCollectionHandle() const { return _stateCollectionHandle; }
    // Keeps a counted reference to the member's meta field.
    void setStateField(Core::vlMetaField* field);
    // Returns the pointer without adding a reference; a caller that keeps it longer than this
    // object must count its own.
    Core::vlMetaField* getStateField() const { return _stateField; }

protected:
    VL_GFX_FIELD_MEMBERS(vlCustomStateField)
};

// The collection derives from a list and not from vlNamedObject, which is why it brings a name
// field of its own.
#define vlCustomStateCollection_FIELDS(X)                                                          \
    X(name, const char*, Core::vlStringMetaField, f->setDefault(""))                               \
    X(flags, uint32_t, Core::vlUnsignedIntMetaField)

class VL_GFX_API vlCustomStateCollection : public Core::vlTObjectList<vlCustomState>
{
    VL_ENGINE_CLASS(vlCustomStateCollection)
    VL_ENGINE_CLASS_FIELDS

#define vlCustomStateCollection_VL_CUSTOM_STATE_COLLECTION_FLAGS_LIST(X)                           \
    X(VL_CUSTOM_STATE_COLLECTION_FLAG_LIGHTS, 1)
    enum VL_CUSTOM_STATE_COLLECTION_FLAGS : int32_t
    {
        // The values serve as bits of the flags field: with flags at 1, getFlags() &
        // VL_CUSTOM_STATE_COLLECTION_FLAG_LIGHTS gives 1, with flags at 0 it gives 0.
        vlCustomStateCollection_VL_CUSTOM_STATE_COLLECTION_FLAGS_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_CUSTOM_STATE_COLLECTION_FLAGSMetaEnum();

    VL_GFX_FIELD_KEYS(vlCustomStateCollection)

    // The name is interned in the engine's default string pool.
    void setName(const char* name);
    const char* getName() const
    {
        return _name;
    }
    void setFlags(uint32_t flags)
    {
        _flags = flags;
    }
    uint32_t getFlags() const
    {
        return _flags;
    }

protected:
    VL_GFX_FIELD_MEMBERS(vlCustomStateCollection)
};

class VL_GFX_API vlCustomVectorStateList : public Core::vlTObjectList<vlCustomVectorState>
{
    VL_ENGINE_CLASS(vlCustomVectorStateList)
};

class VL_GFX_API vlCustomMatrixStateList : public Core::vlTObjectList<vlCustomMatrixState>
{
    VL_ENGINE_CLASS(vlCustomMatrixStateList)
};

class VL_GFX_API vlCustomStateFieldList : public Core::vlTObjectList<vlCustomStateField>
{
    VL_ENGINE_CLASS(vlCustomStateFieldList)
};

class VL_GFX_API vlCustomStateCollectionList : public Core::vlTObjectList<vlCustomStateCollection>
{
    VL_ENGINE_CLASS(vlCustomStateCollectionList)
};

} // namespace Vor::Gfx
