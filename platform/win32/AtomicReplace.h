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

// A new file (mode 0600) beside the target, named TempFilePrefix(target's name), the process
// id, "." and six random characters; the open descriptor, or -1. tempPath receives its path.
// Temporaries of the same target left by processes that have gone (a save that was killed)
// are removed first (RemoveStaleTempFiles).
[[nodiscard]] TARVIO_WIN32_API int OpenTempBeside(const std::string& target, std::string& tempPath);

// "." + stem + "." where the stem is the file name itself, or, for a name too long to leave
// room for the rest within the 255-byte limit of a file name, its first bytes (cut between
// characters), "~" and eight hexadecimal digits of a hash of the whole name. So a temporary
// name always fits, and the target of a temporary can still be told.
TARVIO_WIN32_API std::string TempFilePrefix(const std::string& name);

// Removes the temporaries of OpenTempBeside's naming for this target whose process is gone;
// nothing else: other names, the temporaries of running processes and of this one, and
// anything that is not a plain file of this user stay.
TARVIO_WIN32_API void RemoveStaleTempFiles(const std::string& target);

// Parses the decimal process id at the start of text up to the terminator (a process id is
// positive and has at most 10 digits); false when the text does not start that way.
// afterId receives the position of the terminator.
TARVIO_WIN32_API bool ParseProcessId(const std::string& text, size_t from, char terminator,
                                     long& processId, size_t& afterId);

// True when no process with the id exists (any more). A process of another user still counts
// as running; so does this one.
TARVIO_WIN32_API bool ProcessIsGone(long processId);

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
