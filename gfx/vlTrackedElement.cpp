/*
 * Describes the three-word vlTrackedElement record to the engine core and gives it its allocators.
 * The compound field type builds one member field per word, each created by makeMember and handed
 * over by finishMember. Two list classes then exchange their inherited "_data" field for one that
 * knows its element type: the record's own field type for tracked elements, a struct field for
 * matrix pointers.
 */
#include "gfx/vlTrackedElement.h"

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlOglImageUtils.h"

namespace Vor::Gfx
{

namespace
{
const Core::vlArkRegisterCall kvlTrackedElementMetaFieldDependencies[] = {
    &vlTrackedElementMetaField::arkRegisterMetaValidate, nullptr};

// One member of the record: created in the default pool, named through the default string
// pool and placed; then validated and appended (the list holds the reference from then on).
template <class FieldClass>
FieldClass* makeMember(const char* name, uint32_t offset)
{
    // The caller owns the new field's reference until it passes the field to finishMember.
    FieldClass* field = FieldClass::_instantiateFromPool(nullptr);
    if (field == nullptr)
        return nullptr;
    field->setFieldName(Core::vlInternalStringPool::getDefault()->setString(name));
    field->setOffset(offset);
    return field;
}

void finishMember(Core::vlMetaFieldList* members, Core::vlMetaField* field)
{
    // A member that could not be created is left out of the list, and the remaining ones are still
    // added.
    if (field == nullptr)
        return;
    field->validate();
    members->append(field);
    field->release();
}
} // namespace

VL_GFX_IMPLEMENT_CLASS(vlTrackedElementMetaField, Core::vlCompoundMetaField, nullptr, nullptr,
                       kvlTrackedElementMetaFieldDependencies)

vlTrackedElementMetaField* vlTrackedElementMetaField::_MetaField = nullptr;

vlTrackedElementMetaField::vlTrackedElementMetaField()
{
    setCompoundSize(sizeof(vlTrackedElement));
}

void vlTrackedElementMetaField::arkRegisterMetaValidate()
{
    Core::vlMetaField::registerPrototype(_Meta, reinterpret_cast<Core::vlMetaField**>(&_MetaField));
}

void vlTrackedElementMetaField::arkRegisterCompoundFields(Core::vlMetaFieldList* members)
{
    auto* which = makeMember<Core::vlEnumMetaField>("which", offsetof(vlTrackedElement, which));
    // The getter is set before finishMember validates the field, which is why this member is not
    // built in a single expression like the other two.
    if (which != nullptr)
        which->setMetaEnumGetter(&getCONTEXT_TRACKABLEMetaEnum);
    finishMember(members, which);
    finishMember(members,
                 makeMember<Core::vlIntMetaField>("place", offsetof(vlTrackedElement, place)));
    finishMember(members,
                 makeMember<Core::vlIntMetaField>("arg0", offsetof(vlTrackedElement, arg0)));
}

vlTrackedElement* vlTrackedElement::_instantiate()
{
    // No constructor runs, so the caller must fill in all three words before reading them.
    return static_cast<vlTrackedElement*>(Core::vlMemory::vlMalloc(sizeof(vlTrackedElement)));
}

vlTrackedElement* vlTrackedElement::_instantiate(Core::vlMemoryPool* pool)
{
    return static_cast<vlTrackedElement*>(
        Core::vlMemory::vlMallocFromPool(sizeof(vlTrackedElement), pool));
}

void vlTrackedElement::release()
{
    // Only for records that came from _instantiate: the pointer is dead after this call, and a
    // record on the stack or inside a larger block must not come here.
    Core::vlMemory::vlFree(this);
}

VL_GFX_IMPLEMENT_CLASS(vlTrackedElementList, Core::vlDataList,
                       &vlTrackedElementList::arkRegisterInitialize, nullptr, nullptr)

void vlTrackedElementList::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(_Meta, "_data",
                                        vlGfxElementType<vlTrackedElementMetaField>(),
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
}

VL_GFX_IMPLEMENT_CLASS(vlMatrix44fPointerList, Core::vlDataList,
                       &vlMatrix44fPointerList::arkRegisterInitialize, nullptr, nullptr)

void vlMatrix44fPointerList::arkRegisterInitialize()
{
    Core::vlReplaceInheritedMemoryField(_Meta, "_data", vlGfxElementType<Core::vlStructMetaField>(),
                                        Core::vlFieldKey<Core::vlMemoryRefMetaField>(&k_data));
}

} // namespace Vor::Gfx
