/*
 * Binds the cached preferences to the registry functions: each operation passes HKEY_CURRENT_USER
 * and the current m_root, with the section as subkey and the key as value name, and returns the
 * result unchanged. The free functions reach the store through GetPreferencesRegistry, except the
 * write-through pair, which touch only g_writeThrough. The store consults that flag twice, when
 * its constructor hands it to the base and when its destructor decides whether to flush. To govern
 * how sets behave, the flag must therefore be set before the store is first used.
 */
#include "foundation/PreferencesRegistry.h"

#include "foundation/RegistryAccess.h"

#include <cstdlib>

namespace orlend::prefs
{

using utils::orlend_ustring;

namespace
{

// Constant-initialized and trivially destroyed, so it can be read during static initialization and
// still in the exit handler.
bool g_writeThrough = true;

// Runs on a normal exit, not on abort. With write-through off, this deletion is what brings the
// cached values to the registry.
void DestroyPreferencesAtExit()
{
    // The destructor clears the instance pointer.
    delete GetPreferencesRegistry();
}

} // namespace

PreferencesRegistry::PreferencesRegistry() : PreferencesBase(g_writeThrough)
{
    m_root.Format(u"Software\\Tarvio\\Tarvio 20%d", 16);
    // A virtual call from a constructor stops at this class, so an Initialize overridden in a
    // further subclass would not run here.
    Initialize();
}

PreferencesRegistry::~PreferencesRegistry()
{
    // Tests the global flag, not the copy taken at construction. Flushing has to happen in this
    // destructor: once the base destructor runs, the Write overrides are gone and Flush would call
    // pure virtual functions.
    if (!g_writeThrough)
    {
        Flush();
    }
}

bool PreferencesRegistry::KeyExists(const orlend_ustring& section, const orlend_ustring& key)
{
    // Asks the registry alone, so a value set with write-through off is not found until a flush.
    return RegistryValueExists(HKEY_CURRENT_USER, m_root, section, key);
}

bool PreferencesRegistry::SectionExists(const orlend_ustring& section)
{
    return RegistrySubKeyExists(HKEY_CURRENT_USER, m_root, section);
}

bool PreferencesRegistry::DeleteSection(const orlend_ustring& section)
{
    return DeleteRegistrySubKey(HKEY_CURRENT_USER, m_root, section);
}

bool PreferencesRegistry::DeleteKey(const orlend_ustring& section, const orlend_ustring& key)
{
    return DeleteRegistryValue(HKEY_CURRENT_USER, m_root, section, key);
}

int32_t PreferencesRegistry::ReadInt(const orlend_ustring& section, const orlend_ustring& key,
                                     int32_t defaultValue)
{
    return ReadRegistryDword(HKEY_CURRENT_USER, m_root, section, key, defaultValue);
}

bool PreferencesRegistry::WriteInt(const orlend_ustring& section, const orlend_ustring& key,
                                   int32_t value)
{
    return WriteRegistryDword(HKEY_CURRENT_USER, m_root, section, key, value);
}

double PreferencesRegistry::ReadDouble(const orlend_ustring& section, const orlend_ustring& key,
                                       double defaultValue)
{
    return ReadRegistryDouble(HKEY_CURRENT_USER, m_root, section, key, defaultValue);
}

bool PreferencesRegistry::WriteDouble(const orlend_ustring& section, const orlend_ustring& key,
                                      double value)
{
    return WriteRegistryDouble(HKEY_CURRENT_USER, m_root, section, key, value);
}

orlend_ustring PreferencesRegistry::ReadString(const orlend_ustring& section,
                                               const orlend_ustring& key,
                                               const orlend_ustring& defaultValue)
{
    return ReadRegistryString(HKEY_CURRENT_USER, m_root, section, key, defaultValue);
}

bool PreferencesRegistry::WriteString(const orlend_ustring& section, const orlend_ustring& key,
                                      const orlend_ustring& value)
{
    return WriteRegistryString(HKEY_CURRENT_USER, m_root, section, key, value);
}

bool PreferencesRegistry::ReadBool(const orlend_ustring& section, const orlend_ustring& key,
                                   bool defaultValue)
{
    return ReadRegistryBool(HKEY_CURRENT_USER, m_root, section, key, defaultValue);
}

bool PreferencesRegistry::WriteBool(const orlend_ustring& section, const orlend_ustring& key,
                                    bool value)
{
    return WriteRegistryBool(HKEY_CURRENT_USER, m_root, section, key, value);
}

std::vector<uint8_t> PreferencesRegistry::ReadBinary(const orlend_ustring& section,
                                                     const orlend_ustring& key,
                                                     const std::vector<uint8_t>& defaultValue)
{
    return ReadRegistryBinary(HKEY_CURRENT_USER, m_root, section, key, defaultValue);
}

bool PreferencesRegistry::WriteBinary(const orlend_ustring& section, const orlend_ustring& key,
                                      const std::vector<uint8_t>& value)
{
    return WriteRegistryBinary(HKEY_CURRENT_USER, m_root, section, key, value);
}

PreferencesRegistry* GetPreferencesRegistry()
{
    if (PreferencesRegistry::s_instance == nullptr)
    {
        // The static initializer runs once per process, so the handler is registered a single time
        // even if the store is deleted and made again. A failed registration is tolerated; the
        // store is then simply not destroyed by the handler.
        static const bool registered = std::atexit(DestroyPreferencesAtExit) == 0;
        (void)registered;
        PreferencesRegistry::s_instance = new PreferencesRegistry();
    }
    return PreferencesRegistry::s_instance;
}

IPreferences* GetPreferences()
{
    return GetPreferencesRegistry();
}

void SetPreferencesRootKey(const orlend_ustring& root)
{
    // Moves no values and leaves the cache alone: values already cached still answer under the new
    // root, and a later flush writes them there.
    GetPreferencesRegistry()->SetRoot(root);
}

orlend_ustring GetPreferencesRootKey()
{
    return GetPreferencesRegistry()->GetRoot();
}

bool PreferencesRootKeyExists()
{
    return RegistryKeyExists(HKEY_CURRENT_USER, GetPreferencesRegistry()->GetRoot());
}

void SetPreferencesWriteThrough(bool writeThrough)
{
    // Does not reach a store that already exists. If one was made with true and this sets false,
    // its sets still write at once, and its destructor flushes as well.
    g_writeThrough = writeThrough;
}

bool GetPreferencesWriteThrough()
{
    return g_writeThrough;
}

} // namespace orlend::prefs
