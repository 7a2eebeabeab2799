#pragma once

// Work shared out to threads for the duration of one call: RunParallel hands the tasks
// 0..count-1 to the calling thread and to helper threads (std::jthread) started for the
// call and joined before it returns, so nothing outlives it and no thread waits idle in
// between. Tasks are taken in order from one shared counter; which thread runs a task is not
// fixed, so a task writes only its own results.
//
// The thread count is the number of processors the process may run on (its CPU affinity, as
// taskset or a container sets it, not the machine's count), capped by the number of tasks.
// When a task throws, the tasks not yet started are skipped, every thread is joined, and the
// first exception is thrown again on the calling thread. A helper thread that cannot be
// started leaves its share to the threads that did start.

#include <cstddef>
#include <functional>

namespace orlend::utils
{

// The processors the process may be scheduled on (sched_getaffinity); at least 1.
unsigned UsableProcessorCount();

// Runs task(i) for every i below count on at most maxThreads threads (0: as many as
// UsableProcessorCount), the calling thread among them; returns when all have run.
void RunParallel(size_t count, const std::function<void(size_t)>& task, unsigned maxThreads = 0);

} // namespace orlend::utils
