#pragma once

// Processes that end abnormally, for tests of what a killed program leaves behind.

#include <functional>
#include <sys/types.h>

namespace tarvio::testing
{

// Runs work in a child process, then kills the child with SIGKILL once the work is done (the
// child never returns from it on its own) and reaps it; the child's process id, now gone, or
// -1 when the child could not be made or did not finish the work.
pid_t RunThenKill(const std::function<void()>& work);

// The id of a process that has ended: a child that exits at once, reaped.
pid_t EndedProcessId();

} // namespace tarvio::testing
