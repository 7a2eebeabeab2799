#pragma once

// The registry calls of the program, kept in files.
//
// Two hives exist: HKEY_CURRENT_USER, read and written, and HKEY_LOCAL_MACHINE, read-only
// (the build writes it beside the program with the install location). Each hive is one
// readable text file, $XDG_CONFIG_HOME/tarvio/registry/user and <program folder>/machine;
// the environment variable TARVIO_REGISTRY_DIR, when set, names the folder of both.
//
// Keys are paths of names separated by "\"; names compare without regard to case and keep
// the case they were created with. A value name may be empty (the key's default value).
// The tree is kept in memory and every change is written through at once, merged with
// what other processes wrote meanwhile, so no process loses another's values. A damaged
// hive file is renamed aside and the hive starts empty, with a line on standard error.
//
// The functions return ERROR_SUCCESS or a Windows error code, as the Windows calls do;
// they never throw. The state lives in this shared library, once per process.

#include "platform/win32/LastError.h"
#include "platform/win32/Win32Export.h"
#include "platform/win32/WinTypes.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

// The predefined hive handles; never closed, valid for the whole process.
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4

// Access rights of a key handle.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#ifndef ERROR_BADDB
#define ERROR_BADDB 1009L
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

extern "C"
{

    // Opens an existing key below the given one (an empty or null subkey opens the key itself).
    [[nodiscard]] TARVIO_WIN32_API LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options,
                                                         REGSAM access, PHKEY result);

    // Opens the key, creating it and every missing key above it. The disposition, when asked
    // for, tells whether the key was created. The class and security arguments are ignored.
    [[nodiscard]] TARVIO_WIN32_API LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved,
                                                           LPWSTR keyClass, DWORD options,
                                                           REGSAM access, const void* security,
                                                           PHKEY result, LPDWORD disposition);

    TARVIO_WIN32_API LSTATUS RegCloseKey(HKEY key);

    // Reads a value. With no data buffer, gives its type and size in bytes; with a buffer that
    // is too small, gives ERROR_MORE_DATA and the size needed. Data comes back exactly as it
    // was stored: a text stored without its terminating zero has none.
    [[nodiscard]] TARVIO_WIN32_API LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName,
                                                            LPDWORD reserved, LPDWORD type,
                                                            LPBYTE data, LPDWORD dataSize);

    // Stores a value of any type with exactly the given bytes; the key needs KEY_SET_VALUE.
    [[nodiscard]] TARVIO_WIN32_API LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName,
                                                          DWORD reserved, DWORD type,
                                                          const BYTE* data, DWORD dataSize);

    [[nodiscard]] TARVIO_WIN32_API LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);

    // Deletes the subkey with everything below it; with an empty or null subkey, deletes every
    // value and subkey of the key itself but keeps the key.
    [[nodiscard]] TARVIO_WIN32_API LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);

} // extern "C"
