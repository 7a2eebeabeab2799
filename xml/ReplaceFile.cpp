/*
 * Replaces a file as a whole by writing a temporary file beside it and committing that over the
 * target. ReplaceFileContents opens the temporary, fills it through WriteAll and then either
 * abandons or commits it, so the target is not touched while bytes are being written. Failures are
 * reported through errno, which the steps in between have to preserve.
 */
#include "xml/detail/ReplaceFile.h"

#include "platform/win32/AtomicReplace.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::xmldetail
{
namespace
{

bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    // A write may take fewer bytes than asked, so the loop goes on from the count so far. An
    // interrupted call is simply repeated.
    while (written < bytes.size())
    {
        ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        if (result <= 0)
        {
            // A write that returns 0 sets no errno, so one is supplied for the caller to report.
            if (result == 0)
            {
                errno = EIO;
            }
            return false;
        }
        written += size_t(result);
    }
    return true;
}

} // namespace

// The replacement is a new file, so the permission bits of an existing regular file are looked up
// to be carried over: one with 0640 stays 0640. With no such file the default mode applies.
unsigned ModeForReplacing(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
    {
        return status.st_mode & 07777;
    }
    return tarvio::win32::DefaultFileMode();
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes)
{
    std::string temporary;
    int fd = tarvio::win32::OpenTempBeside(path, temporary);
    if (fd < 0)
    {
        return false;
    }
    if (!WriteAll(fd, bytes))
    {
        // Abandoning the temporary file may itself change errno, so the cause of the failed write
        // is saved around it.
        int savedErrno = errno;
        tarvio::win32::AbandonTempFile(fd, temporary);
        errno = savedErrno;
        return false;
    }
    return tarvio::win32::CommitTempFile(fd, temporary, path, ModeForReplacing(path), false);
}

} // namespace orlend::xmldetail
