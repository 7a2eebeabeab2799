#pragma once

// One fresh child process of a benchmark: run without a shell, its standard output to a
// file, its errors dropped.

#include <string>
#include <vector>

namespace benchchild
{

struct ChildRun
{
    bool ran = false;    // exited with status 0
    long peakKiB = 0;    // peak resident memory, from wait4
    double wallMs = 0.0; // fork to exit
    std::string output;  // what it wrote to its standard output
};

// Runs the command line (the first argument is looked up in PATH) and waits for it.
ChildRun RunChild(const std::vector<std::string>& arguments, const std::string& outFile);

} // namespace benchchild
