/*
 * Runs a command as a child process with its output sent to files, and drives and names windows
 * through xdotool and Xlib. The constructor of Program forks; Running collects the child's end
 * once and keeps it in m_ended and m_status. Wait and the destructor go by that flag, so a pid
 * already collected is not killed or waited for again.
 */
#include "tests/e2e/E2eProcess.h"

#include "tests/support/ShellCommand.h"

#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2etest
{

std::string ProgramPath()
{
    const char* binary = std::getenv("TARVIO_BINARY_DIR");
    return std::string(binary != nullptr ? binary : ".") + "/bin/tarvio-viewer";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool Xdo(const std::string& arguments)
{
    int status = 0;
    tarvio::testing::RunCommand("xdotool " + arguments + " 2>&1", status);
    return status == 0;
}

Program::Program(const std::vector<std::string>& arguments, const std::string& outFile,
                 const std::string& errorFile)
    : m_outFile(outFile), m_errorFile(errorFile)
{
    m_pid = fork();
    if (m_pid == 0)
    {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0 && error >= 0)
        {
            dup2(out, 1);
            dup2(error, 2);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
        {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // No PATH search happens here, so the first argument must be a path, such as /bin/sh.
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; Wait then returns 127.
        _exit(127);
    }
}

Program::~Program()
{
    if (m_pid > 0 && !m_ended)
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool Program::Running()
{
    if (m_ended)
    {
        return false;
    }
    int status = 0;
    // With WNOHANG the call returns 0 at once while the child still runs.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid)
    {
        m_ended = true;
        // A child ended by a signal has no exit status and gives -1, as a timeout does.
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return !m_ended;
}

int Program::Wait(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (Running() && std::chrono::steady_clock::now() < end)
    {
        Pause(20);
    }
    // Asked once more, so a child that ended during the last pause keeps its own status.
    if (Running())
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_ended = true;
        m_status = -1;
    }
    return m_status;
}

std::string WindowName(Display* display, Window window)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) != 0 && name != nullptr)
    {
        text = name;
        XFree(name);
    }
    return text;
}

} // namespace e2etest
