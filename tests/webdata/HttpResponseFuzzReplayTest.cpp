#include "tests/support/TestFiles.h"
#include "tests/webdata/fuzz/HttpResponseFuzzCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace webdata_tests
{

// The seeds of the HTTP response fuzz target and what it found, each whole and cut at every
// length (a server closing the connection anywhere).
TEST(HttpResponseFuzzReplay, CorpusReadsSafely)
{
    const char* root = std::getenv("TARVIO_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::string folder = std::string(root) + "/tests/fixtures/webdata_http";
    const std::vector<std::string> names = tarvio::testing::TempFolder::EntriesOf(folder);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
    {
        const std::string bytes = tarvio::testing::ReadWholeFile(folder + "/" + name);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        for (size_t cut = 0; cut <= bytes.size(); ++cut)
        {
            EXPECT_TRUE(CheckHttpResponseInput(data, cut)) << name << " cut at " << cut;
        }
    }
}

// The check's server answers as one on the network would: a whole chunked response is read.
TEST(HttpResponseFuzzReplay, LoopbackServerServesTheResponse)
{
    const std::string bytes =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Name:  padded  \r\n\r\n"
        "4\r\nWiki\r\n5;ext=1\r\npedia\r\n0\r\n\r\n";
    orlend::internet::detail::TransferResult result;
    orlend::internet::HeaderMap headers;
    ASSERT_TRUE(ReadHttpResponse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                 result, headers));
    EXPECT_TRUE(result.completed) << result.errorText;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "Wikipedia");
    EXPECT_EQ(headers[u"X-Name"], u"padded");
}

} // namespace webdata_tests
