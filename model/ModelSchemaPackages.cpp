// The classification schemas of the model file. No schema is stored with a model yet, so a
// write stores the count 0; a read takes every package object through the archive, where a
// class the program does not know ends the read with the bad-class cause.

#include "kernel/CArchive.h"
#include "kernel/CObject.h"
#include "model/detail/ModelArchive.h"

namespace orlend::model
{

void ReadSchemaPackages(mfc::CArchive& archive, CTarvioModel& /*model*/, uint32_t /*modelVersion*/)
{
    // The counter and the count compare as unsigned numbers: -1 asks for 2^32 - 1 objects,
    // and the read ends at the end of the data.
    const uint32_t count = mfc::ArchiveReadUInt32(archive);
    for (uint32_t index = 0; index < count; ++index)
    {
        delete mfc::ReadObject(archive, nullptr);
    }
}

void WriteSchemaPackages(mfc::CArchive& archive, CTarvioModel& /*model*/)
{
    mfc::ArchiveWriteInt32(archive, 0);
}

} // namespace orlend::model
