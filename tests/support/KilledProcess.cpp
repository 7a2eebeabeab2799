/*
 * Forks short-lived children and reaps each one before returning, so an id handed back is no
 * longer held even by a zombie.
 */
#include "tests/support/KilledProcess.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvio::testing
{

pid_t RunThenKill(const std::function<void()>& work)
{
    int ready[2];
    if (::pipe(ready) != 0)
    {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(ready[0]);
        work();
        const char done = 1;
        (void)!::write(ready[1], &done, 1);
        // Killed here, so nothing the work made is cleaned up.
        for (;;)
        {
            ::pause();
        }
    }
    ::close(ready[1]);
    char done = 0;
    // A child that dies early closes the last write end of the pipe, so read returns 0 and the
    // work counts as unfinished.
    const bool finished = child > 0 && ::read(ready[0], &done, 1) == 1;
    ::close(ready[0]);
    // After a failed fork child is -1, and kill with -1 would signal every process the user may
    // signal.
    if (child > 0)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return finished ? child : -1;
}

pid_t EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::_exit(0);
    }
    if (child > 0)
    {
        ::waitpid(child, nullptr, 0);
    }
    return child;
}

} // namespace tarvio::testing
