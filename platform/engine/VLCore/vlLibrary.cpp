/*
 * Stores a library's class registration function as a raw pointer field and calls it on request.
 * The callback has to be set before registerClasses can do anything, and each later call runs it
 * again.
 */
#include "platform/engine/VLCore/vlLibrary.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlLibrary, vlNamedObject, vlNoLibraryInit,
                          &vlLibrary::arkRegisterInitialize, nullptr, nullptr)

vlRawRefMetaField* vlLibrary::k_registrationCallback = nullptr;

void vlLibrary::arkRegisterInitialize()
{
    // The field is marked non-persistent because a function's address has meaning only within the
    // running process.
    static const vlFieldRegistration fields[] = {
        VL_FIELD_SET(vlLibrary, registrationCallback, vlRawRefMetaField, f->setPersistent(false)),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlLibrary::setRegistrationCallback(RegistrationCallback callback)
{
    // Kept as void* to match the raw reference field; getRegistrationCallback casts it back to the
    // same function type before use.
    _registrationCallback = reinterpret_cast<void*>(callback);
}

vlLibrary::RegistrationCallback vlLibrary::getRegistrationCallback() const
{
    return reinterpret_cast<RegistrationCallback>(_registrationCallback);
}

bool vlLibrary::registerClasses() const
{
    RegistrationCallback callback = getRegistrationCallback();
    if (callback == nullptr)
        return false;
    callback();
    return true;
}

} // namespace Vor::Core
