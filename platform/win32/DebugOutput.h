#pragma once

// The debugger output channel. Linux has no debugger message queue: the text goes, as
// UTF-8, to standard error.

#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

extern "C"
{
    // A null text writes nothing.
    TARVIO_WIN32_API void OutputDebugStringW(const WCHAR* text);
}
