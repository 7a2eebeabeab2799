#include "platform/win32/AtomicReplace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tarvio::win32
{

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    if (slash == 0)
    {
        return "/";
    }
    return path.substr(0, slash);
}

int OpenTempBeside(const std::string& target, std::string& tempPath)
{
    const size_t slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = FolderOfPath(target) + "/." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0)
    {
        tempPath.assign(buffer.data());
    }
    return fd;
}

void AbandonTempFile(int fd, const std::string& tempPath)
{
    const int saved = errno;
    if (fd >= 0)
    {
        close(fd);
    }
    unlink(tempPath.c_str());
    errno = saved;
}

bool CommitTempFile(int fd, const std::string& tempPath, const std::string& target, mode_t mode,
                    bool noReplace)
{
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0)
    {
        AbandonTempFile(fd, tempPath);
        return false;
    }
    if (close(fd) != 0)
    {
        AbandonTempFile(-1, tempPath);
        return false;
    }
    // link() fails on an existing name, so the no-replace form cannot overwrite a file that
    // appeared in the meantime.
    const int result = noReplace ? link(tempPath.c_str(), target.c_str())
                                 : rename(tempPath.c_str(), target.c_str());
    if (result != 0)
    {
        AbandonTempFile(-1, tempPath);
        return false;
    }
    if (noReplace)
    {
        unlink(tempPath.c_str());
    }
    // The rename itself is durable only once the folder is flushed.
    FlushFolder(FolderOfPath(target));
    return true;
}

void FlushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

mode_t DefaultFileMode()
{
    mode_t mask = 022;
    if (FILE* status = fopen("/proc/self/status", "re"))
    {
        char line[256];
        while (fgets(line, sizeof line, status) != nullptr)
        {
            if (strncmp(line, "Umask:", 6) == 0)
            {
                mask = static_cast<mode_t>(strtoul(line + 6, nullptr, 8));
                break;
            }
        }
        fclose(status);
    }
    return 0666 & ~mask;
}

} // namespace tarvio::win32
