/*
 * Keeps a count under one mutex, so testing for a unit and taking it are a single step.
 */
#include "platform/engine/VLCore/vlSemaphore.h"

#include "platform/engine/VLCore/vlArkRegister.h"

namespace Vor::Core
{

VL_IMPLEMENT_ENGINE_CLASS(vlSemaphore, vlObject, vlNoLibraryInit, nullptr, nullptr, nullptr)

void vlSemaphore::wait()
{
    std::unique_lock<std::mutex> lock(_mutex);
    // The count is tested again after each wakeup, since a spurious one or a competing taker may
    // leave it zero.
    _available.wait(lock, [this] { return _count > 0; });
    --_count;
}

bool vlSemaphore::tryWait()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_count <= 0)
        return false;
    --_count;
    return true;
}

void vlSemaphore::signal()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_count;
    }
    _available.notify_one();
}

int vlSemaphore::getCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _count;
}

} // namespace Vor::Core
