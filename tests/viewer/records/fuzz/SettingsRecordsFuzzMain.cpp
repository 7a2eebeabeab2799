// The libFuzzer entry of the stored settings records (built with -DFUZZ=ON and clang).

#include "tests/viewer/records/fuzz/SettingsRecordsFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!records_tests::CheckSettingsRecord(data, size))
    {
        std::abort();
    }
    return 0;
}
