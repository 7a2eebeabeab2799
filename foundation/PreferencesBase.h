#pragma once

// The override cache of the preferences store, in front of the store primitives that a
// subclass implements.
//
// Every typed set enters its value in the cache, and with write-through on also writes it
// to the store at once. A typed get answers from the cache when it holds a value of the
// getter's kind, else reads the store each time (without caching what it read). So a value
// set in this run reads back exactly as it was set, even when the write failed. The cache
// only grows; deletions act on the store alone. Sections and keys of the cache compare
// exactly, unit by unit.

#include "foundation/IPreferences.h"
#include "foundation/Variant.h"

#include <map>

namespace orlend::prefs
{

class PreferencesBase : public IPreferences
{
public:
    using Section = std::map<utils::orlend_ustring, utils::Variant>;

    int32_t GetInt(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                   int32_t defaultValue) override;
    [[nodiscard]] bool SetInt(const utils::orlend_ustring& section,
                              const utils::orlend_ustring& key, int32_t value) override;
    double GetDouble(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                     double defaultValue) override;
    [[nodiscard]] bool SetDouble(const utils::orlend_ustring& section,
                                 const utils::orlend_ustring& key, double value) override;
    utils::orlend_ustring GetString(const utils::orlend_ustring& section,
                                    const utils::orlend_ustring& key,
                                    const utils::orlend_ustring& defaultValue) override;
    [[nodiscard]] bool SetString(const utils::orlend_ustring& section,
                                 const utils::orlend_ustring& key,
                                 const utils::orlend_ustring& value) override;
    bool GetBool(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                 bool defaultValue) override;
    [[nodiscard]] bool SetBool(const utils::orlend_ustring& section,
                               const utils::orlend_ustring& key, bool value) override;
    // Bytes bypass the cache.
    std::vector<uint8_t> GetBinary(const utils::orlend_ustring& section,
                                   const utils::orlend_ustring& key,
                                   const std::vector<uint8_t>& defaultValue) override;
    [[nodiscard]] bool SetBinary(const utils::orlend_ustring& section,
                                 const utils::orlend_ustring& key,
                                 const std::vector<uint8_t>& value) override;

    virtual ~PreferencesBase() = default;

    // The store primitives.
    virtual int32_t ReadInt(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                            int32_t defaultValue) = 0;
    [[nodiscard]] virtual bool WriteInt(const utils::orlend_ustring& section,
                                        const utils::orlend_ustring& key, int32_t value) = 0;
    virtual double ReadDouble(const utils::orlend_ustring& section,
                              const utils::orlend_ustring& key, double defaultValue) = 0;
    [[nodiscard]] virtual bool WriteDouble(const utils::orlend_ustring& section,
                                           const utils::orlend_ustring& key, double value) = 0;
    virtual utils::orlend_ustring ReadString(const utils::orlend_ustring& section,
                                             const utils::orlend_ustring& key,
                                             const utils::orlend_ustring& defaultValue) = 0;
    [[nodiscard]] virtual bool WriteString(const utils::orlend_ustring& section,
                                           const utils::orlend_ustring& key,
                                           const utils::orlend_ustring& value) = 0;
    virtual bool ReadBool(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                          bool defaultValue) = 0;
    [[nodiscard]] virtual bool WriteBool(const utils::orlend_ustring& section,
                                         const utils::orlend_ustring& key, bool value) = 0;
    virtual std::vector<uint8_t> ReadBinary(const utils::orlend_ustring& section,
                                            const utils::orlend_ustring& key,
                                            const std::vector<uint8_t>& defaultValue) = 0;
    [[nodiscard]] virtual bool WriteBinary(const utils::orlend_ustring& section,
                                           const utils::orlend_ustring& key,
                                           const std::vector<uint8_t>& value) = 0;

    // Runs as the last step of a store's construction; nothing to do here.
    virtual void Initialize() {}
    // Writes every cached bool, int, double and text to the store, in cache order; the
    // results are ignored and the cache stays as it is.
    virtual void Flush();

protected:
    explicit PreferencesBase(bool writeThrough) : m_writeThrough(writeThrough) {}

private:
    // A copy of the cached value, or an empty value.
    utils::Variant Cached(const utils::orlend_ustring& section,
                          const utils::orlend_ustring& key) const;
    void Cache(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
               const utils::Variant& value);

    std::map<utils::orlend_ustring, Section> m_cache;
    bool m_writeThrough;
};

} // namespace orlend::prefs
