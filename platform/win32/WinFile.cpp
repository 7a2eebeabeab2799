/*
 * Maps Windows handles and names to descriptors and POSIX paths. CreateFileW wraps an open
 * descriptor in a FileHandle, and the calls that read, write, flush or measure get it back through
 * FromHandle. Calls that take names mostly examine the file first, because rules such as the
 * read-only attribute are not what POSIX enforces, and then act. Copies and moves across file
 * systems meet in CopyRegularFile, which reports failure through errno; its callers turn that into
 * the thread's last error.
 */
#include "platform/win32/WinFile.h"

#include "platform/win32/AtomicReplace.h"
#include "platform/win32/PosixError.h"
#include "platform/win32/detail/PosixFile.h"
#include "platform/win32/detail/PosixPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvio::win32
{
namespace
{

// Owns the descriptor: destroying the object closes it.
class FileHandle : public KernelObject
{
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() override { close(m_fd); }
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
};

// Null and INVALID_HANDLE_VALUE point to no object, so they are sorted out before the cast. The
// dynamic_cast then gives null for a handle of another kind, such as a find handle.
FileHandle* FromHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
    {
        return nullptr;
    }
    return dynamic_cast<FileHandle*>(static_cast<KernelObject*>(handle));
}

// The owner's bit alone decides: mode 0464 counts as read-only although the group may write.
bool IsReadOnlyMode(mode_t mode)
{
    return (mode & S_IWUSR) == 0;
}

// The data bits inside the specific rights: FILE_READ_DATA, FILE_WRITE_DATA and
// FILE_APPEND_DATA (FILE_ALL_ACCESS holds all three).
bool WantsRead(DWORD access)
{
    // FILE_GENERIC_READ holds the 0x1 bit and neither 0x2 nor 0x4, so it asks for reading alone.
    return (access & (GENERIC_READ | 0x1u)) != 0;
}

bool WantsWrite(DWORD access)
{
    // FILE_GENERIC_WRITE holds 0x2 and 0x4 but not 0x1, so CreateFileW opens it with O_WRONLY.
    return (access & (GENERIC_WRITE | 0x2u | 0x4u)) != 0;
}

// Copies the regular file at from to to through a temporary file beside it; keeps the mode
// and the modification time.
bool CopyRegularFile(const std::string& from, const std::string& to, bool failIfExists)
{
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
    {
        return false;
    }
    struct stat status;
    // Examines the open descriptor rather than the name, so the checked file is the one that gets
    // read.
    if (fstat(source, &status) != 0 || !S_ISREG(status.st_mode))
    {
        const int saved = S_ISDIR(status.st_mode) ? EISDIR : errno;
        close(source);
        errno = saved;
        return false;
    }
    struct stat existing;
    // Refuses before any data is copied; lstat makes a dangling link count as existing. The flag
    // is also passed on to CommitTempFile at the end.
    if (failIfExists && lstat(to.c_str(), &existing) == 0)
    {
        close(source);
        errno = EEXIST;
        return false;
    }
    std::string temp;
    const int target = OpenTempBeside(to, temp);
    if (target < 0)
    {
        const int saved = errno;
        close(source);
        errno = saved;
        return false;
    }
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = read(source, buffer, sizeof buffer);
        if (count == 0)
        {
            break;
        }
        // A signal arrived before any data; the read is simply repeated.
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0 || !WriteAll(target, buffer, static_cast<size_t>(count)))
        {
            // The cleanup calls may change errno, and the caller needs the reason for the failed
            // read or write.
            const int saved = errno;
            close(source);
            AbandonTempFile(target, temp);
            errno = saved;
            return false;
        }
    }
    close(source);
    // Set after the last write, because writing to the file moves its modification time. A failure
    // here does not fail the copy.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    futimens(target, times);
    // The mask keeps the permission, set-id and sticky bits and drops the file type. The
    // descriptor is handed over with the call and is not closed here.
    return CommitTempFile(target, temp, to, status.st_mode & 07777, failIfExists);
}

// Shared by both move calls. Tries rename first and copies only if the names lie on different file
// systems. lstat is used on both names, so a link is moved or replaced as itself.
bool MoveFileImpl(LPCWSTR from, LPCWSTR to, bool replace, bool copyAllowed)
{
    const std::string source = PosixPath(from);
    const std::string target = PosixPath(to);
    struct stat status;
    if (lstat(source.c_str(), &status) != 0)
    {
        return FailFromErrno();
    }
    struct stat existing;
    if (lstat(target.c_str(), &existing) == 0)
    {
        // An existing folder is refused even with replace set; the two refusals carry different
        // error codes.
        if (!replace || S_ISDIR(existing.st_mode))
        {
            SetLastError(replace ? ERROR_ACCESS_DENIED : ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    }
    if (rename(source.c_str(), target.c_str()) == 0)
    {
        return TRUE;
    }
    // EXDEV means the names are on different file systems. A folder or a link is not copied and
    // fails with that error.
    if (errno != EXDEV || !copyAllowed || !S_ISREG(status.st_mode))
    {
        return FailFromErrno();
    }
    // Another file system: copy, and delete the source only once the copy is in place.
    if (!CopyRegularFile(source, target, !replace) || unlink(source.c_str()) != 0)
    {
        // Also reached when the copy is in place but the source could not be deleted; both files
        // exist then.
        return FailFromErrno();
    }
    return TRUE;
}

} // namespace
} // namespace tarvio::win32

using namespace tarvio::win32;

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD disposition, DWORD flagsAndAttributes,
                   HANDLE /*templateFile*/)
{
    if (name == nullptr || name[0] == 0)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = PosixPath(name);
    const bool write = WantsWrite(access);
    // Access that asks for neither reading nor writing data, such as 0, still opens with O_RDONLY,
    // as POSIX needs one of the three modes.
    int flags = O_CLOEXEC | (write ? (WantsRead(access) ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (disposition)
    {
    case CREATE_NEW:
        // O_EXCL makes open() itself refuse an existing name, which covers a file created after
        // the stat() below.
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Follows links, so the rules apply to the file that would be opened. If nothing is found,
    // open() decides between creating and failing.
    struct stat status;
    if (stat(path.c_str(), &status) == 0)
    {
        // Folders cannot be opened as files, and read-only files not for writing, as on
        // Windows (and whatever rights the process has).
        if (S_ISDIR(status.st_mode) || ((write || (flags & O_TRUNC)) && S_ISREG(status.st_mode) &&
                                        IsReadOnlyMode(status.st_mode)))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        if (disposition == CREATE_NEW)
        {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
    }
    // Used only if open() creates the file, and narrowed by the umask. With 0444 the new
    // descriptor can still write; the read-only state meets later opens.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    const int fd = open(path.c_str(), flags, mode);
    if (fd < 0)
    {
        // With O_CREAT a missing file would have been created, so ENOENT then points to a missing
        // folder. For the two dispositions that do not create, the file itself may be missing.
        SetLastError(errno == ENOENT && disposition != OPEN_EXISTING &&
                             disposition != TRUNCATE_EXISTING
                         ? ERROR_PATH_NOT_FOUND
                         : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    // The handle must hold a KernelObject pointer, because FromHandle casts the void pointer back
    // to exactly that type.
    return static_cast<KernelObject*>(new FileHandle(fd));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED /*overlapped*/)
{
    FileHandle* handle = FromHandle(file);
    // Cleared first, so a failed call reports 0, even if earlier rounds of the loop stored bytes.
    if (read != nullptr)
    {
        *read = 0;
    }
    if (handle == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Windows reads as much as there is up to the count in one call; a pipe or a signal
    // can make read() stop early, so go on until the count or the end.
    char* out = static_cast<char*>(buffer);
    DWORD total = 0;
    while (total < count)
    {
        // The global qualifier is needed because the parameter named read hides the function.
        const ssize_t got = ::read(handle->Descriptor(), out + total, count - total);
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return FailFromErrno();
        }
        // The end of the file is a success: the caller sees TRUE with fewer bytes than asked for,
        // or 0.
        if (got == 0)
        {
            break;
        }
        total += static_cast<DWORD>(got);
    }
    if (read != nullptr)
    {
        *read = total;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
               LPOVERLAPPED /*overlapped*/)
{
    FileHandle* handle = FromHandle(file);
    if (written != nullptr)
    {
        *written = 0;
    }
    if (handle == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const char* data = static_cast<const char*>(buffer);
    DWORD total = 0;
    while (total < count)
    {
        // write() may take only part of the data, so each round goes on after the bytes already
        // written.
        const ssize_t put = write(handle->Descriptor(), data + total, count - total);
        if (put < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            // Unlike ReadFile, a failure here reports how much was done before it.
            if (written != nullptr)
            {
                *written = total;
            }
            return FailFromErrno();
        }
        total += static_cast<DWORD>(put);
    }
    if (written != nullptr)
    {
        *written = total;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    FileHandle* handle = FromHandle(file);
    if (handle == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return fsync(handle->Descriptor()) == 0 ? TRUE : FailFromErrno();
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    FileHandle* handle = FromHandle(file);
    struct stat status;
    if (handle == nullptr || fstat(handle->Descriptor(), &status) != 0)
    {
        SetLastError(handle == nullptr ? ERROR_INVALID_HANDLE : ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    // The size is split into halves: 5 GiB gives 1 in *sizeHigh and returns 0x40000000.
    const uint64_t size = static_cast<uint64_t>(status.st_size);
    if (sizeHigh != nullptr)
    {
        *sizeHigh = static_cast<DWORD>(size >> 32);
    }
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE; the cleared last error lets the caller
    // tell such a size from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL DeleteFileW(LPCWSTR name)
{
    const std::string path = PosixPath(name);
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
    {
        return FailFromErrno();
    }
    // unlink() asks for rights on the folder and not on the file, so the read-only attribute has
    // to be checked here. Links are exempt, as their own mode says nothing about it.
    if (S_ISDIR(status.st_mode) || (S_ISREG(status.st_mode) && IsReadOnlyMode(status.st_mode)))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return unlink(path.c_str()) == 0 ? TRUE : FailFromErrno();
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to)
{
    return MoveFileImpl(from, to, false, true);
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    return MoveFileImpl(from, to, (flags & MOVEFILE_REPLACE_EXISTING) != 0,
                        (flags & MOVEFILE_COPY_ALLOWED) != 0);
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists)
{
    const std::string target = PosixPath(to);
    struct stat existing;
    // The copy does not open the destination for writing, so its read-only state would otherwise
    // go unnoticed. stat follows a link to the file behind it.
    if (!failIfExists && stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        IsReadOnlyMode(existing.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!CopyRegularFile(PosixPath(from), target, failIfExists != FALSE))
    {
        return FailFromErrno();
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR name)
{
    const std::string path = PosixPath(name);
    struct stat status;
    if (path.empty() || lstat(path.c_str(), &status) != 0)
    {
        FailFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(path, status);
}

BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes)
{
    const std::string path = PosixPath(name);
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
    {
        return FailFromErrno();
    }
    // chmod() follows links and would change the file behind this one.
    if (S_ISLNK(status.st_mode))
    {
        return TRUE;
    }
    const mode_t mode = status.st_mode & 07777;
    // Setting and then clearing the attribute need not restore the mode: 0664 becomes 0444 and
    // then 0644.
    const mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) != 0
                              ? mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)
                              : mode | S_IWUSR;
    // An unchanged mode skips chmod(), which would fail for a file owned by someone else.
    if (wanted != mode && chmod(path.c_str(), wanted) != 0)
    {
        return FailFromErrno();
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES /*security*/)
{
    const std::string path = PosixPath(name);
    if (mkdir(path.c_str(), 0777) != 0)
    {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR name)
{
    const std::string path = PosixPath(name);
    struct stat status;
    // A link to a folder is not a folder here and is refused. If lstat fails, rmdir() below fails
    // as well and supplies the error.
    if (lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
    {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    return rmdir(path.c_str()) == 0 ? TRUE : FailFromErrno();
}
