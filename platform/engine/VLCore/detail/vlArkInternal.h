#pragma once

// State of the engine core shared by its own source files (not installed for callers).

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlMetaObject.h"

#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vor::Core
{

struct vlArkRegistry
{
    static vlArkRegistry& get();

    // Registered classes in the order their registration began.
    std::vector<vlMetaObject*> classes;
    std::unordered_map<std::string, vlMetaObject*> byName;
    // Registration function -> the class's _Meta slot, for the quick repeat check.
    std::unordered_map<vlArkRegisterFunction, vlMetaObject**> byRegistrar;
    // Meta objects made by getClassTypeLazy whose class never registered.
    std::vector<std::pair<vlMetaObject*, vlMetaObject**>> lazy;

    // Forgets every class: class destructors, fields, keys, prototypes, meta objects.
    void shutdown();

    static void setMetaRegistering(vlMetaObject* meta, const vlArkRegistrationDescription& d,
                                   vlMetaObject* base);
    static void setMetaRegistered(vlMetaObject* meta);
    static bool isBusyOrDone(const vlMetaObject* meta);
    static void setVTable(vlMetaObject* meta, void* table) { meta->_vtable = table; }
    // Makes an object outlive the class records: it is no longer counted and its destruction
    // no longer reaches its meta object (the default pool, destroyed after the classes).
    static void detachMeta(vlObject* object);
    // Gives the class the fields of its base (references added).
    static void inheritFields(vlMetaObject* meta, const vlMetaObject* base);
};

// Live objects made by createInstance, meta fields not counted.
extern std::atomic<long> vlArkLiveObjects;

// Values of run-time fields, kept beside their objects.
void* vlArkRunTimeValue(const vlObject* object, const vlMetaField* field);
void vlArkReleaseRunTimeValues(vlObject* object);
bool vlArkHasRunTimeValues();

} // namespace Vor::Core
