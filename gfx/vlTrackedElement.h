#pragma once

// Tracked elements (plain three-word records of what a shader constant follows), their
// compound field type and list, and lists of matrix pointers.

#include "gfx/vlGfxClassBase.h"
#include "platform/engine/VLCore/vlDataList.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

namespace Vor::Gfx
{

// What a shader constant follows: a plain record of three 32-bit words (not an engine
// object), described to the core by vlTrackedElementMetaField.
struct VL_GFX_API vlTrackedElement
{
    CONTEXT_TRACKABLE which;
    int32_t place;
    int32_t arg0;

    VL_GFX_PLAIN_ALLOCATORS

    // A record from the engine allocator, left uninitialised; null when memory runs out.
    static vlTrackedElement* _instantiate();
    static vlTrackedElement* _instantiate(Core::vlMemoryPool* pool);
    // Returns the record's memory to the engine allocator.
    void release();
};

// The compound field type of vlTrackedElement: "which" (an enumeration of CONTEXT_TRACKABLE)
// at 0, "place" at 4 and "arg0" at 8, twelve bytes in all.
class VL_GFX_API vlTrackedElementMetaField : public Core::vlCompoundMetaField
{
    VL_ENGINE_CLASS(vlTrackedElementMetaField)

    // The prototype describing one tracked element (made by arkRegisterMetaValidate).
    static vlTrackedElementMetaField* _MetaField;
    static vlTrackedElementMetaField* getGenericMetaField() { return _MetaField; }
    // The class's registration dependency: makes the prototype once, appends it to the
    // core's list of meta-field types, numbers and validates it.
    static void arkRegisterMetaValidate();

    vlTrackedElementMetaField();
    void arkRegisterCompoundFields(Core::vlMetaFieldList* members) override;
};

class VL_GFX_API vlTrackedElementList : public Core::vlTDataList<vlTrackedElement>
{
    VL_ENGINE_CLASS(vlTrackedElementList)
    VL_ENGINE_CLASS_FIELDS

    static inline Core::vlMemoryRefMetaField* k_data = nullptr;
};

class VL_GFX_API vlMatrix44fPointerList : public Core::vlTDataList<const Math::vlMatrix44f*>
{
    VL_ENGINE_CLASS(vlMatrix44fPointerList)
    VL_ENGINE_CLASS_FIELDS

    static inline Core::vlMemoryRefMetaField* k_data = nullptr;
};

} // namespace Vor::Gfx
