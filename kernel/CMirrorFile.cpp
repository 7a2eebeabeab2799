#include "kernel/CMirrorFile.h"

#include "kernel/CFileException.h"
#include "platform/win32/AtomicReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::mfc
{

ORLEND_IMPLEMENT_DYNAMIC(CMirrorFile, CFile)

CMirrorFile::~CMirrorFile()
{
    // Without an explicit Close the data is not known to be complete.
    if (m_hFile != kInvalidHandle)
    {
        Abort();
    }
}

bool CMirrorFile::Open(const utils::orlend_ustring& path, uint32_t flags, CFileException* error)
{
    m_strMirrorName.clear();
    m_failedCause = 0;
    m_failedOsError = -1;
    if ((flags & modeCreate) == 0)
    {
        return CFile::Open(path, flags, error);
    }
    if (m_hFile != kInvalidHandle)
    {
        Abort();
    }
    m_strFileName = path;
    const std::string target = path.ToUtf8();
    struct stat targetStatus;
    const bool targetExists = ::stat(target.c_str(), &targetStatus) == 0;
    if (targetExists && S_ISDIR(targetStatus.st_mode))
    {
        ReportOpenError(EISDIR, error);
        return false;
    }
    // A device or pipe cannot be replaced by a renamed file without losing it: it is written
    // in place.
    if (targetExists && !S_ISREG(targetStatus.st_mode))
    {
        return CFile::Open(path, flags, error);
    }

    // The folder is taken from the path exactly as it is opened: the mirror must lie on the
    // target's own file system for the rename to replace it in one step.
    std::string mirror;
    const int descriptor = tarvio::win32::OpenTempBeside(target, mirror);
    if (descriptor < 0)
    {
        ReportOpenError(errno, error);
        return false;
    }
    if ((flags & modeNoInherit) == 0)
    {
        ::fcntl(descriptor, F_SETFD, 0);
    }
    // mkstemp makes the file private; give it the permissions the target has or would get.
    ::fchmod(descriptor,
             targetExists ? (targetStatus.st_mode & 07777) : tarvio::win32::DefaultFileMode());
    // Keeping the old contents (modeNoTruncate) means starting from a copy of them.
    if (targetExists && (flags & modeNoTruncate) != 0)
    {
        const int source = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        bool copied = source >= 0;
        char block[65536];
        while (copied)
        {
            const ssize_t got = ::read(source, block, sizeof(block));
            if (got == 0)
            {
                break;
            }
            copied = got > 0 && ::write(descriptor, block, static_cast<size_t>(got)) == got;
        }
        const int copyError = errno;
        if (source >= 0)
        {
            ::close(source);
        }
        if (!copied)
        {
            ::close(descriptor);
            ::unlink(mirror.c_str());
            ReportOpenError(copyError, error);
            return false;
        }
        ::lseek(descriptor, 0, SEEK_SET);
    }
    m_hFile = descriptor;
    m_openAccess = static_cast<int32_t>(flags & 3);
    m_bCloseOnDelete = true;
    m_strMirrorName = utils::orlend_ustring(mirror.c_str());
    return true;
}

void CMirrorFile::Write(const void* data, uint32_t count)
{
    try
    {
        CFile::Write(data, count);
    }
    catch (CFileException* exception)
    {
        RecordFailure(*exception);
        throw;
    }
}

void CMirrorFile::Flush()
{
    try
    {
        CFile::Flush();
    }
    catch (CFileException* exception)
    {
        RecordFailure(*exception);
        throw;
    }
}

void CMirrorFile::RecordFailure(const CFileException& exception)
{
    if (m_failedCause == 0)
    {
        m_failedCause = exception.m_cause;
        m_failedOsError = exception.m_lOsError;
    }
}

void CMirrorFile::DiscardMirror()
{
    if (!m_strMirrorName.empty())
    {
        ::unlink(m_strMirrorName.ToUtf8().c_str());
        m_strMirrorName.clear();
    }
}

void CMirrorFile::Close()
{
    if (m_strMirrorName.empty())
    {
        CFile::Close();
        return;
    }
    const utils::orlend_ustring target = m_strFileName;
    if (m_failedCause != 0)
    {
        const int32_t cause = m_failedCause;
        const int32_t osError = m_failedOsError;
        Abort();
        ThrowFileException(cause, osError, target);
    }
    // The data must be on the disk before the rename makes it the target.
    int32_t windowsError = 0;
    if (::fsync(m_hFile) != 0)
    {
        windowsError = WindowsErrorFromErrno(errno);
    }
    if (::close(m_hFile) != 0 && windowsError == 0 && errno != EINTR)
    {
        windowsError = WindowsErrorFromErrno(errno);
    }
    m_hFile = kInvalidHandle;
    m_bCloseOnDelete = false;
    const std::string mirror = m_strMirrorName.ToUtf8();
    const std::string targetPath = target.ToUtf8();
    if (windowsError == 0 && ::rename(mirror.c_str(), targetPath.c_str()) != 0)
    {
        windowsError = WindowsErrorFromErrno(errno);
    }
    if (windowsError != 0)
    {
        DiscardMirror();
        m_strFileName.clear();
        ThrowFileExceptionFromOsError(windowsError, target);
    }
    m_strMirrorName.clear();
    m_strFileName.clear();
    tarvio::win32::FlushFolder(tarvio::win32::FolderOfPath(targetPath));
}

void CMirrorFile::Abort()
{
    CFile::Abort();
    DiscardMirror();
    m_failedCause = 0;
    m_failedOsError = -1;
}

} // namespace orlend::mfc
