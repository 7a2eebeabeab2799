#pragma once

// The viewer's phases to its first frame, from the marks a first-frame run prints (see
// viewer/TestControl.h): each step between two marks and the four large phases (start, load,
// scene build, first draw) with their wall time, the CPU time of all threads, the cores busy
// (CPU over wall time), the main thread's share and the page faults; medians over the runs.

#include <string>
#include <vector>

namespace benchphases
{

// Runs the command line the given number of times (TARVIO_BENCH_FIRST_FRAME=1 must be set)
// and prints the tables under the title; false when a run failed or printed no marks.
bool PrintPhaseTable(const std::string& title, const std::vector<std::string>& arguments,
                     const std::string& outFile, int runs);

} // namespace benchphases
