#pragma once

// The interface of every notification observer (see CNotificationCenter).

namespace orlend
{

class IObserver
{
public:
    virtual ~IObserver() = default;

    // Called synchronously on the poster's thread for every post of a name the observer
    // registered for. The data belongs to the poster and lives only during the call.
    virtual void OnNotification(const char* name, void* data) = 0;
};

} // namespace orlend
