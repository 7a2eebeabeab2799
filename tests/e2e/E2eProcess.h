// What the end-to-end tests share to run the program and drive it: the program's path in the
// build, a whole file read, a pause, and xdotool.

#pragma once

#include <string>

namespace e2etest
{

// The viewer program of the build named by TARVIO_BINARY_DIR (the current folder without it).
std::string ProgramPath();
// The file's whole contents; empty when it cannot be read.
std::string ReadAll(const std::string& path);
void Pause(int milliseconds);
// Runs xdotool with the arguments; false when it fails.
bool Xdo(const std::string& arguments);

} // namespace e2etest
