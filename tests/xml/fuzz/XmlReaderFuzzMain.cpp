// The libFuzzer entry of the XML reader (built with -DFUZZ=ON and clang).

#include "tests/xml/fuzz/XmlReaderFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!xml_tests::CheckXmlReaderInput(data, size))
    {
        std::abort();
    }
    return 0;
}
