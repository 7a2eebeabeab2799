// The libFuzzer entry of the data-file and Set-Cookie readers (built with -DFUZZ=ON and
// clang).

#include "tests/webdata/fuzz/WebTextFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!webdata_tests::CheckWebTextInput(data, size))
    {
        std::abort();
    }
    return 0;
}
