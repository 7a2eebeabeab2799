// The libFuzzer entry of the hive-file reader (built with -DFUZZ=ON and clang).

#include "tests/platform/win32/fuzz/RegistryFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!registry_tests::CheckHiveText(data, size))
    {
        std::abort();
    }
    return 0;
}
