/*
 * Registers the class with its single text field and sets that field through the default string
 * pool. setName stores the pointer the pool returns rather than the caller's, so after a call
 * getName hands out the pool's text.
 */
#include "platform/engine/VLCore/vlNamedObject.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlString.h"

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlNamedObject, vlObject, vlNoLibraryInit,
                          &vlNamedObject::arkRegisterInitialize, nullptr, nullptr)

vlStringMetaField* vlNamedObject::k_name = nullptr;

void vlNamedObject::arkRegisterInitialize()
{
    static const vlFieldRegistration fields[] = {
        VL_FIELD(vlNamedObject, name, vlStringMetaField),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlNamedObject::setName(const char* name)
{
    _name = vlInternalStringPool::getDefault()->setString(name);
}

} // namespace Vor::Core
