// Which links of the agreement page may leave the dialog: web and mail addresses only, and
// only in a form that the desktop's opener receives as one argument.

#include "lunatra/detail/LinkPolicy.h"

#include <gtest/gtest.h>

namespace lunatra_tests
{

namespace
{

// One address with the answer expected for it. The name ends up in the test's own name, so a
// failing row can be found and run by itself.
struct LinkPolicyRow
{
    const char* name;
    const char* url;
    bool outside;
};

class LinkPolicyTest : public testing::TestWithParam<LinkPolicyRow>
{
};

TEST_P(LinkPolicyTest, AllowsOnlyWebAndMailAddresses)
{
    EXPECT_EQ(orlend::application::IsOutsideLink(GetParam().url), GetParam().outside)
        << GetParam().url;
}

// Many refused rows are near misses of accepted ones. "https-evil:" begins with the letters of
// https, so a check of the first five characters would let it through, and "http:relative/page"
// has a good scheme but no host. The rows from BlankInside on start as good web addresses and go
// wrong at a single character, so a check that stopped at the scheme would fail them. NonAsciiPath
// holds the other side: bytes above 0x7F are accepted.
const LinkPolicyRow kLinkPolicyRows[] = {
    {"Http", "http://www.example.com/licence", true},
    {"Https", "https://www.example.com/a?b=c&d=%20e#top", true},
    {"SchemeInMixedCase", "HtTpS://www.example.com/", true},
    {"Mailto", "mailto:licence@example.com?subject=Licence", true},
    {"NonAsciiPath", "https://www.example.com/\xC3\xA4", true},
    {"Javascript", "javascript:alert(1)", false},
    {"JavascriptInUpperCase", "JAVASCRIPT:alert(1)", false},
    {"File", "file:///etc/passwd", false},
    {"Data", "data:text/html,<b>x</b>", false},
    {"CustomScheme", "tarvio-run:calc", false},
    {"SchemeLookalike", "https-evil://www.example.com/", false},
    {"Ftp", "ftp://www.example.com/", false},
    {"LeadingBlank", " http://www.example.com/", false},
    {"LeadingTab", "\thttp://www.example.com/", false},
    {"Relative", "other.html", false},
    {"Anchor", "#section", false},
    {"NetworkPath", "//www.example.com/", false},
    {"Empty", "", false},
    {"SchemeOnly", "http:", false},
    {"HttpWithoutHost", "http:relative/page", false},
    {"MailtoWithoutAddress", "mailto:", false},
    {"BlankInside", "http://www.example.com/a b", false},
    {"SecondArgument", "http://www.example.com/\"--help", false},
    {"SingleQuote", "http://www.example.com/'x", false},
    {"Backslash", "http://www.example.com\\..\\", false},
    {"Newline", "http://www.example.com/\nfile:///etc/passwd", false},
    {"Delete", "http://www.example.com/\x7F", false},
    {"Backtick", "http://www.example.com/`id`", false},
};

// The names must be unique and made of letters, digits or underscores, or gtest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Rows, LinkPolicyTest, testing::ValuesIn(kLinkPolicyRows),
                         [](const testing::TestParamInfo<LinkPolicyRow>& row)
                         { return std::string(row.param.name); });

} // namespace

} // namespace lunatra_tests
