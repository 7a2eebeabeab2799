// A program for the huge-page start-up tests: it starts as the viewer does, then reports what
// the process sees. Lines on standard output:
//   tunables VALUE|(unset)      GLIBC_TUNABLES in the running program
//   marker VALUE|(unset)        the restart marker in the running program
//   advised 1|0                 a fresh 64 MiB malloc block is advised for huge pages
//   child VALUE|(unset)         GLIBC_TUNABLES as a program started from here sees it

#include "foundation/MallocHugePages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

const char* OrUnset(const char* value)
{
    return value != nullptr ? value : "(unset)";
}

// True when the mapping holding the address carries the kernel's huge-page advice ("hg" in
// its VmFlags line of /proc/self/smaps).
bool AdvisedForHugePages(const void* address)
{
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line))
    {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (line.find("VmFlags:") == 0)
        {
            if (inside)
            {
                return line.find(" hg") != std::string::npos;
            }
        }
        else if (fields >> std::hex >> start >> dash >> end && dash == '-')
        {
            inside = start <= target && target < end;
        }
    }
    return false;
}

} // namespace

int main(int, char** argv)
{
    orlend::utils::RestartWithMallocHugePages(argv);
    std::printf("tunables %s\n", OrUnset(std::getenv("GLIBC_TUNABLES")));
    std::printf("marker %s\n", OrUnset(std::getenv(orlend::utils::kMallocTunablesMarker)));
    // Past malloc's mmap threshold, so the block is a mapping of its own.
    constexpr size_t kBlockBytes = 64u << 20;
    auto* block = static_cast<char*>(std::malloc(kBlockBytes));
    if (block == nullptr)
    {
        return 1;
    }
    std::memset(block, 1, kBlockBytes);
    std::printf("advised %d\n", AdvisedForHugePages(block + kBlockBytes / 2) ? 1 : 0);
    std::fflush(stdout);
    std::free(block);
    return std::system("echo child \"${GLIBC_TUNABLES-(unset)}\"") == 0 ? 0 : 1;
}
