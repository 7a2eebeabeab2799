#include "imageutils/ImageFileIO.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orlend::imageutils
{

using orlend::utils::orlend_ustring;

orlend_ustring ImagePathExtension(const orlend_ustring& path)
{
    size_t dot = path.find_last_of(u'.');
    size_t separator = path.find_last_of(u"/\\");
    if (dot == orlend_ustring::npos || (separator != orlend_ustring::npos && dot < separator))
    {
        return orlend_ustring();
    }
    return orlend_ustring(path.substr(dot + 1));
}

bool ImageFileExists(const orlend_ustring& path)
{
    struct stat status;
    return !path.empty() && ::stat(path.ToUtf8().c_str(), &status) == 0;
}

bool ReadImageFileBytes(const orlend_ustring& path, uint64_t maxBytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (path.empty())
    {
        return false;
    }
    int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    struct stat status;
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
              static_cast<uint64_t>(status.st_size) <= maxBytes;
    if (ok)
    {
        try
        {
            bytes.resize(static_cast<size_t>(status.st_size));
        }
        catch (...)
        {
            ok = false;
        }
    }
    size_t done = 0;
    while (ok && done < bytes.size())
    {
        ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            // The file shrank while it was read: take what is there.
            ok = got == 0;
            bytes.resize(done);
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (!ok)
    {
        bytes.clear();
    }
    return ok;
}

bool WriteImageFileBytes(const orlend_ustring& path, const uint8_t* bytes, size_t length)
{
    if (path.empty())
    {
        return false;
    }
    std::string target = path.ToUtf8();
    std::string folder = ".";
    size_t slash = target.find_last_of('/');
    if (slash != std::string::npos)
    {
        folder = slash == 0 ? "/" : target.substr(0, slash);
    }
    std::string temporary = folder + "/.tarvio-image-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
    {
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < length)
    {
        ssize_t written = ::write(fd, bytes + done, length - done);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        ok = written > 0;
        if (ok)
        {
            done += static_cast<size_t>(written);
        }
    }
    // Files are made private by mkstemp; give the saved file the usual permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ok && ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
    }
    return ok;
}

} // namespace orlend::imageutils
