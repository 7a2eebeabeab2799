#pragma once

// Free functions over the registry: open, create, test, delete, read and write, by hive,
// root path, subkey path and value name. The root and the subkey are joined with one
// backslash, or either is used alone when the other is empty.
//
// Every read opens the subkey through OpenRegistrySubKeyForRead (so a read whose root
// exists creates a missing subkey) and every write through CreateRegistrySubKey; each
// closes what it opened. Nothing throws: reads fall back to the caller's default, writes,
// tests and deletions answer false. Handles returned here are closed with RegCloseKey.
//
// Numbers in text form are written and read with "." whatever the process locale is.

#include "foundation/orlend_ustring.h"
#include "platform/win32/Registry.h"

#include <cstdint>
#include <vector>

namespace orlend::prefs
{

using RegistryBytes = std::vector<uint8_t>;

// root\subkey, or either alone when the other is empty.
utils::orlend_ustring JoinRegistryPath(const utils::orlend_ustring& root,
                                       const utils::orlend_ustring& subkey);

HKEY OpenRegistryKey(HKEY hive, const utils::orlend_ustring& path);
HKEY OpenRegistrySubKey(HKEY hive, const utils::orlend_ustring& root,
                        const utils::orlend_ustring& subkey);
// Opens or creates the key with read, set-value and create-subkey rights.
HKEY CreateRegistryKey(HKEY hive, const utils::orlend_ustring& path);
// Opens or creates the root, then the subkey below it.
HKEY CreateRegistrySubKey(HKEY hive, const utils::orlend_ustring& root,
                          const utils::orlend_ustring& subkey);
// Opens the root, which must exist, then opens or creates the subkey for reading.
HKEY OpenRegistrySubKeyForRead(HKEY hive, const utils::orlend_ustring& root,
                               const utils::orlend_ustring& subkey);

bool RegistryKeyExists(HKEY hive, const utils::orlend_ustring& path);
bool RegistrySubKeyExists(HKEY hive, const utils::orlend_ustring& root,
                          const utils::orlend_ustring& subkey);
bool RegistryValueExists(HKEY hive, const utils::orlend_ustring& root,
                         const utils::orlend_ustring& subkey, const utils::orlend_ustring& name);

// False when root\subkey does not open; otherwise removes it with everything below it and
// answers whether the removal was stored (a failed write of the hive keeps the key).
[[nodiscard]] bool DeleteRegistrySubKey(HKEY hive, const utils::orlend_ustring& root,
                                        const utils::orlend_ustring& subkey);
// The same operation under the name the window code uses.
[[nodiscard]] inline bool DeleteRegistryKey(HKEY hive, const utils::orlend_ustring& root,
                                            const utils::orlend_ustring& subkey)
{
    return DeleteRegistrySubKey(hive, root, subkey);
}
// False when the value does not exist; otherwise deletes it and answers whether the
// deletion was stored (false when the subkey no longer opens or the hive cannot be written).
[[nodiscard]] bool DeleteRegistryValue(HKEY hive, const utils::orlend_ustring& root,
                                       const utils::orlend_ustring& subkey,
                                       const utils::orlend_ustring& name);

// The data as a little-endian 32-bit integer, whatever the value's type. Data of more than
// four bytes gives the default; shorter data is completed with zero bytes.
int32_t ReadRegistryDword(HKEY hive, const utils::orlend_ustring& root,
                          const utils::orlend_ustring& subkey, const utils::orlend_ustring& name,
                          int32_t defaultValue);
[[nodiscard]] bool WriteRegistryDword(HKEY hive, const utils::orlend_ustring& root,
                                      const utils::orlend_ustring& subkey,
                                      const utils::orlend_ustring& name, int32_t value);

// As ReadRegistryDword; true when not 0.
[[nodiscard]] bool ReadRegistryBool(HKEY hive, const utils::orlend_ustring& root,
                                    const utils::orlend_ustring& subkey,
                                    const utils::orlend_ustring& name, bool defaultValue);
// REG_DWORD 1 or 0.
[[nodiscard]] bool WriteRegistryBool(HKEY hive, const utils::orlend_ustring& root,
                                     const utils::orlend_ustring& subkey,
                                     const utils::orlend_ustring& name, bool value);

// The stored UTF-16 units up to the first zero unit or the end of the data, whatever the
// value's type.
utils::orlend_ustring ReadRegistryString(HKEY hive, const utils::orlend_ustring& root,
                                         const utils::orlend_ustring& subkey,
                                         const utils::orlend_ustring& name,
                                         const utils::orlend_ustring& defaultValue);
// REG_SZ with the terminating zero: (length + 1) * 2 bytes.
[[nodiscard]] bool WriteRegistryString(HKEY hive, const utils::orlend_ustring& root,
                                       const utils::orlend_ustring& subkey,
                                       const utils::orlend_ustring& name,
                                       const utils::orlend_ustring& value);

// The text read as for ReadRegistryString; its leading number as "%lf" reads it, or the
// default when the text is empty or holds no number.
double ReadRegistryDouble(HKEY hive, const utils::orlend_ustring& root,
                          const utils::orlend_ustring& subkey, const utils::orlend_ustring& name,
                          double defaultValue);
// The number as text with 17 significant digits ("%.17g"), so it reads back exactly.
[[nodiscard]] bool WriteRegistryDouble(HKEY hive, const utils::orlend_ustring& root,
                                       const utils::orlend_ustring& subkey,
                                       const utils::orlend_ustring& name, double value);

RegistryBytes ReadRegistryBinary(HKEY hive, const utils::orlend_ustring& root,
                                 const utils::orlend_ustring& subkey,
                                 const utils::orlend_ustring& name,
                                 const RegistryBytes& defaultValue);
// REG_BINARY of the bytes.
[[nodiscard]] bool WriteRegistryBinary(HKEY hive, const utils::orlend_ustring& root,
                                       const utils::orlend_ustring& subkey,
                                       const utils::orlend_ustring& name,
                                       const RegistryBytes& value);

} // namespace orlend::prefs
