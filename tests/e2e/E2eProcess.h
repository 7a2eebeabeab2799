// What the end-to-end tests share to run the program and drive it: the program's path in the
// build, the program as a child process, a whole file read, a pause, a window's name, and
// xdotool.

#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's two types as Xlib declares them, without its header: its macros (None, Status,
// Bool) would clash with the test framework's names in every file that includes this one.
typedef struct _XDisplay Display;
typedef unsigned long Window;

namespace e2etest
{

// The viewer program of the build named by TARVIO_BINARY_DIR (the current folder without it).
std::string ProgramPath();
// The file's whole contents; empty when it cannot be read.
std::string ReadAll(const std::string& path);
void Pause(int milliseconds);
// Runs xdotool with the arguments; false when it fails.
bool Xdo(const std::string& arguments);

// The program (or any command) as a child process: its standard output and error go to files.
// Killed when still running at the end.
class Program
{
public:
    Program(const std::vector<std::string>& arguments, const std::string& outFile,
            const std::string& errorFile);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t Pid() const { return m_pid; }
    std::string Output() const { return ReadAll(m_outFile); }
    std::string Errors() const { return ReadAll(m_errorFile); }

    // True while the child runs; its status is kept once it has ended.
    bool Running();
    // The exit status, or -1 when it did not end in time (it is killed then).
    int Wait(int milliseconds);

private:
    std::string m_outFile;
    std::string m_errorFile;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = -1;
};

// The window's WM_NAME; empty when it has none.
std::string WindowName(Display* display, Window window);

} // namespace e2etest
