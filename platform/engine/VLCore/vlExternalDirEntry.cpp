/*
 * Registers the three fields of a directory entry with the engine's field system and implements
 * its setters. Both names go through the default internal string pool, and the entry keeps the
 * pointers the pool returns. The object is held by a counted reference that setObject moves from
 * the old object to the new one.
 */
#include "platform/engine/VLCore/vlExternalDirEntry.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlString.h"

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlExternalDirEntry, vlObject, vlNoLibraryInit,
                          &vlExternalDirEntry::arkRegisterInitialize, nullptr, nullptr)

vlStringMetaField* vlExternalDirEntry::k_directoryName = nullptr;
vlStringMetaField* vlExternalDirEntry::k_entryName = nullptr;
vlObjectRefMetaField* vlExternalDirEntry::k_object = nullptr;

void vlExternalDirEntry::arkRegisterInitialize()
{
    static const vlFieldRegistration fields[] = {
        VL_FIELD(vlExternalDirEntry, directoryName, vlStringMetaField),
        VL_FIELD(vlExternalDirEntry, entryName, vlStringMetaField),
        VL_FIELD_SET(vlExternalDirEntry, object, vlObjectRefMetaField,
                     f->setReferencedClass(vlObject::getClassTypeLazy())),
    };
    VL_REGISTER_FIELDS(fields);
}

void vlExternalDirEntry::setDirectoryName(const char* name)
{
    _directoryName = vlInternalStringPool::getDefault()->setString(name);
}

void vlExternalDirEntry::setEntryName(const char* name)
{
    _entryName = vlInternalStringPool::getDefault()->setString(name);
}

void vlExternalDirEntry::setObject(vlObject* object)
{
    // The new object is referenced before the old one is released. If both are the same object
    // with a single reference, the reverse order would destroy it before it is stored again.
    vlObject::ref(object);
    vlObject* old = _object;
    _object = object;
    vlObject::release(old);
}

} // namespace Vor::Core
