// Replays the kept corpus of the archive reader's fuzz target, whole and cut at every byte
// (long inputs, the deeply nested ones, at about 64 places): no input may crash, throw
// anything but a kernel exception, or leave objects alive.

#include "tests/kernel/fuzz/ArchiveFuzzTarget.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kerneltest
{
namespace
{

TEST(ArchiveFuzzCorpus, EveryInputAndEveryCutOfItReadsSafely)
{
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    const std::string folder =
        std::string(source != nullptr ? source : ".") + "/tests/fixtures/kernel/archive";
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(folder);
    ASSERT_FALSE(names.empty()) << "the corpus folder is missing";
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        const std::string data = tarvio::testing::ReadWholeFile(path);
        const size_t stride = data.size() <= 4096 ? 1 : data.size() / 64;
        for (size_t length = 0; length <= data.size();
             length = length == data.size() ? length + 1 : std::min(length + stride, data.size()))
        {
            RunArchiveFuzzInput(reinterpret_cast<const uint8_t*>(data.data()), length);
            ASSERT_EQ(LiveFuzzObjects(), 0) << path << " cut at " << length;
        }
    }
}

} // namespace
} // namespace kerneltest
