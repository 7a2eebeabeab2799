// The libFuzzer entry of the image-file readers (built with -DFUZZ=ON and clang), e.g.
//   build/tests/gfx/gfx_image_file_fuzz tests/fixtures/gfx/imagefiles

#include "platform/engine/VLCore/vlArkCore.h"
#include "platform/engine/VLCore/vlMemoryPool.h"
#include "tests/gfx/fuzz/ImageFileFuzzCheck.h"
#include "tests/support/FuzzMaxLength.h"

#include <cstdlib>

// Room for a few mip levels of the DDS seeds; the readers refuse larger sides anyway.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tarvio::testing::DefaultFuzzMaxLength(argc, argv, 1 << 16);
    Vor::Core::vlSetDefaultMemoryPoolClassName("vlMallocMemoryPool");
    Vor::Core::vlRefVelmora(3710);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!gfx_tests::CheckImageFileInput(data, size))
        std::abort();
    return 0;
}
