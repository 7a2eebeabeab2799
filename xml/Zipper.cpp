#include "xml/Zipper.h"

#include "foundation/FileUtils.h"
#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "platform/win32/WinCrt.h"

#include <cstdio>
#include <ctime>
#include <list>
#include <sys/stat.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace orlend::zip
{
namespace
{

using utils::orlend_ustring;

// General purpose flag bit 11: the entry's name is UTF-8.
constexpr uLong kUtf8NameFlag = 1u << 11;
// "Version made by": host 3 (Unix), zip format version 3.0.
constexpr uLong kMadeByUnix = (3u << 8) | 30u;
// Block size of the copy into an entry.
constexpr size_t kCopyBlock = 32768;

bool IsAscii(const std::string& text)
{
    for (char c : text)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            return false;
        }
    }
    return true;
}

// The file's modification time in local time; zero fields when it cannot be read.
tm_zip EntryDate(const orlend_ustring& path)
{
    tm_zip date = {};
    struct _stat64i32 status = {};
    if (!utils::StatPath(path, status))
    {
        return date;
    }
    time_t seconds = status.st_mtim.tv_sec;
    struct tm fields = {};
    if (::localtime_r(&seconds, &fields) == nullptr)
    {
        return date;
    }
    date.tm_sec = uInt(fields.tm_sec);
    date.tm_min = uInt(fields.tm_min);
    date.tm_hour = uInt(fields.tm_hour);
    date.tm_mday = uInt(fields.tm_mday);
    date.tm_mon = uInt(fields.tm_mon);
    date.tm_year = uInt(fields.tm_year + 1900);
    return date;
}

} // namespace

Zipper::Zipper(const orlend_ustring& zipPath, const orlend_ustring& baseFolder, bool append)
{
    static_cast<void>(Open(zipPath, baseFolder, append));
}

Zipper::Zipper(const orlend_ustring& zipPath, const orlend_ustring& baseFolder, bool append,
               const Exclusions& exclusions)
    : m_exclusions(exclusions)
{
    static_cast<void>(Open(zipPath, baseFolder, append));
}

Zipper::~Zipper()
{
    static_cast<void>(Close());
}

bool Zipper::Open(const orlend_ustring& zipPath, const orlend_ustring& baseFolder, bool append)
{
    static_cast<void>(Close());
    if (zipPath.empty())
    {
        return false;
    }
    m_baseFolder.clear();
    if (!baseFolder.empty())
    {
        m_baseFolder = utils::NormalizePath(baseFolder);
        if (m_baseFolder.empty() || m_baseFolder.back() != u'/')
        {
            m_baseFolder += u'/';
        }
    }
    m_zipPath = utils::NormalizePath(zipPath);
    int mode =
        append && utils::FileExists(m_zipPath) ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE;
    m_zip = zipOpen64(m_zipPath.ToUtf8().c_str(), mode);
    return m_zip != nullptr;
}

bool Zipper::Close()
{
    if (m_zip == nullptr)
    {
        return true;
    }
    int result = zipClose(m_zip, nullptr);
    m_zip = nullptr;
    return result == ZIP_OK;
}

bool Zipper::IsExcluded(const orlend_ustring& path) const
{
    for (const orlend_ustring& excluded : m_exclusions)
    {
        if (utils::ComparePathsNoCase(excluded, path) == 0)
        {
            return true;
        }
    }
    return false;
}

bool Zipper::AddPath(const orlend_ustring& path, bool keepFolders)
{
    if (utils::IsFile(path))
    {
        return AddFile(path, keepFolders);
    }
    if (!utils::IsDirectory(path))
    {
        return true;
    }
    std::list<orlend_ustring> entries;
    utils::ListFolderEntries(path, entries, true);
    bool ok = true;
    for (const orlend_ustring& entry : entries)
    {
        if (utils::IsFile(entry) && !AddFile(entry, keepFolders))
        {
            ok = false;
        }
    }
    return ok;
}

bool Zipper::AddFile(const orlend_ustring& path, bool keepFolders)
{
    if (IsExcluded(path))
    {
        return true;
    }
    if (m_zip == nullptr)
    {
        return false;
    }
    zip_fileinfo info = {};
    info.tmz_date = EntryDate(path);

    orlend_ustring name = utils::NormalizePath(path);
    if (!m_baseFolder.empty() && name.compare(0, m_baseFolder.size(), m_baseFolder) == 0)
    {
        name = name.substr(m_baseFolder.size());
    }
    if (!keepFolders)
    {
        name = utils::GetFileNameFromPath(name, true);
    }
    // A zip entry never names a place outside the zip's own tree.
    while (!name.empty() && name.front() == u'/')
    {
        name.erase(0, 1);
    }
    std::string entryName = name.ToUtf8();
    if (entryName.empty())
    {
        return false;
    }

    std::FILE* file = utils::OpenFileStream(path, u"rb");
    if (file == nullptr)
    {
        return false;
    }
    struct stat status = {};
    if (::fstat(::fileno(file), &status) != 0)
    {
        std::fclose(file);
        return false;
    }
    // The zip64 extension only for files that need it, so ordinary entries stay plain.
    int zip64 = status.st_size >= 0xFFFFFFFFLL ? 1 : 0;
    // Made on Unix, with the file's mode in the high half of the external attributes and the
    // DOS read-only bit below, as Info-ZIP writes them: other tools then take the names as
    // the UTF-8 the flag says they are (they convert names of DOS-made entries from a code
    // page whatever the flag) and give extracted files sensible permissions.
    info.external_fa = (uLong(status.st_mode) << 16) | ((status.st_mode & 0200) == 0 ? 1u : 0u);
    if (zipOpenNewFileInZip4_64(m_zip, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix,
                                IsAscii(entryName) ? 0 : kUtf8NameFlag, zip64) != ZIP_OK)
    {
        std::fclose(file);
        return false;
    }
    std::vector<char> buffer(kCopyBlock);
    bool copied = true;
    size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
    {
        if (zipWriteInFileInZip(m_zip, buffer.data(), unsigned(count)) != ZIP_OK)
        {
            copied = false;
            break;
        }
    }
    if (std::ferror(file) != 0)
    {
        copied = false;
    }
    std::fclose(file);
    bool closed = zipCloseFileInZip(m_zip) == ZIP_OK;
    return copied && closed;
}

bool ZipPathToArchive(const orlend_ustring& path, const orlend_ustring& baseFolder, bool append,
                      bool keepFolders)
{
    Zipper zipper(path + u".zip", baseFolder, append);
    if (!zipper.IsOpen())
    {
        return false;
    }
    bool added = zipper.AddPath(path, keepFolders);
    return zipper.Close() && added;
}

} // namespace orlend::zip
