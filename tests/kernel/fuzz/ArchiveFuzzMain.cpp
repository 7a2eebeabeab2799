// The libFuzzer entry of the archive reader (built with -DFUZZ=ON and clang).

#include "tests/kernel/fuzz/ArchiveFuzzTarget.h"

#include <cstdlib>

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
