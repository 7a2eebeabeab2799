#include "kernel/LargeStack.h"

#include <cstdint>
#include <exception>
#include <pthread.h>

namespace orlend::mfc
{

namespace
{
// Assumed when the thread's stack cannot be asked for: the smallest default thread stack
// of common systems.
constexpr size_t kUnknownStackBytes = size_t{1} << 20;

struct StackCall
{
    const std::function<void()>* call;
    std::exception_ptr failure;
};

void* RunStackCall(void* argument)
{
    auto* job = static_cast<StackCall*>(argument);
    try
    {
        (*job->call)();
    }
    catch (...)
    {
        job->failure = std::current_exception();
    }
    return nullptr;
}

// The lowest address of the calling thread's stack, asked once per thread; 0 when unknown.
uintptr_t StackBottom()
{
    thread_local const uintptr_t bottom = []
    {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        {
            return uintptr_t{0};
        }
        void* low = nullptr;
        size_t size = 0;
        const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
        pthread_attr_destroy(&attributes);
        return known ? reinterpret_cast<uintptr_t>(low) : uintptr_t{0};
    }();
    return bottom;
}
} // namespace

size_t StackBytesLeft()
{
    // The frame address, not a local's: a sanitizer may keep locals on a stack of its own.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t bottom = StackBottom();
    if (bottom == 0 || here <= bottom)
    {
        return kUnknownStackBytes;
    }
    return static_cast<size_t>(here - bottom);
}

void RunOnLargeStack(const std::function<void()>& call, size_t stackBytes)
{
    RunOnLargeStack(call, std::function<void()>(), stackBytes);
}

void RunOnLargeStack(const std::function<void()>& call, const std::function<void()>& meanwhile,
                     size_t stackBytes)
{
    StackCall job{&call, nullptr};
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0)
    {
        started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                  pthread_create(&thread, &attributes, RunStackCall, &job) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started)
    {
        call();
        if (meanwhile)
        {
            meanwhile();
        }
        return;
    }
    std::exception_ptr ownFailure;
    if (meanwhile)
    {
        try
        {
            meanwhile();
        }
        catch (...)
        {
            ownFailure = std::current_exception();
        }
    }
    pthread_join(thread, nullptr);
    if (job.failure)
    {
        std::rethrow_exception(job.failure);
    }
    if (ownFailure)
    {
        std::rethrow_exception(ownFailure);
    }
}

} // namespace orlend::mfc
