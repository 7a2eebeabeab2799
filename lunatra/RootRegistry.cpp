/*
 * Reads and writes small settings in sections below one registry root under HKEY_CURRENT_USER. The
 * root is process-wide and is looked up at every access, so it has to be set before the first read
 * or write. Each access opens its section, uses it and closes it again, keeping no handle between
 * calls.
 */
#include "lunatra/detail/RootRegistry.h"

#include <cstring>

namespace orlend::application
{

namespace
{

utils::orlend_ustring& RegistryRoot()
{
    static utils::orlend_ustring root;
    return root;
}

} // namespace

void SetRegistryRoot(const utils::orlend_ustring& root)
{
    RegistryRoot() = root;
}

const utils::orlend_ustring& GetRegistryRoot()
{
    return RegistryRoot();
}

// Creates the root and the section when they are absent, so even a read leaves both keys behind.
// The caller owns the returned handle and must close it; null means that either step failed.
HKEY OpenRootSubKey(const char16_t* section)
{
    HKEY rootKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryRoot().c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &rootKey,
                        nullptr) != ERROR_SUCCESS)
    {
        return nullptr;
    }
    HKEY sectionKey = nullptr;
    const LSTATUS status = RegCreateKeyExW(rootKey, section, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr,
                                           &sectionKey, nullptr);
    // Closed before the status is looked at, so neither outcome leaks it; the section's handle
    // stays valid without its parent.
    RegCloseKey(rootKey);
    return status == ERROR_SUCCESS ? sectionKey : nullptr;
}

DWORD ReadRootDword(const char16_t* section, const char16_t* name, DWORD defaultValue)
{
    HKEY key = OpenRootSubKey(section);
    if (key == nullptr)
    {
        return defaultValue;
    }
    // Zeroed, so that data shorter than 4 bytes reads as a small number rather than as
    // whatever the buffer held.
    BYTE buffer[sizeof(DWORD)] = {};
    DWORD size = sizeof(buffer);
    // Data longer than 4 bytes does not fit, so the query fails and the default is returned.
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, nullptr, buffer, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
    {
        return defaultValue;
    }
    DWORD value = 0;
    std::memcpy(&value, buffer, sizeof(value));
    return value;
}

bool ReadRootBool(const char16_t* section, const char16_t* name, bool defaultValue)
{
    // The default travels as 1 or 0, and any nonzero stored number, such as 2, reads as true.
    return ReadRootDword(section, name, defaultValue ? 1 : 0) != 0;
}

bool WriteRootBool(const char16_t* section, const char16_t* name, bool value)
{
    HKEY key = OpenRootSubKey(section);
    if (key == nullptr)
    {
        return false;
    }
    const DWORD data = value ? 1 : 0;
    const LSTATUS status =
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace orlend::application
