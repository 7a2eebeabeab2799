/*
 * Reads schema files and their filter files, nested to a limited depth, from an archive; storing
 * writes nothing. Serialize takes the fields in stored order and reaches nested files through
 * ArchiveReadSchemaFile, which leads back into Serialize for each new object. Stored lengths and
 * counts drive the reading, and bad counts, short data or too deep nesting end it with an archive
 * exception.
 */
#include "model/classification/CSchemaFile.h"

#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"
#include "kernel/CEntity.h"
#include "model/classification/CSchemaZipFile.h"

namespace orlend::model
{

// The versionable flag lets objects stored under an older number load; Serialize then asks the
// archive which number was stored.
ORLEND_IMPLEMENT_SERIAL(CSchemaFile, mfc::CObject, mfc::kSchemaVersionable | 1)
ORLEND_IMPLEMENT_SERIAL(CSchemaFilterFile, mfc::CObject, mfc::kSchemaVersionable | 0)

namespace
{

// The nesting of the CSchemaFile reads running now.
thread_local int g_schemaFileDepth = 0;

class NestingScope
{
public:
    explicit NestingScope(mfc::CArchive& archive)
    {
        // Throws before the increment. A constructor that throws gets no destructor call, so the
        // depth stays balanced.
        if (g_schemaFileDepth >= kMaxSchemaFileNesting)
        {
            mfc::ThrowArchiveException(mfc::CArchiveException::genericException,
                                       archive.GetFileName(),
                                       static_cast<int64_t>(archive.GetStreamPosition()),
                                       kMaxSchemaFileNesting, g_schemaFileDepth + 1);
        }
        ++g_schemaFileDepth;
    }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    ~NestingScope() { --g_schemaFileDepth; }
};

void ReadBytes(mfc::CArchive& archive, std::vector<uint8_t>& data)
{
    const int32_t length = ReadStoredLength(archive);
    data.assign(static_cast<size_t>(length), 0);
    // A length of 0 leaves the vector empty and skips the read; fewer bytes than announced raise
    // an end-of-file exception.
    if (length > 0 &&
        archive.Read(data.data(), static_cast<uint32_t>(length)) != static_cast<uint32_t>(length))
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::endOfFile, archive.GetFileName());
    }
}

// A count of object references: each takes at least two bytes.
int32_t ReadReferenceCount(mfc::CArchive& archive)
{
    // Taken before the read so that the exception points at the count itself.
    const int64_t offset = static_cast<int64_t>(archive.GetStreamPosition());
    const int32_t count = mfc::ArchiveReadInt32(archive);
    if (count < 0)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName(),
                                   offset, 0, count);
    }
    // Rejects a count the rest of the archive cannot hold before the caller loops: 1000 references
    // need 2000 bytes. The 64-bit product cannot overflow.
    archive.EnsureRemaining(static_cast<uint64_t>(count) * 2);
    return count;
}

} // namespace

void CSchemaFilterFile::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        return;
    }
    mfc::ArchiveReadString(archive, m_text);
    ReadBytes(archive, m_data);
}

int32_t CSchemaFilterFile::GetTypeCode() const
{
    return etSchemaFilterFile;
}

CSchemaFile::~CSchemaFile()
{
    delete m_filterFile;
    for (CSchemaFile* file : m_first)
    {
        delete file;
    }
    for (CSchemaFile* file : m_second)
    {
        delete file;
    }
}

int32_t CSchemaFile::GetTypeCode() const
{
    return etSchemaFile;
}

void CSchemaFile::ReadNestedFiles(mfc::CArchive& archive)
{
    const int32_t count = ReadReferenceCount(archive);
    for (int32_t i = 0; i < count; ++i)
    {
        CSchemaFile* nested = nullptr;
        ArchiveReadSchemaFile(archive, nested);
        if (nested != nullptr)
        {
            // Nested files are registered with the archive for deletion and are not put into this
            // object's own lists, which the destructor deletes.
            archive.RegisterForDelete(nested);
        }
    }
}

void CSchemaFile::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        return;
    }
    NestingScope nesting(archive);
    const int32_t version = archive.GetObjectSchema();
    mfc::ArchiveReadString(archive, m_firstText);
    mfc::ArchiveReadString(archive, m_secondText);
    ReadBytes(archive, m_data);
    // Two counted lists follow each other in the archive. Both must be consumed, even when empty,
    // to reach the filter flag.
    ReadNestedFiles(archive);
    ReadNestedFiles(archive);
    // Version 0 data ends after the lists. The version is tested first because reading a flag
    // there would consume bytes of whatever comes next.
    if (version > 0 && mfc::ArchiveReadBool(archive))
    {
        ArchiveReadSchemaFilterFile(archive, m_filterFile);
    }
}

mfc::CArchive& ArchiveReadSchemaFile(mfc::CArchive& archive, CSchemaFile*& file)
{
    // The cast itself checks nothing and relies on the class handed to ReadObject.
    file = static_cast<CSchemaFile*>(mfc::ReadObject(archive, CSchemaFile::GetThisClass()));
    return archive;
}

mfc::CArchive& ArchiveReadSchemaFilterFile(mfc::CArchive& archive, CSchemaFilterFile*& file)
{
    file = static_cast<CSchemaFilterFile*>(
        mfc::ReadObject(archive, CSchemaFilterFile::GetThisClass()));
    return archive;
}

} // namespace orlend::model
