#include "xml/DebugLog.h"

#include <cstdio>
#include <unistd.h>

namespace orlend
{
namespace
{

bool g_silenced = false;
std::FILE* g_debugFile = nullptr;
std::FILE* g_traceFile = nullptr;

void WriteToConsole(const char* text, size_t size)
{
    // One write call per message, straight to the descriptor, so lines of different channels
    // never interleave inside the stdio buffer; the result is ignored on purpose, as a
    // process without a usable standard error simply loses the line.
    size_t written = 0;
    while (written < size)
    {
        ssize_t result = ::write(STDERR_FILENO, text + written, size - written);
        if (result <= 0)
        {
            break;
        }
        written += size_t(result);
    }
}

// Formats the message and sends it to the console and to the channel's file; answers the
// result of flushing that file, 0 without one.
int WriteLine(std::FILE* file, const char* format, va_list arguments)
{
    char buffer[kDebugLogBufferSize];
    // vsnprintf cuts what does not fit and always terminates.
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length < 0)
    {
        return 0;
    }
    size_t size = length < kDebugLogBufferSize ? size_t(length) : size_t(kDebugLogBufferSize - 1);
    if (!g_silenced)
    {
        WriteToConsole(buffer, size);
    }
    if (file == nullptr)
    {
        return 0;
    }
    // The formatted text as it is, never again as a format.
    std::fwrite(buffer, 1, size, file);
    return std::fflush(file);
}

// Replaces the channel's file by the named one opened in the first mode that works.
void Reopen(std::FILE*& file, const char* name, const char* firstMode, const char* secondMode)
{
    if (file != nullptr)
    {
        std::fclose(file);
        file = nullptr;
    }
    file = std::fopen(name, firstMode);
    if (file == nullptr && secondMode != nullptr)
    {
        file = std::fopen(name, secondMode);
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
    WriteLine(g_debugFile, format, arguments);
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
    return WriteLine(g_traceFile, format, arguments);
}

void SilenceDebugConsole()
{
    g_silenced = true;
}

void UnsilenceDebugConsole()
{
    g_silenced = false;
}

void OpenDebugLogFiles(const char* traceFileName, const char* debugLogFileName)
{
    // Text and binary files are the same here: "w" and "a" are the text modes.
    if (traceFileName != nullptr)
    {
        Reopen(g_traceFile, traceFileName, "w", nullptr);
    }
    if (debugLogFileName != nullptr)
    {
        Reopen(g_debugFile, debugLogFileName, "a", "w");
    }
}

} // namespace orlend
