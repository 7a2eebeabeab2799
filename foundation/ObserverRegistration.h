#pragma once

// One observer's registration with the process-wide notification centre, held by the
// observer itself: Start registers it for a set of names, Stop takes it off those names
// again, and the end of the registration's life stops it, so an observer that goes can never
// stay in the centre. Starting while registered does nothing, and so does stopping while not
// registered, so callers need no flag of their own. Other names the same observer registers
// for elsewhere are left alone. Interface thread only, like the centre.

#include "foundation/IObserver.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace orlend
{

class ObserverRegistration
{
public:
    // The observer is not owned; it must outlive the registration (it is usually the object
    // holding it).
    explicit ObserverRegistration(IObserver* observer) : m_observer(observer) {}
    ~ObserverRegistration() { Stop(); }

    ObserverRegistration(const ObserverRegistration&) = delete;
    ObserverRegistration& operator=(const ObserverRegistration&) = delete;

    // Registers the observer for each name (static texts, foundation/NotificationNames.h) in
    // order, unless it is registered already; answers whether it registered now.
    bool Start(std::initializer_list<const char*> names);
    bool Start(const char* const* names, size_t count);
    // Removes the observer from the names it was registered for.
    void Stop();

    bool IsObserving() const { return m_observing; }

private:
    IObserver* m_observer;
    std::vector<const char*> m_names;
    bool m_observing = false;
};

} // namespace orlend
