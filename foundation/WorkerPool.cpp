/*
 * Hands out task indexes to several threads and waits for them all. The caller's limit or the
 * processor affinity fixes the thread count; then the calling thread and the helpers run the same
 * lambda, which draws indexes from an atomic counter until they run out or a task has failed. The
 * first exception is kept under a mutex and is read only after the helpers have joined.
 */
#include "foundation/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace orlend::utils
{

unsigned UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
    {
        const int count = CPU_COUNT(&set);
        if (count > 0)
        {
            return static_cast<unsigned>(count);
        }
    }
    // No answer (or more processors than the fixed set holds): the machine's count.
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunParallel(size_t count, const std::function<void(size_t)>& task, unsigned maxThreads)
{
    if (count == 0)
    {
        return;
    }
    const unsigned usable = maxThreads != 0 ? maxThreads : UsableProcessorCount();
    // Three tasks on eight processors give three threads: the caller and two helpers.
    const size_t threads = std::min<size_t>(std::max(1u, usable), count);
    if (threads == 1)
    {
        for (size_t i = 0; i < count; ++i)
        {
            task(i);
        }
        return;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorLock;
    std::exception_ptr error;
    auto work = [&]
    {
        for (;;)
        {
            // Each call returns a different index, so no task runs twice. Relaxed order is enough
            // because joining the helpers makes their results visible to the caller.
            const size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || failed.load(std::memory_order_relaxed))
            {
                return;
            }
            try
            {
                task(i);
            }
            catch (...)
            {
                // An exception that left a helper's function would end the process, so it is
                // stored here instead.
                std::lock_guard<std::mutex> guard(errorLock);
                if (error == nullptr)
                {
                    error = std::current_exception();
                }
                failed.store(true, std::memory_order_relaxed);
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(threads - 1);
        for (size_t i = 1; i < threads; ++i)
        {
            try
            {
                helpers.emplace_back(work);
            }
            catch (const std::system_error&)
            {
                break;
            }
        }
        work();
        // The helpers join here, before the results are read.
    }
    if (error != nullptr)
    {
        std::rethrow_exception(error);
    }
}

} // namespace orlend::utils
