#pragma once

// Custom render states: named vector and matrix states, the fields that address them and
// their collections.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlNamedObject.h"
#include "platform/engine/VLCore/vlObjectList.h"

namespace Vor::Gfx
{

class VL_GFX_API vlCustomState : public Core::vlNamedObject
{
    VL_ENGINE_ABSTRACT_CLASS(vlCustomState)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlBoolMetaField* k_dirty;

protected:
    bool _dirty;
};

class VL_GFX_API vlCustomVectorState : public vlCustomState
{
    VL_ENGINE_CLASS(vlCustomVectorState)
    VL_ENGINE_CLASS_FIELDS

    static Math::vlVec4fMetaField* k_value;

protected:
    Math::vlVec4f _value;
};

class VL_GFX_API vlCustomMatrixState : public vlCustomState
{
    VL_ENGINE_CLASS(vlCustomMatrixState)
    VL_ENGINE_CLASS_FIELDS

    static Math::vlMatrix44fMetaField* k_value;

protected:
    Math::vlMatrix44f _value;
};

class VL_GFX_API vlCustomStateField : public Core::vlNamedObject
{
    VL_ENGINE_CLASS(vlCustomStateField)
    VL_ENGINE_CLASS_FIELDS

    static Core::vlUnsignedIntMetaField* k_stateCollectionHandle;
    static Core::vlObjectRefMetaField* k_stateField;

protected:
    uint32_t _stateCollectionHandle;
    Core::vlMetaField* _stateField;
};

class VL_GFX_API vlCustomStateCollection : public Core::vlTObjectList<vlCustomState>
{
    VL_ENGINE_CLASS(vlCustomStateCollection)
    VL_ENGINE_CLASS_FIELDS

    #define vlCustomStateCollection_VL_CUSTOM_STATE_COLLECTION_FLAGS_LIST(X) \
        X(VL_CUSTOM_STATE_COLLECTION_FLAG_LIGHTS, 1)
    enum VL_CUSTOM_STATE_COLLECTION_FLAGS : int32_t
    {
        vlCustomStateCollection_VL_CUSTOM_STATE_COLLECTION_FLAGS_LIST(VL_GFX_ENUMERATOR)
    };
    static Core::vlMetaEnum* getVL_CUSTOM_STATE_COLLECTION_FLAGSMetaEnum();

    static Core::vlStringMetaField* k_name;
    static Core::vlUnsignedIntMetaField* k_flags;

protected:
    const char* _name;
    uint32_t _flags;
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
