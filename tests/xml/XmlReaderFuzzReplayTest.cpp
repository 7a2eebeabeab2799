#include "tests/xml/XmlTestSupport.h"
#include "tests/xml/fuzz/XmlReaderFuzzCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace xml_tests
{
namespace
{

// Every input of the reader's fuzz corpus, with its cuts: the kept corpus as an ordinary test.
TEST(XmlReaderFuzzReplayTest, CorpusWalksSafely)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::string folder = std::string(root) + "/tests/fixtures/xml/reader";
    std::vector<std::string> names = TempFolder::EntriesOf(folder);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        std::string bytes = ReadFile(folder + "/" + name);
        EXPECT_TRUE(
            CheckXmlReaderInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
            << name;
        for (size_t cut = 0; cut < bytes.size(); cut += 7)
        {
            EXPECT_TRUE(CheckXmlReaderInput(reinterpret_cast<const uint8_t*>(bytes.data()), cut))
                << name << " cut at " << cut;
        }
    }
}

} // namespace
} // namespace xml_tests
