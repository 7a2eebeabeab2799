#include "xml/ReplaceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::xmldetail
{
namespace
{

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file gets 0666 less the umask, like any file the program creates; a replaced one
// keeps its mode.
mode_t ModeFor(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) == 0)
    {
        return status.st_mode & 07777;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        ssize_t result = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
        {
            continue;
        }
        if (result <= 0)
        {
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

bool ReplaceFileContents(const std::string& path, const std::string& bytes)
{
    if (path.empty() || path.back() == '/')
    {
        errno = EISDIR;
        return false;
    }
    std::string folder = FolderOf(path);
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, ModeFor(path)) == 0 && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        savedErrno = errno;
    }
    if (!ok)
    {
        ::unlink(temporary.c_str());
        errno = savedErrno;
        return false;
    }
    // The rename is durable once the folder itself is flushed; a folder that cannot be opened
    // for that does not undo the save.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace orlend::xmldetail
