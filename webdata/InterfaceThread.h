#pragma once

// How results of the HTTP worker threads reach the interface thread.
//
// PostToInterfaceThread hands a call to the installed poster, which runs it later on the
// interface thread (the shell installs one on its event loop at start-up). Until one is
// installed, calls wait in a queue of their own that RunPostedInterfaceCalls runs (tests
// pump it). Calls are run in the order they were posted.
//
// ICommandTarget stands for the window that the completion commands of a request are sent
// to; it must outlive the calls posted for it (the main window does).

#include <functional>

namespace orlend::internet
{

class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;
    // On the interface thread: a command identifier, as WM_COMMAND's first parameter.
    virtual void OnCommand(int commandId) = 0;
};

using InterfaceThreadPoster = std::function<void(std::function<void()> call)>;

// Installs the poster and answers the one before; an empty one returns to the built-in
// queue. Calls still queued are handed to the new poster.
InterfaceThreadPoster InstallInterfaceThreadPoster(InterfaceThreadPoster poster);
// Any thread.
void PostToInterfaceThread(std::function<void()> call);
// Runs the calls queued so far while no poster is installed; their number.
int RunPostedInterfaceCalls();

} // namespace orlend::internet
