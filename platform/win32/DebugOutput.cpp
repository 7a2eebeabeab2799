/*
 * Converts the whole wide text to UTF-8 first, then writes it without adding a newline.
 */
#include "platform/win32/DebugOutput.h"

#include "platform/win32/WideText.h"

#include <cstdio>

extern "C" void OutputDebugStringW(const WCHAR* text)
{
    if (text == nullptr)
    {
        return;
    }
    const std::string utf8 = tarvio::win32::WideToUtf8(text);
    std::fputs(utf8.c_str(), stderr);
}
