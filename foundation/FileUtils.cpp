/*
 * Examines, changes, copies, reads and writes single files, and splits paths, by way of
 * Win32-style, C runtime and POSIX calls. The tests and times go through Status, which fills a
 * stat record, and the operations that change a file consult those tests before they act.
 * Whole-file writing takes another route: it works on a POSIX path and goes through a temporary
 * file beside the target, or straight into a device or pipe. The path getters share SplitPath and
 * differ in the parts they join. No state is kept between calls.
 */
#include "foundation/FileUtils.h"

#include "foundation/FolderUtils.h"
#include "foundation/PathUtils.h"
#include "platform/win32/AtomicReplace.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinCrt.h"
#include "platform/win32/WinFile.h"
#include "platform/win32/WinShell.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::utils
{
namespace
{

// The record is filled only when this returns true, so callers read it behind that test.
bool Status(const orlend_ustring& path, struct _stat64i32& status)
{
    return !path.empty() && _wstat64i32(path.c_str(), &status) == 0;
}

// Every bit asked for must be set; with two bits given, one alone is not enough.
bool HasModeBits(const orlend_ustring& path, unsigned bits)
{
    struct _stat64i32 status;
    return Status(path, status) && (status.st_mode & bits) == bits;
}

// POSIX calls take a backslash for an ordinary character of a name, so "a\b.txt" must become
// "a/b.txt" before lstat, stat or open sees it.
std::string PosixPath(const orlend_ustring& path)
{
    std::string text = path.ToUtf8();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool IsLink(const orlend_ustring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The failure value has all bits set, the reparse bit among them, so it is ruled out first;
    // otherwise a missing path would pass for a link.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The parts of the runtime library's splitter; all empty when one does not fit.
struct PathParts
{
    orlend_ustring drive;
    orlend_ustring folder;
    orlend_ustring name;
    orlend_ustring extension;
};

// Cuts "C:/a/b.txt" into "C:", "/a/", "b" and ".txt". The folder keeps its separators and the
// extension its dot, so the parts can be joined with nothing in between.
PathParts SplitPath(const orlend_ustring& path)
{
    WCHAR drive[_MAX_DRIVE];
    WCHAR folder[_MAX_DIR];
    WCHAR name[_MAX_FNAME];
    WCHAR extension[_MAX_EXT];
    if (_wsplitpath_s(path.c_str(), drive, _MAX_DRIVE, folder, _MAX_DIR, name, _MAX_FNAME,
                      extension, _MAX_EXT) != 0)
    {
        return {};
    }
    return {drive, folder, name, extension};
}

} // namespace

bool FileExists(const orlend_ustring& path)
{
    struct _stat64i32 status;
    return Status(path, status);
}

bool IsFile(const orlend_ustring& path)
{
    struct _stat64i32 status;
    // The file type is a field of several bits, not a flag, so it is masked out whole and
    // compared.
    return Status(path, status) && (status.st_mode & _S_IFMT) == _S_IFREG;
}

bool IsDirectory(const orlend_ustring& path)
{
    struct _stat64i32 status;
    return Status(path, status) && (status.st_mode & _S_IFMT) == _S_IFDIR;
}

bool IsReadable(const orlend_ustring& path)
{
    return HasModeBits(path, _S_IREAD);
}

bool IsWritable(const orlend_ustring& path)
{
    return HasModeBits(path, _S_IWRITE);
}

DateTime GetFileModificationTime(const orlend_ustring& path)
{
    struct _stat64i32 status;
    return Status(path, status) ? DateTime(static_cast<int64_t>(status.st_mtime)) : DateTime();
}

DateTime GetFileCreationTime(const orlend_ustring& path)
{
    struct _stat64i32 status;
    // In the Windows runtime's record st_ctime stands for the creation time, unlike in the POSIX
    // one, where it is the last status change.
    return Status(path, status) ? DateTime(static_cast<int64_t>(status.st_ctime)) : DateTime();
}

// True means that the path names a file; the outcome of the attribute call does not enter the
// result.
bool MakeWritable(const orlend_ustring& path)
{
    if (!IsFile(path))
    {
        return false;
    }
    if (!IsWritable(path))
    {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // The call replaces the whole attribute set, so the other bits are read first and written
        // back.
        static_cast<void>(SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY));
    }
    return true;
}

bool MakeReadOnly(const orlend_ustring& path)
{
    if (!IsFile(path))
    {
        return false;
    }
    if (IsWritable(path))
    {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it goes when the read-only bit comes
        // in: 0x80 becomes 0x01.
        static_cast<void>(SetFileAttributesW(path.c_str(), (attributes & ~FILE_ATTRIBUTE_NORMAL) |
                                                               FILE_ATTRIBUTE_READONLY));
    }
    return true;
}

// Links are handled first because the mode tests further down follow them and would act on the
// target. A missing or empty path gives 0, and so does a folder, which stays where it is: the last
// delete runs only for a regular file.
int DeleteFileAt(const orlend_ustring& path)
{
    // A link is removed as itself: neither its target's mode nor its contents change.
    if (!path.empty() && IsLink(path))
    {
        // The code is read right after the failed call, before another call can replace it.
        return DeleteFileW(path.c_str()) ? 0 : static_cast<int>(GetLastError());
    }
    if (path.empty() || !IsWritable(path))
    {
        static_cast<void>(MakeWritable(path));
    }
    if (IsFile(path) && !DeleteFileW(path.c_str()))
    {
        return static_cast<int>(GetLastError());
    }
    return 0;
}

int MoveToRecycleBin(const orlend_ustring& path)
{
    // One path in a list ended by two zero units.
    orlend_ustring list = path;
    // This is the first of the two zeros; the terminator behind c_str() is the second. Without it
    // the call would read on past the path for more names.
    list += u'\0';
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    // FOF_ALLOWUNDO sends the item to the bin instead of deleting it; the other flags keep dialogs
    // away.
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    return SHFileOperationW(&operation);
}

bool MoveFileReplacing(const orlend_ustring& source, const orlend_ustring& destination)
{
    // MoveFileExW can move folders as well, so this test is what limits the function to files.
    if (!IsFile(source) || destination.empty())
    {
        return false;
    }
    return MoveFileExW(source.c_str(), destination.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

// With "a/b.txt" and "bak" the file ends up as "a/b.bak", replacing a file already there.
bool ChangeFileExtension(const orlend_ustring& path, const orlend_ustring& extension)
{
    return MoveFileReplacing(path, AddFileExtension(RemoveFileExtension(path), extension));
}

bool CopyFileCreatingFolder(const orlend_ustring& source, const orlend_ustring& destination,
                            bool failIfExists)
{
    const orlend_ustring folder = GetFolderFromPath(destination);
    // A bare name such as "b.txt" has an empty folder part: making it fails, the result is dropped
    // and the copy goes on in the working folder. If a real folder cannot be made, the copy itself
    // fails and reports it.
    if (!IsDirectory(folder))
    {
        static_cast<void>(CreateDirectoryPath(folder));
    }
    if (!failIfExists)
    {
        // An overwrite replaces a read-only copy too.
        static_cast<void>(MakeWritable(destination));
    }
    return CopyFileW(source.c_str(), destination.c_str(), failIfExists ? TRUE : FALSE) != FALSE;
}

bool WriteWholeFile(const void* bytes, uint32_t count, const orlend_ustring& path)
{
    // A null pointer is accepted with a count of 0, which writes an empty file.
    if (path.empty() || (bytes == nullptr && count > 0))
    {
        return false;
    }
    std::string target = PosixPath(path);
    struct stat status;
    // Writing through a link writes the file it points to, as opening it would.
    if (lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
    {
        // realpath allocates its result, hence the free. With the target resolved, the temporary
        // file is made beside the real file and the link stays in place.
        if (char* resolved = realpath(target.c_str(), nullptr))
        {
            target = resolved;
            free(resolved);
        }
    }
    const char* data = static_cast<const char*>(bytes);
    // This mode serves a new file. An existing regular file passes on its own permission bits
    // below with owner-write added, so 0444 becomes 0644.
    mode_t mode = tarvio::win32::DefaultFileMode();
    if (stat(target.c_str(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
        {
            return false;
        }
        if (!S_ISREG(status.st_mode))
        {
            // A device or a pipe cannot be replaced by a rename: write into it.
            const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
            {
                return false;
            }
            const bool written = tarvio::win32::WriteAll(fd, data, count);
            // close stands first so that the descriptor is released after a failed write too. Its
            // own failure counts as well, since a write error may surface only there.
            return close(fd) == 0 && written;
        }
        // The new file is a normal one: it keeps the old mode but is writable.
        mode = (status.st_mode & 07777) | S_IWUSR;
    }
    std::string temp;
    // From here to the commit only the temporary file changes, so a failure on the way leaves the
    // target as it was.
    const int fd = tarvio::win32::OpenTempBeside(target, temp);
    if (fd < 0)
    {
        return false;
    }
    if (!tarvio::win32::WriteAll(fd, data, count))
    {
        tarvio::win32::AbandonTempFile(fd, temp);
        return false;
    }
    return tarvio::win32::CommitTempFile(fd, temp, target, mode, false);
}

uint8_t* ReadWholeFile(const orlend_ustring& path, uint32_t* byteCount)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return nullptr;
    }
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // The count is 32 bits and the array one byte longer than the file.
    if ((size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0 ||
        size == UINT32_MAX)
    {
        CloseHandle(file);
        return nullptr;
    }
    // The size is at most 4294967294 here, so adding one cannot wrap to 0. The nothrow form turns
    // a lack of memory into null, like the other failures.
    uint8_t* buffer = new (std::nothrow) uint8_t[size + 1];
    DWORD read = 0;
    if (buffer == nullptr || !ReadFile(file, buffer, size, &read, nullptr))
    {
        delete[] buffer;
        CloseHandle(file);
        return nullptr;
    }
    CloseHandle(file);
    // The terminator goes behind the bytes actually read, the same count that is reported.
    buffer[read] = 0;
    if (byteCount != nullptr)
    {
        *byteCount = read;
    }
    return buffer;
}

FILE* OpenFileStream(const orlend_ustring& path, const orlend_ustring& mode)
{
    if (path.empty() || mode.empty())
    {
        return nullptr;
    }
    FILE* stream = nullptr;
    if (_wfopen_s(&stream, path.c_str(), mode.c_str()) != 0)
    {
        return nullptr;
    }
    return stream;
}

// For "hello", a size of 6 stores it all and returns 5; a size of 5 stores "hell" and returns -5.
// A null buffer stores nothing and also returns -5, so a caller can ask for the length first and
// then allocate one byte more.
int CopyToUtf8Buffer(const orlend_ustring& text, char* buffer, int size)
{
    const std::string utf8 = text.ToUtf8();
    // The result is an int, so the length is capped before the cast.
    const int length = static_cast<int>(std::min<size_t>(utf8.size(), INT_MAX));
    if (buffer == nullptr || size <= 0)
    {
        return -length;
    }
    if (length < size)
    {
        memcpy(buffer, utf8.data(), static_cast<size_t>(length));
        buffer[length] = 0;
        return length;
    }
    memcpy(buffer, utf8.data(), static_cast<size_t>(size - 1));
    buffer[size - 1] = 0;
    return -length;
}

orlend_ustring GetPathDrive(const orlend_ustring& path)
{
    return SplitPath(path).drive;
}

orlend_ustring GetPathDirectory(const orlend_ustring& path)
{
    return NormalizePath(SplitPath(path).folder);
}

orlend_ustring GetFolderFromPath(const orlend_ustring& path)
{
    const PathParts parts = SplitPath(path);
    // For "C:/a/b.txt" this joins "C:" and "/a/"; normalising then drops the last separator.
    return NormalizePath(parts.drive + parts.folder);
}

orlend_ustring GetFileNameFromPath(const orlend_ustring& path, bool withExtension)
{
    const PathParts parts = SplitPath(path);
    return withExtension ? parts.name + parts.extension : parts.name;
}

orlend_ustring GetPathExtension(const orlend_ustring& path)
{
    return SplitPath(path).extension;
}

} // namespace orlend::utils
