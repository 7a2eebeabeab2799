/*
 * Checks URL splitting, query lookup and percent-encoding, with libcurl's URL functions and
 * Python's urllib as references. Each table's set-up runs Python once for all its rows and keeps
 * the answers in a static map, which the tests read by the row's URL or text; curl is asked
 * in-process, one part at a time. The split test evens out the points where the references differ:
 * host case, default port and the path of a bare host. Literal cases cover refused URLs, lookup by
 * name and the percent option.
 */
#include "tests/support/ShellCommand.h"
#include "tests/webdata/TableTest.h"
#include "webdata/HttpClient.h"
#include "webdata/UrlParts.h"

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <map>
#include <string>
#include <vector>

using orlend::internet::UrlParts;
using orlend::utils::orlend_ustring;
namespace internet = orlend::internet;

namespace webdata_tests
{

namespace
{

// The parts Python's urllib.parse.urlsplit gives for each URL, one a line: scheme, host, port
// (empty when none), path, query, fragment; from one run of Python for all the URLs.
std::map<std::string, std::vector<std::string>> PythonSplits(const std::vector<std::string>& urls)
{
    int status = -1;
    const std::vector<std::string> outputs = tarvio::testing::PythonOutputs(
        "import urllib.parse as u; p = u.urlsplit(arg); "
        "print(p.scheme, p.hostname or \"\", p.port or \"\", p.path, p.query, p.fragment, "
        "sep=\"\\n\")",
        urls, status);
    EXPECT_EQ(status, 0);
    std::map<std::string, std::vector<std::string>> splits;
    for (size_t index = 0; index < outputs.size() && index < urls.size(); ++index)
    {
        const std::string& output = outputs[index];
        // Lines are appended to the entry of the URL, so the URLs must be distinct: a repeated one
        // would collect twelve lines and fail the check for six.
        std::vector<std::string>& lines = splits[urls[index]];
        size_t start = 0;
        for (size_t end = output.find('\n'); end != std::string::npos;
             start = end + 1, end = output.find('\n', start))
        {
            lines.push_back(output.substr(start, end - start));
        }
    }
    return splits;
}

// Python's urllib.parse.quote_plus of each text's UTF-8 bytes, without its newline; from one
// run of Python for all the texts.
std::map<std::string, std::string> PythonQuotes(const std::vector<std::string>& texts)
{
    int status = -1;
    // The surrogateescape handler turns argument bytes that Python could not decode back into the
    // original bytes. The empty safe list makes quote_plus escape "/" too, which it would
    // otherwise keep.
    const std::vector<std::string> outputs = tarvio::testing::PythonOutputs(
        "import urllib.parse as u; "
        "print(u.quote_plus(arg.encode(\"utf-8\", \"surrogateescape\"), safe=\"\"))",
        texts, status);
    EXPECT_EQ(status, 0);
    std::map<std::string, std::string> quotes;
    for (size_t index = 0; index < outputs.size() && index < texts.size(); ++index)
    {
        std::string quoted = outputs[index];
        if (!quoted.empty())
        {
            quoted.pop_back();
        }
        quotes[texts[index]] = quoted;
    }
    return quotes;
}

// Returns an empty text both when curl refuses the URL and when the part is absent, so callers
// can't tell the two apart. The flag on setting admits schemes curl doesn't support, such as the
// "xyz" row. The part is copied before curl's own buffer is freed.
std::string CurlPart(const std::string& url, CURLUPart part, unsigned int flags)
{
    CURLU* handle = curl_url();
    std::string text;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* raw = nullptr;
        if (curl_url_get(handle, part, &raw, flags) == CURLUE_OK)
        {
            text = raw;
            curl_free(raw);
        }
    }
    curl_url_cleanup(handle);
    return text;
}

} // namespace

struct UrlRow
{
    std::string name;
    std::string url;
    // The code expected from Parse: 2 for http, 3 for https, 0 for ftp and 9 for the scheme "xyz".
    int schemeCode;
    // The port expected when the URL names none, or -1 for a scheme without a known default.
    // Python reports only a port that is written out.
    int defaultPort;
    std::string built;
};

const std::vector<UrlRow> kUrlRows = {
    UrlRow{"EndsAtHost", "http://example.com", 2, 80, "http://example.com:80/"},
    UrlRow{"HttpsDefaultPort", "https://example.com/a/b", 3, 443, "https://example.com:443/a/b"},
    UrlRow{"ExplicitPortQueryFragment", "https://Example.COM:8443/a/b?x=1&y=2#frag", 3, 443,
           "https://Example.COM:8443/a/b?x=1&y=2#frag"},
    UrlRow{"UpperCaseScheme", "HTTPS://example.com/", 3, 443, "https://example.com:443/"},
    UrlRow{"Ftp", "ftp://files.example.com/pub/x.txt", 0, 21,
           "ftp://files.example.com:21/pub/x.txt"},
    UrlRow{"OtherScheme", "xyz://host.example/p", 9, -1, "xyz://host.example/p"},
    UrlRow{"IpAddress", "http://127.0.0.1:8080/q?a=b", 2, 80, "http://127.0.0.1:8080/q?a=b"}};

class UrlSplitTable : public testing::TestWithParam<UrlRow>
{
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::string> urls;
        for (const UrlRow& row : kUrlRows)
        {
            urls.push_back(row.url);
        }
        s_python = new std::map<std::string, std::vector<std::string>>(PythonSplits(urls));
    }
    static void TearDownTestSuite()
    {
        delete s_python;
        s_python = nullptr;
    }

    // Static because GoogleTest makes a new fixture object for each test, while the answers must
    // last for the whole suite.
    static std::map<std::string, std::vector<std::string>>* s_python;
};

std::map<std::string, std::vector<std::string>>* UrlSplitTable::s_python = nullptr;

TEST_P(UrlSplitTable, SplitsAsCurlAndPythonDo)
{
    const UrlRow& row = GetParam();
    UrlParts parts;
    ASSERT_TRUE(parts.Parse(orlend_ustring(row.url)));
    EXPECT_EQ(parts.schemeCode, row.schemeCode);

    EXPECT_EQ(parts.scheme.ToUtf8(), CurlPart(row.url, CURLUPART_SCHEME, 0));
    EXPECT_EQ(parts.host.ToUtf8(), CurlPart(row.url, CURLUPART_HOST, 0));
    // With this flag curl fills in the scheme's default port. It has none for "xyz" and gives an
    // empty text, which must not reach std::stoi, as that would throw.
    const std::string curlPort = CurlPart(row.url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    EXPECT_EQ(parts.port, curlPort.empty() ? -1 : std::stoi(curlPort));
    EXPECT_EQ(parts.path.ToUtf8(), CurlPart(row.url, CURLUPART_PATH, 0));

    const std::vector<std::string> python = (*s_python)[row.url];
    // A URL missing from Python's answers yields an empty vector, and the test stops here before
    // indexing it.
    ASSERT_EQ(python.size(), 6u);
    EXPECT_EQ(parts.scheme.ToUtf8(), python[0]);
    // Python lower-cases the host; curl keeps it as written.
    orlend_ustring host = parts.host;
    // Lower-cases the copy, so that parts.host still has its written case when Build is checked
    // below.
    EXPECT_EQ(host.MakeLower().ToUtf8(), python[1]);
    EXPECT_EQ(parts.port, python[2].empty() ? row.defaultPort : std::stoi(python[2]));
    // Python gives an empty path for a URL that ends at the host, curl "/".
    EXPECT_EQ(parts.path.ToUtf8(), python[3].empty() ? "/" : python[3]);
    // extraInfo holds query and fragment together with their marks, such as "?x=1&y=2#frag", so
    // Python's two parts are joined the same way.
    std::string extra;
    if (!python[4].empty())
    {
        extra += "?" + python[4];
    }
    if (!python[5].empty())
    {
        extra += "#" + python[5];
    }
    EXPECT_EQ(parts.extraInfo.ToUtf8(), extra);
    EXPECT_EQ(parts.Build().ToUtf8(), row.built);
}

INSTANTIATE_TEST_SUITE_P(Table, UrlSplitTable, testing::ValuesIn(kUrlRows), RowName());

TEST(UrlParts, UnsplittableUrlLeavesPartsEmpty)
{
    // In turn: nothing at all, no scheme, no host, and a blank inside the host. Each must leave
    // the same state, with the scheme code 9 that an unknown scheme also gets.
    for (const char16_t* url : {u"", u"not a url", u"http://", u"http://exa mple.com/"})
    {
        UrlParts parts;
        EXPECT_FALSE(parts.Parse(url));
        EXPECT_TRUE(parts.scheme.empty() && parts.host.empty() && parts.path.empty() &&
                    parts.extraInfo.empty());
        EXPECT_EQ(parts.schemeCode, 9);
        EXPECT_LT(parts.port, 0);
    }
}

TEST(UrlParts, QueryValueUpToTheNextAmpersand)
{
    UrlParts parts;
    ASSERT_TRUE(parts.Parse(u"http://h/p?a=1&bb=2&b=3"));
    orlend_ustring value = u"untouched";
    EXPECT_TRUE(parts.GetQueryValue(u"bb", value));
    EXPECT_EQ(value, u"2");
    EXPECT_TRUE(parts.GetQueryValue(u"b", value));
    // The first "b=" is the one inside "bb=".
    EXPECT_EQ(value, u"2");
    // Set again so that the next check can show that a failed lookup leaves the caller's text
    // alone.
    value = u"untouched";
    EXPECT_FALSE(parts.GetQueryValue(u"c", value));
    EXPECT_EQ(value, u"untouched");
}

struct EncodeRow
{
    std::string name;
    std::string text;
};

const std::vector<EncodeRow> kEncodeRows = {
    EncodeRow{"Plain", "AZaz09"},
    EncodeRow{"BlankSlashPercent", "a b/c%d"},
    EncodeRow{"Unreserved", "-_.~"},
    EncodeRow{"Punctuation", "&=?#+:;,@!$'()*[]\"<>\\^`{|}"},
    EncodeRow{"Latin", "Gr\xC3\xBC\xC3\x9F"
                       "e & Co."},
    EncodeRow{"Astral", "\xF0\x9F\x98\x80"},
    EncodeRow{"Renderer", "llvmpipe (LLVM 15.0.6, 256 bits)"}};

class UrlEncodeTable : public testing::TestWithParam<EncodeRow>
{
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::string> texts;
        for (const EncodeRow& row : kEncodeRows)
        {
            texts.push_back(row.text);
        }
        s_python = new std::map<std::string, std::string>(PythonQuotes(texts));
    }
    static void TearDownTestSuite()
    {
        delete s_python;
        s_python = nullptr;
    }

    static std::map<std::string, std::string>* s_python;
};

std::map<std::string, std::string>* UrlEncodeTable::s_python = nullptr;

TEST_P(UrlEncodeTable, MatchesPythonQuotePlus)
{
    const std::string& text = GetParam().text;
    // Stops the test before at() would throw, in case Python gave no answer for this text.
    ASSERT_EQ(s_python->count(text), 1u);
    const std::string& python = s_python->at(text);
    EXPECT_EQ(internet::UrlEncode(orlend_ustring(text), true).ToUtf8(), python);
    EXPECT_EQ(internet::UrlEncodeBytes(text, true), python);
}

INSTANTIATE_TEST_SUITE_P(Table, UrlEncodeTable, testing::ValuesIn(kEncodeRows), RowName());

TEST(UrlEncode, KeepsPercentWhenAsked)
{
    EXPECT_EQ(internet::UrlEncode(u"a b/c%d", true), u"a+b%2Fc%25d");
    // With false a "%" passes through, so a sequence that is already escaped, such as "%2F", is
    // not escaped twice; blanks and slashes are still encoded.
    EXPECT_EQ(internet::UrlEncode(u"a b/c%d", false), u"a+b%2Fc%d");
    EXPECT_EQ(internet::UrlEncode(u"", true), u"");
}

} // namespace webdata_tests
