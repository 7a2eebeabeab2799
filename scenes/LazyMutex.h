#pragma once

// The lock that scenes and background pictures take around their images. It is recursive
// and knows its owner, as the platform mutex it stands for: the thread that holds it may
// lock it again, and must unlock it as often; any other thread waits. The lock is made with
// the object, so two threads locking it for the first time cannot make two of them.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace orlend::scenes
{

class LazyMutex
{
public:
    LazyMutex() = default;
    LazyMutex(const LazyMutex&) = delete;
    LazyMutex& operator=(const LazyMutex&) = delete;
    ~LazyMutex() = default;

    // The lock exists from construction on; kept for callers that create it explicitly.
    bool Create() { return true; }
    // Waits without a time-out; true once this thread holds the lock.
    bool Lock();
    // Releases one hold; false, and nothing changes, when this thread does not hold it.
    bool Unlock();
    // Whether the calling thread holds the lock.
    bool IsHeldByCurrentThread() const;

private:
    mutable std::mutex m_state;
    std::condition_variable m_released;
    std::thread::id m_owner;
    uint32_t m_count = 0;
};

} // namespace orlend::scenes
