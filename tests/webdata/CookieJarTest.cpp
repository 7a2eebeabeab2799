/*
 * Checks the cookie jar against libcurl and against fixed expectations. Each table row is played
 * twice, by curl against a loopback server and by a CookieJar fed the same Set-Cookie lines, and
 * both answers are reduced to sorted pairs before they are compared. The other tests look at what
 * that comparison leaves out: stored domains, keys, expiry seconds, the saved XML and use from two
 * threads. Tests of the saved file set a process-wide jar path, so their fixture must release the
 * shared jar before it clears that path.
 */
#include "webdata/CookieJar.h"

#include "tests/support/ScopedTempHome.h"
#include "tests/webdata/CurlCookieOracle.h"
#include "tests/webdata/TableTest.h"
#include "webdata/UrlParts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using orlend::internet::Cookie;
using orlend::internet::CookieJar;
using orlend::internet::UrlParts;
using orlend::utils::DateTime;
using orlend::utils::orlend_ustring;

namespace webdata_tests
{

namespace
{

// EXPECT is used because ASSERT needs a function returning void; after a failed parse the test
// goes on with whatever parts holds.
UrlParts Split(const std::string& url)
{
    UrlParts parts;
    EXPECT_TRUE(parts.Parse(orlend_ustring(url))) << url;
    return parts;
}

// The Cookie header value of the jar's line ("Cookie: a=1\r\n" gives "a=1").
std::string LineValue(const orlend_ustring& line)
{
    std::string text = line.ToUtf8();
    // With nothing to send the jar gives an empty line. Returning here keeps size() - 2 below from
    // wrapping around.
    if (text.empty())
    {
        return text;
    }
    EXPECT_EQ(text.rfind("Cookie: ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << text;
    // The 10 is the 8 characters of "Cookie: " plus the 2 of the line end, so a line of 13
    // characters gives substr(8, 3).
    return text.substr(8, text.size() - 10);
}

} // namespace

// One exchange: setHost answers at setPath with the lines, then queryHost is asked for queryPath.
// The lines leave out the "Set-Cookie: " prefix. The pairs in expected must be in sorted order,
// because CookiePairs sorts what they are compared with.
struct OracleRow
{
    std::string name;
    std::string setHost;
    std::string setPath;
    std::vector<std::string> lines;
    std::string queryHost;
    std::string queryPath;
    // What RFC 6265 sends, written down by hand; curl must agree.
    std::vector<std::string> expected;
};

class CookieOracleTable : public testing::TestWithParam<OracleRow>
{
};

TEST_P(CookieOracleTable, SendsWhatCurlSends)
{
    const OracleRow& row = GetParam();
    const std::vector<std::string> curlPairs = CookiePairs(
        CurlCookieHeader(row.setHost, row.setPath, row.lines, row.queryHost, row.queryPath));
    // This checks the row itself: a wrong expectation fails here under the label libcurl and is
    // told apart from a failure of the jar.
    EXPECT_EQ(curlPairs, row.expected) << "libcurl";

    CookieJar jar;
    // The fixed 8080 stands where curl's run has the server's own port. The two may differ because
    // cookies are not separated by port.
    const UrlParts setUrl = Split("http://" + row.setHost + ":8080" + row.setPath);
    for (const std::string& line : row.lines)
    {
        jar.AddFromSetCookie(setUrl, orlend_ustring("Set-Cookie: " + line));
    }
    const UrlParts queryUrl = Split("http://" + row.queryHost + ":8080" + row.queryPath);
    EXPECT_EQ(CookiePairs(LineValue(jar.GetCookieLine(queryUrl))), curlPairs);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CookieOracleTable,
    testing::Values(
        OracleRow{
            "SameHost", "www.example.com", "/", {"a=1; Path=/"}, "www.example.com", "/", {"a=1"}},
        OracleRow{"DomainCoversSubdomain",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=example.com; Path=/"},
                  "shop.example.com",
                  "/x",
                  {"a=1"}},
        OracleRow{"LeadingDotDomain",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=.example.com; Path=/"},
                  "example.com",
                  "/",
                  {"a=1"}},
        OracleRow{"WwwDomainAttribute",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=.www.example.com; Path=/"},
                  "www.example.com",
                  "/",
                  {"a=1"}},
        OracleRow{"DomainIgnoresCase",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=EXAMPLE.com; Path=/"},
                  "Shop.Example.COM",
                  "/",
                  {"a=1"}},
        OracleRow{"ForeignDomainRefused",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=other.org; Path=/"},
                  "other.org",
                  "/",
                  {}},
        OracleRow{"TopLevelDomainRefused",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=com; Path=/"},
                  "other.com",
                  "/",
                  {}},
        OracleRow{"SingleLabelOwnHost",
                  "intranet",
                  "/",
                  {"a=1; Domain=intranet; Path=/"},
                  "intranet",
                  "/",
                  {"a=1"}},
        OracleRow{"PartOfLabelRefused",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=ample.com; Path=/"},
                  "ample.com",
                  "/",
                  {}},
        OracleRow{"SubdomainDomainRefused",
                  "example.com",
                  "/",
                  {"a=1; Domain=shop.example.com; Path=/"},
                  "shop.example.com",
                  "/",
                  {}},
        OracleRow{"NotSentToLongerName",
                  "www.example.com",
                  "/",
                  {"a=1; Domain=example.com; Path=/"},
                  "notexample.com",
                  "/",
                  {}},
        OracleRow{
            "NotSentToParent", "shop.example.com", "/", {"a=1; Path=/"}, "example.com", "/", {}},
        OracleRow{"IpHost", "127.0.0.1", "/", {"a=1; Path=/"}, "127.0.0.1", "/", {"a=1"}},
        OracleRow{"IpSuffixDomainRefused",
                  "127.0.0.1",
                  "/",
                  {"a=1; Domain=0.0.1; Path=/"},
                  "127.0.0.1",
                  "/",
                  {}},
        OracleRow{"PathPrefix",
                  "www.example.com",
                  "/docs/",
                  {"a=1; Path=/docs"},
                  "www.example.com",
                  "/docs/page",
                  {"a=1"}},
        OracleRow{"PathExact",
                  "www.example.com",
                  "/docs",
                  {"a=1; Path=/docs"},
                  "www.example.com",
                  "/docs",
                  {"a=1"}},
        OracleRow{"PathNotAtSlash",
                  "www.example.com",
                  "/docs",
                  {"a=1; Path=/docs"},
                  "www.example.com",
                  "/docsearch",
                  {}},
        OracleRow{"PathOther",
                  "www.example.com",
                  "/docs",
                  {"a=1; Path=/docs"},
                  "www.example.com",
                  "/other",
                  {}},
        OracleRow{"RootPathForAll",
                  "www.example.com",
                  "/",
                  {"a=1; Path=/"},
                  "www.example.com",
                  "/any/thing",
                  {"a=1"}},
        OracleRow{"SecureNotOverHttp",
                  "www.example.com",
                  "/",
                  {"a=1; Path=/; Secure"},
                  "www.example.com",
                  "/",
                  {}},
        OracleRow{"PastExpiresNotStored",
                  "www.example.com",
                  "/",
                  {"a=1; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT"},
                  "www.example.com",
                  "/",
                  {}},
        OracleRow{"ExpiresIn2100",
                  "www.example.com",
                  "/",
                  {"a=1; Path=/; Expires=Fri, 01 Jan 2100 00:00:00 GMT"},
                  "www.example.com",
                  "/",
                  {"a=1"}},
        OracleRow{"PastExpiresRemovesCookie",
                  "www.example.com",
                  "/",
                  {"a=1; Path=/", "a=1; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT"},
                  "www.example.com",
                  "/",
                  {}},
        OracleRow{"TwoCookies",
                  "www.example.com",
                  "/",
                  {"a=1; Path=/", "b=2; Path=/"},
                  "www.example.com",
                  "/",
                  {"a=1", "b=2"}},
        OracleRow{"Replaced",
                  "www.example.com",
                  "/",
                  {"a=1; Path=/", "a=2; Path=/"},
                  "www.example.com",
                  "/",
                  {"a=2"}}),
    RowName());

TEST(CookieJar, DomainAttributeKeepsItsDotAndLosesWww)
{
    CookieJar jar;
    ASSERT_TRUE(jar.AddFromSetCookie(Split("http://www.example.com/"),
                                     u"Set-Cookie: a=1; Domain=.www.example.com; Path=/x/"));
    const std::vector<Cookie> cookies = jar.GetCookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].GetDomain(), u".example.com");
    EXPECT_EQ(cookies[0].GetPath(), u"/x/");
    // The key is name, domain and path with no separator: "a" + ".example.com" + "/x/". The dot
    // belongs to the domain, so a cookie set without a Domain attribute has none there.
    EXPECT_EQ(cookies[0].GetKey(), u"a.example.com/x/");
}

// Without a Domain attribute the cookie takes the URL's host, with no leading dot. A missing Path
// gives "/" whatever the URL's path is, even for "/a/b".
TEST(CookieJar, NoDomainTakesTheHostWithoutWww)
{
    CookieJar jar;
    ASSERT_TRUE(jar.AddFromSetCookie(Split("http://www.example.com/a/b"), u"a=1"));
    // "www." is dropped as a leading label only, and never down to a single label.
    ASSERT_TRUE(jar.AddFromSetCookie(Split("http://shop.www.example.com/"), u"b=2"));
    ASSERT_TRUE(jar.AddFromSetCookie(Split("http://www.com/"), u"c=3"));
    std::vector<std::u16string> domains;
    for (const Cookie& cookie : jar.GetCookies())
    {
        domains.push_back(cookie.GetDomain());
        EXPECT_EQ(cookie.GetPath(), u"/");
    }
    EXPECT_EQ(domains,
              (std::vector<std::u16string>{u"example.com", u"shop.www.example.com", u"www.com"}));
}

TEST(CookieJar, SameNameOnAnotherPathIsSentOnce)
{
    CookieJar jar;
    const UrlParts url = Split("http://example.com/x/y");
    ASSERT_TRUE(jar.AddFromSetCookie(url, u"a=1; Path=/"));
    ASSERT_TRUE(jar.AddFromSetCookie(url, u"a=2; Path=/x"));
    ASSERT_TRUE(jar.AddFromSetCookie(url, u"b=3; Path=/"));
    // Cookies of one name on different paths have different keys, so both are stored. Both match
    // /x/y, yet the line carries the name a once, with the value whose key sorts first.
    EXPECT_EQ(jar.GetCount(), 3u);
    // Keys in order: "aexample.com/", "aexample.com/x", "bexample.com/".
    EXPECT_EQ(jar.GetCookieLine(url), u"Cookie: a=1; b=3\r\n");
}

TEST(CookieJar, SecureCookieGoesOverHttpsInAnyCase)
{
    CookieJar jar;
    ASSERT_TRUE(jar.AddFromSetCookie(Split("https://example.com/"), u"s=1; Secure"));
    EXPECT_EQ(jar.GetCookieLine(Split("http://example.com/")), u"");
    EXPECT_EQ(jar.GetCookieLine(Split("https://example.com/")), u"Cookie: s=1\r\n");
    EXPECT_EQ(jar.GetCookieLine(Split("HTTPS://example.com/")), u"Cookie: s=1\r\n");
    // The key of a secure cookie ends in "Secure", so it differs from that of a plain cookie with
    // the same name, domain and path.
    EXPECT_EQ(jar.GetCookies()[0].GetKey(), u"sexample.com/Secure");
}

TEST(CookieJar, RefusesNamelessAndEmptyTicket)
{
    CookieJar jar;
    const UrlParts url = Split("http://example.com/");
    // The name ticket is a special case: it needs a value, whereas flag below is accepted without
    // one.
    EXPECT_FALSE(jar.AddFromSetCookie(url, u"ticket="));
    EXPECT_FALSE(jar.AddFromSetCookie(url, u"Set-Cookie: ticket"));
    EXPECT_FALSE(jar.AddFromSetCookie(url, u"=; Path=/"));
    EXPECT_FALSE(jar.AddFromSetCookie(url, u"Set-Cookie: "));
    EXPECT_TRUE(jar.AddFromSetCookie(url, u"ticket=t1"));
    // A line without "=" is a cookie with an empty value.
    EXPECT_TRUE(jar.AddFromSetCookie(url, u"SET-COOKIE: flag"));
    EXPECT_EQ(jar.GetCookieLine(url), u"Cookie: flag=; ticket=t1\r\n");
    EXPECT_FALSE(jar.Add(nullptr));
}

TEST(Cookie, UnparsableExpiresEndsOneSecondAfterCreation)
{
    // The clock may move on while the cookie is made, so the expiry is held between two readings.
    const int64_t before = DateTime().GetTime();
    Cookie cookie(u"a", u"1", u"example.com", u"/", u"not a date", false);
    const int64_t after = DateTime().GetTime();
    EXPECT_GE(cookie.GetExpiry().GetTime(), before);
    EXPECT_LE(cookie.GetExpiry().GetTime(), after);
    // The expiry second itself still counts as valid and the next one does not, so an unreadable
    // date gives a cookie that ends almost at once.
    EXPECT_FALSE(cookie.IsExpired(DateTime(cookie.GetExpiry().GetTime())));
    EXPECT_TRUE(cookie.IsExpired(DateTime(cookie.GetExpiry().GetTime() + 1)));
}

TEST(Cookie, ExpiryFarAheadIsNotPast)
{
    Cookie cookie(u"a", u"1", u"example.com", u"/", u"Fri, 01 Jan 2100 00:00:00 GMT", false);
    // Seconds from 1970 to the start of 2100. The number is above 2147483647, so an expiry
    // squeezed into 32 signed bits would fail here.
    EXPECT_EQ(cookie.GetExpiry().GetTime(), 4102444800);
    EXPECT_FALSE(cookie.IsExpired(DateTime(int64_t(1700000000))));
    EXPECT_TRUE(cookie.IsExpired(DateTime(int64_t(4102444801))));
    // A session cookie has no end by the clock: the second that expired the cookie above leaves
    // this one valid.
    Cookie session(u"a", u"1", u"example.com", u"/", u"", false);
    EXPECT_FALSE(session.IsExpired(DateTime(int64_t(4102444801))));
}

// Gives each test a jar file in a temporary home. m_home is a member, so it is built before the
// constructor body asks it for the path and destroyed after the destructor body has released the
// jar.
class CookieJarFile : public testing::Test
{
protected:
    CookieJarFile() { orlend::internet::SetCookieJarPath(orlend_ustring(JarPath())); }
    ~CookieJarFile() override
    {
        // Releasing saves the shared jar, so it must happen while the path still leads into the
        // temporary home.
        orlend::internet::ReleaseCookieJar();
        orlend::internet::SetCookieJarPath(orlend_ustring());
    }
    std::string JarPath() const { return m_home.PathTo("cookies.xml"); }

    tarvio::testing::ScopedTempHome m_home;
};

TEST_F(CookieJarFile, KeepsLastingCookiesBetweenRuns)
{
    const UrlParts url = Split("https://www.example.com/");
    {
        CookieJar jar;
        // The "&" exercises the XML escaping: it is stored as "&amp;" and must read back as "&".
        ASSERT_TRUE(jar.AddFromSetCookie(
            url, u"lasting=v&1; Path=/p; Secure; Expires=Fri, 01 Jan 2100 00:00:00 GMT"));
        // The jar accepts this cookie, but without an Expires it is left out of the file, as
        // checked below.
        ASSERT_TRUE(jar.AddFromSetCookie(url, u"session=2"));
        // The later Expires overrides the earlier one, so the cookie is past and not kept.
        EXPECT_FALSE(jar.AddFromSetCookie(url, u"gone=3; Expires=Fri, 01 Jan 2100 00:00:00 GMT; "
                                               u"Expires=Thu, 01 Jan 1970 00:00:01 GMT"));
        ASSERT_TRUE(jar.Save());
    }
    const std::string text = m_home.ReadFile(JarPath());
    EXPECT_NE(text.find("<Cookie secure=\"1\" expires=\"Fri, 01 Jan 2100 00:00:00 GMT\" "
                        "path=\"/p\" value=\"v&amp;1\" name=\"lasting\" domain=\"example.com\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("session"), std::string::npos);
    EXPECT_EQ(text.find("gone"), std::string::npos);

    CookieJar loaded;
    loaded.Load();
    const std::vector<Cookie> cookies = loaded.GetCookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].GetName(), u"lasting");
    EXPECT_EQ(cookies[0].GetValue(), u"v&1");
    EXPECT_EQ(cookies[0].GetDomain(), u"example.com");
    EXPECT_EQ(cookies[0].GetPath(), u"/p");
    EXPECT_TRUE(cookies[0].IsSecure());
    EXPECT_EQ(cookies[0].GetExpiry().GetTime(), 4102444800);
    // The restored parts act together: the host matches the domain, "/p/q" lies below "/p", and
    // https admits the secure cookie.
    EXPECT_EQ(loaded.GetCookieLine(Split("https://example.com/p/q")), u"Cookie: lasting=v&1\r\n");
}

TEST_F(CookieJarFile, ProcessJarLoadsOnFirstUseAndSavesOnRelease)
{
    orlend::internet::GetCookieJar()->AddFromSetCookie(
        Split("http://example.com/"), u"a=1; Expires=Fri, 01 Jan 2100 00:00:00 GMT");
    orlend::internet::ReleaseCookieJar();
    // Read between the release and the next use, so it shows that the release wrote the file.
    EXPECT_NE(m_home.ReadFile(JarPath()).find("name=\"a\""), std::string::npos);
    EXPECT_EQ(orlend::internet::GetCookieJar()->GetCookieLine(Split("http://example.com/")),
              u"Cookie: a=1\r\n");
}

struct BadFileRow
{
    std::string name;
    std::string contents;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class CookieJarBadFile : public CookieJarFile, public testing::WithParamInterface<BadFileRow>
{
};

TEST_P(CookieJarBadFile, IsIgnored)
{
    m_home.WriteFile(JarPath(), GetParam().contents);
    CookieJar jar;
    jar.Load();
    EXPECT_EQ(jar.GetCount(), 0u);
}

// This must stay a cookie the jar would load from a proper file; otherwise OtherRoot and
// OverOneMebibyte would pass for the wrong reason.
const std::string kGoodCookie =
    "<Cookie secure=\"0\" expires=\"Fri, 01 Jan 2100 00:00:00 GMT\" path=\"/\" value=\"1\" "
    "name=\"a\" domain=\"example.com\"/>";

// substr(0, 30) ends inside the expires attribute, right after "Fr", so tag and root are both left
// open. The last row is well-formed XML padded with 1048576 blanks; with the tags around them it
// is over one mebibyte, so its size is what rules it out.
INSTANTIATE_TEST_SUITE_P(
    Table, CookieJarBadFile,
    testing::Values(BadFileRow{"NotXml", "not a jar"},
                    BadFileRow{"CutShort", "<CookieJar>" + kGoodCookie.substr(0, 30)},
                    BadFileRow{"OtherRoot", "<Jar>" + kGoodCookie + "</Jar>"},
                    BadFileRow{"Empty", ""},
                    BadFileRow{"OverOneMebibyte", "<CookieJar>" + kGoodCookie +
                                                      std::string(1 << 20, ' ') + "</CookieJar>"}),
    RowName());

TEST(CookieJar, TwoThreadsAddAndReadAtOnce)
{
    CookieJar jar;
    const UrlParts url = Split("http://example.com/");
    constexpr int kCount = 400;
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < kCount; ++i)
            {
                // Distinct names give distinct keys, so no addition replaces another and the final
                // count is exactly kCount.
                jar.AddFromSetCookie(url, orlend_ustring("c" + std::to_string(i) + "=v"));
            }
            done = true;
        });
    size_t longest = 0;
    while (!done.load())
    {
        const orlend_ustring line = jar.GetCookieLine(url);
        // Cookies are added and none removed, so a shorter line means the reader saw a broken
        // state. EXPECT lets the loop go on: leaving the test before join would destroy a joinable
        // thread and end the process.
        EXPECT_GE(line.size(), longest);
        longest = std::max(longest, line.size());
    }
    writer.join();
    EXPECT_EQ(jar.GetCount(), size_t(kCount));
    EXPECT_EQ(CookiePairs(LineValue(jar.GetCookieLine(url))).size(), size_t(kCount));
}

} // namespace webdata_tests
