// The schema filter reader's fuzz corpus, with its cuts, as an ordinary test.

#include "tests/model/classification/fuzz/SchemaFilterFuzzCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace classificationtest
{
namespace
{

// Every corpus file is fed to the check at each length from zero up to the whole file, so a file
// of 3 bytes gives 4 inputs.
TEST(SchemaFilterFuzzReplayTest, CorpusReadsSafely)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    // This has to stop the test, because building a std::string from a null pointer is undefined.
    ASSERT_NE(root, nullptr);
    const std::string folder = std::string(root) + "/tests/fixtures/classification/filter";
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(folder);
    // Without this an empty folder would pass with nothing checked.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string bytes = tarvio::testing::ReadWholeFile(folder + "/" + name);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        for (size_t cut = 0; cut <= bytes.size(); ++cut)
        {
            EXPECT_TRUE(CheckSchemaFilterInput(data, cut)) << name << " cut at " << cut;
        }
    }
}

} // namespace
} // namespace classificationtest
