// The custom-state registry of the render context: collections of custom states registered
// under a name, the state fields made from their vector and matrix members, and the lookup
// of field handles by name.

#include "gfx/vlGfxClasses.h"
#include "gfx/vlGfxSupport.h"
#include "gfx/vlStateFields.h"

#include <string>

namespace Vor::Gfx
{

namespace
{
// Null counts as no match, so registerCustomState can pass in whatever getIndexedMetaField returns
// without testing it first.
bool isVectorField(const Core::vlMetaField* field)
{
    return field != nullptr && field->isOfType(Math::vlVec4fMetaField::getClassType());
}

bool isMatrixField(const Core::vlMetaField* field)
{
    return field != nullptr && field->isOfType(Math::vlMatrix44fMetaField::getClassType());
}

// Stores the object in the list's first empty entry, or appends it; its index.
template <class List, class T>
int storeInFirstEmpty(List* list, T* object)
{
    // Entries emptied by deleteCustomState are filled before the list grows, and no entry is moved
    // here, so indices already handed out keep their meaning. With entries A, null, C the object
    // lands at 1; with A, B it is appended and 2 comes back.
    for (uint32_t i = 0; i < list->getCount(); ++i)
        if (list->get(i) == nullptr)
        {
            list->set(i, object);
            return static_cast<int>(i);
        }
    list->append(object);
    return static_cast<int>(list->getCount()) - 1;
}
} // namespace

// Stores the states as one collection, then makes a field for each vector or matrix member of the
// first state. The handle is the collection's index in _customStates; -1 means that nothing was
// registered. A name already in use is not refused, and getCustomStateHandle then answers the
// collection at the lowest index.
int vlVisualContext::registerCustomState(vlCustomState** states, unsigned count, const char* name)
{
    if (_customStates == nullptr || _customFields == nullptr || (states == nullptr && count > 0))
        return -1;
    const char* key = vlNormalizeStateName(name != nullptr ? name : "");
    Core::vlSmartPointer<vlCustomStateCollection> collection =
        vlCustomStateCollection::_instantiateRef(getMemoryPool());
    collection->setName(key);
    // With start position 0, rfind can match only at the front: "light.key" gets the flag, while
    // "my.light.key" and plain "light" do not.
    if (std::string(key).rfind("light.", 0) == 0)
        collection->setFlags(vlCustomStateCollection::VL_CUSTOM_STATE_COLLECTION_FLAG_LIGHTS);
    for (unsigned i = 0; i < count; ++i)
        collection->append(states[i]);
    const int handle = storeInFirstEmpty(_customStates, collection.get());

    // Only states[0] is asked for its members; the other states are stored without being compared
    // to it. With no states, or a null first one, the collection is still registered but gets no
    // fields.
    const Core::vlMetaObject* meta =
        count > 0 && states[0] != nullptr ? states[0]->getMeta() : nullptr;
    const uint32_t fieldCount = meta != nullptr ? meta->getMetaFieldCount() : 0;
    for (uint32_t i = 0; i < fieldCount; ++i)
    {
        Core::vlMetaField* member = meta->getIndexedMetaField(i);
        if (!isVectorField(member) && !isMatrixField(member))
            continue;
        Core::vlSmartPointer<vlCustomStateField> field =
            vlCustomStateField::_instantiateRef(getMemoryPool());
        // This link back is what deleteCustomState searches by, and what
        // getCustomStateHandleFromFieldHandle answers.
        field->setStateCollectionHandle(static_cast<uint32_t>(handle));
        field->setStateField(member);
        const std::string fieldName =
            std::string(key) + "." + vlNormalizeStateName(member->getFieldName());
        field->setName(fieldName.c_str());
        storeInFirstEmpty(_customFields, field.get());
    }
    return handle;
}

vlCustomState* vlVisualContext::getStateObject(int handle, unsigned index)
{
    if (_customStates == nullptr || handle < 0 ||
        static_cast<uint32_t>(handle) >= _customStates->getCount())
        return nullptr;
    const vlCustomStateCollection* collection = _customStates->get(static_cast<uint32_t>(handle));
    if (collection == nullptr || index >= collection->getCount())
        return nullptr;
    return collection->get(index);
}

// Empties the entry instead of closing the gap, so the handles of later collections stay valid.
// The freed index can be given out again by the next registration, so a deleted handle must not be
// kept. Deleting the same handle twice in a row fails the second time.
Core::vlResult vlVisualContext::deleteCustomState(int handle)
{
    if (_customStates == nullptr || handle < 0 ||
        static_cast<uint32_t>(handle) >= _customStates->getCount() ||
        _customStates->get(static_cast<uint32_t>(handle)) == nullptr)
        return Core::kFailure;
    for (uint32_t i = 0; _customFields != nullptr && i < _customFields->getCount(); ++i)
    {
        const vlCustomStateField* field = _customFields->get(i);
        if (field != nullptr && field->getStateCollectionHandle() == static_cast<uint32_t>(handle))
            _customFields->set(i, nullptr);
    }
    _customStates->set(static_cast<uint32_t>(handle), nullptr);
    return Core::kSuccess;
}

void vlVisualContext::removeAllCustomStates()
{
    if (_customFields != nullptr)
        _customFields->removeAll();
    if (_customStates != nullptr)
        _customStates->removeAll();
}

int vlVisualContext::getCustomStateHandle(const char* name)
{
    if (_customStates == nullptr || name == nullptr)
        return -1;
    const char* key = vlNormalizeStateName(name);
    for (uint32_t i = 0; i < _customStates->getCount(); ++i)
    {
        const vlCustomStateCollection* collection = _customStates->get(i);
        if (collection != nullptr && collection->getName() == key)
            return static_cast<int>(i);
    }
    return -1;
}

// Custom fields are searched first, so one of them hides a built-in field of the same name. Entry
// 2 of _customFields has the handle kBuiltInStateFieldCount + 2, which keeps custom handles above
// the built-in ones.
unsigned vlVisualContext::getStateFieldHandle(const char* name)
{
    if (name == nullptr)
        return 0xFFFFFFFFu;
    const char* key = vlNormalizeStateName(name);
    for (uint32_t i = 0; _customFields != nullptr && i < _customFields->getCount(); ++i)
    {
        const vlCustomStateField* field = _customFields->get(i);
        if (field != nullptr && field->getName() == key)
            return kBuiltInStateFieldCount + i;
    }
    return static_cast<unsigned>(vlFindBuiltInStateField(key));
}

int vlVisualContext::getCustomStateHandleFromFieldHandle(int fieldHandle)
{
    // The signed comparison turns away negative handles, such as 0xFFFFFFFF read as an int, before
    // the unsigned subtraction below could wrap.
    if (fieldHandle < static_cast<int>(kBuiltInStateFieldCount) || _customFields == nullptr)
        return -1;
    const uint32_t index = static_cast<uint32_t>(fieldHandle) - kBuiltInStateFieldCount;
    if (index >= _customFields->getCount())
        return -1;
    const vlCustomStateField* field = _customFields->get(index);
    return field != nullptr ? static_cast<int>(field->getStateCollectionHandle()) : -1;
}

// Handles fall into three ranges: vectors below kFirstMatrixStateField, matrices from there up to
// kBuiltInStateFieldCount, and custom fields above, whose type is asked of the registered member.
// An unknown custom handle gives null.
Core::vlMetaObject* vlVisualContext::getStateFieldMetaObject(unsigned fieldHandle)
{
    if (fieldHandle < kFirstMatrixStateField)
        return Math::vlVec4fMetaField::getClassTypeSafe();
    if (fieldHandle < kBuiltInStateFieldCount)
        return Math::vlMatrix44fMetaField::getClassTypeSafe();
    const vlCustomStateField* field = findCustomStateField(fieldHandle);
    return field != nullptr && field->getStateField() != nullptr ? field->getStateField()->getMeta()
                                                                 : nullptr;
}

const vlCustomStateField* vlVisualContext::findCustomStateField(unsigned fieldHandle) const
{
    if (fieldHandle < kBuiltInStateFieldCount || _customFields == nullptr ||
        fieldHandle - kBuiltInStateFieldCount >= _customFields->getCount())
        return nullptr;
    return _customFields->get(fieldHandle - kBuiltInStateFieldCount);
}

const vlCustomStateCollection* vlVisualContext::findCustomStateCollection(int handle) const
{
    if (_customStates == nullptr || handle < 0 ||
        static_cast<uint32_t>(handle) >= _customStates->getCount())
        return nullptr;
    return _customStates->get(static_cast<uint32_t>(handle));
}

} // namespace Vor::Gfx
