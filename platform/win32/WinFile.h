#pragma once

// The Windows file calls of kernel32 on POSIX: open files as handles, and deleting,
// moving, copying and the attributes of files.
//
// Paths are UTF-16 with either separator. The read-only attribute is the owner-write bit
// of the mode and is honoured as Windows honours it, whoever runs the program: a file
// without it cannot be opened for writing or deleted (ERROR_ACCESS_DENIED) until the
// attribute is cleared. Symbolic links stand for Windows reparse points: the calls that
// delete, move or read attributes act on the link itself, never on what it points to.
// Failures set the thread's last error (LastError.h).

#include "platform/win32/KernelObject.h"
#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_GENERIC_READ 0x00120089u
#define FILE_GENERIC_WRITE 0x00120116u
#define FILE_ALL_ACCESS 0x001F01FFu

#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_COPY_ALLOWED 0x2u

typedef void* LPSECURITY_ATTRIBUTES;
typedef void* LPOVERLAPPED;

extern "C"
{

    // Share mode, security and template are accepted and ignored.
    TARVIO_WIN32_API HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode,
                                        LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                        DWORD flagsAndAttributes, HANDLE templateFile);
    [[nodiscard]] TARVIO_WIN32_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count,
                                                 LPDWORD read, LPOVERLAPPED overlapped);
    [[nodiscard]] TARVIO_WIN32_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count,
                                                  LPDWORD written, LPOVERLAPPED overlapped);
    // Also flushes to the device (fsync).
    [[nodiscard]] TARVIO_WIN32_API BOOL FlushFileBuffers(HANDLE file);
    TARVIO_WIN32_API DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);

    // Removes a file or a symbolic link; a folder or a read-only file is refused.
    [[nodiscard]] TARVIO_WIN32_API BOOL DeleteFileW(LPCWSTR name);
    // Fails when the destination exists. Files move across file systems by copy and delete;
    // folders only within one.
    [[nodiscard]] TARVIO_WIN32_API BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
    // With MOVEFILE_REPLACE_EXISTING an existing file is replaced in one step (rename), so it
    // is never lost when the move fails.
    [[nodiscard]] TARVIO_WIN32_API BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
    // Copies contents, mode and modification time through a temporary file beside the
    // destination, flushed before it takes the destination's name: a failed copy leaves an
    // existing destination as it was.
    [[nodiscard]] TARVIO_WIN32_API BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);

    TARVIO_WIN32_API DWORD GetFileAttributesW(LPCWSTR name);
    // Only FILE_ATTRIBUTE_READONLY has an effect (clears every write bit, or sets the owner's);
    // on a symbolic link nothing changes.
    [[nodiscard]] TARVIO_WIN32_API BOOL SetFileAttributesW(LPCWSTR name, DWORD attributes);

    [[nodiscard]] TARVIO_WIN32_API BOOL CreateDirectoryW(LPCWSTR name,
                                                         LPSECURITY_ATTRIBUTES security);
    [[nodiscard]] TARVIO_WIN32_API BOOL RemoveDirectoryW(LPCWSTR name);
}
