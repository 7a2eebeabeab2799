/*
 * Implements the array field classes whose elements need more than a byte copy, and registers the
 * whole family. Enumeration and raw pointer arrays change only how an element is written as text,
 * with the enumeration one also carrying its getter through copies. Object reference arrays
 * replace the value operations as well, handing single slots to the static helpers of
 * vlObjectRefMetaField so that both kinds of field treat references alike.
 */
#include "platform/engine/VLCore/vlArrayMetaFields.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMetaEnum.h"
#include "platform/engine/VLCore/vlMetaObject.h"

namespace Vor::Core
{

// Names vlMetaField as the registered base although the C++ base is a vlTArrayMetaField instance:
// the template has no meta object, so the run-time class chain skips it.
#define VL_IMPLEMENT_ARRAY_FIELD_CLASS_(Class)                                                     \
    VL_IMPLEMENT_ENGINE_CLASS(Class, vlMetaField, vlNoLibraryInit, nullptr,                        \
                              &Class::arkRegisterUser, nullptr)                                    \
    VL_IMPLEMENT_META_FIELD_PROTOTYPE(Class)

VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlBoolArrayMetaField)
VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlIntArrayMetaField)
VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlUnsignedIntArrayMetaField)
VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlUnsignedCharArrayMetaField)
VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlFloatArrayMetaField)
VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlEnumArrayMetaField)
VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlRawRefArrayMetaField)
VL_IMPLEMENT_ARRAY_FIELD_CLASS_(vlObjectRefArrayMetaField)

std::string vlEnumArrayMetaField::elementToString(const int32_t& v) const
{
    // Falls back in two steps: without a getter, without an enumeration, or for a value that has
    // no name, the number itself becomes the text.
    vlMetaEnum* metaEnum = _enumGetter != nullptr ? _enumGetter() : nullptr;
    const char* name = metaEnum != nullptr ? metaEnum->getNameOfValue(v) : nullptr;
    return name != nullptr ? std::string(name) : vlNumberToString(static_cast<long long>(v));
}

void vlEnumArrayMetaField::userCopyShallow(const vlObject* source)
{
    vlTArrayMetaField<int32_t>::userCopyShallow(source);
    // The template's copy knows nothing of the getter; without this line a copied field would
    // print numbers instead of names.
    _enumGetter = static_cast<const vlEnumArrayMetaField*>(source)->_enumGetter;
}

void vlEnumArrayMetaField::userCopyDeep(const vlObject* source)
{
    vlTArrayMetaField<int32_t>::userCopyDeep(source);
    _enumGetter = static_cast<const vlEnumArrayMetaField*>(source)->_enumGetter;
}

std::string vlRawRefArrayMetaField::elementToString(void* const& v) const
{
    return v != nullptr ? "set" : "null";
}

void vlObjectRefArrayMetaField::assign(vlObject* owner, uint32_t index, vlObject* object) const
{
    if (index >= _count)
        return;
    auto* slot = static_cast<vlObject**>(getValuePointer(owner)) + index;
    // The new object is referenced before the old one is released. If the slot is assigned the
    // object it already holds with a single reference, the count goes 1, 2, 1 instead of reaching
    // 0 and destroying it.
    if (!isWeak())
        vlObject::ref(object);
    // The slot is overwritten before the release, so code run by the old object's destruction does
    // not find it there any more.
    vlObject* old = *slot;
    *slot = object;
    if (!isWeak())
        vlObject::release(old);
}

void vlObjectRefArrayMetaField::initializeValue(vlObject* owner, void* value) const
{
    auto* slots = static_cast<vlObject**>(value);
    // Ignores _default: what a slot starts with depends on the referenced class and on whether
    // objects are created with their owner.
    for (uint32_t i = 0; i < _count; ++i)
        vlObjectRefMetaField::initializeOne(owner, slots + i, _referencedClass,
                                            isCreatedWithObject());
}

void vlObjectRefArrayMetaField::releaseValue(vlObject*, void* value) const
{
    auto* slots = static_cast<vlObject**>(value);
    // Releases from the last slot to the first. The counter runs from _count down to 1 and the
    // index is i - 1, so the unsigned value never wraps; with a count of 3 the slots go 2, 1, 0.
    for (uint32_t i = _count; i > 0; --i)
        vlObjectRefMetaField::releaseOne(slots + i - 1, isWeak());
}

void vlObjectRefArrayMetaField::copyValue(vlObject* owner, void* target, const void* source,
                                          bool deep) const
{
    auto* to = static_cast<vlObject**>(target);
    auto* from = static_cast<vlObject* const*>(source);
    // Copying a value onto itself leaves the slots and their references untouched.
    if (to == from)
        return;
    // The deep request is passed on only for fields whose objects are created with their owner;
    // for other fields a deep copy does the same as a shallow one.
    for (uint32_t i = 0; i < _count; ++i)
        vlObjectRefMetaField::copyOne(owner, to + i, from[i], isWeak(),
                                      deep && isCreatedWithObject());
}

bool vlObjectRefArrayMetaField::isAlikeValue(const void* a, const void* b, bool deep) const
{
    auto* x = static_cast<vlObject* const*>(a);
    auto* y = static_cast<vlObject* const*>(b);
    for (uint32_t i = 0; i < _count; ++i)
    {
        // Identical pointers match without looking inside, which also covers two nulls. Any other
        // pair fails a shallow comparison; a deep one asks the objects. With {p, null} against {p,
        // q}, slot 0 matches and slot 1 fails even when deep.
        if (x[i] == y[i])
            continue;
        if (!deep || x[i] == nullptr || !x[i]->isAlike(y[i], true))
            return false;
    }
    return true;
}

std::string vlObjectRefArrayMetaField::elementToString(vlObject* const& v) const
{
    return vlObjectRefMetaField::describe(v);
}

void vlObjectRefArrayMetaField::userCopyShallow(const vlObject* source)
{
    vlTArrayMetaField<vlObject*>::userCopyShallow(source);
    // The template has just copied the source's default pointer without counting a reference, so
    // it is dropped here. Initialisation does not read it for this class.
    _default = nullptr;
    _referencedClass = static_cast<const vlObjectRefArrayMetaField*>(source)->_referencedClass;
}

void vlObjectRefArrayMetaField::userCopyDeep(const vlObject* source)
{
    vlObjectRefArrayMetaField::userCopyShallow(source);
}

} // namespace Vor::Core
