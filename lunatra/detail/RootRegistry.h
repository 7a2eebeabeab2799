#pragma once

// The library's registry access: every key is relative to HKEY_CURRENT_USER and the
// registry root, one text of the library that the prompt sets before any access. Opening a
// section creates the root and the section when they are missing, so a read creates them
// too. Failures give the caller's default (reads) or false (writes); nothing throws.

#include "foundation/orlend_ustring.h"
#include "platform/win32/Registry.h"

namespace orlend::application
{

void SetRegistryRoot(const utils::orlend_ustring& root);
const utils::orlend_ustring& GetRegistryRoot();

// The section below the root, opened with KEY_READ, KEY_SET_VALUE and KEY_CREATE_SUB_KEY,
// both keys created when missing; null when either cannot be opened. The caller closes it.
HKEY OpenRootSubKey(const char16_t* section);

// The value read into a 4-byte buffer, whatever its registry type; the default when the
// section cannot be opened, the value is missing or its data is longer than 4 bytes.
DWORD ReadRootDword(const char16_t* section, const char16_t* name, DWORD defaultValue);
// ReadRootDword with the default as 0 or 1; true when the result is not 0.
bool ReadRootBool(const char16_t* section, const char16_t* name, bool defaultValue);
// Stores 0 or 1 as a REG_DWORD; false when the section cannot be opened or the store fails.
bool WriteRootBool(const char16_t* section, const char16_t* name, bool value);

} // namespace orlend::application
