#pragma once

// Asks the C library to back its own large allocations with transparent huge pages.
//
// glibc reads its tunables once, when the process starts, from GLIBC_TUNABLES; a running
// process cannot turn glibc.malloc.hugetlb on for itself. RestartWithMallocHugePages, called
// first thing in main, therefore starts the program once more on the same process (exec of
// the program's own file, the same arguments) with the tunable added, and the restarted
// process puts GLIBC_TUNABLES back as the user had it, so the programs it opens later (links,
// printing, helpers) inherit the user's environment, not ours.
//
// Nothing happens when the user set glibc.malloc.hugetlb already (their value stays), when the
// kernel's transparent huge pages are off or unknown, or when the exec fails: the program then
// simply runs on as it is. A C library that does not know the tunable ignores it.

#include <optional>
#include <string>

namespace orlend::utils
{

// The environment variable that marks the restarted process and keeps the user's
// GLIBC_TUNABLES: "-" when it was unset, "=" followed by the value when it was set.
inline constexpr char kMallocTunablesMarker[] = "TARVIO_MALLOC_TUNABLES";

// GLIBC_TUNABLES with glibc.malloc.hugetlb=1 added to the given value (null: unset), or
// nothing when the value names glibc.malloc.hugetlb already.
std::optional<std::string> TunablesWithMallocHugePages(const char* tunables);

// True when the kernel's transparent huge page mode, the text of
// /sys/kernel/mm/transparent_hugepage/enabled, lets a process ask for huge pages ("always" or
// "madvise" selected).
bool TransparentHugePagesAllowed(const std::string& modeText);

// Called at the very start of main, before any thread starts: either does not return (the
// program runs again with the tunable) or returns with the environment as the user gave it.
void RestartWithMallocHugePages(char** argv);

} // namespace orlend::utils
