#pragma once

// The operating-system version records and the process-environment query.
//
// This layer answers as the newest Windows the program knows (NT 10.0, a workstation, no
// service pack), so code that treats old versions specially takes its modern paths. A
// process is never a 32-bit process on a 64-bit system here.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

#define VER_NT_WORKSTATION 1

struct OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};

struct OSVERSIONINFOEXW
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};

extern "C"
{
    // Fills the record whose dwOSVersionInfoSize names its size (either record); FALSE with
    // ERROR_INVALID_PARAMETER for a null record or another size.
    [[nodiscard]] TARVIO_WIN32_API BOOL GetVersionExW(OSVERSIONINFOW* info);
    // The pseudo handle of the calling process.
    TARVIO_WIN32_API HANDLE GetCurrentProcess();
    // TRUE with *wow64 = FALSE; FALSE with ERROR_INVALID_PARAMETER for a null out pointer.
    [[nodiscard]] TARVIO_WIN32_API BOOL IsWow64Process(HANDLE process, BOOL* wow64);
}
