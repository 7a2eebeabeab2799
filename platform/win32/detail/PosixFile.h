#pragma once

// Inside the layer only: helpers of the file calls on POSIX descriptors and status records.

#include "platform/win32/WinFile.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvio::win32
{

// The Windows attributes of the entry at path, from its lstat record: a symbolic link is a
// reparse point (and a folder when it points to one), a file without the owner-write bit
// is read-only.
inline DWORD AttributesOf(const std::string& path, const struct stat& status)
{
    DWORD attributes = 0;
    if (S_ISLNK(status.st_mode))
    {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        struct stat target;
        if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        {
            attributes |= FILE_ATTRIBUTE_DIRECTORY;
        }
    }
    else if (S_ISDIR(status.st_mode))
    {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    else if ((status.st_mode & S_IWUSR) == 0)
    {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

} // namespace tarvio::win32
