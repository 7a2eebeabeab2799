#pragma once

// Module queries. The only module here is the running program itself (a null handle).

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

typedef void* HMODULE;

extern "C"
{
    // The full path of the running program's file. With a buffer too small for it, the first
    // size - 1 units and a terminator, the result size and ERROR_INSUFFICIENT_BUFFER; 0 when the
    // path cannot be had or for another module than the null handle (ERROR_INVALID_HANDLE).
    TARVIO_WIN32_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
}
