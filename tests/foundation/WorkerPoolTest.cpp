// Tests of RunParallel and UsableProcessorCount: every task runs once, on several threads
// when asked, a task's exception reaches the caller after every thread has stopped, and the
// processor count follows the process's affinity.

#include "foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

using orlend::utils::RunParallel;
using orlend::utils::UsableProcessorCount;

struct RunRow
{
    const char* name;
    size_t count;
    unsigned threads;
};

const RunRow kRuns[] = {
    {"NoTasks", 0, 4},      {"OneTask", 1, 4},           {"FewerTasksThanThreads", 3, 8},
    {"ManyTasks", 1000, 4}, {"OnTheCallerAlone", 50, 1}, {"AsManyThreadsAsProcessors", 200, 0},
};

class RunParallelRuns : public ::testing::TestWithParam<RunRow>
{
};

TEST_P(RunParallelRuns, RunsEveryTaskExactlyOnce)
{
    const RunRow& row = GetParam();
    std::vector<std::atomic<int>> runs(row.count);
    RunParallel(
        row.count, [&](size_t i) { runs[i].fetch_add(1, std::memory_order_relaxed); }, row.threads);
    for (size_t i = 0; i < row.count; ++i)
    {
        EXPECT_EQ(runs[i].load(), 1) << "task " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RunParallelRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunRow>& row)
                         { return std::string(row.param.name); });

TEST(RunParallelTest, SharesTheTasksOutToSeveralThreads)
{
    // Each task waits until two threads have taken one, which a single thread never could.
    std::atomic<int> started{0};
    std::mutex lock;
    std::set<std::thread::id> threads;
    RunParallel(
        2,
        [&](size_t)
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                threads.insert(std::this_thread::get_id());
            }
            started.fetch_add(1);
            while (started.load() < 2)
            {
                std::this_thread::yield();
            }
        },
        2);
    EXPECT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u) << "the caller works too";
}

TEST(RunParallelTest, ATasksExceptionReachesTheCallerAndLaterTasksAreSkipped)
{
    // The tasks after the failing one wait for its throw and then take a while, so the
    // threads cannot run through all of them in the moment the exception is caught.
    std::atomic<size_t> ran{0};
    std::atomic<bool> thrown{false};
    EXPECT_THROW(RunParallel(
                     10000,
                     [&](size_t i)
                     {
                         ran.fetch_add(1);
                         if (i == 3)
                         {
                             thrown.store(true);
                             throw std::runtime_error("task 3");
                         }
                         if (i > 3)
                         {
                             while (!thrown.load())
                             {
                                 std::this_thread::yield();
                             }
                             std::this_thread::sleep_for(std::chrono::microseconds(200));
                         }
                     },
                     4),
                 std::runtime_error);
    EXPECT_LT(ran.load(), 100u);
    // On the caller alone the same.
    EXPECT_THROW(RunParallel(
                     5, [](size_t i) { i == 0 ? throw std::runtime_error("first") : void(); }, 1),
                 std::runtime_error);
}

TEST(UsableProcessorCountTest, FollowsTheProcessAffinity)
{
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(UsableProcessorCount(), static_cast<unsigned>(CPU_COUNT(&before)));
    // Narrowed to one of the processors this thread may use: the count follows.
    int one = 0;
    while (!CPU_ISSET(one, &before))
    {
        ++one;
    }
    cpu_set_t single;
    CPU_ZERO(&single);
    CPU_SET(one, &single);
    ASSERT_EQ(sched_setaffinity(0, sizeof(single), &single), 0);
    const unsigned narrowed = UsableProcessorCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(narrowed, 1u);
}

} // namespace
