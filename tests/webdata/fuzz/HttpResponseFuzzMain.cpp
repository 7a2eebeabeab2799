// The libFuzzer entry of the HTTP client's reading of a response (built with -DFUZZ=ON and
// clang). Inputs up to 16 KiB: several chunks and headers.

#include "tests/support/FuzzMaxLength.h"
#include "tests/webdata/fuzz/HttpResponseFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarvio::testing::DefaultFuzzMaxLength(argc, argv, 16 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!webdata_tests::CheckHttpResponseInput(data, size))
    {
        std::abort();
    }
    return 0;
}
