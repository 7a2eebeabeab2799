/*
 * Answers Win32 version and process queries with fixed values, without asking the host system. The
 * calls that fill a caller's buffer check the pointer first and report a bad argument through
 * SetLastError and FALSE.
 */
#include "platform/win32/VersionInfo.h"

#include "platform/win32/LastError.h"

#include <cstring>

namespace
{

// Windows 10 22H2, the last build of the newest version the program's table names.
constexpr DWORD kMajorVersion = 10;
constexpr DWORD kMinorVersion = 0;
constexpr DWORD kBuildNumber = 19045;

} // namespace

extern "C"
{

    BOOL GetVersionExW(OSVERSIONINFOW* info)
    {
        // The caller must set the size field beforehand, since it tells which of the two
        // structures was passed.
        if (info == nullptr || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        DWORD size = info->dwOSVersionInfoSize;
        // Clearing starts after the leading size field, so the caller's value survives.
        std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
        info->dwMajorVersion = kMajorVersion;
        info->dwMinorVersion = kMinorVersion;
        info->dwBuildNumber = kBuildNumber;
        info->dwPlatformId = VER_PLATFORM_WIN32_NT;
        // wProductType exists only in the larger structure; writing it into the smaller one would
        // run past its end.
        if (size == sizeof(OSVERSIONINFOEXW))
        {
            reinterpret_cast<OSVERSIONINFOEXW*>(info)->wProductType = VER_NT_WORKSTATION;
        }
        return TRUE;
    }

    HANDLE GetCurrentProcess()
    {
        // The documented pseudo handle value.
        return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
    }

    BOOL IsWow64Process(HANDLE /*process*/, BOOL* wow64)
    {
        if (wow64 == nullptr)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *wow64 = FALSE;
        return TRUE;
    }
}
