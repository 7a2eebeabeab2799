/*
 * Carries a package's bytes in memory between a disk file and a model archive. The object owns one
 * heap buffer, and a null buffer goes with length zero. Bytes come from LoadBytes, the copy
 * constructor or a loading Serialize; they leave through a storing Serialize or WriteToFile.
 * Folder and name are kept apart from the bytes and change on their own through SetPath, which the
 * path constructor and a renaming write call only after success.
 */
#include "model/classification/CSchemaZipFile.h"

#include "foundation/FileUtils.h"
#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "kernel/CArchive.h"
#include "kernel/CArchiveException.h"

#include <cstring>
#include <memory>
#include <utility>

namespace orlend::model
{

using utils::orlend_ustring;

ORLEND_IMPLEMENT_SERIAL(CSchemaZipFile, mfc::CObject, mfc::kSchemaVersionable | 1)

int32_t ReadStoredLength(mfc::CArchive& archive)
{
    // Taken before the read, so the exception points at the length field itself and not behind it.
    const int64_t offset = static_cast<int64_t>(archive.GetStreamPosition());
    const int32_t length = mfc::ArchiveReadInt32(archive);
    if (length < 0)
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::genericException, archive.GetFileName(),
                                   offset, 0, length);
    }
    archive.EnsureRemaining(static_cast<uint64_t>(length));
    return length;
}

CSchemaZipFile::CSchemaZipFile(const CSchemaZipFile& other)
    : CEntity(other), m_folder(other.m_folder), m_name(other.m_name)
{
    if (other.m_data != nullptr && other.m_length > 0)
    {
        // One byte more than the length holds a closing zero that the length does not count: 10
        // bytes take a buffer of 11.
        m_data = new uint8_t[static_cast<size_t>(other.m_length) + 1];
        std::memcpy(m_data, other.m_data, static_cast<size_t>(other.m_length));
        m_data[other.m_length] = 0;
        m_length = other.m_length;
    }
}

CSchemaZipFile::CSchemaZipFile(const orlend_ustring& path)
{
    // When loading fails, the folder and name stay empty as well.
    if (LoadBytes(path))
    {
        SetPath(path);
    }
}

CSchemaZipFile::~CSchemaZipFile()
{
    FreeData();
}

void CSchemaZipFile::FreeData()
{
    delete[] m_data;
    m_data = nullptr;
    m_length = 0;
}

void CSchemaZipFile::Serialize(mfc::CArchive& archive)
{
    CEntity::Serialize(archive);
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteString(archive, m_folder);
        mfc::ArchiveWriteString(archive, m_name);
        // Missing data is stored as length zero with no bytes after it, which the loading branch
        // below accepts as an empty package.
        mfc::ArchiveWriteInt32(archive, m_data != nullptr ? m_length : 0);
        if (m_data != nullptr && m_length > 0)
        {
            archive.Write(m_data, static_cast<uint32_t>(m_length));
        }
        return;
    }
    // The old bytes go first, so a read that throws part way leaves the object without data and
    // not with bytes from another package.
    FreeData();
    mfc::ArchiveReadString(archive, m_folder);
    mfc::ArchiveReadString(archive, m_name);
    const int32_t length = ReadStoredLength(archive);
    if (length == 0)
    {
        return;
    }
    // The buffer belongs to the smart pointer until every byte has arrived, so an exception frees
    // it and the members stay empty. Widening before adding one keeps the largest int32 length
    // from overflowing.
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(length) + 1);
    if (archive.Read(data.get(), static_cast<uint32_t>(length)) != static_cast<uint32_t>(length))
    {
        mfc::ThrowArchiveException(mfc::CArchiveException::endOfFile, archive.GetFileName());
    }
    data[length] = 0;
    m_data = data.release();
    m_length = length;
}

void CSchemaZipFile::Erase()
{
    FreeData();
    CEntity::Erase();
}

CEntity* CSchemaZipFile::Clone() const
{
    return new CSchemaZipFile(*this);
}

void CSchemaZipFile::Swap(CEntity* other)
{
    // Only the pointers change hands, so no bytes are copied and each object still frees exactly
    // one buffer.
    if (auto* package = dynamic_cast<CSchemaZipFile*>(other); package != nullptr && package != this)
    {
        std::swap(m_folder, package->m_folder);
        std::swap(m_name, package->m_name);
        std::swap(m_data, package->m_data);
        std::swap(m_length, package->m_length);
    }
}

bool CSchemaZipFile::LoadBytes(const orlend_ustring& path)
{
    // Dropped even if the new file turns out unreadable; the folder and name are left alone.
    FreeData();
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data(utils::ReadWholeFile(path, &size));
    // A package larger than an int32 length cannot be stored in a model file.
    if (data == nullptr || size == 0 || size > static_cast<uint32_t>(INT32_MAX))
    {
        return false;
    }
    m_data = data.release();
    // The cast keeps the value because larger sizes were refused above.
    m_length = static_cast<int32_t>(size);
    return true;
}

void CSchemaZipFile::SetPath(const orlend_ustring& path)
{
    m_name = utils::GetFileNameFromPath(path, false);
    m_folder = utils::GetFolderFromPath(path);
}

bool CSchemaZipFile::WriteToFile(const orlend_ustring& path, bool rename)
{
    orlend_ustring target = utils::NormalizePath(path);
    // The comparison ignores case, so walls.TVC keeps its name, while walls becomes walls.tvc.
    if (utils::GetFileExtension(target).CompareNoCase(u"tvc") != 0)
    {
        target = utils::AddFileExtension(target, u".tvc");
    }
    const orlend_ustring folder = utils::GetFolderFromPath(target);
    // A bare file name has no folder, and then nothing is created.
    if (!folder.empty() && !utils::IsDirectory(folder) && !utils::CreateDirectoryPath(folder))
    {
        return false;
    }
    if (!utils::WriteWholeFile(m_data, m_data != nullptr ? static_cast<uint32_t>(m_length) : 0,
                               target))
    {
        return false;
    }
    if (rename)
    {
        // Reached only after a complete write, so a failed one keeps the earlier folder and name.
        // The target is used, with its added extension, and not the path passed in.
        SetPath(target);
    }
    return true;
}

orlend_ustring CSchemaZipFile::GetPackagePath() const
{
    // The name is held without its extension, so it is put back here.
    return utils::AddFileExtension(utils::AppendPathComponent(m_folder, m_name), u".tvc");
}

mfc::CArchive& ArchiveReadSchemaZipFile(mfc::CArchive& archive, CSchemaZipFile*& package)
{
    package =
        static_cast<CSchemaZipFile*>(mfc::ReadObject(archive, CSchemaZipFile::GetThisClass()));
    return archive;
}

} // namespace orlend::model
