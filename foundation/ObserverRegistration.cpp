/*
 * Keeps one observer's centre registrations paired: Start records the names it registers and Stop
 * walks that same list, with m_observing guarding both against repeats.
 */
#include "foundation/ObserverRegistration.h"

#include "foundation/CNotificationCenter.h"

namespace orlend
{

bool ObserverRegistration::Start(std::initializer_list<const char*> names)
{
    return Start(names.begin(), names.size());
}

bool ObserverRegistration::Start(const char* const* names, size_t count)
{
    if (m_observing)
    {
        return false;
    }
    CNotificationCenter& center = GetNotificationCenter();
    // Only the pointers are copied, so the texts must stay alive until Stop has passed them to the
    // centre again.
    m_names.assign(names, names + count);
    for (const char* name : m_names)
    {
        center.AddObserver(name, m_observer);
    }
    m_observing = true;
    return true;
}

void ObserverRegistration::Stop()
{
    if (!m_observing)
    {
        return;
    }
    CNotificationCenter& center = GetNotificationCenter();
    for (const char* name : m_names)
    {
        center.RemoveObserverForName(name, m_observer);
    }
    m_names.clear();
    m_observing = false;
}

} // namespace orlend
