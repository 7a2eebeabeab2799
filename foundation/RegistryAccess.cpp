/*
 * Reads, writes, checks and deletes registry values addressed by hive, root path, subkey and value
 * name, converting numbers, text and bytes to and from raw data. Each read or write opens its key
 * afresh and lets KeyHolder close it, so no handle outlives the call; the functions returning an
 * HKEY leave closing to their caller. Writes go through SetValue, which creates missing keys,
 * while reads go through OpenRegistrySubKeyForRead and fall back to the caller's default. Bool is
 * layered on the dword pair and double on the string pair, so changing either format changes both.
 */
#include "foundation/RegistryAccess.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace orlend::prefs
{

using utils::orlend_ustring;

namespace
{

constexpr REGSAM kWriteRights = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// Closes a key when it leaves the scope.
class KeyHolder
{
public:
    // Takes ownership of the key. Null is accepted, since the open and create functions return it
    // on failure.
    explicit KeyHolder(HKEY key) : m_key(key) {}
    ~KeyHolder()
    {
        if (m_key != nullptr)
        {
            RegCloseKey(m_key);
        }
    }
    // A copy would close the same handle a second time.
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;

    HKEY Get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

private:
    HKEY m_key;
};

// Queries the value's data: the size first, then the bytes. Another process may change the
// value between the two calls, so a grown value is asked for again.
bool QueryBytes(HKEY key, const orlend_ustring& name, RegistryBytes& data)
{
    // Bounded, so a value that keeps growing ends in false after four tries instead of looping on.
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        {
            return false;
        }
        data.assign(size, 0);
        const LSTATUS status =
            RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data.data(), &size);
        if (status == ERROR_SUCCESS)
        {
            // The value may have shrunk since the size was asked; the second call reports the true
            // length, and the surplus zeros are cut off.
            data.resize(size);
            return true;
        }
        if (status != ERROR_MORE_DATA)
        {
            return false;
        }
    }
    return false;
}

bool SetValue(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
              const orlend_ustring& name, DWORD type, const BYTE* data, size_t size)
{
    // Creates the root and the subkey when absent, so the first write to a new section needs no
    // preparation.
    KeyHolder key(CreateRegistrySubKey(hive, root, subkey));
    return key && RegSetValueExW(key.Get(), name.c_str(), 0, type, data,
                                 static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

locale_t ClassicLocale()
{
    // Made once and kept for the life of the process, so number parsing does not depend on the
    // locale the program has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

// Omits the separator when either side is empty, so no path starts or ends with a stray backslash:
// "A" and "B\C" give "A\B\C", while "A" and an empty subkey give "A".
orlend_ustring JoinRegistryPath(const orlend_ustring& root, const orlend_ustring& subkey)
{
    if (root.empty())
    {
        return subkey;
    }
    if (subkey.empty())
    {
        return root;
    }
    return root + u'\\' + subkey;
}

HKEY OpenRegistryKey(HKEY hive, const orlend_ustring& path)
{
    HKEY key = nullptr;
    // Requests full access, so null can also mean that the key exists but grants less. The
    // existence checks and deletions built on this then answer false.
    if (RegOpenKeyExW(hive, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    {
        return nullptr;
    }
    return key;
}

HKEY OpenRegistrySubKey(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey)
{
    return OpenRegistryKey(hive, JoinRegistryPath(root, subkey));
}

HKEY CreateRegistryKey(HKEY hive, const orlend_ustring& path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(hive, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kWriteRights,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
    {
        return nullptr;
    }
    return key;
}

HKEY CreateRegistrySubKey(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey)
{
    // The root handle is needed only while the subkey is created; the returned key is a handle of
    // its own and stays valid after this one closes.
    KeyHolder rootKey(CreateRegistryKey(hive, root));
    if (!rootKey)
    {
        return nullptr;
    }
    return CreateRegistryKey(rootKey.Get(), subkey);
}

// Opens the root but creates the subkey. A missing root thus yields null, while reading from an
// unknown section under an existing root leaves an empty subkey behind, which RegistrySubKeyExists
// can then find.
HKEY OpenRegistrySubKeyForRead(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(hive, root.c_str(), 0, KEY_READ | KEY_CREATE_SUB_KEY, &opened) !=
        ERROR_SUCCESS)
    {
        return nullptr;
    }
    KeyHolder rootKey(opened);
    HKEY key = nullptr;
    if (RegCreateKeyExW(rootKey.Get(), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ, nullptr, &key, nullptr) != ERROR_SUCCESS)
    {
        return nullptr;
    }
    return key;
}

bool RegistryKeyExists(HKEY hive, const orlend_ustring& path)
{
    return KeyHolder(OpenRegistryKey(hive, path)).Get() != nullptr;
}

bool RegistrySubKeyExists(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey)
{
    return KeyHolder(OpenRegistrySubKey(hive, root, subkey)).Get() != nullptr;
}

bool RegistryValueExists(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                         const orlend_ustring& name)
{
    KeyHolder key(OpenRegistrySubKey(hive, root, subkey));
    DWORD size = 0;
    // Passing no data buffer asks for the size alone, which succeeds for a value of any type or
    // length.
    return key && RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, &size) ==
                      ERROR_SUCCESS;
}

bool DeleteRegistrySubKey(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey)
{
    if (!RegistrySubKeyExists(hive, root, subkey))
    {
        return false;
    }
    // Removes the key with its values and all keys below it. An empty subkey makes the joined path
    // the root, so the whole root tree goes.
    return RegDeleteTreeW(hive, JoinRegistryPath(root, subkey).c_str()) == ERROR_SUCCESS;
}

bool DeleteRegistryValue(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                         const orlend_ustring& name)
{
    if (!RegistryValueExists(hive, root, subkey, name))
    {
        return false;
    }
    KeyHolder key(OpenRegistrySubKey(hive, root, subkey));
    // The check above closed its own handle, and another process may have removed the key since.
    if (!key)
    {
        return false;
    }
    return RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
}

int32_t ReadRegistryDword(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                          const orlend_ustring& name, int32_t defaultValue)
{
    KeyHolder key(OpenRegistrySubKeyForRead(hive, root, subkey));
    if (!key)
    {
        return defaultValue;
    }
    // Zero-filled, so data shorter than four bytes gives a defined number.
    uint8_t bytes[4] = {0, 0, 0, 0};
    // Four bytes are the limit: longer data fails with ERROR_MORE_DATA and gives the default. The
    // value's type is not asked for, so short data of another type is read as a number too.
    DWORD size = sizeof bytes;
    if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, bytes, &size) != ERROR_SUCCESS)
    {
        return defaultValue;
    }
    // Lowest byte first: 2C 01 00 00 gives 44 + 256 = 300, and FF FF FF FF gives -1. The top byte
    // is widened to unsigned because shifting it as an int could run into the sign bit.
    return static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                (static_cast<uint32_t>(bytes[3]) << 24));
}

bool WriteRegistryDword(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                        const orlend_ustring& name, int32_t value)
{
    // Going through unsigned keeps the bit pattern of negative numbers: -2 is stored as FE FF FF
    // FF.
    const uint32_t bits = static_cast<uint32_t>(value);
    const BYTE bytes[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8),
                           static_cast<BYTE>(bits >> 16), static_cast<BYTE>(bits >> 24)};
    return SetValue(hive, root, subkey, name, REG_DWORD, bytes, sizeof bytes);
}

bool ReadRegistryBool(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                      const orlend_ustring& name, bool defaultValue)
{
    // Any nonzero number counts as true, not just the 1 that WriteRegistryBool stores.
    return ReadRegistryDword(hive, root, subkey, name, defaultValue ? 1 : 0) != 0;
}

bool WriteRegistryBool(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                       const orlend_ustring& name, bool value)
{
    return WriteRegistryDword(hive, root, subkey, name, value ? 1 : 0);
}

orlend_ustring ReadRegistryString(HKEY hive, const orlend_ustring& root,
                                  const orlend_ustring& subkey, const orlend_ustring& name,
                                  const orlend_ustring& defaultValue)
{
    KeyHolder key(OpenRegistrySubKeyForRead(hive, root, subkey));
    RegistryBytes data;
    if (!key || !QueryBytes(key.Get(), name, data))
    {
        return defaultValue;
    }
    orlend_ustring text;
    // Takes two bytes per unit, low byte first, up to a zero unit or the end of the data, so a
    // missing terminator does no harm and an odd last byte is ignored. 41 00 42 00 00 00 gives
    // "AB". A stored empty text comes back empty, not as the default.
    for (size_t i = 0; i + 1 < data.size(); i += 2)
    {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0)
        {
            break;
        }
        text += unit;
    }
    return text;
}

bool WriteRegistryString(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                         const orlend_ustring& name, const orlend_ustring& value)
{
    RegistryBytes data;
    // Two bytes per unit plus the terminator, which the registry expects to be counted in the size
    // of a REG_SZ: "AB" takes 6 bytes.
    data.reserve((value.size() + 1) * 2);
    for (char16_t unit : value)
    {
        data.push_back(static_cast<uint8_t>(unit));
        data.push_back(static_cast<uint8_t>(unit >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return SetValue(hive, root, subkey, name, REG_SZ, data.data(), data.size());
}

double ReadRegistryDouble(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                          const orlend_ustring& name, double defaultValue)
{
    // An empty fallback makes an absent value and an empty text look alike; both give the default.
    const orlend_ustring text = ReadRegistryString(hive, root, subkey, name, orlend_ustring());
    if (text.empty())
    {
        return defaultValue;
    }
    // strtod in the "C" locale reads exactly what "%lf" reads: blanks, sign, digits,
    // fraction, exponent, and the infinity and not-a-number words.
    const std::string utf8 = text.ToUtf8();
    char* end = nullptr;
    const double value = strtod_l(utf8.c_str(), &end, ClassicLocale());
    // An unmoved end means no number was found: "abc" gives the default, whereas "12abc" gives 12
    // because trailing text is ignored.
    return end == utf8.c_str() ? defaultValue : value;
}

bool WriteRegistryDouble(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                         const orlend_ustring& name, double value)
{
    // Seventeen significant digits round-trip every double; "%lf" kept only six decimals.
    char buffer[64];
    // Independent of the locale, so the decimal point matches what ReadRegistryDouble parses; 0.1
    // becomes "0.10000000000000001". The longest results have 24 characters, well within the
    // buffer. No terminator is written, hence the length taken from result.ptr.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return WriteRegistryString(hive, root, subkey, name,
                               orlend_ustring(buffer, static_cast<int32_t>(result.ptr - buffer)));
}

RegistryBytes ReadRegistryBinary(HKEY hive, const orlend_ustring& root,
                                 const orlend_ustring& subkey, const orlend_ustring& name,
                                 const RegistryBytes& defaultValue)
{
    KeyHolder key(OpenRegistrySubKeyForRead(hive, root, subkey));
    RegistryBytes data;
    // Only a failed query gives the default; a value stored with no bytes comes back as an empty
    // vector.
    if (!key || !QueryBytes(key.Get(), name, data))
    {
        return defaultValue;
    }
    return data;
}

bool WriteRegistryBinary(HKEY hive, const orlend_ustring& root, const orlend_ustring& subkey,
                         const orlend_ustring& name, const RegistryBytes& value)
{
    return SetValue(hive, root, subkey, name, REG_BINARY, value.data(), value.size());
}

} // namespace orlend::prefs
