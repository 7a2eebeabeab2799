#include "foundation/CNotificationCenter.h"

#include "foundation/CNotificationSuspender.h"

#include <algorithm>
#include <string_view>

// Ends a delivery also when an observer throws, so removals are never deferred forever.
struct CNotificationCenter::DeliveryScope
{
    explicit DeliveryScope(CNotificationCenter& center) : m_center(center)
    {
        ++m_center.m_dispatchDepth;
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    ~DeliveryScope()
    {
        if (--m_center.m_dispatchDepth == 0)
        {
            m_center.Compact();
        }
    }

    CNotificationCenter& m_center;
};

void CNotificationCenter::AddObserver(const char* name, orlend::IObserver* observer)
{
    if (name == nullptr || observer == nullptr)
    {
        return;
    }
    auto found = m_observers.find(std::string_view(name));
    if (found == m_observers.end())
    {
        found = m_observers.emplace(name, ObserverList()).first;
        ForgetLastFound();
    }
    found->second.push_back(Entry{observer, false});
    CancelPendingRemovals(name, observer);
}

void CNotificationCenter::RemoveObserver(orlend::IObserver* observer)
{
    if (observer == nullptr)
    {
        return;
    }
    if (m_dispatchDepth > 0)
    {
        for (auto& [name, list] : m_observers)
        {
            for (Entry& entry : list)
            {
                if (entry.observer == observer)
                {
                    entry.removed = true;
                    m_hasRemovedEntries = true;
                }
            }
        }
        m_pendingRemovals.push_back(observer);
        return;
    }
    for (auto it = m_observers.begin(); it != m_observers.end();)
    {
        it->second.remove_if([observer](const Entry& entry) { return entry.observer == observer; });
        if (it->second.empty())
        {
            it = m_observers.erase(it);
            ForgetLastFound();
        }
        else
        {
            ++it;
        }
    }
}

void CNotificationCenter::RemoveObserverForName(const char* name, orlend::IObserver* observer)
{
    if (name == nullptr || observer == nullptr)
    {
        return;
    }
    const auto found = m_observers.find(std::string_view(name));
    if (m_dispatchDepth > 0)
    {
        if (found != m_observers.end())
        {
            for (Entry& entry : found->second)
            {
                if (entry.observer == observer)
                {
                    entry.removed = true;
                    m_hasRemovedEntries = true;
                }
            }
        }
        m_pendingNameRemovals.emplace_back(name, observer);
        return;
    }
    if (found == m_observers.end())
    {
        return;
    }
    found->second.remove_if([observer](const Entry& entry) { return entry.observer == observer; });
    if (found->second.empty())
    {
        m_observers.erase(found);
        ForgetLastFound();
    }
}

void CNotificationCenter::PostNotification(const char* name, void* data)
{
    if (!m_enabled || name == nullptr)
    {
        return;
    }
    const auto found = FindObservers(name);
    if (found == m_observers.end())
    {
        return;
    }
    DeliveryScope scope(*this);
    // No entry is unlinked while a delivery runs, so the iterator stays valid across the
    // calls, and entries appended by them are reached in this same walk. The name's node
    // is not erased either: names are erased only when no delivery runs.
    ObserverList& list = found->second;
    for (auto entry = list.begin(); entry != list.end(); ++entry)
    {
        if (!entry->removed)
        {
            entry->observer->OnNotification(name, data);
        }
    }
}

CNotificationCenter::ObserverMap::iterator CNotificationCenter::FindObservers(const char* name)
{
    if (!m_lastFoundName.empty() && m_lastFoundName == name)
    {
        return m_lastFound;
    }
    m_lastFound = m_observers.find(std::string_view(name));
    m_lastFoundName = name;
    return m_lastFound;
}

bool CNotificationCenter::IsRemovalPending(const char* name, orlend::IObserver* observer) const
{
    if (std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), observer) !=
        m_pendingRemovals.end())
    {
        return true;
    }
    if (name == nullptr)
    {
        return false;
    }
    const std::string_view wanted(name);
    return std::any_of(m_pendingNameRemovals.begin(), m_pendingNameRemovals.end(),
                       [&](const auto& pending)
                       { return pending.second == observer && pending.first == wanted; });
}

void CNotificationCenter::CancelPendingRemovals(const char* name, orlend::IObserver* observer)
{
    std::erase(m_pendingRemovals, observer);
    if (name == nullptr)
    {
        return;
    }
    const std::string_view wanted(name);
    std::erase_if(m_pendingNameRemovals, [&](const auto& pending)
                  { return pending.second == observer && pending.first == wanted; });
}

void CNotificationCenter::Compact()
{
    m_pendingRemovals.clear();
    m_pendingNameRemovals.clear();
    if (!m_hasRemovedEntries)
    {
        return;
    }
    m_hasRemovedEntries = false;
    for (auto it = m_observers.begin(); it != m_observers.end();)
    {
        it->second.remove_if([](const Entry& entry) { return entry.removed; });
        if (it->second.empty())
        {
            it = m_observers.erase(it);
            ForgetLastFound();
        }
        else
        {
            ++it;
        }
    }
}

CNotificationCenter& GetNotificationCenter()
{
    static CNotificationCenter center;
    return center;
}

CNotificationSuspender::CNotificationSuspender()
    : m_wasEnabled(GetNotificationCenter().NotificationsEnabled())
{
    if (m_wasEnabled)
    {
        GetNotificationCenter().DisableNotifications();
    }
}

CNotificationSuspender::~CNotificationSuspender()
{
    if (m_wasEnabled)
    {
        GetNotificationCenter().EnableNotifications();
    }
}
