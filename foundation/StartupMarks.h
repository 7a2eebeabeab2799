#pragma once

// Marks of the start-up's steps for the first-frame benchmark run: the time since the exec of
// the process, the CPU time of all its threads and of its main thread, and its page faults,
// taken when a step ends, so that a run can say where the time to the first frame went and
// how many cores were busy on the way.
//
// Nothing is recorded unless BeginStartupMarks found TARVIO_BENCH_FIRST_FRAME=1; a mark then
// costs a few system calls. Marks may be noted from any thread; the main thread is the one
// that called BeginStartupMarks.

#include <string>
#include <vector>

namespace orlend::utils
{

struct StartupMark
{
    std::string name;
    // Wall time from the exec of the process (its start time in /proc) to the mark.
    double sinceExecMs = -1.0;
    // User and system time of every thread of the process so far, ended ones included.
    double processCpuMs = 0.0;
    // User and system time of the main thread so far.
    double mainThreadCpuMs = 0.0;
    // Minor and major page faults of the process so far.
    long pageFaults = 0;
};

// Called first thing in main, on the main thread; enables the marks when the environment
// asks for them.
void BeginStartupMarks();

// True once BeginStartupMarks enabled the marks.
bool StartupMarksEnabled();

// Notes that the named step ended now; nothing when the marks are off.
void NoteStartupMark(const char* name);

// The marks noted so far, in the order they were noted.
std::vector<StartupMark> StartupMarks();

// Milliseconds from the exec of this process to now: its start time in /proc (clock ticks
// since boot) against the boot-time clock. -1 when /proc cannot be read.
double MillisecondsSinceExec();

} // namespace orlend::utils
