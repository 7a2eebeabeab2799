#pragma once

// The wide file functions of the Windows runtime library: status, streams, folders,
// renaming and the path splitter.
//
// Status fields keep the runtime library's names. The times sit in timespec members, so
// the usual st_mtime and st_ctime spellings (macros of <sys/stat.h>) read their seconds;
// st_ctime holds the creation time (the file system's birth time where it records one,
// else the status-change time), as the Windows call reports it there. Mode bits have the
// Windows values, which equal the POSIX ones: 0x8000 regular file, 0x4000 folder, 0x0100
// owner read, 0x0080 owner write.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080

#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

struct _stat64i32
{
    unsigned short st_mode;
    short st_nlink;
    // Files above 2 GiB report INT32_MAX.
    int32_t st_size;
    struct timespec st_atim;
    struct timespec st_mtim;
    struct timespec st_ctim;
};

extern "C"
{

    // 0, or -1 with errno; follows symbolic links as the Windows call follows reparse points.
    [[nodiscard]] TARVIO_WIN32_API int _wstat64i32(const WCHAR* path, struct _stat64i32* status);

    // Opens a stream with a runtime-library mode ("rb", "wt", "a+", ...). Without 'b' a
    // stream opened for reading only is in text mode: a carriage return before a line feed
    // is dropped as it is read (such a stream cannot seek). Writes never translate. Returns 0
    // or the errno value.
    [[nodiscard]] TARVIO_WIN32_API int _wfopen_s(FILE** stream, const WCHAR* path,
                                                 const WCHAR* mode);

    [[nodiscard]] TARVIO_WIN32_API int _wmkdir(const WCHAR* path);
    [[nodiscard]] TARVIO_WIN32_API int _wrmdir(const WCHAR* path);
    // Fails (EACCES) when the new name exists, as on Windows.
    [[nodiscard]] TARVIO_WIN32_API int _wrename(const WCHAR* from, const WCHAR* to);
    [[nodiscard]] TARVIO_WIN32_API int _wremove(const WCHAR* path);

    // Splits a path into drive ("C:"), folder (up to and including the last separator), file
    // name and extension (from the last '.' of the name). Any out pointer may be null with a
    // size of 0. Returns 0, EINVAL for bad arguments or ERANGE when a part does not fit (every
    // given buffer is then emptied).
    [[nodiscard]] TARVIO_WIN32_API int _wsplitpath_s(const WCHAR* path, WCHAR* drive,
                                                     size_t driveSize, WCHAR* folder,
                                                     size_t folderSize, WCHAR* name,
                                                     size_t nameSize, WCHAR* extension,
                                                     size_t extensionSize);
}
