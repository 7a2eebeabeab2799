#include "tests/e2e/E2eProcess.h"

#include "tests/support/ShellCommand.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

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

} // namespace e2etest
