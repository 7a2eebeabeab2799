/*
 * Runs one command in a forked child and waits for it; the output goes through a file, so the
 * child cannot block on a full pipe while the parent only waits.
 */
#include "bench/support/ChildRun.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchchild
{

ChildRun RunChild(const std::vector<std::string>& arguments, const std::string& outFile)
{
    ChildRun child;
    if (arguments.empty())
    {
        return child;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails: the status 127 leaves ran false, and _exit skips the
        // exit handlers inherited from the parent.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, so the peak of an earlier run cannot show up in
    // this one.
    if (pid <= 0 || wait4(pid, &status, 0, &usage) != pid)
    {
        return child;
    }
    // Taken before the output file is read, so that reading adds nothing to the time.
    child.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    child.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child.peakKiB = usage.ru_maxrss;
    std::ifstream in(outFile);
    child.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return child;
}

} // namespace benchchild
