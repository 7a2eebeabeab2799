#pragma once

// The Windows error code that stands for an errno value, for this layer and the file classes
// above it.

#include "platform/win32/LastError.h"
#include "platform/win32/Win32Export.h"

#include <cerrno>

#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif

namespace tarvio::win32
{

// The Windows error code that stands for an errno value.
TARVIO_WIN32_API DWORD ErrorFromErrno(int error);

// Sets the thread's last error from errno and gives FALSE, for the failure paths.
inline BOOL FailFromErrno()
{
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

} // namespace tarvio::win32
