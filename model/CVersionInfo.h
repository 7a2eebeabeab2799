#pragma once

// The version record of a model file: the program version (major, minor, build) that wrote
// it. The model's top level reads it right after the header string and branches on its
// combined number for very old files. The record is written in place by its owner, with no
// object tag, as the archive string "{major.minor.build}".

#include "foundation/orlend_ustring.h"
#include "kernel/CObject.h"

#include <cstdint>

namespace orlend::model
{

// The combined version of a record, computed on the three fields taken as unsigned 32-bit
// numbers: below major 16 (major*1000 + min(minor,999))*1000 + min(build,999), from 16 on
// (min(major,41)*10 + min(minor,9))*10000000 + min(build,9999999).
uint32_t CombineVersion(int32_t major, int32_t minor, int32_t build);

class CVersionInfo : public mfc::CObject
{
    ORLEND_DECLARE_SERIAL(CVersionInfo)

public:
    // The default record of the current save version: 16.1.1450 for 16000, otherwise
    // (save version / 1000).0.1.
    CVersionInfo();

    void Assign(const CVersionInfo& other);

    // Loading: the text must start with "{" and hold three int32 numbers separated by dots
    // (blanks before a number are skipped, as by scanf's %d); text after the third number is
    // not examined. Fewer than three numbers, or a number outside int32, throws
    // CArchiveException cause 1; the fields read before the failure keep their new values.
    void Serialize(mfc::CArchive& archive) override;

    // "major.minor.build", for example 16.1.1450.
    utils::orlend_ustring ToString() const;
    uint32_t GetCombinedVersion() const;

    int32_t m_major = 0;
    int32_t m_minor = 0;
    int32_t m_build = 0;
};

// The version record of the model file being read, which classes whose reading depends on the
// program that wrote the file ask; the model's read sets it after reading the file's header.
// Outside a read it is the default record of the current save version.
const CVersionInfo& GetFileVersionInfo();
void SetFileVersionInfo(const CVersionInfo& record);
// Back to the default record.
void ResetFileVersionInfo();

} // namespace orlend::model
