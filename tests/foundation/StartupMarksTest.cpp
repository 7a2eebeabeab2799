// Tests of the start-up marks: the CPU time of a phase must count every thread's work, and
// the main thread's share only its own, also when another thread notes the mark.

#include "foundation/StartupMarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{

using orlend::utils::StartupMark;

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

const StartupMark* Find(const std::vector<StartupMark>& marks, const std::string& name)
{
    const auto found = std::find_if(marks.begin(), marks.end(),
                                    [&](const StartupMark& mark) { return mark.name == name; });
    return found == marks.end() ? nullptr : &*found;
}

TEST(StartupMarks, WorkOfAnotherThreadCountsForTheProcessButNotForTheMainThread)
{
    setenv("TARVIO_BENCH_FIRST_FRAME", "1", 1);
    orlend::utils::BeginStartupMarks();
    unsetenv("TARVIO_BENCH_FIRST_FRAME");
    ASSERT_TRUE(orlend::utils::StartupMarksEnabled());
    double burned = 0.0;
    std::thread worker(
        [&burned]
        {
            // Enough CPU time that the clocks' granularity does not matter.
            const double start = ThreadCpuMs();
            volatile unsigned sink = 0;
            while (ThreadCpuMs() - start < 60.0)
            {
                for (unsigned i = 0; i < 10000; ++i)
                {
                    sink = sink + i;
                }
            }
            burned = ThreadCpuMs() - start;
            orlend::utils::NoteStartupMark("worker done");
        });
    worker.join();
    const std::vector<StartupMark> marks = orlend::utils::StartupMarks();
    const StartupMark* begun = Find(marks, "main");
    const StartupMark* done = Find(marks, "worker done");
    ASSERT_NE(begun, nullptr);
    ASSERT_NE(done, nullptr);
    EXPECT_GE(done->processCpuMs - begun->processCpuMs, 0.9 * burned);
    EXPECT_LT(done->mainThreadCpuMs - begun->mainThreadCpuMs, burned / 2.0);
    EXPECT_GE(done->sinceExecMs, begun->sinceExecMs);
    EXPECT_GT(begun->sinceExecMs, 0.0);
}

} // namespace
