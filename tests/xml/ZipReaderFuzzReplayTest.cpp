#include "tests/xml/XmlTestSupport.h"
#include "tests/xml/fuzz/ZipReaderFuzzCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace xml_tests
{
namespace
{

// Every input of the zip reader's fuzz corpus, whole and cut: the kept corpus as an ordinary
// test (each extraction stays inside its destination).
TEST(ZipReaderFuzzReplayTest, CorpusExtractsSafely)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string folder = std::string(root) + "/tests/fixtures/xml/zip";
    const std::vector<std::string> names = TempFolder::EntriesOf(folder);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string bytes = ReadFile(folder + "/" + name);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_TRUE(CheckZipReaderInput(data, bytes.size())) << name;
        const size_t step = bytes.size() > 1000 ? 97 : 5;
        for (size_t cut = 0; cut < bytes.size(); cut += step)
        {
            EXPECT_TRUE(CheckZipReaderInput(data, cut)) << name << " cut at " << cut;
        }
    }
}

} // namespace
} // namespace xml_tests
