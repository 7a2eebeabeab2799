// Replays the kept corpus of the settings-record fuzz target, whole and cut at every byte.

#include "tests/support/TestFiles.h"
#include "tests/viewer/records/fuzz/SettingsRecordsFuzzCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace records_tests
{
namespace
{

TEST(SettingsRecordsFuzzCorpus, EveryInputAndEveryCutOfItKeepsTheProperty)
{
    // Without the variable the corpus is looked for under the current directory.
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    const std::string folder =
        std::string(source != nullptr ? source : ".") + "/tests/fixtures/viewer/records";
    const auto names = tarvio::testing::TempFolder::EntriesOf(folder);
    // An empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string file = folder + "/" + name;
        const std::string text = tarvio::testing::ReadWholeFile(file);
        // The lengths run from 0 to the full size, both included, so a file of n bytes gives n + 1
        // inputs. EXPECT lets the remaining cuts run after a failure.
        for (size_t length = 0; length <= text.size(); ++length)
        {
            EXPECT_TRUE(CheckSettingsRecord(reinterpret_cast<const uint8_t*>(text.data()), length))
                << file << " cut at " << length;
        }
    }
}

} // namespace
} // namespace records_tests
