#pragma once

// The interface of the preferences store: typed values (32-bit int, double, text, bool)
// and raw bytes addressed by a section and a key.
//
// Reads never fail: a missing value gives the caller's default. Sets answer true when the
// value was stored. The store is not deleted through this interface.

#include "foundation/orlend_ustring.h"

#include <cstdint>
#include <vector>

namespace orlend::prefs
{

class IPreferences
{
public:
    // Whether the value exists in the store itself (values only cached are not seen).
    virtual bool KeyExists(const utils::orlend_ustring& section,
                           const utils::orlend_ustring& key) = 0;
    virtual bool SectionExists(const utils::orlend_ustring& section) = 0;
    // False when the section does not exist; otherwise removes it and answers whether the
    // removal was stored.
    [[nodiscard]] virtual bool DeleteSection(const utils::orlend_ustring& section) = 0;
    // False when the value does not exist; otherwise removes it from the store and answers
    // whether that was stored.
    [[nodiscard]] virtual bool DeleteKey(const utils::orlend_ustring& section,
                                         const utils::orlend_ustring& key) = 0;

    virtual int32_t GetInt(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                           int32_t defaultValue) = 0;
    [[nodiscard]] virtual bool SetInt(const utils::orlend_ustring& section,
                                      const utils::orlend_ustring& key, int32_t value) = 0;
    virtual double GetDouble(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                             double defaultValue) = 0;
    [[nodiscard]] virtual bool SetDouble(const utils::orlend_ustring& section,
                                         const utils::orlend_ustring& key, double value) = 0;
    virtual utils::orlend_ustring GetString(const utils::orlend_ustring& section,
                                            const utils::orlend_ustring& key,
                                            const utils::orlend_ustring& defaultValue) = 0;
    [[nodiscard]] virtual bool SetString(const utils::orlend_ustring& section,
                                         const utils::orlend_ustring& key,
                                         const utils::orlend_ustring& value) = 0;
    virtual bool GetBool(const utils::orlend_ustring& section, const utils::orlend_ustring& key,
                         bool defaultValue) = 0;
    [[nodiscard]] virtual bool SetBool(const utils::orlend_ustring& section,
                                       const utils::orlend_ustring& key, bool value) = 0;
    virtual std::vector<uint8_t> GetBinary(const utils::orlend_ustring& section,
                                           const utils::orlend_ustring& key,
                                           const std::vector<uint8_t>& defaultValue) = 0;
    [[nodiscard]] virtual bool SetBinary(const utils::orlend_ustring& section,
                                         const utils::orlend_ustring& key,
                                         const std::vector<uint8_t>& value) = 0;

protected:
    ~IPreferences() = default;
};

} // namespace orlend::prefs
