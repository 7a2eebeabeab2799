/*
 * Registers engine classes once each and takes their records down again. A registration makes sure
 * of the base, claims or creates the meta object, marks it as registering, then runs the
 * initialisers and dependencies before marking it registered. The early mark is what stops
 * dependency cycles, since both vlArkRegister forms return at once for a class that is busy or
 * done. vlArkRegistry holds the shared state: the class order, the lookups by name and function,
 * and the lazily made meta objects. Its shutdown() walks the classes backwards, so derived classes
 * go before their bases.
 */
#include "platform/engine/VLCore/vlArkRegister.h"

#include "platform/engine/VLCore/detail/vlArkInternal.h"
#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemory.h"
#include "platform/engine/VLCore/vlMetaField.h"
#include "platform/engine/VLCore/vlString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Vor::Core
{

std::atomic<long> vlArkLiveObjects{0};

vlArkRegistry& vlArkRegistry::get()
{
    // Never destroyed: objects may still be released while the process exits.
    static vlArkRegistry* registry = new vlArkRegistry();
    return *registry;
}

bool vlArkRegistry::isBusyOrDone(const vlMetaObject* meta)
{
    return meta != nullptr &&
           (meta->getFlags() & (vlMetaObject::kRegistered | vlMetaObject::kRegistering)) != 0;
}

// Fills the meta object and sets the registering bit before any initialiser runs, so nested calls
// already find the name, size and base. An abstract class gets no constructor function even if the
// description supplies one.
void vlArkRegistry::setMetaRegistering(vlMetaObject* meta, const vlArkRegistrationDescription& d,
                                       vlMetaObject* base)
{
    meta->_flags |= vlMetaObject::kRegistering;
    if (d.isAbstract)
        meta->_flags |= vlMetaObject::kAbstract;
    meta->_className = vlInternalStringPool::getDefault()->setString(d.className);
    meta->_instanceSize = d.instanceSize;
    meta->_instanceAlignment = d.instanceAlignment;
    meta->_base = base;
    meta->_slot = d.meta;
    meta->_constructAt = d.isAbstract ? nullptr : d.constructAt;
    meta->_registerInternal = d.registerInternal;
}

void vlArkRegistry::setMetaRegistered(vlMetaObject* meta)
{
    meta->_flags = (meta->_flags & ~vlMetaObject::kRegistering) | vlMetaObject::kRegistered;
}

namespace
{

void appendResult(const vlArkRegistrationDescription& d, vlMetaObject* meta)
{
    // Called only at the end of a completed registration, so a repeated call or a failed base
    // leaves the caller's list as it was, possibly null.
    if (d.result == nullptr)
        return;
    if (d.result->isNull())
        d.result->adopt(new __internalObjectList());
    (*d.result)->append(meta);
}

} // namespace

void vlArkRegister(vlArkRegisterFunction registerInternal)
{
    if (registerInternal == nullptr)
        return;
    vlArkRegistry& registry = vlArkRegistry::get();
    auto known = registry.byRegistrar.find(registerInternal);
    // The map holds the address of the class's _Meta slot, not the meta object, so the check reads
    // the slot's present content.
    if (known != registry.byRegistrar.end() && vlArkRegistry::isBusyOrDone(*known->second))
        return;
    registerInternal();
}

void vlArkRegister(const vlArkRegistrationDescription& d)
{
    if (d.meta == nullptr || d.className == nullptr)
        return;
    if (vlArkRegistry::isBusyOrDone(*d.meta))
        return;

    vlMetaObject* base = nullptr;
    // The base is completed before this class touches the registry, so its fields are ready to be
    // inherited and its index is lower.
    if (d.baseRegisterInternal != nullptr)
    {
        vlArkRegister(d.baseRegisterInternal);
        base = d.baseGetClassMeta != nullptr ? d.baseGetClassMeta() : nullptr;
        if (base == nullptr)
        {
            std::fprintf(stderr, "vlArkRegister: the base class of %s did not register\n",
                         d.className);
            // Nothing has been recorded for this class yet, so a later call can try again.
            return;
        }
        // The base's dependencies may have registered this class meanwhile.
        if (vlArkRegistry::isBusyOrDone(*d.meta))
            return;
    }

    vlArkRegistry& registry = vlArkRegistry::get();
    vlMetaObject* meta = *d.meta;
    if (meta == nullptr)
    {
        meta = vlMetaObject::_instantiateFromPool(nullptr);
        *d.meta = meta;
    }
    else
    {
        // A meta object handed out earlier is filled in place, so pointers already taken to it
        // stay valid. It leaves the lazy list because shutdown() releases both lists and would
        // otherwise release it twice.
        auto lazy = std::find_if(registry.lazy.begin(), registry.lazy.end(),
                                 [meta](const auto& entry) { return entry.first == meta; });
        if (lazy != registry.lazy.end())
            registry.lazy.erase(lazy);
    }
    vlArkRegistry::setMetaRegistering(meta, d, base);
    registry.classes.push_back(meta);
    // A later class with the same name replaces the earlier one in this lookup, while both stay in
    // classes.
    registry.byName[meta->getName()] = meta;
    if (d.registerInternal != nullptr)
        registry.byRegistrar[d.registerInternal] = d.meta;

    // An abstract class is skipped because reading the table means constructing a temporary
    // instance.
    if (!d.isAbstract && d.retrieveVTablePointer != nullptr)
        vlArkRegistry::setVTable(meta, d.retrieveVTablePointer());

    // The inherited fields come first; the class's initialiser numbers its own from there.
    if (base != nullptr)
        vlArkRegistry::inheritFields(meta, base);
    if (d.registerInitialize != nullptr)
        d.registerInitialize();
    if (d.registerUser != nullptr)
        d.registerUser();
    // Dependencies run while this class is still marked as registering. If A depends on B and B
    // depends on A, the nested call for A returns at once, B completes, and then A does. The array
    // must end with a null entry.
    if (d.dependencies != nullptr)
    {
        for (const vlArkRegisterCall* dependency = d.dependencies; *dependency != nullptr;
             ++dependency)
            (*dependency)();
    }
    vlArkRegistry::setMetaRegistered(meta);
    appendResult(d, meta);
}

// Gives a class a meta object before its registration. The slot is remembered so that shutdown()
// can clear it and release the object if the class never registers.
vlMetaObject* vlArkLazyMeta(vlMetaObject** slot)
{
    if (*slot == nullptr)
    {
        *slot = vlMetaObject::_instantiateFromPool(nullptr);
        vlArkRegistry::get().lazy.emplace_back(*slot, slot);
    }
    return *slot;
}

bool vlArkIsRegistered(const vlMetaObject* meta)
{
    return meta != nullptr && meta->isRegistered();
}

vlObject* vlArkCreateInstance(vlMetaObject* meta, vlMemoryPool* pool)
{
    if (meta == nullptr)
        return nullptr;
    // The class that gets created can differ from the one asked for, so the result is checked
    // before callers cast it to the requested type.
    vlObject* object = meta->createInstance(pool);
    if (object != nullptr && !object->isOfType(meta))
    {
        // A platform class that does not derive from its abstract class: refuse it.
        std::fprintf(stderr, "vlArkCreateInstance: %s created an object of another class\n",
                     meta->getName());
        object->release();
        return nullptr;
    }
    return object;
}

// Builds a throwaway instance in zeroed memory, copies the pointer at the table offset, then
// destroys the object and frees the block by hand. The class's constructor and destructor
// therefore run once during registration, and must cope with that.
void* vlArkRetrieveVTablePointer(size_t size, vlObject* (*constructAt)(void*))
{
    void* memory = vlObject::operator new(size, 0u);
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, size);
    vlObject* object = constructAt(memory);
    void* table = nullptr;
    std::memcpy(&table, reinterpret_cast<char*>(object) + vlArkCore::getVTablePointerOffset(),
                sizeof(table));
    object->~vlObject();
    vlObject::operator delete(memory);
    return table;
}

void vlInstantiateRefDeprecated() {}

void vlArkRegistry::detachMeta(vlObject* object)
{
    if (object == nullptr || object->_objMeta == nullptr)
        return;
    // Takes back both counts now, because with _objMeta null the later destruction can no longer
    // find the meta object to do it.
    --object->_objMeta->_instanceCount;
    --vlArkLiveObjects;
    object->_objMeta = nullptr;
}

void vlArkRegistry::inheritFields(vlMetaObject* meta, const vlMetaObject* base)
{
    for (vlMetaField* field : base->_fields)
    {
        // One reference per class that lists the field: if a base has 3 fields and the derived
        // class adds 2, the derived list holds 5 and the first 3 are referenced by both classes.
        // shutdown() drops one reference per list.
        field->ref();
        meta->_fields.push_back(field);
    }
}

void vlArkRegistry::shutdown()
{
    // The class destructors run in a pass of their own, while fields, keys and meta objects of the
    // classes are still in place for them to use.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it)
    {
        std::vector<void (*)()> destructors;
        // Swapped into a local vector so the loop is unaffected if a destructor changes the
        // class's list.
        destructors.swap((*it)->_classDestructors);
        for (void (*destructor)() : destructors)
            destructor();
    }
    for (auto it = classes.rbegin(); it != classes.rend(); ++it)
    {
        vlMetaObject* meta = *it;
        // The keys are cleared before the fields they point at are released, so none is left
        // dangling.
        for (vlMetaField** key : meta->_ownKeys)
            *key = nullptr;
        meta->_ownKeys.clear();
        std::vector<vlMetaField*> fields;
        fields.swap(meta->_fields);
        for (auto field = fields.rbegin(); field != fields.rend(); ++field)
            (*field)->release();
    }
    vlMetaField::_MetaFieldList.clear();
    // Meta objects wait for a third pass because fields are engine objects too, and destroying one
    // can reach the meta object of its own field class.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it)
    {
        vlMetaObject* meta = *it;
        if (meta->_slot != nullptr)
            *meta->_slot = nullptr;
        meta->release();
    }
    // These were never added to classes, so the passes above did not release them.
    for (auto& [meta, slot] : lazy)
    {
        *slot = nullptr;
        meta->release();
    }
    classes.clear();
    byName.clear();
    byRegistrar.clear();
    lazy.clear();
}

} // namespace Vor::Core
