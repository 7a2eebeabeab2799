/*
 * Implements the text, copy and default behaviour of the simple fields, which read and write
 * values through untyped pointers into an object. Strings are stored as pointers into the default
 * string pool, so they need no release and compare by pointer. Compound fields hold a list of
 * member fields and pass initialization and text on to them at their offsets. The copy methods
 * duplicate the field description itself, not a value in an object, and each adds its own class's
 * settings to what the base copies.
 */
#include "platform/engine/VLCore/vlScalarMetaFields.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMetaEnum.h"
#include "platform/engine/VLCore/vlString.h"

namespace Vor::Core
{

// Every class here names vlMetaField to the engine macro, also those whose C++ base is the
// vlTScalarMetaField template.
#define VL_IMPLEMENT_META_FIELD_CLASS_(Class)                                                      \
    VL_IMPLEMENT_ENGINE_CLASS(Class, vlMetaField, vlNoLibraryInit, nullptr,                        \
                              &Class::arkRegisterUser, nullptr)                                    \
    VL_IMPLEMENT_META_FIELD_PROTOTYPE(Class)

VL_IMPLEMENT_META_FIELD_CLASS_(vlBoolMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlCharMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlUnsignedCharMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlShortMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlUnsignedShortMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlIntMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlUnsignedIntMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlLongMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlFloatMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlDoubleMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlEnumMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlStringMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlRawRefMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlStructMetaField)
VL_IMPLEMENT_META_FIELD_CLASS_(vlCompoundMetaField)

std::string vlEnumMetaField::valueToString(const void* value) const
{
    // The bytes are copied into a local, so the value pointer needs no particular alignment.
    int32_t v;
    std::memcpy(&v, value, sizeof(v));
    vlMetaEnum* metaEnum = getMetaEnum();
    // A missing enumeration and a value without a name both fall back to the number.
    const char* name = metaEnum != nullptr ? metaEnum->getNameOfValue(v) : nullptr;
    return name != nullptr ? std::string(name) : vlNumberToString(static_cast<long long>(v));
}

void vlEnumMetaField::userCopyShallow(const vlObject* source)
{
    vlTScalarMetaField<int32_t>::userCopyShallow(source);
    _enumGetter = static_cast<const vlEnumMetaField*>(source)->_enumGetter;
}

void vlEnumMetaField::userCopyDeep(const vlObject* source)
{
    vlTScalarMetaField<int32_t>::userCopyDeep(source);
    // The getter is a plain function pointer, so deep and shallow copies treat it alike.
    _enumGetter = static_cast<const vlEnumMetaField*>(source)->_enumGetter;
}

void vlStringMetaField::setDefault(const char* text)
{
    _default = vlInternalStringPool::getDefault()->setString(text);
}

const char* vlStringMetaField::getValue(const vlObject* object) const
{
    const char* text;
    std::memcpy(&text, getValuePointer(object), sizeof(text));
    return text;
}

// The object receives the pooled pointer, never the caller's. isAlikeValue depends on this: an
// unpooled pointer to equal text would compare as different.
void vlStringMetaField::setValue(vlObject* object, const char* text) const
{
    const char* pooled = vlInternalStringPool::getDefault()->setString(text);
    std::memcpy(getValuePointer(object), &pooled, sizeof(pooled));
}

void vlStringMetaField::initializeValue(vlObject*, void* value) const
{
    std::memcpy(value, &_default, sizeof(_default));
}

std::string vlStringMetaField::valueToString(const void* value) const
{
    const char* text;
    std::memcpy(&text, value, sizeof(text));
    // The quotes keep a text that reads null apart from a null pointer.
    return text != nullptr ? "\"" + std::string(text) + "\"" : std::string("null");
}

bool vlStringMetaField::isAlikeValue(const void* a, const void* b, bool) const
{
    const char* x;
    const char* y;
    std::memcpy(&x, a, sizeof(x));
    std::memcpy(&y, b, sizeof(y));
    // Pooled texts are equal exactly when their pointers are.
    return x == y;
}

void vlStringMetaField::userCopyShallow(const vlObject* source)
{
    vlMetaField::userCopyShallow(source);
    _default = static_cast<const vlStringMetaField*>(source)->_default;
}

void vlStringMetaField::userCopyDeep(const vlObject* source)
{
    vlMetaField::userCopyDeep(source);
    _default = static_cast<const vlStringMetaField*>(source)->_default;
}

// Tells only whether the pointer is set; what it points to is never read.
std::string vlRawRefMetaField::valueToString(const void* value) const
{
    void* pointer;
    std::memcpy(&pointer, value, sizeof(pointer));
    return pointer != nullptr ? "set" : "null";
}

std::string vlStructMetaField::valueToString(const void* value) const
{
    const auto* bytes = static_cast<const unsigned char*>(value);
    bool zero = true;
    // Stops at the first byte that is not zero. A 12-byte structure gives "12 zero bytes" when all
    // are clear, otherwise "12 bytes".
    for (uint32_t i = 0; i < _structSize && zero; ++i)
        zero = bytes[i] == 0;
    return vlNumberToString(static_cast<unsigned long long>(_structSize)) +
           (zero ? " zero bytes" : " bytes");
}

void vlStructMetaField::userCopyShallow(const vlObject* source)
{
    vlMetaField::userCopyShallow(source);
    // Size and alignment are both derived from this number, so a copy without it would describe an
    // empty structure.
    _structSize = static_cast<const vlStructMetaField*>(source)->_structSize;
}

void vlStructMetaField::userCopyDeep(const vlObject* source)
{
    vlMetaField::userCopyDeep(source);
    _structSize = static_cast<const vlStructMetaField*>(source)->_structSize;
}

// Left empty so that a plain compound has no members; derived classes override it.
void vlCompoundMetaField::arkRegisterCompoundFields(vlMetaFieldList*) {}

void vlCompoundMetaField::userConstruct()
{
    vlMetaField::userConstruct();
    // This is a virtual call, so a derived override is reached only if userConstruct runs after
    // the C++ constructors have finished.
    arkRegisterCompoundFields(&_members);
}

void vlCompoundMetaField::userDeallocateFields()
{
    _members.removeAll();
    vlMetaField::userDeallocateFields();
}

void vlCompoundMetaField::initializeValue(vlObject* owner, void* value) const
{
    // Clears padding and any bytes no member covers before the members write their defaults.
    std::memset(value, 0, getSize());
    for (uint32_t i = 0; i < _members.getCount(); ++i)
    {
        const vlMetaField* member = _members.get(i);
        // Members that would reach past the structure are skipped. With a size of 12, a 4-byte
        // member at offset 8 ends at 12 and is initialized, while one at offset 12 would end at 16
        // and is not. The compound size must therefore be set before values are initialized.
        if (member->getOffset() + member->getSize() <= getSize())
            member->initializeValue(owner, static_cast<char*>(value) + member->getOffset());
    }
}

std::string vlCompoundMetaField::valueToString(const void* value) const
{
    std::string text = "{";
    for (uint32_t i = 0; i < _members.getCount(); ++i)
    {
        const vlMetaField* member = _members.get(i);
        if (member->getOffset() + member->getSize() > getSize())
            continue;
        // Tests the text rather than the index, because skipped members must not leave a comma.
        // Two members give a form such as {x=1, y=2}.
        if (text.size() > 1)
            text += ", ";
        text += member->getFieldName() ? member->getFieldName() : "?";
        text += '=';
        text += member->valueToString(static_cast<const char*>(value) + member->getOffset());
    }
    return text + "}";
}

void vlCompoundMetaField::userCopyShallow(const vlObject* source)
{
    vlMetaField::userCopyShallow(source);
    auto* other = static_cast<const vlCompoundMetaField*>(source);
    _compoundSize = other->_compoundSize;
    // Construction may already have filled the list through arkRegisterCompoundFields, so it is
    // emptied first to avoid holding the members twice.
    _members.removeAll();
    for (uint32_t i = 0; i < other->_members.getCount(); ++i)
        _members.append(other->_members.get(i));
}

// Deep copies also append the source's own member fields instead of cloning them.
void vlCompoundMetaField::userCopyDeep(const vlObject* source)
{
    vlCompoundMetaField::userCopyShallow(source);
}

} // namespace Vor::Core
