/*
 * Gives the object layer Windows-style file access on top of POSIX descriptors. Open turns the
 * mode flags into a descriptor through OpenDescriptor, and the other operations work on that one
 * handle and its shared file position. Failures of system calls are translated to Windows error
 * codes: Open reports them through its result, while later operations throw. Close and Abort both
 * end in the same unopened state, so an object can be opened again.
 */
#include "kernel/CFile.h"

#include "foundation/FileUtils.h"
#include "kernel/CFileException.h"
#include "platform/win32/AtomicReplace.h"
#include "platform/win32/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::mfc
{

ORLEND_IMPLEMENT_DYNAMIC(CFile, CObject)

namespace
{
bool FolderOfPathExists(const std::string& path)
{
    struct stat status;
    const std::string folder = tarvio::win32::FolderOfPath(path);
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
} // namespace

CFile::~CFile()
{
    // A descriptor with m_bCloseOnDelete false is left open for whoever else holds it. The close
    // result is ignored, since a destructor must not throw.
    if (m_hFile != kInvalidHandle && m_bCloseOnDelete)
    {
        ::close(m_hFile);
        m_hFile = kInvalidHandle;
    }
}

uint64_t CFile::GetPosition() const
{
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
    {
        ThrowErrno(errno);
    }
    return static_cast<uint64_t>(position);
}

utils::orlend_ustring CFile::GetFileName() const
{
    return utils::GetFileNameFromPath(m_strFileName, true);
}

utils::orlend_ustring CFile::GetFileTitle() const
{
    return utils::GetFileNameFromPath(m_strFileName, false);
}

utils::orlend_ustring CFile::GetFilePath() const
{
    return m_strFileName;
}

void CFile::SetFilePath(const utils::orlend_ustring& path)
{
    m_strFileName = path;
}

int CFile::OpenDescriptor(const char* path, uint32_t flags)
{
    int openFlags = 0;
    // The low two bits are a number, not separate flags, so they are compared as a whole. The
    // sharing bits are not looked at.
    switch (flags & 3)
    {
    case modeRead:
        openFlags = O_RDONLY;
        break;
    case modeWrite:
        openFlags = O_WRONLY;
        break;
    case modeReadWrite:
        openFlags = O_RDWR;
        break;
    default:
        // Access 3 opens a handle that can neither read nor write.
        openFlags = O_PATH;
        break;
    }
    // Creation is skipped for access 3, which opens nothing for writing. As an example, modeCreate
    // | modeWrite gives O_WRONLY | O_CREAT | O_TRUNC, and adding modeNoTruncate keeps the existing
    // content.
    if ((flags & modeCreate) != 0 && (flags & 3) != 3)
    {
        openFlags |= O_CREAT;
        if ((flags & modeNoTruncate) == 0)
        {
            openFlags |= O_TRUNC;
        }
    }
    if ((flags & modeNoInherit) != 0)
    {
        openFlags |= O_CLOEXEC;
    }
    int descriptor;
    do
    {
        // A signal may interrupt the open, in which case it is simply tried again. The mode 0666
        // is narrowed by the process umask.
        descriptor = ::open(path, openFlags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        return -1;
    }
    // A folder is not a file: refuse it as the Windows file calls do.
    struct stat status;
    // POSIX lets a folder be opened for reading, so the test has to come after the open.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
    {
        ::close(descriptor);
        // Set after the close, which could overwrite errno; callers read the reason from there.
        errno = EISDIR;
        return -1;
    }
    return descriptor;
}

void CFile::ReportOpenError(int errorNumber, CFileException* error) const
{
    if (error == nullptr)
    {
        return;
    }
    int32_t windowsError = WindowsErrorFromErrno(errorNumber);
    // POSIX says ENOENT both for a missing file and a missing folder on its way.
    if (errorNumber == ENOENT && !FolderOfPathExists(m_strFileName.ToUtf8()))
    {
        windowsError = ERROR_PATH_NOT_FOUND;
    }
    error->m_lOsError = windowsError;
    error->m_cause = CFileException::OsErrorToException(windowsError);
    error->m_strFileName = m_strFileName;
}

void CFile::ThrowErrno(int errorNumber) const
{
    const int32_t windowsError = WindowsErrorFromErrno(errorNumber);
    ThrowFileException(CFileException::OsErrorToException(windowsError), windowsError,
                       m_strFileName);
}

bool CFile::Open(const utils::orlend_ustring& path, uint32_t flags, CFileException* error)
{
    m_strFileName = path;
    if (m_hFile != kInvalidHandle)
    {
        Abort();
        // Abort has just cleared the name, so it is stored a second time.
        m_strFileName = path;
    }
    const int descriptor = OpenDescriptor(path.ToUtf8().c_str(), flags);
    if (descriptor < 0)
    {
        // On failure the handle stays invalid but the path is kept.
        ReportOpenError(errno, error);
        return false;
    }
    m_hFile = descriptor;
    m_openAccess = static_cast<int32_t>(flags & 3);
    // From here the object owns the descriptor and the destructor closes it.
    m_bCloseOnDelete = true;
    return true;
}

uint64_t CFile::Seek(int64_t offset, uint32_t origin)
{
    int whence;
    switch (origin)
    {
    case begin:
        whence = SEEK_SET;
        break;
    case current:
        whence = SEEK_CUR;
        break;
    case end:
        whence = SEEK_END;
        break;
    default:
        ThrowFileExceptionFromOsError(ERROR_INVALID_PARAMETER, m_strFileName);
        return 0;
    }
    const off_t position = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (position < 0)
    {
        // lseek says EINVAL for a position before the start of the file.
        if (errno == EINVAL)
        {
            ThrowFileExceptionFromOsError(ERROR_NEGATIVE_SEEK, m_strFileName);
        }
        ThrowErrno(errno);
    }
    return static_cast<uint64_t>(position);
}

uint64_t CFile::GetLength()
{
    // The descriptor has a single position, so it is put back after the trip to the end; otherwise
    // the next Read or Write would start there.
    const uint64_t position = GetPosition();
    const uint64_t length = Seek(0, end);
    Seek(static_cast<int64_t>(position), begin);
    return length;
}

uint32_t CFile::Read(void* buffer, uint32_t count)
{
    auto* target = static_cast<char*>(buffer);
    uint32_t done = 0;
    // One read call may deliver less than asked, as pipes do, so the loop gathers the rest. With
    // 60 bytes left and a count of 100 it returns 60.
    while (done < count)
    {
        const ssize_t got = ::read(m_hFile, target + done, count - done);
        if (got < 0)
        {
            // An interrupted call transferred nothing, so it is repeated with the same offset.
            if (errno == EINTR)
            {
                continue;
            }
            ThrowErrno(errno);
        }
        if (got == 0)
        {
            break;
        }
        done += static_cast<uint32_t>(got);
    }
    return done;
}

void CFile::Write(const void* data, uint32_t count)
{
    const auto* source = static_cast<const char*>(data);
    uint32_t done = 0;
    // A short write is continued: if 40 of 100 bytes go out, the next call sends the remaining 60
    // from offset 40.
    while (done < count)
    {
        const ssize_t written = ::write(m_hFile, source + done, count - done);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            ThrowErrno(errno);
        }
        // Treated as a full disk, because repeating a write that makes no progress could loop
        // forever.
        if (written == 0)
        {
            ThrowFileException(CFileException::diskFull, -1, m_strFileName);
        }
        done += static_cast<uint32_t>(written);
    }
}

void CFile::Abort()
{
    if (m_hFile != kInvalidHandle)
    {
        ::close(m_hFile);
        m_hFile = kInvalidHandle;
    }
    m_bCloseOnDelete = false;
    m_strFileName.clear();
}

void CFile::Flush()
{
    // A closed file, or one opened without write access, is passed over without an error.
    if (m_hFile == kInvalidHandle || (m_openAccess != modeWrite && m_openAccess != modeReadWrite))
    {
        return;
    }
    if (::fsync(m_hFile) != 0)
    {
        // Devices and pipes have nothing to synchronise.
        if (errno == EINVAL || errno == EROFS)
        {
            return;
        }
        ThrowErrno(errno);
    }
}

void CFile::Close()
{
    int result = 0;
    int errorNumber = 0;
    if (m_hFile != kInvalidHandle)
    {
        result = ::close(m_hFile);
        // errno is saved at once, before the clean-up below can change it.
        errorNumber = errno;
    }
    // The state is reset before any throw, so neither the destructor nor a second Close can close
    // the same descriptor number again.
    m_hFile = kInvalidHandle;
    m_bCloseOnDelete = false;
    m_strFileName.clear();
    // After EINTR the descriptor is gone on Linux; nothing was lost.
    if (result != 0 && errorNumber != EINTR)
    {
        ThrowErrno(errorNumber);
    }
}

uint32_t CFile::GetBufferPtr(uint32_t, uint32_t, void**, void**)
{
    // The answer is 0 for every command and the pointers are not set, so a caller must not use
    // them.
    return 0;
}

} // namespace orlend::mfc
