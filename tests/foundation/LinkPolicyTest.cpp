// The program's one link check, which the licence page and the dialogs share: web and mail
// addresses in a form that the desktop's opener receives as one argument, and the program's
// own support files.

#include "foundation/LinkPolicy.h"

#include "foundation/SupportFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace foundation_tests
{

namespace
{

struct LinkPolicyRow
{
    const char* name;
    std::string target;
    // "" refused, "=" passes as given, "<program>/..." a file of the program's folder by its
    // canonical path, anything else the checked form.
    std::string checked;
};

std::string ProgramFolder()
{
    char resolved[PATH_MAX];
    return realpath(orlend::utils::GetProgramFolder().ToUtf8().c_str(), resolved) != nullptr
               ? std::string(resolved)
               : std::string();
}

class LinkPolicyTest : public testing::TestWithParam<LinkPolicyRow>
{
};

TEST_P(LinkPolicyTest, PassesOnlyWebAndMailAddressesAndSupportFiles)
{
    const LinkPolicyRow& row = GetParam();
    std::string expected = row.checked;
    if (expected == "=")
    {
        expected = row.target;
    }
    else if (expected.rfind("<program>/", 0) == 0)
    {
        ASSERT_FALSE(ProgramFolder().empty());
        expected = ProgramFolder() + expected.substr(9);
    }
    EXPECT_EQ(orlend::utils::CheckLinkTarget(row.target), expected) << row.target;
}

// The test program's own folder holds the program (executable) and, copied by the build,
// the support pages beside it.
const std::string kProgram = orlend::utils::GetProgramFolder().ToUtf8();

const LinkPolicyRow kLinkPolicyRows[] = {
    {"Http", "http://www.example.com/licence", "="},
    {"Https", "https://www.example.com/a?b=c&d=%20e#top", "="},
    {"SchemeInMixedCase", "HtTpS://www.example.com/", "="},
    {"NonAsciiPath", "https://www.example.com/\xC3\xA4", "="},
    {"Javascript", "javascript:alert(1)", ""},
    {"JavascriptInUpperCase", "JAVASCRIPT:alert(1)", ""},
    {"File", "file:///etc/passwd", ""},
    {"Data", "data:text/html,<b>x</b>", ""},
    {"CustomScheme", "tarvio-run:calc", ""},
    {"SchemeLookalike", "https-evil://www.example.com/", ""},
    {"Ftp", "ftp://www.example.com/", ""},
    {"LeadingBlank", " http://www.example.com/", ""},
    {"LeadingTab", "\thttp://www.example.com/", ""},
    {"Relative", "other.html", ""},
    {"Anchor", "#section", ""},
    {"NetworkPath", "//www.example.com/", ""},
    {"Empty", "", ""},
    {"SchemeOnly", "http:", ""},
    {"HttpWithoutHost", "http:relative/page", ""},
    // A host is needed after the two slashes.
    {"HttpEmptyHost", "http://", ""},
    {"HttpPathWithoutHost", "http:///etc/passwd", ""},
    {"HttpQueryWithoutHost", "https://?q", ""},
    {"BlankInside", "http://www.example.com/a b", ""},
    {"SecondArgument", "http://www.example.com/\"--help", ""},
    {"SingleQuote", "http://www.example.com/'x", ""},
    {"Backslash", "http://www.example.com\\..\\", ""},
    {"Newline", "http://www.example.com/\nfile:///etc/passwd", ""},
    {"Delete", "http://www.example.com/\x7F", ""},
    {"Backtick", "http://www.example.com/`id`", ""},
    // Characters no well-formed address holds unescaped, refused wherever the link is.
    {"AngleBrackets", "http://www.example.com/<script>", ""},
    {"Pipe", "http://www.example.com/a|b", ""},
    {"Braces", "http://www.example.com/{x}", ""},
    {"Caret", "http://www.example.com/a^b", ""},
    // The address of a mail link is encoded, so no text can add headers or attachments.
    {"Mailto", "mailto:licence@example.com", "="},
    {"MailtoInUpperCase", "MAILTO:licence@example.com", "mailto:licence@example.com"},
    {"MailtoWithHeaders", "mailto:licence@example.com?subject=Licence&attach=/etc/passwd",
     "mailto:licence@example.com%3Fsubject%3DLicence%26attach%3D%2Fetc%2Fpasswd"},
    {"MailtoWithBlank", "mailto:a b@example.com", "mailto:a%20b@example.com"},
    {"MailtoNonAscii", "mailto:j\xC3\xB6@example.com", "mailto:j%C3%B6@example.com"},
    {"MailtoWithoutAddress", "mailto:", ""},
    {"MailtoWithNewline", "mailto:a@example.com\nBcc: b@example.com", ""},
    // The program's support files, by name, by path or as a file address.
    {"SupportFile", "eula.html", "<program>/eula.html"},
    {"SupportFilePath", kProgram + "/eula.html", "<program>/eula.html"},
    {"SupportFileAddress", "file://" + kProgram + "/eula.html", "<program>/eula.html"},
    {"FileAddressWithoutSlashes", "file:eula.html", ""},
    {"PathLeavingTheProgram", "../CMakeCache.txt", ""},
    {"ProgramFolderItself", ".", ""},
    {"MissingSupportFile", "none.html", ""},
    // An executable beside the program, the program itself, is no page to open.
    {"TheProgramItself", "foundation_tests", ""},
    {"TheProgramAsAddress", "file://" + kProgram + "/foundation_tests", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, LinkPolicyTest, testing::ValuesIn(kLinkPolicyRows),
                         [](const testing::TestParamInfo<LinkPolicyRow>& row)
                         { return std::string(row.param.name); });

TEST(LinkPolicy, TellsAddressesFromFiles)
{
    EXPECT_TRUE(orlend::utils::IsAddressLink("https://www.example.com/"));
    EXPECT_TRUE(orlend::utils::IsAddressLink("mailto:a@example.com"));
    EXPECT_FALSE(orlend::utils::IsAddressLink(ProgramFolder() + "/eula.html"));
}

TEST(LinkPolicy, PrintsControlCharactersAsQuestionMarks)
{
    EXPECT_EQ(orlend::utils::PrintableLinkText("a\nb\x7F"
                                               "c\td"),
              "a?b?c?d");
}

} // namespace

} // namespace foundation_tests
