#pragma once

// Test-only controls of the registry layer: tests use them to read the hive files afresh
// and to stop a process in the middle of a write.

#include "platform/win32/Win32Export.h"

extern "C"
{

    // Drops the trees kept in memory; the next registry call reads the files again.
    TARVIO_WIN32_API void TarvioRegistryForget();

    // Called after a hive's temporary file is complete and flushed, just before it is renamed
    // over the hive file; null for none.
    TARVIO_WIN32_API void TarvioRegistrySetWriteHook(void (*hook)(const char* temporaryPath,
                                                                  const char* hivePath));

} // extern "C"
