#pragma once

// vlLibrary: the library object of an engine library. Its registration callback registers
// all classes of the library; an engine library hands one out through its exported
// createLibraryObject.

#include "platform/engine/VLCore/vlNamedObject.h"
#include "platform/engine/VLCore/vlSmartPointer.h"

namespace Vor::Core
{

class VL_CORE_API vlLibrary : public vlNamedObject
{
    VL_ENGINE_CLASS(vlLibrary)
    VL_ENGINE_CLASS_FIELDS

    using RegistrationCallback = void (*)();

    static vlRawRefMetaField* k_registrationCallback;

    void setRegistrationCallback(RegistrationCallback callback);
    RegistrationCallback getRegistrationCallback() const;
    // Calls the registration callback; false when there is none.
    bool registerClasses() const;

protected:
    void* _registrationCallback = nullptr;
};

// The form of createLibraryObject that engine libraries export.
using vlCreateLibraryObjectFunction = void (*)(vlSmartPointer<vlLibrary>& library);

} // namespace Vor::Core
