#pragma once

// The program's preferences store: the override cache over the current user's registry,
// under the root key "Software\Tarvio\Tarvio 2016". A section is a subkey of the root (it
// may hold backslashes, giving deeper keys; an empty section is the root itself), a key
// is a value name in it.
//
// How values are kept: int and bool as REG_DWORD (bool 1 or 0), text as REG_SZ with its
// terminating zero, bytes as REG_BINARY, a double as REG_SZ text of 17 significant digits
// (older files hold six decimals, which read as they are).
//
// One process-wide store, made on first use by GetPreferences and destroyed by an exit
// handler; used from the interface thread only.

#include "foundation/PreferencesBase.h"
#include "foundation/Singleton.h"

namespace orlend::prefs
{

class PreferencesRegistry : public PreferencesBase, public utils::Singleton<PreferencesRegistry>
{
public:
    // Flushes the cache first when write-through is off at that moment.
    ~PreferencesRegistry() override;

    bool KeyExists(const utils::orlend_ustring& section, const utils::orlend_ustring& key) override;
    bool SectionExists(const utils::orlend_ustring& section) override;
    [[nodiscard]] bool DeleteSection(const utils::orlend_ustring& section) override;
    [[nodiscard]] bool DeleteKey(const utils::orlend_ustring& section,
                                 const utils::orlend_ustring& key) override;

    int32_t ReadInt(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                    int32_t defaultValue) override;
    [[nodiscard]] bool WriteInt(const utils::orlend_ustring& section,
                                const utils::orlend_ustring& key, int32_t value) override;
    double ReadDouble(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                      double defaultValue) override;
    [[nodiscard]] bool WriteDouble(const utils::orlend_ustring& section,
                                   const utils::orlend_ustring& key, double value) override;
    utils::orlend_ustring ReadString(const utils::orlend_ustring& section,
                                     const utils::orlend_ustring& key,
                                     const utils::orlend_ustring& defaultValue) override;
    [[nodiscard]] bool WriteString(const utils::orlend_ustring& section,
                                   const utils::orlend_ustring& key,
                                   const utils::orlend_ustring& value) override;
    bool ReadBool(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                  bool defaultValue) override;
    [[nodiscard]] bool WriteBool(const utils::orlend_ustring& section,
                                 const utils::orlend_ustring& key, bool value) override;
    std::vector<uint8_t> ReadBinary(const utils::orlend_ustring& section,
                                    const utils::orlend_ustring& key,
                                    const std::vector<uint8_t>& defaultValue) override;
    [[nodiscard]] bool WriteBinary(const utils::orlend_ustring& section,
                                   const utils::orlend_ustring& key,
                                   const std::vector<uint8_t>& value) override;

    const utils::orlend_ustring& GetRoot() const { return m_root; }
    void SetRoot(const utils::orlend_ustring& root) { m_root = root; }

private:
    friend PreferencesRegistry* GetPreferencesRegistry();

    PreferencesRegistry();

    utils::orlend_ustring m_root;
};

// The one store, made on first call.
IPreferences* GetPreferences();
// The same object, typed as the registry store.
PreferencesRegistry* GetPreferencesRegistry();

// Makes the store if needed and replaces its root key path.
void SetPreferencesRootKey(const utils::orlend_ustring& root);
utils::orlend_ustring GetPreferencesRootKey();
// Whether HKEY_CURRENT_USER\root opens.
bool PreferencesRootKeyExists();

// The process-wide write-through setting (true at start): a store made afterwards copies
// it, and the store flushes its cache at destruction when it is false then.
void SetPreferencesWriteThrough(bool writeThrough);
bool GetPreferencesWriteThrough();

} // namespace orlend::prefs
