// The kept corpus of the texture decoders' fuzz target, replayed with its cuts in the normal
// build (and in the sanitizer stage): seeds of every texture type and the damaged pictures the
// fuzzer and outside checks found.

#include "imageutils/ImageLibrary.h"
#include "tests/imageutils/ImageFixtures.h"
#include "tests/imageutils/fuzz/TextureDecodeCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
    const std::filesystem::path folder =
        std::filesystem::path(root != nullptr ? root : ".") / "tests/fixtures/imageutils/texture";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 8u) << "a seed of each texture type at least";
    for (const auto& path : files)
    {
        const Bytes whole = ReadFile(path.string());
        const std::string name = path.filename().string();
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
