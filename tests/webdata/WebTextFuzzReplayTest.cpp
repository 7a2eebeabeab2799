/*
 * Runs the fuzz check over the fixture files at full length and at each shorter cut, so the rules
 * of the fuzz target are also held in a plain gtest run. An unset variable or an empty folder
 * fails the test instead of passing with nothing checked.
 */
#include "tests/support/TestFiles.h"
#include "tests/webdata/fuzz/WebTextFuzzCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace webdata_tests
{

// The data-file fixtures, the seeds of the web text fuzz target, with their cuts.
TEST(WebTextFuzzReplay, CorpusReadsSafely)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string folder = std::string(root) + "/tests/fixtures/webdata";
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(folder);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string bytes = tarvio::testing::ReadWholeFile(folder + "/" + name);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_TRUE(CheckWebTextInput(data, bytes.size())) << name;
        // A file of 3 bytes is checked here at 0, 1 and 2 bytes; the call above covers all 3.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
        {
            EXPECT_TRUE(CheckWebTextInput(data, cut)) << name << " cut at " << cut;
        }
    }
}

} // namespace webdata_tests
