// The libFuzzer entry of the view: a model file read and drawn off screen (built with
// -DFUZZ=ON and clang). Inputs up to 64 KiB: room for small nested models.

#include "tests/shadows/fuzz/ViewFuzzTarget.h"
#include "tests/support/FuzzMaxLength.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarvio::testing::DefaultFuzzMaxLength(argc, argv, 64 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return viewfuzz::RunViewFuzzInput(data, size);
}
