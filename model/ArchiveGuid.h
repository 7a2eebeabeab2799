#pragma once

// The 16-byte archive form of a GUID: Data1 (uint32), Data2, Data3 (uint16), then the eight
// bytes of Data4 in order, each little-endian.

#include "foundation/GuidValue.h"

namespace orlend::mfc
{
class CArchive;
}

namespace orlend::model
{

// Reads or writes the GUID, as the archive's direction says. A short stream throws
// CArchiveException cause 3 from the archive.
void ArchiveSerializeGuid(utils::GuidValue& guid, mfc::CArchive& archive);

} // namespace orlend::model
