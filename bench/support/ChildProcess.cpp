/*
 * Waits for forked children and reads this process's own figures from Linux's /proc; a figure or
 * path that cannot be read comes back as zero or empty.
 */
#include "bench/support/ChildProcess.h"

#include <fstream>
#include <sys/wait.h>

namespace benchsupport
{

bool ExitedCleanly(pid_t child)
{
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

double StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
    {
        if (line.rfind(prefix, 0) == 0)
        {
            // stod skips the blanks after the colon and stops at the unit: "VmRSS:  2048 kB" gives
            // 2048 * 1024 = 2097152.
            return std::stod(line.substr(prefix.size())) * 1024.0;
        }
    }
    return 0;
}

std::string SelfPath()
{
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string Beside(const std::string& name)
{
    const std::string self = SelfPath();
    // With no slash in the path, npos + 1 wraps to 0 and the bare name is left.
    return self.substr(0, self.rfind('/') + 1) + name;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

} // namespace benchsupport
