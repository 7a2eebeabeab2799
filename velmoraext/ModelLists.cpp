/*
 * Registers the two model pointer lists with the engine and gives each its own description of the
 * inherited "_data" field. Both classes use the same helper, which differs only in the meta object
 * and the static key it is given.
 */
#include "velmoraext/ModelLists.h"

#include "platform/engine/VLCore/vlArkRegister.h"
#include "platform/engine/VLCore/vlFieldRegistration.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"
#include "velmoraext/VelmoraExtLibrary.h"

namespace Vor::tarvio
{

// No user hook is passed, since the lists are plain data and have no traversal function to
// install.
VL_IMPLEMENT_ENGINE_CLASS(EdgeList, Core::vlDataList, ::_tarvio_velmoraext_Init,
                          &EdgeList::arkRegisterInitialize, nullptr, nullptr)
VL_IMPLEMENT_ENGINE_CLASS(FaceList, Core::vlDataList, ::_tarvio_velmoraext_Init,
                          &FaceList::arkRegisterInitialize, nullptr, nullptr)

Core::vlMemoryRefMetaField* EdgeList::k_data = nullptr;
Core::vlMemoryRefMetaField* FaceList::k_data = nullptr;

namespace
{

// The elements are pointers of this process's width, described as untyped pointers the core
// neither owns nor counts.
void replaceDataField(Core::vlMetaObject* meta, Core::vlMemoryRefMetaField** key)
{
    // Must come first: the next statement reads _MetaField, which belongs to the class registered
    // here.
    Core::vlRawRefMetaField::arkRegister();
    // The key is the address of the list's k_data; the cast is needed because the function takes
    // the base field type.
    Core::vlReplaceInheritedMemoryField(meta, "_data", Core::vlRawRefMetaField::_MetaField,
                                        reinterpret_cast<Core::vlMetaField**>(key));
}

} // namespace

void EdgeList::arkRegisterInitialize()
{
    replaceDataField(_Meta, &k_data);
}

void FaceList::arkRegisterInitialize()
{
    replaceDataField(_Meta, &k_data);
}

} // namespace Vor::tarvio
