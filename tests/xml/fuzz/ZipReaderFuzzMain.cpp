// The libFuzzer entry of the zip reader (built with -DFUZZ=ON and clang).

#include "tests/support/FuzzMaxLength.h"
#include "tests/xml/fuzz/ZipReaderFuzzCheck.h"

#include <cstdlib>

// Room for zips of several entries with their central directory.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarvio::testing::DefaultFuzzMaxLength(argc, argv, 1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!xml_tests::CheckZipReaderInput(data, size))
    {
        std::abort();
    }
    return 0;
}
