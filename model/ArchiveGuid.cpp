#include "model/ArchiveGuid.h"

#include "kernel/CArchive.h"

namespace orlend::model
{

void ArchiveSerializeGuid(utils::GuidValue& guid, mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteUInt32(archive, guid.Data1);
        mfc::ArchiveWriteWord(archive, guid.Data2);
        mfc::ArchiveWriteWord(archive, guid.Data3);
        archive.Write(guid.Data4, sizeof(guid.Data4));
        return;
    }
    // Into a copy first, so a stream cut short leaves the caller's GUID as it was.
    utils::GuidValue read;
    read.Data1 = mfc::ArchiveReadUInt32(archive);
    read.Data2 = mfc::ArchiveReadWord(archive);
    read.Data3 = mfc::ArchiveReadWord(archive);
    for (uint8_t& byte : read.Data4)
    {
        byte = mfc::ArchiveReadByte(archive);
    }
    guid = read;
}

} // namespace orlend::model
