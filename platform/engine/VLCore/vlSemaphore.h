#pragma once

// vlSemaphore: a counting semaphore (initially 1, so it serves as a mutex): wait takes one
// unit, blocking while there is none; signal gives one back.

#include "platform/engine/VLCore/vlObject.h"

#include <condition_variable>
#include <mutex>

namespace Vor::Core
{

class VL_CORE_API vlSemaphore : public vlObject
{
    VL_ENGINE_CLASS(vlSemaphore)

    void wait();
    // Takes a unit when one is free; false otherwise.
    bool tryWait();
    void signal();
    int getCount() const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _available;
    int _count = 1;
};

// Holds a semaphore for the lifetime of a scope.
class vlSemaphoreScope
{
public:
    explicit vlSemaphoreScope(vlSemaphore* semaphore) : _semaphore(semaphore)
    {
        if (_semaphore != nullptr)
            _semaphore->wait();
    }
    ~vlSemaphoreScope()
    {
        if (_semaphore != nullptr)
            _semaphore->signal();
    }
    vlSemaphoreScope(const vlSemaphoreScope&) = delete;
    vlSemaphoreScope& operator=(const vlSemaphoreScope&) = delete;

private:
    vlSemaphore* _semaphore;
};

} // namespace Vor::Core
