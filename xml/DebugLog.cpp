#include "xml/DebugLog.h"

#include <cstdio>
#include <unistd.h>

namespace orlend
{
namespace
{

bool g_silenced = false;

void WriteLine(const char* format, va_list arguments)
{
    char buffer[kDebugLogBufferSize];
    // vsnprintf cuts what does not fit and always terminates.
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length < 0 || g_silenced)
    {
        return;
    }
    size_t size = length < kDebugLogBufferSize ? size_t(length) : size_t(kDebugLogBufferSize - 1);
    // One write call per message, straight to the descriptor, so lines of different channels
    // never interleave inside the stdio buffer; the result is ignored on purpose, as a
    // process without a usable standard error simply loses the line.
    size_t written = 0;
    while (written < size)
    {
        ssize_t result = ::write(STDERR_FILENO, buffer + written, size - written);
        if (result <= 0)
        {
            break;
        }
        written += size_t(result);
    }
}

} // namespace

void DebugLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    DebugLogV(format, arguments);
    va_end(arguments);
}

void DebugLogV(const char* format, va_list arguments)
{
    WriteLine(format, arguments);
}

int TraceLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int result = TraceLogV(format, arguments);
    va_end(arguments);
    return result;
}

int TraceLogV(const char* format, va_list arguments)
{
    WriteLine(format, arguments);
    return 0;
}

void SilenceDebugConsole()
{
    g_silenced = true;
}

void UnsilenceDebugConsole()
{
    g_silenced = false;
}

} // namespace orlend
