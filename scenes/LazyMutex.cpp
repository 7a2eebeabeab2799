/*
 * Builds the lock from an owner and a hold count, both guarded by m_state. That mutex is held only
 * briefly, never for as long as the lock itself; waiting threads sleep on m_released until the
 * count is 0.
 */
#include "scenes/LazyMutex.h"

namespace orlend::scenes
{

bool LazyMutex::Lock()
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_state);
    if (m_count != 0 && m_owner == self)
    {
        ++m_count;
        return true;
    }
    m_released.wait(guard, [this] { return m_count == 0; });
    m_owner = self;
    m_count = 1;
    return true;
}

bool LazyMutex::Unlock()
{
    std::unique_lock<std::mutex> guard(m_state);
    if (m_count == 0 || m_owner != std::this_thread::get_id())
    {
        return false;
    }
    // Waking one waiter is enough, since just one thread can take the lock.
    if (--m_count == 0)
    {
        m_owner = std::thread::id();
        guard.unlock();
        m_released.notify_one();
    }
    return true;
}

bool LazyMutex::IsHeldByCurrentThread() const
{
    std::lock_guard<std::mutex> guard(m_state);
    return m_count != 0 && m_owner == std::this_thread::get_id();
}

} // namespace orlend::scenes
