// The kept corpus of the texture decoders' fuzz target, replayed with its cuts in the normal
// build (and in the sanitizer stage): seeds of every texture type and the damaged pictures the
// fuzzer and outside checks found.

#include "imageutils/ImageLibrary.h"
#include "tests/imageutils/ImageFixtures.h"
#include "tests/imageutils/fuzz/TextureDecodeCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace orlend::imageutils;
using namespace orlend::imageutils::testing;

namespace
{

TEST(TextureFuzzReplay, EveryCorpusFileAndItsCutsDecodeOrFail)
{
    InitImageLibrary();
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    const std::string folder =
        std::string(root != nullptr ? root : ".") + "/tests/fixtures/imageutils/texture";
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(folder);
    ASSERT_GE(names.size(), 8u) << "a seed of each texture type at least";
    for (const std::string& name : names)
    {
        const Bytes whole = ReadFile(folder + "/" + name);
        EXPECT_TRUE(imageutils_tests::CheckTextureInput(whole.data(), whole.size())) << name;
        const size_t step = whole.size() > 2000 ? 97 : 3;
        for (size_t cut = 1; cut < whole.size(); cut += step)
        {
            EXPECT_TRUE(imageutils_tests::CheckTextureInput(whole.data(), cut))
                << name << " cut at " << cut;
        }
    }
    ShutdownImageLibrary();
}

} // namespace
