/*
 * Supplies the default behaviour of fields, which treats a value as getSize() plain bytes, and the
 * registry of prototypes. A value is reached through getValuePointer, which either adds the
 * field's offset to the object's address or, for a run-time field, asks a process-wide table keyed
 * by object address. That table makes a value on first access, under one mutex, and
 * vlArkReleaseRunTimeValues must empty an object's entry when the object ends. Field classes whose
 * values own something override the value methods.
 */
#include "platform/engine/VLCore/vlMetaField.h"

#include "platform/engine/VLCore/detail/vlArkInternal.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMetaObject.h"
#include "platform/engine/VLCore/vlString.h"

#include <charconv>
#include <mutex>
#include <unordered_map>

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_ABSTRACT_CLASS(vlMetaField, vlObject, vlNoLibraryInit, nullptr, nullptr,
                                   nullptr)

vlMetaFieldTypeList vlMetaField::_MetaFieldList;

void vlMetaFieldTypeList::append(vlMetaField* prototype, vlMetaField** slot)
{
    prototype->ref();
    _prototypes.push_back(prototype);
    _slots.push_back(slot);
}

// Both lists are emptied and the slots nulled before the first release, so code run by a release
// finds no pointer to a dying prototype. Prototypes go in reverse order of registration.
void vlMetaFieldTypeList::clear()
{
    std::vector<vlMetaField*> prototypes;
    prototypes.swap(_prototypes);
    for (vlMetaField** slot : _slots)
        if (slot != nullptr)
            *slot = nullptr;
    _slots.clear();
    for (auto it = prototypes.rbegin(); it != prototypes.rend(); ++it)
        (*it)->release();
}

vlMetaFieldList::~vlMetaFieldList()
{
    removeAll();
}

void vlMetaFieldList::append(vlMetaField* field)
{
    if (field == nullptr)
        return;
    field->ref();
    _fields.push_back(field);
}

void vlMetaFieldList::removeAll()
{
    std::vector<vlMetaField*> fields;
    fields.swap(_fields);
    for (vlMetaField* field : fields)
        field->release();
}

// The created object must be a meta field, as the cast below is unchecked. A slot that is already
// set makes a second call do nothing.
void vlMetaField::registerPrototype(vlMetaObject* meta, vlMetaField** slot)
{
    if (meta == nullptr || slot == nullptr || *slot != nullptr)
        return;
    vlObject* object = meta->createInstance(vlArkCore::getSystemMemoryPool());
    auto* prototype = static_cast<vlMetaField*>(object);
    if (prototype == nullptr)
        return;
    _MetaFieldList.append(prototype, slot);
    // The prototype is already in the list, so its number is the count less one: the first gets 0.
    prototype->setTypeIndex(static_cast<uint16_t>(_MetaFieldList.getCount() - 1));
    prototype->setFieldName(meta->getName());
    prototype->validate();
    *slot = prototype;
    // The list holds the prototype's reference from here on.
    prototype->release();
}

void vlMetaField::setFieldName(const char* name)
{
    _fieldName = vlInternalStringPool::getDefault()->setString(name);
}

bool vlMetaField::validate()
{
    // A prototype (no key) may describe a type of open size; a field of an instance may not.
    const bool valid = _fieldName != nullptr && (getSize() > 0 || _key == nullptr);
    setFlag(kValid, valid);
    return valid;
}

void vlMetaField::initializeValue(vlObject*, void* value) const
{
    std::memset(value, 0, getSize());
}

void vlMetaField::releaseValue(vlObject*, void*) const {}

// Copies bytes only, so a field class whose values hold references or memory needs its own
// version.
void vlMetaField::copyValue(vlObject*, void* target, const void* source, bool) const
{
    if (target != source)
        std::memmove(target, source, getSize());
}

// Compares bits, not numbers: the floating-point values 0.0 and -0.0 count as different, while two
// NaNs with the same bits count as alike.
bool vlMetaField::isAlikeValue(const void* a, const void* b, bool) const
{
    return std::memcmp(a, b, getSize()) == 0;
}

std::string vlMetaField::valueToString(const void*) const
{
    return std::string();
}

// For a run-time field even a read can create the value, and the result is null when its block
// cannot be allocated.
void* vlMetaField::getValuePointer(vlObject* object) const
{
    if (isRunTime())
        return vlArkRunTimeValue(object, this);
    return reinterpret_cast<char*>(object) + _offset;
}

const void* vlMetaField::getValuePointer(const vlObject* object) const
{
    if (isRunTime())
        return vlArkRunTimeValue(object, this);
    return reinterpret_cast<const char*>(object) + _offset;
}

std::string vlMetaField::getValueAsString(const vlObject* object) const
{
    return object != nullptr ? valueToString(getValuePointer(object)) : std::string();
}

void vlMetaField::userCopyShallow(const vlObject* source)
{
    vlObject::userCopyShallow(source);
    auto* other = static_cast<const vlMetaField*>(source);
    _fieldName = other->_fieldName;
    _key = other->_key;
    _offset = other->_offset;
    _index = other->_index;
    // Validity is not copied, so the copy has to pass validate() itself.
    _flags = other->_flags & ~kValid;
    _typeIndex = other->_typeIndex;
}

void vlMetaField::userCopyDeep(const vlObject* source)
{
    vlMetaField::userCopyShallow(source);
}

// Gives the shortest text that reads back as the same double. A float widened on the way here
// shows its exact neighbour: 0.1f becomes 0.10000000149011612.
std::string vlNumberToString(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string vlNumberToString(long long value)
{
    // The longest result, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string vlNumberToString(unsigned long long value)
{
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Run-time field values: one block per (object, field), made with the field's default on
// first access and released with the object.
namespace
{

struct RunTimeValues
{
    std::mutex mutex;
    std::unordered_map<const vlObject*, std::vector<std::pair<const vlMetaField*, void*>>> values;
    // Set with the first value and not reset when values go; it lets releaseFields skip the lock
    // in a process without run-time values.
    std::atomic<bool> any{false};
};

RunTimeValues& runTimeValues()
{
    // Not deleted, so objects destroyed during static destruction can still reach it.
    static RunTimeValues* values = new RunTimeValues();
    return *values;
}

} // namespace

// The mutex is held while the default is written, so a field's initializeValue must not ask for a
// run-time value itself. Each value has its own block, so the returned pointer stays good when
// more fields are added to the object.
void* vlArkRunTimeValue(const vlObject* object, const vlMetaField* field)
{
    RunTimeValues& store = runTimeValues();
    std::lock_guard<std::mutex> lock(store.mutex);
    auto& entries = store.values[object];
    for (auto& [f, block] : entries)
        if (f == field)
            return block;
    // A field of size 0 still gets one byte, so its value has an address of its own.
    const size_t size = field->getSize() > 0 ? field->getSize() : 1;
    void* block = vlMemory::vlMallocFromPool(size, vlArkCore::getSystemMemoryPool());
    if (block == nullptr)
        return nullptr;
    field->initializeValue(const_cast<vlObject*>(object), block);
    // The entry's reference keeps the field alive until its value has been released.
    vlObject::ref(const_cast<vlMetaField*>(field));
    entries.emplace_back(field, block);
    store.any = true;
    return block;
}

void vlArkReleaseRunTimeValues(vlObject* object)
{
    RunTimeValues& store = runTimeValues();
    // The entries are taken out under the lock but released after it, because releaseValue may
    // destroy other objects that come back here for their own values.
    std::vector<std::pair<const vlMetaField*, void*>> entries;
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        auto it = store.values.find(object);
        if (it == store.values.end())
            return;
        entries.swap(it->second);
        store.values.erase(it);
    }
    for (auto& [field, block] : entries)
    {
        field->releaseValue(object, block);
        vlMemory::vlFree(block);
        // The field goes last, since it was needed to release the value.
        const_cast<vlMetaField*>(field)->release();
    }
}

bool vlArkHasRunTimeValues()
{
    return runTimeValues().any.load();
}

} // namespace Vor::Core
