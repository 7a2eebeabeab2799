/*
 * Extracts zip entries to files below a destination folder or into a stream. The library reads the
 * archive through the BoundedFile callbacks that OpenZip installs. ExtractAll walks the directory
 * twice, first inspecting and then writing, while ExtractEntry locates one entry; both end in
 * ExtractCurrent, which works on the library's current entry and inspects it again itself. The
 * current position, the stream pointer, the byte total and the last error are shared state, so one
 * Unzipper runs one extraction at a time.
 */
#include "xml/Unzipper.h"

#include "foundation/DateTime.h"
#include "foundation/FileUtils.h"
#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "xml/detail/PackagePaths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <ostream>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <unzip.h>
#include <vector>

namespace orlend::zip
{
namespace
{

using utils::orlend_ustring;

// The name buffer of an entry, terminator included: longer names are refused, not cut.
constexpr uLong kNameBuffer = 256;
constexpr size_t kReadBlock = 8192;
// "Version made by" host 3 is Unix: the high 16 bits of the external attributes are a mode.
constexpr uLong kUnixHost = 3;

// Makes each folder of the relative path below the base, refusing anything on the way that
// is not a real folder (a link, a file).
bool MakeFoldersBelow(const std::string& base, const std::string& relative)
{
    std::string path = base;
    // The path grows by one component per round and each is checked before the next is made below
    // it: base "out" with "a/b" makes "out/a", then "out/a/b". An empty relative path makes
    // nothing and succeeds.
    for (const std::string& component : xmldetail::SplitPathComponents(relative))
    {
        if (component.empty())
        {
            continue;
        }
        // With an empty base the first component stands alone; a leading slash would turn it into
        // an absolute path.
        path = path.empty() ? component : path + "/" + component;
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        {
            return false;
        }
        struct stat status;
        // An EEXIST from mkdir does not tell what exists. lstat does not follow links, so a link
        // to a folder fails the test as a file does.
        if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        {
            return false;
        }
    }
    return true;
}

// "a/b/c.txt" gives "a/b"; a name without a slash gives an empty string, for which
// MakeFoldersBelow makes nothing.
std::string FolderPart(const std::string& relative)
{
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

// The entry's date as local time: a year above 1900 is a full year, else years since 1900.
int64_t EntryTime(const tm_unz& date)
{
    // Both 2024 and 124 come out as 2024.
    int year = int(date.tm_year) > 1900 ? int(date.tm_year) : int(date.tm_year) + 1900;
    return utils::DateTime(year, int(date.tm_mon), int(date.tm_mday), int(date.tm_hour),
                           int(date.tm_min), int(date.tm_sec), -1)
        .GetTime();
}

void ApplyEntryAttributes(int fd, const unz_file_info64& info)
{
    // The mask can only be read by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // Bit 0 of the external attributes is the DOS read-only flag. fchmod ignores the umask, so it
    // is applied by hand: with 022, an ordinary file gets 0644 and a read-only one 0444.
    mode_t mode = (info.external_fa & 1u) != 0 ? 0444 : 0666;
    ::fchmod(fd, mode & ~mask);
    // The times are set after the last write, which would otherwise move the modification time
    // again. A result of -1 leaves the file's times as they are.
    int64_t seconds = EntryTime(info.tmu_date);
    if (seconds != -1)
    {
        struct timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
        ::futimens(fd, times);
    }
}

bool WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0)
    {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        // A write of 0 bytes counts as a failure, since repeating it might never end.
        if (written <= 0)
        {
            return false;
        }
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

// The zip library's file access, read-only, over a file whose size is known: a read at or
// past the end returns nothing without touching the file. The library walks an entry's extra
// field four bytes at a time by the length the entry declares, seeking before each step, so
// a field declared far past the end of a small file would otherwise cost thousands of system
// calls for every lookup of a name.
struct BoundedFile
{
    std::FILE* file = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    // Whether the stream's own position is `position`.
    bool placed = true;
};

voidpf ZCALLBACK OpenBounded(voidpf, const void* name, int mode)
{
    // Any mode that includes writing is refused, so the library can only open an existing archive
    // for reading.
    if (name == nullptr || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
    {
        return nullptr;
    }
    std::FILE* file = std::fopen(static_cast<const char*>(name), "rb");
    struct stat status;
    // The size is taken from the opened file, not from the path, so it belongs to the file that
    // will be read. Only a regular file has a size that can serve as the bound.
    if (file == nullptr || ::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    {
        if (file != nullptr)
        {
            std::fclose(file);
        }
        return nullptr;
    }
    auto* bounded = new (std::nothrow) BoundedFile;
    if (bounded == nullptr)
    {
        std::fclose(file);
        return nullptr;
    }
    bounded->file = file;
    bounded->size = uint64_t(status.st_size);
    return bounded;
}

// Reads from the logical position, moving the stream there first if a seek is pending. At position
// 990 of a 1000-byte file, a request for 64 bytes is cut to 10.
uLong ZCALLBACK ReadBounded(voidpf, voidpf stream, void* buffer, uLong count)
{
    auto* bounded = static_cast<BoundedFile*>(stream);
    if (bounded->position >= bounded->size || count == 0)
    {
        return 0;
    }
    if (!bounded->placed)
    {
        if (::fseeko(bounded->file, off_t(bounded->position), SEEK_SET) != 0)
        {
            return 0;
        }
        bounded->placed = true;
    }
    const uint64_t wanted = std::min<uint64_t>(count, bounded->size - bounded->position);
    const size_t read = std::fread(buffer, 1, size_t(wanted), bounded->file);
    // The position moves by the bytes really read, so after a short read it still matches the
    // stream.
    bounded->position += read;
    return uLong(read);
}

// The library's function table has a slot for writing; this fills it and reports that no bytes
// were taken.
uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

// Gives the logical position, which after a seek may differ from where the stream itself stands.
ZPOS64_T ZCALLBACK TellBounded(voidpf, voidpf stream)
{
    return static_cast<BoundedFile*>(stream)->position;
}

long ZCALLBACK SeekBounded(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* bounded = static_cast<BoundedFile*>(stream);
    // Offsets from the current position or the end arrive as unsigned values: a step back
    // is a large number that wraps.
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
    {
        base = bounded->position;
    }
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
    {
        base = bounded->size;
    }
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
    {
        return -1;
    }
    // Unsigned wrapping makes a step back work: from position 100, an offset of 2^64 - 4 gives 96.
    // From position 2 the same offset wraps to a huge number, which the check below refuses.
    const uint64_t target = base + offset;
    if (target > uint64_t(INT64_MAX))
    {
        return -1;
    }
    // Only the number changes here; the real seek waits for a read that needs it. A target beyond
    // the end is accepted, and reads there return nothing.
    if (target != bounded->position)
    {
        bounded->position = target;
        bounded->placed = false;
    }
    return 0;
}

// The stream handle is the BoundedFile allocated in OpenBounded, so it is freed here and must not
// be used afterwards.
int ZCALLBACK CloseBounded(voidpf, voidpf stream)
{
    auto* bounded = static_cast<BoundedFile*>(stream);
    const int closed = std::fclose(bounded->file);
    delete bounded;
    return closed;
}

int ZCALLBACK ErrorOfBounded(voidpf, voidpf stream)
{
    return std::ferror(static_cast<BoundedFile*>(stream)->file);
}

unzFile OpenZip(const orlend_ustring& path)
{
    // A local table is enough, because the library copies it when it opens the archive.
    zlib_filefunc64_def functions{};
    functions.zopen64_file = &OpenBounded;
    functions.zread_file = &ReadBounded;
    functions.zwrite_file = &WriteNothing;
    functions.ztell64_file = &TellBounded;
    functions.zseek64_file = &SeekBounded;
    functions.zclose_file = &CloseBounded;
    functions.zerror_file = &ErrorOfBounded;
    return unzOpen2_64(path.ToUtf8().c_str(), &functions);
}

} // namespace

// A failed open only leaves m_zip null; the extracting methods test for that. Without a
// destination, extracted files go to paths relative to the current folder.
Unzipper::Unzipper(const orlend_ustring& zipPath) : m_zipPath(zipPath)
{
    m_zip = OpenZip(zipPath);
}

Unzipper::Unzipper(const orlend_ustring& zipPath, const orlend_ustring& destination)
    : m_zipPath(zipPath), m_destination(utils::NormalizePath(destination))
{
    m_zip = OpenZip(zipPath);
}

Unzipper::~Unzipper()
{
    if (m_zip != nullptr)
    {
        unzClose(m_zip);
    }
}

// Only the first reason is kept, so a general one added further up does not replace the specific
// one from below. The code is handed back unchanged, which lets callers return the call directly.
int Unzipper::Fail(int code, const std::string& reason)
{
    if (m_lastError.empty())
    {
        m_lastError = reason;
    }
    return code;
}

int Unzipper::InspectCurrent(std::string& relative, uint64_t& size, bool& isFolder)
{
    unz_file_info64 info = {};
    char name[kNameBuffer] = {};
    int result = unzGetCurrentFileInfo64(m_zip, &info, name, kNameBuffer, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
    {
        return Fail(result, "the zip's directory is damaged");
    }
    // The library reports the full length of the name even when the buffer cuts it. A name of 255
    // bytes still fits with its terminator; 256 does not.
    if (info.size_filename >= kNameBuffer)
    {
        return Fail(kUnsafeEntry, "an entry name is 256 bytes or longer");
    }
    // The string is built with its length, so a zero byte inside the name survives and is seen by
    // ConfinedRelativeName instead of quietly ending the name.
    std::string entryName(name, info.size_filename);
    // The high byte of the version is the host: 0x031E gives 3. External attributes of 0xA1FF0000
    // then hold the mode 0120777, a symbolic link.
    if ((info.version >> 8) == kUnixHost && S_ISLNK((info.external_fa >> 16) & 0xFFFFu))
    {
        return Fail(kUnsafeEntry, "the entry \"" + entryName + "\" is a symbolic link");
    }
    if (!xmldetail::ConfinedRelativeName(entryName, relative, isFolder))
    {
        return Fail(kUnsafeEntry, "the entry \"" + entryName + "\" points outside the folder");
    }
    size = info.uncompressed_size;
    // This is the size the directory declares; ExtractCurrent counts the real bytes against the
    // same limit.
    if (size > m_limits.maxEntrySize)
    {
        return Fail(kLimitExceeded, "the entry \"" + entryName + "\" is too large");
    }
    return 0;
}

int Unzipper::ExtractAll()
{
    m_lastError.clear();
    m_totalWritten = 0;
    if (!utils::IsDirectory(m_destination))
    {
        // The result is dropped because the second IsDirectory decides: what matters is that the
        // folder is there afterwards.
        static_cast<void>(utils::CreateDirectoryPath(m_destination));
        if (!utils::IsDirectory(m_destination))
        {
            Fail(0, "the destination folder cannot be made");
            return 0;
        }
    }
    unz_global_info64 global = {};
    if (m_zip == nullptr || !utils::IsFile(m_zipPath) ||
        unzGetGlobalInfo64(m_zip, &global) != UNZ_OK || global.number_entry == 0)
    {
        Fail(0, "no entries to extract");
        return 0;
    }
    if (global.number_entry > m_limits.maxEntries)
    {
        Fail(kLimitExceeded, "the zip has too many entries");
        return 0;
    }
    // Everything is checked before the first byte is written.
    uint64_t declared = 0;
    int result = unzGoToFirstFile(m_zip);
    for (uint64_t index = 0; index < global.number_entry; ++index)
    {
        std::string relative;
        uint64_t size = 0;
        bool isFolder = false;
        // A failed step to the next entry is noticed here, at the top of the following round. This
        // happens when the zip states more entries than its directory holds.
        if (result != UNZ_OK || InspectCurrent(relative, size, isFolder) != 0)
        {
            Fail(result, "the zip's directory is damaged");
            return 0;
        }
        // The sum is checked after each entry. With the default limits four entries of 256 MiB
        // reach exactly 1 GiB and pass, and one more byte is refused.
        declared += size;
        if (declared > m_limits.maxTotalSize)
        {
            Fail(kLimitExceeded, "the zip's entries are too large together");
            return 0;
        }
        if (index + 1 < global.number_entry)
        {
            result = unzGoToNextFile(m_zip);
        }
    }
    // The first pass left the library at the last entry, so the position has to go back before
    // extracting.
    result = unzGoToFirstFile(m_zip);
    for (uint64_t index = 0; index < global.number_entry; ++index)
    {
        if (result != UNZ_OK || ExtractCurrent() != 0)
        {
            Fail(result, "an entry could not be extracted");
            return 0;
        }
        if (index + 1 < global.number_entry)
        {
            result = unzGoToNextFile(m_zip);
        }
    }
    return int(global.number_entry);
}

bool Unzipper::ExtractEntry(const orlend_ustring& name)
{
    m_lastError.clear();
    m_totalWritten = 0;
    std::string utf8 = name.ToUtf8();
    // A name of 256 bytes or more could not be extracted anyway, as InspectCurrent refuses such
    // entries.
    if (m_zip == nullptr || utf8.size() >= kNameBuffer)
    {
        return false;
    }
    // 2: names compare without regard to the case of ASCII letters.
    if (unzLocateFile(m_zip, utf8.c_str(), 2) != UNZ_OK)
    {
        return false;
    }
    return ExtractCurrent() == 0;
}

bool Unzipper::ExtractEntryToStream(const orlend_ustring& name, std::ostream& stream)
{
    // The pointer is what switches ExtractCurrent from files to the stream. It is cleared
    // afterwards so that the next extraction writes files again and does not use a stream that may
    // be gone.
    m_stream = &stream;
    bool extracted = ExtractEntry(name);
    m_stream = nullptr;
    return extracted;
}

int Unzipper::ExtractCurrent()
{
    if (m_zip == nullptr)
    {
        return Fail(UNZ_PARAMERROR, "the zip is not open");
    }
    std::string relative;
    uint64_t declared = 0;
    bool isFolder = false;
    // The method is public and may be called without ExtractAll's first pass, so the entry is
    // checked here too.
    int inspected = InspectCurrent(relative, declared, isFolder);
    if (inspected != 0)
    {
        return inspected;
    }
    unz_file_info64 info = {};
    // Fetched again because InspectCurrent hands out only the name, the size and the folder flag,
    // while the attributes and the date are needed at the end.
    unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);

    // A folder entry read into a stream has no bytes, and a stream read makes no folder.
    if (m_stream != nullptr && isFolder)
    {
        return 0;
    }
    std::string destination = m_destination.ToUtf8();
    std::string target = destination.empty() ? relative : destination + "/" + relative;
    if (m_stream == nullptr)
    {
        // ExtractAll has already made the destination; this serves ExtractEntry and direct calls.
        if (!m_destination.empty() && !utils::IsDirectory(m_destination))
        {
            static_cast<void>(utils::CreateDirectoryPath(m_destination));
        }
        // A folder entry is made in full, a file only needs its parent: "a/b/" makes a and a/b,
        // "a/b.txt" makes a.
        std::string folder = isFolder ? relative : FolderPart(relative);
        if (!MakeFoldersBelow(destination, folder))
        {
            return Fail(kFileSystemError, "the folder of \"" + relative + "\" cannot be made");
        }
    }
    if (isFolder)
    {
        if (m_collect)
        {
            m_extracted.push_back(orlend_ustring(target));
        }
        return 0;
    }

    int result = unzOpenCurrentFile(m_zip);
    if (result != UNZ_OK)
    {
        return Fail(result, "the entry \"" + relative + "\" cannot be read");
    }
    int fd = -1;
    if (m_stream == nullptr)
    {
        // MakeFoldersBelow has checked the folders on the way, and O_NOFOLLOW refuses a link in
        // the last place. The mode 0600 keeps the file private until ApplyEntryAttributes sets the
        // final one.
        fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            unzCloseCurrentFile(m_zip);
            return Fail(kFileSystemError, "the file \"" + relative + "\" cannot be written");
        }
    }
    std::vector<char> buffer;
    try
    {
        buffer.resize(kReadBlock);
    }
    catch (const std::bad_alloc&)
    {
        // Recording the failure instead of returning skips the read loop but still runs the
        // cleanup below, which closes the entry and removes the empty file.
        result = kNoBuffer;
    }
    uint64_t written = 0;
    while (result == UNZ_OK)
    {
        int count = unzReadCurrentFile(m_zip, buffer.data(), unsigned(buffer.size()));
        // A count of 0 is the end of the entry and equals UNZ_OK, so it leaves the result a
        // success; a negative count is the library's error code.
        if (count <= 0)
        {
            result = count;
            if (count < 0)
            {
                Fail(count, "the entry \"" + relative + "\" is damaged");
            }
            break;
        }
        written += uint64_t(count);
        m_totalWritten += uint64_t(count);
        // The declared size bounds inflation, but a lying size must not get past the caps.
        if (written > m_limits.maxEntrySize || m_totalWritten > m_limits.maxTotalSize)
        {
            result = Fail(kLimitExceeded, "the entry \"" + relative + "\" is too large");
            break;
        }
        if (fd >= 0 && !WriteAll(fd, buffer.data(), size_t(count)))
        {
            result = Fail(kFileSystemError, "the file \"" + relative + "\" cannot be written");
            break;
        }
        if (m_stream != nullptr && !m_stream->write(buffer.data(), count))
        {
            result = Fail(kFileSystemError, "the stream cannot take the entry");
            break;
        }
    }
    // Closing checks the checksum of an entry read to its end.
    int closed = unzCloseCurrentFile(m_zip);
    // An earlier failure keeps its own code, since an entry abandoned halfway has no meaningful
    // checksum.
    if (result == UNZ_OK && closed != UNZ_OK)
    {
        result = Fail(closed, closed == UNZ_CRCERROR
                                  ? "the entry \"" + relative + "\" fails its checksum"
                                  : "the entry \"" + relative + "\" is damaged");
    }
    if (fd >= 0)
    {
        // This runs while the descriptor is still open, so mode and times go to the file just
        // written, whatever the path names by then.
        if (result == UNZ_OK)
        {
            ApplyEntryAttributes(fd, info);
        }
        // Some file systems report a failed write only on closing, so an error here fails the
        // entry as well.
        if (::close(fd) != 0 && result == UNZ_OK)
        {
            result = Fail(kFileSystemError, "the file \"" + relative + "\" cannot be written");
        }
        // Only a file this call opened is removed; when the open itself failed, the method
        // returned earlier and whatever is at the path stays.
        if (result != UNZ_OK)
        {
            ::unlink(target.c_str());
        }
    }
    if (result == UNZ_OK && m_collect)
    {
        m_extracted.push_back(orlend_ustring(target));
    }
    return result;
}

// The Unzipper lives only for this call, so the default limits apply and the reason for a failure
// is not passed on.
int UnzipToFolder(const orlend_ustring& zipPath, const orlend_ustring& destination)
{
    Unzipper unzipper(zipPath, destination);
    return unzipper.ExtractAll();
}

bool UnzipEntryToFolder(const orlend_ustring& zipPath, const orlend_ustring& name,
                        const orlend_ustring& destination)
{
    Unzipper unzipper(zipPath, destination);
    return unzipper.ExtractEntry(name);
}

} // namespace orlend::zip
