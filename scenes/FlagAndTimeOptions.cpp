/*
 * Keeps the state of a kind in two places: the defaults in the FlagAndTimeKind itself, and a
 * provider that Activate publishes in kind.current until its destructor takes it out. The free
 * functions test that pointer on each call and fall back to the defaults when it is null. A
 * provider holds its kind by reference, so the kind must outlive it. SetOption posts a change; the
 * free setters and ResetToDefaults post none.
 */
#include "scenes/FlagAndTimeOptions.h"

#include "foundation/orlend_ustring.h"
#include "model/COptionsManager.h"

namespace orlend::scenes
{

namespace
{
constexpr int32_t kFlagIndex = 0;
constexpr int32_t kTimeIndex = 1;
constexpr int32_t kNoKey = -1;

int32_t IndexOfKey(const FlagAndTimeKind& kind, const utils::orlend_ustring& key)
{
    if (key == utils::orlend_ustring(kind.flagKey))
    {
        return kFlagIndex;
    }
    if (key == utils::orlend_ustring(kind.timeKey))
    {
        return kTimeIndex;
    }
    return kNoKey;
}

// The cast is unchecked, so kind.current may hold only a CFlagAndTimeOptions, as Activate stores
// there. Null stays null, which SaveCurrentAsDefaults relies on.
CFlagAndTimeOptions* Current(const FlagAndTimeKind& kind)
{
    return static_cast<CFlagAndTimeOptions*>(kind.current);
}
} // namespace

// The defaults are copied here; a later change to them reaches this provider only through
// ResetToDefaults.
CFlagAndTimeOptions::CFlagAndTimeOptions(FlagAndTimeKind& kind)
    : m_kind(kind), m_flag(kind.defaultFlag), m_time(kind.defaultTime)
{
}

CFlagAndTimeOptions::~CFlagAndTimeOptions()
{
    // Another provider of the same kind may have been activated since; destroying this one must
    // then leave the pointer alone.
    if (m_kind.current == this)
    {
        m_kind.current = nullptr;
    }
}

utils::orlend_ustring CFlagAndTimeOptions::GetName() const
{
    return utils::orlend_ustring(m_kind.name);
}

utils::orlend_ustring CFlagAndTimeOptions::GetKeyAt(int32_t index) const
{
    switch (index)
    {
    case kFlagIndex:
        return utils::orlend_ustring(m_kind.flagKey);
    case kTimeIndex:
        return utils::orlend_ustring(m_kind.timeKey);
    default:
        return utils::orlend_ustring();
    }
}

bool CFlagAndTimeOptions::SetOption(const utils::orlend_ustring& key,
                                    const utils::CTypedValue& value)
{
    // A failed conversion throws before the assignment, so the old value stays and no change is
    // posted.
    try
    {
        switch (IndexOfKey(m_kind, key))
        {
        case kFlagIndex:
            m_flag = value.AsBool();
            break;
        case kTimeIndex:
            m_time = value.AsDouble();
            break;
        default:
            return false;
        }
    }
    catch (const utils::CConversionError&)
    {
        return false;
    }
    model::PostOptionProviderChanged(this, key);
    return true;
}

utils::CTypedValue CFlagAndTimeOptions::GetOption(const utils::orlend_ustring& key) const
{
    switch (IndexOfKey(m_kind, key))
    {
    case kFlagIndex:
        return utils::CTypedValue(m_flag);
    case kTimeIndex:
        return utils::CTypedValue(m_time);
    default:
        return utils::CTypedValue();
    }
}

void CFlagAndTimeOptions::ResetToDefaults()
{
    m_flag = m_kind.defaultFlag;
    m_time = m_kind.defaultTime;
}

bool EffectiveFlag(const FlagAndTimeKind& kind)
{
    return kind.current != nullptr ? Current(kind)->GetFlag() : kind.defaultFlag;
}

double EffectiveTime(const FlagAndTimeKind& kind)
{
    return kind.current != nullptr ? Current(kind)->GetTime() : kind.defaultTime;
}

void SetEffectiveFlag(FlagAndTimeKind& kind, bool flag)
{
    if (kind.current == nullptr)
    {
        // Without a provider the write lands in the defaults, and so becomes the starting value of
        // providers constructed later.
        kind.defaultFlag = flag;
        return;
    }
    // The provider's own setter would post a change; these accessors post none.
    Current(kind)->StoreFlag(flag);
}

void SetEffectiveTime(FlagAndTimeKind& kind, double seconds)
{
    if (kind.current == nullptr)
    {
        kind.defaultTime = seconds;
        return;
    }
    Current(kind)->StoreTime(seconds);
}

void SaveCurrentAsDefaults(FlagAndTimeKind& kind)
{
    const CFlagAndTimeOptions* current = Current(kind);
    if (current == nullptr)
    {
        return;
    }
    kind.defaultFlag = current->GetFlag();
    kind.defaultTime = current->GetTime();
    model::ApplyOptionsProviderValues(current);
}

} // namespace orlend::scenes
