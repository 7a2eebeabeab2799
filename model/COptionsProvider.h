#pragma once

// The protocol of an option provider: one named set of typed options addressed by key. A
// model's options manager holds one provider of each kind and reads and writes them all with
// the model file; the process-wide default manager holds the program's defaults, from which
// every model's providers are cloned.

#include "foundation/orlend_ustring.h"
#include "kernel/CTypedValue.h"

#include <cstdint>

namespace orlend::model
{

class COptionsProvider
{
public:
    COptionsProvider() = default;
    COptionsProvider(const COptionsProvider&) = default;
    COptionsProvider& operator=(const COptionsProvider&) = delete;
    virtual ~COptionsProvider() = default;

    virtual utils::orlend_ustring GetName() const = 0;
    virtual int32_t GetCount() const = 0;
    // The empty string when the index is out of range.
    virtual utils::orlend_ustring GetKeyAt(int32_t index) const = 0;
    // False for an unknown key or a value that does not convert.
    virtual bool SetOption(const utils::orlend_ustring& key, const utils::CTypedValue& value) = 0;
    // The empty value (type 0) for an unknown key.
    virtual utils::CTypedValue GetOption(const utils::orlend_ustring& key) const = 0;
    // True when the option is written to the model file.
    virtual bool IsSaved(const utils::orlend_ustring& key) const = 0;
    // A second per-key predicate that nothing in the program asks.
    virtual bool HasKeyFlag(const utils::orlend_ustring& key) const = 0;
    // Every option back to the default manager's values.
    virtual void ResetToDefaults() = 0;
    // A new provider of the same kind with the same values; the caller owns it.
    virtual COptionsProvider* Clone() const = 0;
    // Called when the provider's model becomes current; providers that the interface reads
    // through a process-wide pointer publish themselves there.
    virtual void Activate() = 0;
};

// The data of "Option Provider Changed": the provider and the key of the option.
struct OptionProviderChangedData
{
    COptionsProvider* provider;
    utils::orlend_ustring key;
};

// Posts "Option Provider Changed" with the provider and the key.
void PostOptionProviderChanged(COptionsProvider* provider, const utils::orlend_ustring& key);

} // namespace orlend::model
