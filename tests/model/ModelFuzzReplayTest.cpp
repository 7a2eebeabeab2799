// Replays the model file reader's fuzz seeds, as written now, and the kept corpus, whole and
// cut (long inputs at about 256 places): no input may crash, throw anything but a kernel
// exception, or leave the frame's state changed.

#include "tests/model/fuzz/ModelFuzzTarget.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace modeltest
{
namespace
{

using Inputs = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

Inputs KeptCorpus()
{
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    const std::string folder =
        std::string(source != nullptr ? source : ".") + "/tests/fixtures/model/file";
    Inputs inputs;
    for (const std::string& name : tarvio::testing::TempFolder::EntriesOf(folder))
    {
        const std::string data = tarvio::testing::ReadWholeFile(folder + "/" + name);
        inputs.emplace_back(name, std::vector<uint8_t>(data.begin(), data.end()));
    }
    return inputs;
}

void ReplayWithCuts(const Inputs& inputs)
{
    for (const auto& [name, data] : inputs)
    {
        SCOPED_TRACE(name);
        const size_t stride = std::max<size_t>(1, data.size() / 256);
        for (size_t length = 0; length <= data.size();
             length = length == data.size() ? length + 1 : std::min(length + stride, data.size()))
        {
            EXPECT_EQ(RunModelFuzzInput(data.data(), length), 0);
        }
    }
}

TEST(ModelFuzzCorpus, TheSeedsAndTheKeptCorpusReadSafelyWholeAndCut)
{
    const Inputs kept = KeptCorpus();
    ASSERT_FALSE(kept.empty()) << "the corpus folder is missing";
    ReplayOnLargeStack(
        [&]
        {
            ReplayWithCuts(ModelFuzzSeeds());
            ReplayWithCuts(kept);
        });
}

} // namespace
} // namespace modeltest
