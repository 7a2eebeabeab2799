/*
 * Turns a version record into text, into one comparable number and back from archive text, and
 * holds one shared record for the file being read. Storing prints the three fields and loading
 * scans them straight into the record, throwing if fewer than three convert. The shared record
 * lives in a function-local static that is changed only by assignment, so a reference from
 * GetFileVersionInfo stays valid and shows later changes.
 */
#include "model/CVersionInfo.h"

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "model/SaveVersion.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace orlend::model
{

ORLEND_IMPLEMENT_SERIAL(CVersionInfo, mfc::CObject, 0)

namespace
{
bool IsScanfSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One %d conversion: optional blanks, an optional sign and at least one digit. Unlike
// sscanf, a value outside int32 is a failed conversion rather than undefined behaviour.
bool ScanInt32(const char*& cursor, int32_t& value)
{
    // Scans on a copy, so a failed conversion leaves both the caller's cursor and value as they
    // were.
    const char* p = cursor;
    while (IsScanfSpace(*p))
    {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9')
    {
        return false;
    }
    int64_t magnitude = 0;
    // The negative limit is one larger so that -2147483648 is accepted. Testing after each digit
    // stops the loop long before the 64-bit magnitude could overflow.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    while (*p >= '0' && *p <= '9')
    {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
        {
            return false;
        }
        ++p;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    cursor = p;
    return true;
}

// Matches "{%d.%d.%d" and stores each number as it is converted; answers how many were.
int32_t ScanVersion(const char* text, int32_t* fields[3])
{
    const char* cursor = text;
    if (*cursor != '{')
    {
        return 0;
    }
    ++cursor;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            if (*cursor != '.')
            {
                return i;
            }
            ++cursor;
        }
        if (!ScanInt32(cursor, *fields[i]))
        {
            return i;
        }
    }
    return 3;
}
} // namespace

uint32_t CombineVersion(int32_t major, int32_t minor, int32_t build)
{
    // A negative field becomes a huge unsigned number and is clamped below: major -1 takes the
    // second branch and counts as 41.
    const uint32_t umajor = static_cast<uint32_t>(major);
    const uint32_t uminor = static_cast<uint32_t>(minor);
    const uint32_t ubuild = static_cast<uint32_t>(build);
    if (umajor < 16)
    {
        // 8.0.1 gives 8000001; the largest result here is 15999999, below anything the other
        // branch yields.
        return (umajor * 1000 + std::min(uminor, 999u)) * 1000 + std::min(ubuild, 999u);
    }
    // 16.1.1450 gives 161 * 10000000 + 1450 = 1610001450. The clamps cap the result at 4199999999,
    // which still fits in 32 bits.
    return (std::min(umajor, 41u) * 10 + std::min(uminor, 9u)) * 10000000u +
           std::min(ubuild, 9999999u);
}

CVersionInfo::CVersionInfo()
{
    const int32_t saveVersion = GetSaveVersion();
    if (saveVersion == kCurrentSaveVersion)
    {
        m_major = 16;
        m_minor = 1;
        m_build = 1450;
    }
    else
    {
        // Save version 15000 gives 15.0.1.
        m_major = saveVersion / 1000;
        m_minor = 0;
        m_build = 1;
    }
}

void CVersionInfo::Assign(const CVersionInfo& other)
{
    m_major = other.m_major;
    m_minor = other.m_minor;
    m_build = other.m_build;
}

void CVersionInfo::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        // Three int32 values of up to 11 characters, two dots, two braces and the final zero need
        // 38 bytes.
        char text[48];
        std::snprintf(text, sizeof(text), "{%d.%d.%d}", m_major, m_minor, m_build);
        mfc::ArchiveWriteString(archive, utils::orlend_ustring(text));
        return;
    }
    const std::string text = mfc::ArchiveReadString(archive).ToUtf8();
    int32_t* fields[3] = {&m_major, &m_minor, &m_build};
    if (ScanVersion(text.c_str(), fields) != 3)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException);
    }
}

utils::orlend_ustring CVersionInfo::ToString() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "%d.%d.%d", m_major, m_minor, m_build);
    return utils::orlend_ustring(text);
}

uint32_t CVersionInfo::GetCombinedVersion() const
{
    return CombineVersion(m_major, m_minor, m_build);
}

namespace
{
CVersionInfo& FileVersionInfo()
{
    static CVersionInfo record;
    return record;
}
} // namespace

const CVersionInfo& GetFileVersionInfo()
{
    return FileVersionInfo();
}

void SetFileVersionInfo(const CVersionInfo& record)
{
    FileVersionInfo().Assign(record);
}

void ResetFileVersionInfo()
{
    // Builds a new default record, so the save version is asked again at each reset.
    FileVersionInfo().Assign(CVersionInfo());
}

} // namespace orlend::model
