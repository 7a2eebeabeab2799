// The libFuzzer entry of the XML reader (built with -DFUZZ=ON and clang).

#include "tests/support/FuzzMaxLength.h"
#include "tests/xml/fuzz/XmlReaderFuzzCheck.h"

#include <cstdlib>

// Room for documents nested past the 256-level limit, behind other constructs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarvio::testing::DefaultFuzzMaxLength(argc, argv, 1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!xml_tests::CheckXmlReaderInput(data, size))
    {
        std::abort();
    }
    return 0;
}
