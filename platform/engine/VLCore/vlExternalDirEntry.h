#pragma once

// vlExternalDirEntry: an entry of an engine file's external directory: the directory name,
// the entry's name and the object it resolves to (counted).

#include "platform/engine/VLCore/vlObject.h"
#include "platform/engine/VLCore/vlRefMetaFields.h"
#include "platform/engine/VLCore/vlScalarMetaFields.h"

namespace Vor::Core
{

class VL_CORE_API vlExternalDirEntry : public vlObject
{
    VL_ENGINE_CLASS(vlExternalDirEntry)
    VL_ENGINE_CLASS_FIELDS

    static vlStringMetaField* k_directoryName;
    static vlStringMetaField* k_entryName;
    static vlObjectRefMetaField* k_object;

    const char* getDirectoryName() const { return _directoryName; }
    void setDirectoryName(const char* name);
    const char* getEntryName() const { return _entryName; }
    void setEntryName(const char* name);
    vlObject* getObject() const { return _object; }
    void setObject(vlObject* object);

protected:
    const char* _directoryName = nullptr;
    const char* _entryName = nullptr;
    vlObject* _object = nullptr;
};

} // namespace Vor::Core
