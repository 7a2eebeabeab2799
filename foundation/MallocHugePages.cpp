#include "foundation/MallocHugePages.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace orlend::utils
{

namespace
{

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHugePagesName[] = "glibc.malloc.hugetlb";
// 1: madvise(MADV_HUGEPAGE) on the memory malloc maps; 2 would ask for reserved hugetlbfs
// pages, which a desktop rarely has set aside.
constexpr char kHugePagesSetting[] = "glibc.malloc.hugetlb=1";
constexpr char kModeFile[] = "/sys/kernel/mm/transparent_hugepage/enabled";

// The user's GLIBC_TUNABLES back as it was before the restart, and the marker gone.
void RestoreTunables(const char* marker)
{
    if (marker[0] == '=')
    {
        setenv(kTunables, marker + 1, 1);
    }
    else
    {
        unsetenv(kTunables);
    }
    unsetenv(kMallocTunablesMarker);
}

} // namespace

std::optional<std::string> TunablesWithMallocHugePages(const char* tunables)
{
    if (tunables == nullptr || *tunables == '\0')
    {
        return std::string(kHugePagesSetting);
    }
    // The value is a colon-separated list of name=value pairs.
    const std::string text = tunables;
    const size_t nameLength = std::strlen(kHugePagesName);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(':', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        if (end - start > nameLength && text.compare(start, nameLength, kHugePagesName) == 0 &&
            text[start + nameLength] == '=')
        {
            return std::nullopt;
        }
        start = end + 1;
    }
    return text + ":" + kHugePagesSetting;
}

bool TransparentHugePagesAllowed(const std::string& modeText)
{
    return modeText.find("[always]") != std::string::npos ||
           modeText.find("[madvise]") != std::string::npos;
}

void RestartWithMallocHugePages(char** argv)
{
    if (const char* marker = std::getenv(kMallocTunablesMarker))
    {
        if (marker[0] == '=' || std::strcmp(marker, "-") == 0)
        {
            // The restarted process: the tunable is in effect, the environment goes back.
            RestoreTunables(marker);
            return;
        }
        // A marker this program did not write says nothing; it is dropped.
        unsetenv(kMallocTunablesMarker);
    }
    if (argv == nullptr || argv[0] == nullptr)
    {
        return;
    }
    const char* current = std::getenv(kTunables);
    const std::optional<std::string> tunables = TunablesWithMallocHugePages(current);
    if (!tunables)
    {
        return;
    }
    std::ifstream modeFile(kModeFile);
    const std::string mode((std::istreambuf_iterator<char>(modeFile)),
                           std::istreambuf_iterator<char>());
    if (!TransparentHugePagesAllowed(mode))
    {
        return;
    }
    const std::string marker = current != nullptr ? std::string("=") + current : "-";
    if (setenv(kMallocTunablesMarker, marker.c_str(), 1) != 0 ||
        setenv(kTunables, tunables->c_str(), 1) != 0)
    {
        RestoreTunables(marker.c_str());
        return;
    }
    // The program's own file, whatever name or link started it; it returns only on failure.
    execv("/proc/self/exe", argv);
    RestoreTunables(marker.c_str());
}

} // namespace orlend::utils
