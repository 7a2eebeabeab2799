/*
 * Records named snapshots of elapsed time, CPU time and page faults while the process starts.
 * BeginStartupMarks picks the main thread's clock and then raises the flag that NoteStartupMark
 * tests. Each later note takes its measurements first and then appends them to one list under a
 * mutex. StartupMarks returns a copy of that list, so a caller can walk it while other threads go
 * on noting.
 */
#include "foundation/StartupMarks.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace orlend::utils
{

namespace
{

std::atomic<bool> g_enabled{false};
// The main thread's CPU clock, read from the other threads' marks too.
clockid_t g_mainThreadClock = CLOCK_THREAD_CPUTIME_ID;

std::mutex& MarksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<StartupMark>& Marks()
{
    static std::vector<StartupMark> marks;
    return marks;
}

double Milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

double Milliseconds(const timespec& time)
{
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_nsec) / 1.0e6;
}

} // namespace

void BeginStartupMarks()
{
    const char* value = std::getenv("TARVIO_BENCH_FIRST_FRAME");
    if (value == nullptr || std::strcmp(value, "1") != 0)
    {
        return;
    }
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0)
    {
        g_mainThreadClock = clock;
    }
    // Raised after the clock is stored: a thread that sees the flag through the acquire load also
    // sees g_mainThreadClock. It must also precede the first note, which would otherwise return at
    // once.
    g_enabled.store(true, std::memory_order_release);
    NoteStartupMark("main");
}

bool StartupMarksEnabled()
{
    return g_enabled.load(std::memory_order_acquire);
}

void NoteStartupMark(const char* name)
{
    if (!StartupMarksEnabled())
    {
        return;
    }
    StartupMark mark;
    mark.name = name;
    mark.sinceExecMs = MillisecondsSinceExec();
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
    {
        mark.processCpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
        mark.pageFaults = usage.ru_minflt + usage.ru_majflt;
    }
    timespec mainThread{};
    if (clock_gettime(g_mainThreadClock, &mainThread) == 0)
    {
        mark.mainThreadCpuMs = Milliseconds(mainThread);
    }
    std::lock_guard<std::mutex> lock(MarksMutex());
    Marks().push_back(std::move(mark));
}

std::vector<StartupMark> StartupMarks()
{
    std::lock_guard<std::mutex> lock(MarksMutex());
    return Marks();
}

double MillisecondsSinceExec()
{
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain numbers.
    const size_t close = stat.rfind(')');
    // The search took the last bracket because the name may hold one itself. An unreadable file
    // gives an empty text and ends here.
    if (close == std::string::npos)
    {
        return -1.0;
    }
    // Skips the bracket and the space after it.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 22, start time; the state is field 3, the first after the name.
    for (int index = 3; index <= 22 && fields >> field; ++index)
    {
        if (index == 22)
        {
            const double ticks = std::strtod(field.c_str(), nullptr);
            const long perSecond = sysconf(_SC_CLK_TCK);
            timespec now{};
            if (perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
            {
                return -1.0;
            }
            // With 100 ticks per second, a start at tick 5000 is 50000 ms after boot; a clock of
            // 50250 ms then gives 250.
            return Milliseconds(now) - ticks * 1000.0 / static_cast<double>(perSecond);
        }
    }
    return -1.0;
}

} // namespace orlend::utils
