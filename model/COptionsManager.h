#pragma once

// A model's option providers, owned, in the order of registration, read and written as one
// block of the model file. The process-wide default manager holds one provider of each kind
// with the program's defaults; a model's manager starts as a copy of it.
//
// File form: int32 format (2 when written), int32 provider count, then per provider its
// name, (key, typed value) for every saved option and the empty string. Reading drops the
// options of a provider name nobody has and options a provider refuses; short data fails
// with CArchiveException cause 3 from the archive.

#include "foundation/orlend_ustring.h"
#include "kernel/CObject.h"

#include <cstdint>
#include <vector>

namespace orlend::model
{

class COptionsProvider;

class COptionsManager : public mfc::CObject
{
public:
    COptionsManager() = default;
    // Clones every provider of the other manager in order, skipping a null clone.
    COptionsManager(const COptionsManager& other);
    COptionsManager& operator=(const COptionsManager&) = delete;
    // Deletes every provider.
    ~COptionsManager() override;

    void Serialize(mfc::CArchive& archive) override;

    // The first provider whose name equals the name exactly; null when none.
    COptionsProvider* GetProvider(const utils::orlend_ustring& name) const;
    // Activate on every provider, in order; the model calls it when it becomes current.
    void ActivateProviders();

    // Appends the provider, which the manager then owns.
    void AddProvider(COptionsProvider* provider);
    int32_t GetCount() const { return static_cast<int32_t>(m_providers.size()); }
    // Null out of range.
    COptionsProvider* GetAt(int32_t index) const;

private:
    std::vector<COptionsProvider*> m_providers;
};

// Creates the default manager on first use and appends the provider, which it then owns.
void RegisterDefaultOptionsProvider(COptionsProvider* provider);
// The default manager, or null before the first registration.
COptionsManager* GetDefaultOptionsManager();
// A copy of the default manager, or an empty manager without one; the caller owns it.
COptionsManager* CreateModelOptionsManager();
// Deletes the default manager (at exit).
void ReleaseDefaultOptionsManager();
// Copies every option of the provider into the default manager's provider of the same name,
// so that later models start with these values. False without a default manager or such a
// provider.
bool ApplyOptionsProviderValues(const COptionsProvider* provider);

// Registers the model's own providers with the default manager, "UnitsOptions" then
// "NamedOptions", each unless the default manager has one of that name already. The scene
// and print code register theirs after it.
void RegisterModelOptionsProviders();

} // namespace orlend::model
