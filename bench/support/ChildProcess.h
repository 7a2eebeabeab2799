#pragma once

// Forked children of the benchmarks, so that what the measuring process built before (or what
// a child leaves behind) is no part of the figures, and what they measure comes back through a
// pipe; and the process's own figures that /proc gives.

#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <type_traits>
#include <unistd.h>

namespace benchsupport
{

// Waits for the child; true when it exited with status 0. False for a failed fork (child <= 0).
bool ExitedCleanly(pid_t child);

// Runs the body, which returns true on success, in a forked child that ends with the body's
// answer as its status, without running this process's exit handlers or destructors.
template <class Body>
bool RunInChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        std::_Exit(body() ? 0 : 1);
    }
    return ExitedCleanly(child);
}

// Runs the body in a forked child and hands back what it returns (trivially copyable) through
// a pipe. False when the fork or the pipe fails, or the child does not exit cleanly; whether
// the body itself succeeded is for the caller to read from the result.
template <class Result, class Body>
bool RunInNewProcess(Body body, Result& result)
{
    static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
    int channel[2];
    if (::pipe(channel) != 0)
    {
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(channel[0]);
        const Result measured = body();
        const bool sent = ::write(channel[1], &measured, sizeof(measured)) == sizeof(measured);
        std::_Exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    const bool received =
        child > 0 && ::read(channel[0], &result, sizeof(result)) == sizeof(result);
    ::close(channel[0]);
    return ExitedCleanly(child) && received;
}

// A "kB" line of /proc/self/status (VmRSS, VmHWM, ...) in bytes; 0 when it cannot be read.
double StatusBytes(const char* key);

// This program's path, from /proc/self/exe; empty when it cannot be read.
std::string SelfPath();
// The path of a file of that name in this program's folder.
std::string Beside(const std::string& name);

// The load average of the last minute, as /proc/loadavg gives it.
std::string LoadAverage();

} // namespace benchsupport
