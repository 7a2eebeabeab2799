// The libFuzzer entry of the hive-file reader (built with -DFUZZ=ON and clang).

#include "tests/platform/win32/fuzz/RegistryFuzzCheck.h"
#include "tests/support/FuzzMaxLength.h"

#include <cstdlib>

// Room for hives with keys past the 512-level limit.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarvio::testing::DefaultFuzzMaxLength(argc, argv, 1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!registry_tests::CheckHiveText(data, size))
    {
        std::abort();
    }
    return 0;
}
