#pragma once

// The object behind a HANDLE of this layer. Every kind of handle (open files, folder
// searches, and whatever later layers add) derives from it, so CloseHandle can release
// any of them.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

namespace tarvio::win32
{

class TARVIO_WIN32_API KernelObject
{
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject();
};

} // namespace tarvio::win32

#ifndef INVALID_HANDLE_VALUE
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#endif

extern "C"
{
    // Releases any handle of this layer; false (ERROR_INVALID_HANDLE) for null and
    // INVALID_HANDLE_VALUE.
    TARVIO_WIN32_API BOOL CloseHandle(HANDLE handle);
}
