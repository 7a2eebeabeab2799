#pragma once

// Diagnostic lines of the XML code and its callers, on two channels. Each message is
// formatted printf-style (narrow text, the "C" conventions of vsnprintf) into a buffer of
// 2048 bytes, so a longer message is cut to its first 2047 characters, and is written to
// standard error as it stands: no line break is added, the caller ends its format with
// "\n" when it wants one. No log file is kept.
//
// Interface thread only; no locking.

#include <cstdarg>

namespace orlend
{

// The size of the formatting buffer, terminator included.
inline constexpr int kDebugLogBufferSize = 2048;

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// The trace channel; the result is that of flushing a trace file, and with none open 0.
int TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
int TraceLogV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// While silenced, neither channel writes anything.
void SilenceDebugConsole();
void UnsilenceDebugConsole();

} // namespace orlend
