/*
 * Carries options from the program's defaults into each model and on to its file. Registered
 * providers collect in one process-wide manager; a new model gets clones of them, so its later
 * edits stay its own. Serialize walks providers by position when storing but finds them by name
 * when reading, so a provider must be registered before the models that need it are created.
 * ApplyOptionsProviderValues goes the other way and feeds a provider's values back into the
 * defaults.
 */
#include "model/COptionsManager.h"

#include "appearance/CRenderingOptions.h"
#include "foundation/CNotificationCenter.h"
#include "foundation/CNotificationSuspender.h"
#include "foundation/NotificationNames.h"
#include "kernel/ArchiveValues.h"
#include "kernel/CArchive.h"
#include "kernel/CTypedValue.h"
#include "model/CNamedOptions.h"
#include "model/COptionsProvider.h"
#include "model/CTarvioModel.h"
#include "model/CUnitsOptions.h"

namespace orlend::model
{

namespace
{
// The format of the options block this program writes; format 1 and older may carry the
// axis option that later moved to the rendering options.
constexpr int32_t kOptionsFormat = 2;

COptionsManager* s_defaultManager = nullptr;

// The legacy "DisplayAxes" option of "AxisOptions", which now belongs to the current model's
// rendering options. A value that is no bool throws CConversionError, which the model's read
// turns into the generic archive cause.
void ApplyLegacyAxisOption(const utils::CTypedValue& value)
{
    // The suspender lives until the function returns, so it spans the setter call below. The
    // conversion comes before the model lookup, so a bad value throws even when no model is
    // current.
    CNotificationSuspender suspender;
    const bool display = value.AsBool();
    CTarvioModel* model = GetCurrentModel();
    if (model != nullptr && model->GetRenderingOptions() != nullptr)
    {
        model->GetRenderingOptions()->SetDisplayMorrelAxes(display);
    }
}

// Letter case is ignored here, while GetProvider compares names with ==.
bool IsLegacyAxisOption(const utils::orlend_ustring& provider, const utils::orlend_ustring& key)
{
    return provider.CompareNoCase(utils::orlend_ustring("AxisOptions")) == 0 &&
           key.CompareNoCase(utils::orlend_ustring("DisplayAxes")) == 0;
}
} // namespace

void PostOptionProviderChanged(COptionsProvider* provider, const utils::orlend_ustring& key)
{
    // The data lives on the stack, so a receiver must copy whatever it needs after the post
    // returns.
    OptionProviderChangedData data{provider, key};
    ::GetNotificationCenter().PostNotification(notifications::kOptionProviderChanged, &data);
}

COptionsManager::COptionsManager(const COptionsManager& other) : mfc::CObject(other)
{
    // With the room reserved, push_back cannot fail on a reallocation and lose the clone just
    // made.
    m_providers.reserve(other.m_providers.size());
    for (const COptionsProvider* provider : other.m_providers)
    {
        if (COptionsProvider* clone = provider->Clone())
        {
            m_providers.push_back(clone);
        }
    }
}

COptionsManager::~COptionsManager()
{
    for (COptionsProvider* provider : m_providers)
    {
        delete provider;
    }
}

void COptionsManager::Serialize(mfc::CArchive& archive)
{
    if (archive.IsStoring())
    {
        mfc::ArchiveWriteInt32(archive, kOptionsFormat);
        mfc::ArchiveWriteInt32(archive, GetCount());
        for (const COptionsProvider* provider : m_providers)
        {
            mfc::ArchiveWriteString(archive, provider->GetName());
            const int32_t count = provider->GetCount();
            for (int32_t index = 0; index < count; ++index)
            {
                const utils::orlend_ustring key = provider->GetKeyAt(index);
                // An empty key would end the provider's options when read back.
                if (!key.empty() && provider->IsSaved(key))
                {
                    mfc::ArchiveWriteString(archive, key);
                    mfc::ArchiveWriteTypedValue(archive, provider->GetOption(key));
                }
            }
            // Written even when no option was saved, so the provider count above stays right. A
            // PrintOptions provider, whose IsSaved always answers false, adds just its name and
            // this empty string.
            mfc::ArchiveWriteString(archive, utils::orlend_ustring());
        }
        return;
    }

    const int32_t format = mfc::ArchiveReadInt32(archive);
    const int32_t count = mfc::ArchiveReadInt32(archive);
    // Nothing is allocated per provider or option: a count larger than the data simply ends
    // in the archive's end-of-file exception.
    for (int32_t index = 0; index < count; ++index)
    {
        const utils::orlend_ustring name = mfc::ArchiveReadString(archive);
        // A provider that the file does not mention keeps the values it had before the read.
        COptionsProvider* provider = GetProvider(name);
        for (;;)
        {
            const utils::orlend_ustring key = mfc::ArchiveReadString(archive);
            if (key.empty())
            {
                break;
            }
            utils::CTypedValue value;
            // The value is consumed before anyone decides whether to use it; otherwise the next
            // key would be read from the start of this value.
            mfc::ArchiveReadTypedValue(archive, value);
            // An existing provider takes precedence; the legacy branch is reached only when the
            // name found none and the block has format 1 or lower.
            if (provider != nullptr)
            {
                provider->SetOption(key, value);
            }
            else if (format <= 1 && IsLegacyAxisOption(name, key))
            {
                ApplyLegacyAxisOption(value);
            }
        }
    }
}

COptionsProvider* COptionsManager::GetProvider(const utils::orlend_ustring& name) const
{
    for (COptionsProvider* provider : m_providers)
    {
        if (provider->GetName() == name)
        {
            return provider;
        }
    }
    return nullptr;
}

void COptionsManager::ActivateProviders()
{
    for (COptionsProvider* provider : m_providers)
    {
        provider->Activate();
    }
}

// The destructor deletes every entry, so a provider may be added only once and to one manager. A
// second provider of the same name is kept, but GetProvider never reaches it.
void COptionsManager::AddProvider(COptionsProvider* provider)
{
    if (provider != nullptr)
    {
        m_providers.push_back(provider);
    }
}

COptionsProvider* COptionsManager::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    return m_providers[static_cast<size_t>(index)];
}

void RegisterDefaultOptionsProvider(COptionsProvider* provider)
{
    if (s_defaultManager == nullptr)
    {
        s_defaultManager = new COptionsManager;
    }
    s_defaultManager->AddProvider(provider);
}

COptionsManager* GetDefaultOptionsManager()
{
    return s_defaultManager;
}

COptionsManager* CreateModelOptionsManager()
{
    if (s_defaultManager == nullptr)
    {
        return new COptionsManager;
    }
    return new COptionsManager(*s_defaultManager);
}

void ReleaseDefaultOptionsManager()
{
    delete s_defaultManager;
    // The null lets a later registration start a fresh manager instead of using the deleted one.
    s_defaultManager = nullptr;
}

bool ApplyOptionsProviderValues(const COptionsProvider* provider)
{
    if (s_defaultManager == nullptr || provider == nullptr)
    {
        return false;
    }
    COptionsProvider* target = s_defaultManager->GetProvider(provider->GetName());
    if (target == nullptr)
    {
        return false;
    }
    const int32_t count = provider->GetCount();
    for (int32_t index = 0; index < count; ++index)
    {
        const utils::orlend_ustring key = provider->GetKeyAt(index);
        target->SetOption(key, provider->GetOption(key));
    }
    return true;
}

void RegisterModelOptionsProviders()
{
    const COptionsManager* defaults = GetDefaultOptionsManager();
    if (defaults == nullptr ||
        defaults->GetProvider(utils::orlend_ustring("UnitsOptions")) == nullptr)
    {
        RegisterDefaultOptionsProvider(new CUnitsOptions);
    }
    // Asked again because the registration above may have just created the manager; from here on
    // it cannot be null.
    defaults = GetDefaultOptionsManager();
    if (defaults->GetProvider(utils::orlend_ustring("NamedOptions")) == nullptr)
    {
        RegisterDefaultOptionsProvider(new CNamedOptions);
    }
}

} // namespace orlend::model
