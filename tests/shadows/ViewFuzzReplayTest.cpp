// The kept corpus of the view's fuzz target (hard models: deep nesting, NaN and infinite
// corners, transformations and cameras, faces of zero area, faces textured by damaged TGA
// pictures), each read and drawn off screen as the target does: none may crash, hang or trip
// a guard.

#include "tests/shadows/fuzz/ViewFuzzTarget.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace viewfuzz
{
namespace
{

TEST(ViewFuzzReplay, CorpusDrawsSafely)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string folder = std::string(root) + "/tests/fixtures/shadows/view";
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(folder);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        const std::string bytes = tarvio::testing::ReadWholeFile(folder + "/" + name);
        EXPECT_EQ(RunViewFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                  0);
    }
}

} // namespace
} // namespace viewfuzz
