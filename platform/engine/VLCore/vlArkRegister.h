#pragma once

// Class registration with the engine core.
//
// A class registers through vlArkRegister(Class::arkRegisterInternal); the core does the work
// once per class: it registers the base class first, fills the class's meta object (the one
// getClassTypeLazy may have made, else a new one) and stores it in the class's _Meta, copies
// the base's fields, calls the class's field initialiser and its user hook, registers the
// dependencies, and sets the registered bit. A class whose registration is already running
// (a dependency cycle) counts as registered for the nested call.

#include "platform/engine/VLCore/vlClassMacros.h"
#include "platform/engine/VLCore/vlCoreTypes.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

#include <vector>

namespace Vor::Core
{

// The classes registered by one vlArkRegister call, in registration order.
class VL_CORE_API __internalObjectList : public vlObject
{
public:
    uint32_t getCount() const { return static_cast<uint32_t>(_classes.size()); }
    vlMetaObject* get(uint32_t index) const
    {
        return index < _classes.size() ? _classes[index] : nullptr;
    }
    void append(vlMetaObject* meta) { _classes.push_back(meta); }

private:
    std::vector<vlMetaObject*> _classes;
};

// The registration description of one class, in the order the core takes it. The last three
// values are this core's own: how it constructs an instance in place (the class's
// constructor), the class's alignment, and the registration function itself (so a repeated
// vlArkRegister of a registered class returns without calling it).
struct vlArkRegistrationDescription
{
    vlSmartPointer<__internalObjectList>* result;
    bool isAbstract;
    vlMetaObject** meta;
    vlArkRegisterFunction baseRegisterInternal;
    vlClassMetaGetter baseGetClassMeta;
    vlClassMetaGetter getClassMetaSafe;
    const char* className;
    uint32_t instanceSize;
    void* (*retrieveVTablePointer)();
    vlObject* (*create)(vlMemoryPool* pool);
    void (*registerInitialize)();
    void (*registerUser)();
    const vlArkRegisterCall* dependencies;
    vlObject* (*constructAt)(void* memory);
    uint32_t instanceAlignment;
    vlArkRegisterFunction registerInternal;
};

// Registers the class of the registration function (once).
VL_CORE_API void vlArkRegister(vlArkRegisterFunction registerInternal);
// Registers the class described (once); the result lists what this call registered.
VL_CORE_API void vlArkRegister(const vlArkRegistrationDescription& description);

// Helpers of the generated class functions.
VL_CORE_API vlMetaObject* vlArkLazyMeta(vlMetaObject** slot);
VL_CORE_API bool vlArkIsRegistered(const vlMetaObject* meta);
VL_CORE_API vlObject* vlArkCreateInstance(vlMetaObject* meta, vlMemoryPool* pool);
VL_CORE_API void* vlArkRetrieveVTablePointer(size_t size, vlObject* (*constructAt)(void*));

// Called by the deprecated creation forms that take a pool; it has no effect.
VL_CORE_API void vlInstantiateRefDeprecated();

} // namespace Vor::Core
