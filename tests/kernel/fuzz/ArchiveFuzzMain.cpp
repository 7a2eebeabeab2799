// The libFuzzer entry of the archive reader (built with -DFUZZ=ON and clang).

#include "tests/kernel/fuzz/ArchiveFuzzTarget.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Inputs as long as the deepest seeds (15 bytes a nested level): the default of 4096 bytes
// could never reach the archive's depth limit.
char s_maxLength[] = "-max_len=524288";
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
    {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
        {
            return 0;
        }
    }
    // The flag goes first, so inputs and folders after it keep their meaning.
    static char** arguments = new char*[static_cast<size_t>(*argc) + 2];
    arguments[0] = (*argv)[0];
    arguments[1] = s_maxLength;
    for (int i = 1; i < *argc; ++i)
    {
        arguments[i + 1] = (*argv)[i];
    }
    arguments[*argc + 1] = nullptr;
    ++*argc;
    *argv = arguments;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kerneltest::RunArchiveFuzzInput(data, size);
    // A run that leaves objects alive has leaked them.
    if (kerneltest::LiveFuzzObjects() != 0)
    {
        std::abort();
    }
    return 0;
}
