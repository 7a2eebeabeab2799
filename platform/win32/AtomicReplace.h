#pragma once

// Replacing a file without ever losing it: the new contents go to a private temporary file
// in the target's own folder, are flushed to the device and only then take the target's
// name in one rename. A failure at any step leaves the target as it was.
//
//     std::string temp;
//     int fd = OpenTempBeside(target, temp);
//     ... write(fd, ...) ...
//     ok = CommitTempFile(fd, temp, target, DefaultFileMode(), false);
//
// Paths are UTF-8 POSIX paths. Functions report failure by their result with errno set.

#include "platform/win32/Win32Export.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace tarvio::win32
{

// A new file (mode 0600) named ".<target's name>.XXXXXX" beside the target; the open
// descriptor, or -1. tempPath receives its path.
TARVIO_WIN32_API int OpenTempBeside(const std::string& target, std::string& tempPath);

// Flushes and closes fd, sets the mode and renames the temporary file over the target, then
// flushes the folder. With noReplace an existing target is kept and the call fails with
// EEXIST. The temporary file is removed on failure; fd is closed in every case.
TARVIO_WIN32_API bool CommitTempFile(int fd, const std::string& tempPath, const std::string& target,
                                     mode_t mode, bool noReplace);

// Closes fd and removes the temporary file (the write failed).
TARVIO_WIN32_API void AbandonTempFile(int fd, const std::string& tempPath);

// The mode a newly created file gets: 0666 less the process's umask.
TARVIO_WIN32_API mode_t DefaultFileMode();

// Writes every byte to fd, resuming after interruptions and short writes; false with
// errno on failure.
TARVIO_WIN32_API bool WriteAll(int fd, const void* data, size_t size);

// The folder part of a POSIX path ("." for a bare name, "/" for a name in the root).
TARVIO_WIN32_API std::string FolderOfPath(const std::string& path);

// Flushes the folder itself, so that a rename or a new name in it is on the device; errors
// are ignored (not every file system can flush a folder).
TARVIO_WIN32_API void FlushFolder(const std::string& folder);

} // namespace tarvio::win32
