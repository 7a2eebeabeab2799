// A shared library that marks the process when its code runs: handed to the resource export
// as a catalog, it must never be loaded.

#include <cstdlib>

__attribute__((constructor)) static void MarkLoaded()
{
    setenv("LUNATRA_CODE_PROBE_RAN", "1", 1);
}
