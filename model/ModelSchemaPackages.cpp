// The classification schemas of the model file: model version 23 stored schema files, which
// are read and dropped; later versions store each schema's package, opened as a schema and
// added to the model's schema manager (a package that does not load is dropped silently).
//
// Read objects stay with the archive until the read ends (RegisterForDelete), since a later
// reference in the file may name them again: a schema gets a copy of its package.

#include "kernel/CArchive.h"
#include "kernel/CObject.h"
#include "model/CTarvioModel.h"
#include "model/classification/CSchema.h"
#include "model/classification/CSchemaFile.h"
#include "model/classification/CSchemaManager.h"
#include "model/classification/CSchemaZipFile.h"
#include "model/detail/ModelArchive.h"

#include <vector>

namespace orlend::model
{

void ReadSchemaPackages(mfc::CArchive& archive, CTarvioModel& model, uint32_t modelVersion)
{
    // The counter and the count compare as unsigned numbers; every object reference takes
    // at least two bytes, so a count past the data ends the read before any object.
    const uint32_t count = mfc::ArchiveReadUInt32(archive);
    archive.EnsureRemaining(static_cast<uint64_t>(count) * 2);
    for (uint32_t index = 0; index < count; ++index)
    {
        if (modelVersion == 23)
        {
            CSchemaFile* file = nullptr;
            ArchiveReadSchemaFile(archive, file);
            if (file != nullptr)
            {
                archive.RegisterForDelete(file);
            }
            continue;
        }
        CSchemaZipFile* package = nullptr;
        ArchiveReadSchemaZipFile(archive, package);
        if (package == nullptr)
        {
            continue;
        }
        archive.RegisterForDelete(package);
        CSchema* schema = CSchema::FromPackage(new CSchemaZipFile(*package), nullptr, nullptr);
        if (schema != nullptr && model.GetSchemaManager() != nullptr)
        {
            model.GetSchemaManager()->AddSchema(schema);
        }
        else if (schema != nullptr)
        {
            schema->Erase();
        }
    }
}

void WriteSchemaPackages(mfc::CArchive& archive, CTarvioModel& model)
{
    std::vector<CSchema*> schemas;
    if (model.GetSchemaManager() != nullptr)
    {
        model.GetSchemaManager()->CollectSchemasToSave(schemas);
    }
    mfc::ArchiveWriteInt32(archive, static_cast<int32_t>(schemas.size()));
    for (CSchema* schema : schemas)
    {
        mfc::WriteObject(archive, schema->GetPackage());
    }
}

} // namespace orlend::model
