/*
 * Describes classes at run time and uses the descriptions to create, clear, copy and compare
 * objects. A class first collects its fields through instantiateAndAppendFields, then
 * setMetaFieldBasicPropertiesAndValidateAll gives them names, offsets and keys and checks the
 * layout against the instance size. After that createInstance can build objects, and the field
 * loops at the end of the code walk the same list to handle their values. Run-time fields sit in
 * that list too, but have no place inside the instance, so layout checks and default setting pass
 * over them.
 */
#include "platform/engine/VLCore/vlMetaObject.h"

#include "platform/engine/VLCore/detail/vlArkInternal.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMetaField.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Vor::Core
{

vlMetaObject* vlMetaObject::_instantiateFromPool(vlMemoryPool* pool)
{
    if (pool == nullptr)
        pool = vlArkCore::getSystemMemoryPool();
    return new (pool) vlMetaObject();
}

vlMetaObject::vlMetaObject() = default;

vlMetaObject::~vlMetaObject()
{
    for (vlMetaField* field : _fields)
        field->release();
}

// Walks the base chain starting with the class itself, so a class is of its own type.
bool vlMetaObject::isOfType(const vlMetaObject* meta) const
{
    if (meta == nullptr)
        return false;
    for (const vlMetaObject* m = this; m != nullptr; m = m->_base)
        if (m == meta)
            return true;
    return false;
}

// The order matters: the constructor runs first, then the object learns its class and pool, then
// the fields get their defaults, and only then do the user hooks run. The hooks can therefore rely
// on all three, and a field's default overwrites what the constructor put in the same member.
vlObject* vlMetaObject::createInstance(vlMemoryPool* pool)
{
    vlMetaObject* meta = this;
    // An abstract class creates its platform class; the chain is short, a loop is refused.
    for (int depth = 0; meta->_constructAt == nullptr; ++depth)
    {
        // Depths 0 to 8 are followed, so at most nine steps are taken before the search gives up
        // with null.
        if (meta->_platformClassGetter == nullptr || depth > 8)
            return nullptr;
        vlMetaObject* platform = meta->_platformClassGetter();
        if (platform == nullptr || platform == meta)
            return nullptr;
        meta = platform;
    }
    // A class still registering is accepted as well, so that instances can be made before its
    // registration has finished.
    if ((meta->_flags & (kRegistered | kRegistering)) == 0)
        return nullptr;
    if (pool == nullptr)
        pool = vlArkCore::getDefaultMemoryPool();

    // The larger of the two wins: a class asking for 8 gets 16, one asking for 32 gets 32.
    const unsigned alignment =
        std::max<unsigned>(meta->_instanceAlignment, vlMemory::kDefaultAlignment);
    void* memory = vlMemory::vlMallocAlignedFromPool(meta->_instanceSize,
                                                     static_cast<unsigned short>(alignment), pool);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, meta->_instanceSize);
    vlObject* object = meta->_constructAt(memory);
    // This is the class found by the loop above, so an object requested through an abstract class
    // reports its platform class.
    object->_objMeta = meta;
    object->_objPool = pool;
    ++meta->_instanceCount;
    // Meta fields are created through this same method but belong to the class descriptions, so
    // they stay out of the live object count.
    if (!meta->isOfType(vlMetaField::getClassMeta()))
        ++vlArkLiveObjects;

    meta->initializeFields(object);
    object->userAllocateFields(false);
    object->userConstruct();
    object->userInstantiate(false);
    return object;
}

vlMetaField* vlMetaObject::getIndexedMetaField(uint32_t index) const
{
    return index < _fields.size() ? _fields[index] : nullptr;
}

vlMetaField* vlMetaObject::getMetaField(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (vlMetaField* field : _fields)
        if (field->getFieldName() != nullptr && std::strcmp(field->getFieldName(), name) == 0)
            return field;
    return nullptr;
}

// Compares addresses, not names; -1 means the class does not carry this very field object.
int vlMetaObject::findMetaField(const vlMetaField* field) const
{
    for (size_t i = 0; i < _fields.size(); ++i)
        if (_fields[i] == field)
            return static_cast<int>(i);
    return -1;
}

void vlMetaObject::instantiateAndAppendFields(const vlMetaFieldFactory* factories, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        vlMetaField* field =
            factories[i] != nullptr ? factories[i](vlArkCore::getSystemMemoryPool()) : nullptr;
        if (field == nullptr)
        {
            std::fprintf(stderr, "vlMetaObject: %s: field %u could not be created\n",
                         _className ? _className : "?", i);
            continue;
        }
        field->setIndex(static_cast<uint32_t>(_fields.size()));
        // No reference is added: the list takes over the one the factory returned, and the
        // destructor releases it.
        _fields.push_back(field);
    }
}

// The tables start at firstIndex, not at field 0: with firstIndex 5, field 5 takes names[0] and
// field 7 takes names[2]. Earlier fields keep their settings but are checked again with the whole
// layout.
bool vlMetaObject::setMetaFieldBasicPropertiesAndValidateAll(const char* const* names,
                                                             vlMetaField** const* keys,
                                                             const uint32_t* offsets,
                                                             uint32_t firstIndex)
{
    bool valid = true;
    for (uint32_t i = firstIndex; i < _fields.size(); ++i)
    {
        const uint32_t j = i - firstIndex;
        vlMetaField* field = _fields[i];
        field->setFieldName(names[j]);
        field->setOffset(offsets[j]);
        field->setKey(keys[j]);
        if (keys[j] != nullptr)
        {
            *keys[j] = field;
            _ownKeys.push_back(keys[j]);
        }
        // validate() stands on the left so that it still runs, and sets the flag, for fields after
        // a failed one.
        valid = field->validate() && valid;
    }
    valid = validateFields() && valid;
    if (!valid)
        _fieldsValid = false;
    return valid;
}

// On a good position the class takes over the caller's reference and releases the replaced field;
// on a refused one the caller keeps it. Only the index is set here, so the name, offset and key
// must be in place beforehand. A field that fails validation still replaces the old one, and the
// result is false.
bool vlMetaObject::validateAndSetMetaField(int position, vlMetaField* field)
{
    if (field == nullptr || position < 0 || position >= static_cast<int>(_fields.size()))
    {
        std::fprintf(stderr, "vlMetaObject: %s: no field at position %d to replace\n",
                     _className ? _className : "?", position);
        return false;
    }
    field->setIndex(static_cast<uint32_t>(position));
    bool valid = field->validate();
    vlMetaField* old = _fields[static_cast<size_t>(position)];
    _fields[static_cast<size_t>(position)] = field;
    old->release();
    if (field->getKey() != nullptr)
    {
        *field->getKey() = field;
        _ownKeys.push_back(field->getKey());
    }
    valid = validateFields() && valid;
    if (!valid)
        _fieldsValid = false;
    return valid;
}

// Each class that receives the field adds its own reference, and the caller keeps the one it had.
// Objects that already exist need no change, because their value is made when first asked for.
bool vlMetaObject::appendRunTimeFieldAndValidate(vlMetaField* field)
{
    if (field == nullptr)
        return false;
    field->setRunTime(true);
    bool valid = field->validate();
    // This class and every registered subclass carry the field.
    for (vlMetaObject* meta : vlArkRegistry::get().classes)
    {
        if (meta->isOfType(this) && meta->findMetaField(field) < 0)
        {
            field->ref();
            meta->_fields.push_back(field);
        }
    }
    // Covers a class that is not in the registry's list and so was missed by the loop.
    if (findMetaField(field) < 0)
    {
        field->ref();
        _fields.push_back(field);
    }
    // The index is the position in this class. If it had 3 fields the new one gets 3, although a
    // subclass with 5 fields holds it at position 5; findMetaField gives the position there.
    field->setIndex(static_cast<uint32_t>(_fields.size() - 1));
    if (field->getKey() != nullptr)
    {
        *field->getKey() = field;
        _ownKeys.push_back(field->getKey());
    }
    return valid;
}

// Reports problems to stderr and carries on, so one call can show several of them.
bool vlMetaObject::validateFields() const
{
    struct Span
    {
        uint32_t begin, end;
        const vlMetaField* field;
    };
    std::vector<Span> spans;
    bool valid = true;
    for (const vlMetaField* field : _fields)
    {
        if (field->isRunTime())
            continue;
        const uint32_t size = field->getSize();
        const uint32_t alignment = field->getAlignment();
        const uint32_t begin = field->getOffset();
        // A field must start after the vlObject part and end within the instance. In 64 bytes, a
        // 4-byte field at 60 ends at 64 and fits, while one at 62 would end at 66 and is refused.
        if (begin < sizeof(vlObject) || begin + size > _instanceSize ||
            (alignment > 1 && begin % alignment != 0))
        {
            std::fprintf(stderr, "vlMetaObject: %s: field %s lies outside the instance\n",
                         _className ? _className : "?",
                         field->getFieldName() ? field->getFieldName() : "?");
            valid = false;
        }
        spans.push_back({begin, begin + size, field});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    // After sorting by start, any overlap shows up between some pair of neighbours. Spans 32-40
    // and 36-40 clash because 36 is below 40; 32-36 and 36-40 only touch and pass. Not every
    // clashing pair is named.
    for (size_t i = 1; i < spans.size(); ++i)
    {
        if (spans[i].begin < spans[i - 1].end)
        {
            std::fprintf(stderr, "vlMetaObject: %s: fields %s and %s overlap\n",
                         _className ? _className : "?", spans[i - 1].field->getFieldName(),
                         spans[i].field->getFieldName());
            valid = false;
        }
    }
    return valid;
}

void vlMetaObject::registerClassDestructor(void (*destructor)())
{
    if (destructor != nullptr)
        _classDestructors.push_back(destructor);
}

void vlMetaObject::initializeFields(vlObject* object) const
{
    for (const vlMetaField* field : _fields)
        if (!field->isRunTime())
            field->initializeValue(object, reinterpret_cast<char*>(object) + field->getOffset());
}

// Goes backwards, so later fields are released before earlier ones. A field class that overrides
// releaseValue must also return true from hasOwnership, or its values inside the instance are
// passed over.
void vlMetaObject::releaseFields(vlObject* object) const
{
    for (auto it = _fields.rbegin(); it != _fields.rend(); ++it)
    {
        const vlMetaField* field = *it;
        if (!field->isRunTime() && field->hasOwnership())
            field->releaseValue(object, reinterpret_cast<char*>(object) + field->getOffset());
    }
    if (vlArkHasRunTimeValues())
        vlArkReleaseRunTimeValues(object);
}

// Both objects must be of this class or one derived from it, and the target's fields must already
// hold valid values, since copyValue replaces them.
void vlMetaObject::copyFields(vlObject* target, const vlObject* source, bool deep) const
{
    for (const vlMetaField* field : _fields)
        field->copyValue(target, field->getValuePointer(target), field->getValuePointer(source),
                         deep);
}

// Stops at the first difference. Looking at a run-time field creates its default where none was
// set, so an untouched object matches one set to the default explicitly.
bool vlMetaObject::fieldsAlike(const vlObject* a, const vlObject* b, bool deep) const
{
    for (const vlMetaField* field : _fields)
        if (!field->isAlikeValue(field->getValuePointer(a), field->getValuePointer(b), deep))
            return false;
    return true;
}

} // namespace Vor::Core
