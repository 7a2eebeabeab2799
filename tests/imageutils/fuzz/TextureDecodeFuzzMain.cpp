// The libFuzzer entry of the texture decoders (built with -DFUZZ=ON and clang), e.g.
//   build-fuzz/tests/imageutils/texture_decode_fuzz tests/fixtures/imageutils/texture

#include "imageutils/ImageLibrary.h"
#include "tests/imageutils/fuzz/TextureDecodeCheck.h"
#include "tests/support/FuzzMaxLength.h"

#include <cstdlib>

// Room for the largest seeds and their mutations; the decoders weigh larger sides anyway.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarvio::testing::DefaultFuzzMaxLength(argc, argv, 1 << 14);
    orlend::imageutils::InitImageLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!imageutils_tests::CheckTextureInput(data, size))
        std::abort();
    return 0;
}
