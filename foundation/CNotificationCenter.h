#pragma once

// The process-wide hub of named notifications. A poster names an event by a narrow text
// (the names are in foundation/NotificationNames.h) and passes one untyped data pointer;
// every observer registered for that name is called at once, in registration order,
// before the post returns. The centre never owns or deletes observers.
//
// Observers may add and remove observers (themselves included) and post again from inside
// a delivery. A removal during a delivery takes effect at once for delivery: the removed
// registration is never called again, so an observer may remove itself in its destructor
// while a post is running. The lists are compacted when the outermost delivery ends.
//
// Interface thread only; no locking.

#include "foundation/IObserver.h"

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CNotificationCenter
{
public:
    CNotificationCenter() = default;
    CNotificationCenter(const CNotificationCenter&) = delete;
    CNotificationCenter& operator=(const CNotificationCenter&) = delete;
    virtual ~CNotificationCenter() = default;

    // Appends the observer to the name's list (no test for duplicates: an observer added
    // twice is called twice), then cancels its pending removals for this name and from
    // every name. Null names and observers are ignored.
    void AddObserver(const char* name, orlend::IObserver* observer);
    // Removes the observer from every name.
    void RemoveObserver(orlend::IObserver* observer);
    // Removes every registration of the observer for one name.
    void RemoveObserverForName(const char* name, orlend::IObserver* observer);

    // Delivers the post to the name's observers; dropped (not kept) while notifications are
    // disabled.
    void PostNotification(const char* name, void* data);

    void EnableNotifications() { m_enabled = true; }
    void DisableNotifications() { m_enabled = false; }
    bool NotificationsEnabled() const { return m_enabled; }

    // Whether a removal of the observer, from every name or from this name, made during the
    // running delivery waits for the end of the outermost one.
    bool IsRemovalPending(const char* name, orlend::IObserver* observer) const;
    // Forgets the waiting removals of the observer from every name and from this name. The
    // registrations they removed stay removed; a new registration is a new entry.
    void CancelPendingRemovals(const char* name, orlend::IObserver* observer);

private:
    struct Entry
    {
        orlend::IObserver* observer;
        bool removed;
    };
    using ObserverList = std::list<Entry>;

    using ObserverMap = std::map<std::string, ObserverList, std::less<>>;

    // One registration: the name's node and the entry in its list. Both iterators stay
    // valid until the entry is unlinked.
    struct Registration
    {
        ObserverMap::iterator name;
        ObserverList::iterator entry;
    };
    // The live registrations by observer, one node each, so that removing an observer costs
    // its own registrations and not every registration of the centre.
    using RegistrationIndex = std::unordered_multimap<orlend::IObserver*, Registration>;

    struct DeliveryScope;
    // Takes a registration out of the index: unlinked at once outside a delivery, else
    // marked removed and unlinked by Compact. Answers the index's next node.
    RegistrationIndex::iterator Remove(RegistrationIndex::iterator registration);
    // Unlinks one entry, and the name's node with its last entry.
    void Unlink(const Registration& registration);
    // Unlinks the removed entries and forgets the waiting removals.
    void Compact();
    // The name's entry of the map, or its end. Posts come in long runs of one name (a
    // model being read posts a change per entity), so the last answer is kept until a name
    // is added to the map or erased from it.
    ObserverMap::iterator FindObservers(const char* name);
    void ForgetLastFound() { m_lastFoundName.clear(); }

    // Ordered by name, compared byte by byte; a name is present only while its list holds a
    // live entry (outside deliveries).
    ObserverMap m_observers;
    RegistrationIndex m_byObserver;
    // Registrations marked removed during a delivery, unlinked when the outermost one ends.
    std::vector<Registration> m_removedEntries;
    // The last name looked up by FindObservers (empty: none) and what it found.
    std::string m_lastFoundName;
    ObserverMap::iterator m_lastFound;
    bool m_enabled = true;
    int m_dispatchDepth = 0;
    std::vector<orlend::IObserver*> m_pendingRemovals;
    std::vector<std::pair<std::string, orlend::IObserver*>> m_pendingNameRemovals;
};

// The one centre of the process, made on first use and destroyed at exit.
CNotificationCenter& GetNotificationCenter();
