/*
 * Passes calls from other threads to a replaceable poster, or keeps them in a queue while there is
 * none. One mutex guards the choice between the two, and it is released before a posted call runs,
 * so a call may itself post another.
 */
#include "webdata/InterfaceThread.h"

#include <deque>
#include <mutex>
#include <utility>

namespace orlend::internet
{

namespace
{

struct Delivery
{
    std::mutex mutex;
    InterfaceThreadPoster poster;
    std::deque<std::function<void()>> queue;
};

Delivery& GetDelivery()
{
    static Delivery delivery;
    return delivery;
}

} // namespace

InterfaceThreadPoster InstallInterfaceThreadPoster(InterfaceThreadPoster poster)
{
    Delivery& delivery = GetDelivery();
    std::deque<std::function<void()>> waiting;
    InterfaceThreadPoster previous;
    {
        std::lock_guard<std::mutex> lock(delivery.mutex);
        previous = std::exchange(delivery.poster, std::move(poster));
        if (delivery.poster)
        {
            waiting.swap(delivery.queue);
        }
    }
    for (auto& call : waiting)
    {
        delivery.poster(std::move(call));
    }
    return previous;
}

void PostToInterfaceThread(std::function<void()> call)
{
    if (!call)
    {
        return;
    }
    Delivery& delivery = GetDelivery();
    InterfaceThreadPoster poster;
    {
        std::lock_guard<std::mutex> lock(delivery.mutex);
        if (!delivery.poster)
        {
            delivery.queue.push_back(std::move(call));
            return;
        }
        // The copy lets the poster run without the lock and stay alive if another is installed
        // meanwhile.
        poster = delivery.poster;
    }
    poster(std::move(call));
}

int RunPostedInterfaceCalls()
{
    Delivery& delivery = GetDelivery();
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(delivery.mutex);
        // Takes the whole queue at once: if one of three calls posts a fourth, this run returns 3
        // and the fourth waits for the next.
        calls.swap(delivery.queue);
    }
    for (auto& call : calls)
    {
        call();
    }
    return static_cast<int>(calls.size());
}

} // namespace orlend::internet
