#pragma once

// Folder searches of kernel32: FindFirstFileW, FindNextFileW, FindClose.
//
// The pattern is a folder and a last component that may hold the wildcards '*' and '?'
// ("folder/*"); without wildcards it names the one entry to find. Listings include "."
// and "..", in the order the file system gives. Entries are examined without following
// symbolic links: a link carries FILE_ATTRIBUTE_REPARSE_POINT (with
// FILE_ATTRIBUTE_DIRECTORY when it points to a folder, as on Windows), so a walk that
// skips reparse points never leaves its tree. Names that do not fit in cFileName are
// left out.

#include "platform/win32/KernelObject.h"
#include "platform/win32/WinFile.h"

typedef struct _FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

typedef struct _WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW;

extern "C"
{
    // INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND) when nothing matches.
    TARVIO_WIN32_API HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
    // FALSE with ERROR_NO_MORE_FILES at the end.
    [[nodiscard]] TARVIO_WIN32_API BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
    TARVIO_WIN32_API BOOL FindClose(HANDLE search);
}
