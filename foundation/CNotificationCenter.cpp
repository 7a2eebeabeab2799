/*
 * Keeps two linked views of the registrations: a map from each name to an ordered list of entries,
 * which a post walks, and an index by observer, which removals walk. A removal takes its index
 * node out at once, but while a delivery runs it only flags the list entry and queues it.
 * DeliveryScope counts nested posts, and when the count returns to zero Compact unlinks what was
 * queued. A cache of the last looked-up name sits in front of the map and must be forgotten
 * whenever a name is added or erased.
 */
#include "foundation/CNotificationCenter.h"

#include "foundation/CNotificationSuspender.h"

#include <algorithm>
#include <iterator>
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
        // An inner post that ends must leave the entries alone, because the outer walk may still
        // stand on one of them.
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
        // FindObservers also caches a miss, as the end iterator, so without this reset a post
        // could go on missing the name just added.
        ForgetLastFound();
    }
    found->second.push_back(Entry{observer, false});
    m_byObserver.emplace(observer, Registration{found, std::prev(found->second.end())});
    CancelPendingRemovals(name, observer);
}

void CNotificationCenter::RemoveObserver(orlend::IObserver* observer)
{
    if (observer == nullptr)
    {
        return;
    }
    auto [registration, end] = m_byObserver.equal_range(observer);
    // Remove answers the next node because erasing invalidates the current one; end lies outside
    // the erased range and stays valid.
    while (registration != end)
    {
        registration = Remove(registration);
    }
    if (m_dispatchDepth > 0)
    {
        m_pendingRemovals.push_back(observer);
    }
}

void CNotificationCenter::RemoveObserverForName(const char* name, orlend::IObserver* observer)
{
    if (name == nullptr || observer == nullptr)
    {
        return;
    }
    const std::string_view wanted(name);
    auto [registration, end] = m_byObserver.equal_range(observer);
    while (registration != end)
    {
        if (registration->second.name->first == wanted)
        {
            registration = Remove(registration);
        }
        else
        {
            ++registration;
        }
    }
    if (m_dispatchDepth > 0)
    {
        m_pendingNameRemovals.emplace_back(name, observer);
    }
}

CNotificationCenter::RegistrationIndex::iterator
CNotificationCenter::Remove(RegistrationIndex::iterator registration)
{
    // A running walk may stand on this entry, so its node has to survive; the flag alone stops
    // further calls.
    if (m_dispatchDepth > 0)
    {
        registration->second.entry->removed = true;
        m_removedEntries.push_back(registration->second);
    }
    else
    {
        Unlink(registration->second);
    }
    // The index node goes in both cases, so a second removal in the same delivery cannot find the
    // entry again and queue it for a second unlinking.
    return m_byObserver.erase(registration);
}

void CNotificationCenter::Unlink(const Registration& registration)
{
    // A node whose list empties held no other registration: no index entry names it.
    registration.name->second.erase(registration.entry);
    if (registration.name->second.empty())
    {
        m_observers.erase(registration.name);
        ForgetLastFound();
    }
}

void CNotificationCenter::PostNotification(const char* name, void* data)
{
    // Tested once per post: disabling notifications from inside a delivery drops nested posts but
    // does not stop the walk already running.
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
    // With A, B and C registered, A removing B flags B's entry, and the walk passes over it and
    // goes on to C.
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
    // An empty cached name stands for no cache, so a post under the empty name goes to the map
    // each time.
    if (!m_lastFoundName.empty() && m_lastFoundName == name)
    {
        return m_lastFound;
    }
    m_lastFound = m_observers.find(std::string_view(name));
    m_lastFoundName = name;
    return m_lastFound;
}

// Both lists grow only while a delivery runs and Compact clears them, so outside deliveries the
// answer is false.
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
    // Erases all matches, since an observer removed twice in one delivery is recorded twice.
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
    // Unlink calls no observer, so the vector cannot grow during this loop. When both entries of a
    // name are queued, the first pass leaves one in the list and the second erases the name with
    // it.
    for (const Registration& registration : m_removedEntries)
    {
        Unlink(registration);
    }
    m_removedEntries.clear();
}

CNotificationCenter& GetNotificationCenter()
{
    static CNotificationCenter center;
    return center;
}

CNotificationSuspender::CNotificationSuspender()
    : m_wasEnabled(GetNotificationCenter().NotificationsEnabled())
{
    // An inner guard finds notifications already off, stores false, and so leaves them off when it
    // ends.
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
