#pragma once

// "NamedOptions": free named values of a model. Keys are kept in their UTF-8 form, ordered
// by unsigned byte comparison; every key present is saved. Setting an empty value removes
// the key.

#include "kernel/CTypedValue.h"
#include "model/COptionsProvider.h"

#include <map>
#include <string>

namespace orlend::model
{

class CNamedOptions : public COptionsProvider
{
public:
    CNamedOptions() = default;
    CNamedOptions(const CNamedOptions& other) = default;

    utils::orlend_ustring GetName() const override;
    int32_t GetCount() const override { return static_cast<int32_t>(m_options.size()); }
    // The key at the position in key order; the empty string out of range.
    utils::orlend_ustring GetKeyAt(int32_t index) const override;
    // Stores a non-empty value (inserted or replaced); an empty value removes the key.
    // Always true.
    bool SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value) override;
    utils::CTypedValue GetOption(const utils::orlend_ustring& key) const override;
    bool IsSaved(const utils::orlend_ustring& key) const override;
    bool HasKeyFlag(const utils::orlend_ustring& key) const override;
    void ResetToDefaults() override {}
    COptionsProvider* Clone() const override { return new CNamedOptions(*this); }
    void Activate() override {}

private:
    std::map<std::string, utils::CTypedValue> m_options;
};

} // namespace orlend::model
