// Replays the kept corpus of the hive-file fuzz target, whole and cut at every byte.

#include "tests/platform/win32/fuzz/RegistryFuzzCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace registry_tests
{
namespace
{

TEST(RegistryFuzzCorpus, EveryInputAndEveryCutOfItKeepsTheProperty)
{
    // Without the variable the corpus path is relative to the directory the test runs in.
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    const std::string folder =
        std::string(source != nullptr ? source : ".") + "/tests/fixtures/win32/registry";
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(folder);
    // With no entries the loops below would run zero times and the test would pass having checked
    // nothing.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string file = folder + "/" + name;
        const std::string text = tarvio::testing::ReadWholeFile(file);
        // The bound is inclusive: a file of 10 bytes gives 11 checks, from the empty prefix to the
        // whole text.
        for (size_t length = 0; length <= text.size(); ++length)
        {
            EXPECT_TRUE(CheckHiveText(reinterpret_cast<const uint8_t*>(text.data()), length))
                << file << " cut at " << length;
        }
    }
}

} // namespace
} // namespace registry_tests
