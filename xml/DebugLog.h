#pragma once

// Diagnostic lines of the XML code and its callers, on two channels. Each message is
// formatted printf-style (narrow text, the "C" conventions of vsnprintf) into a buffer of
// 2048 bytes, so a longer message is cut to its first 2047 characters, and is written to
// standard error as it stands unless the console output is silenced: no line break is
// added, the caller ends its format with "\n" when it wants one. A channel whose log file is
// open also appends the text to that file, silenced or not, and flushes it.
//
// Interface thread only; no locking.

#include <cstdarg>

namespace orlend
{

// The size of the formatting buffer, terminator included.
inline constexpr int kDebugLogBufferSize = 2048;

void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// The trace channel; the result is that of flushing the trace file (0 on success, EOF when
// the text could not be written out), and with no trace file open 0.
int TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
int TraceLogV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// While silenced, neither channel writes to standard error; open log files still get the
// text.
void SilenceDebugConsole();
void UnsilenceDebugConsole();

// Opens the channels' log files: the trace file is created or emptied, the debug log is
// appended to (created when it is not there). A null name leaves that channel's file as it
// was; a file that cannot be opened leaves its channel without one, and nothing is
// reported. A file replaced by a later call is closed; an open file stays open until the
// process ends.
void OpenDebugLogFiles(const char* traceFileName, const char* debugLogFileName);

} // namespace orlend
