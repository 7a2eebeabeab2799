// The libFuzzer entry of the schema filter reader (built with -DFUZZ=ON and clang).

#include "tests/model/classification/fuzz/SchemaFilterFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!classificationtest::CheckSchemaFilterInput(data, size))
    {
        std::abort();
    }
    return 0;
}
