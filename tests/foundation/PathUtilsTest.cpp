/*
 * Checks the path helpers on Windows, POSIX, network share and URL forms. A table drives
 * NormalizePath, the function with the most special cases; the plain tests cover joining,
 * extensions, comparison without regard to case, the test for relative paths and the change to
 * backslashes. The functions work on text alone, and the sample paths need not exist.
 */
#include "foundation/PathUtils.h"

#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

using namespace orlend::utils;

namespace foundation_tests
{

struct NormalizeRow
{
    std::string name;
    const char* input;
    const char* expected;
};

class NormalizePathTable : public testing::TestWithParam<NormalizeRow>
{
};

TEST_P(NormalizePathTable, GivesTheNormalForm)
{
    const NormalizeRow& row = GetParam();
    // The result is turned back into UTF-8, so the rows can be written as narrow literals.
    EXPECT_EQ(NormalizePath(orlend_ustring(row.input)).ToUtf8(), row.expected) << row.input;
}

// A pair of slashes shrinks to one in a single pass, so three leave two. Two leading slashes stay,
// as they mark a network share, and a trailing slash goes unless it is the root itself. Forbidden
// characters become underscores, but the first character is kept: "?a?" gives "?a_".
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizePathTable,
    testing::Values(NormalizeRow{"Empty", "", ""},
                    NormalizeRow{"DriveBackslashes", "C:\\a\\\\b\\c\\", "C:/a/b/c"},
                    NormalizeRow{"DriveRootKeepsSlash", "C:\\", "C:/"},
                    NormalizeRow{"DriveWithoutSlash", "C:a//b", "C:a/b"},
                    NormalizeRow{"NetworkShare", "\\\\server\\share\\x", "//server/share/x"},
                    NormalizeRow{"ThreeSlashesBecomeTwo", "/a///b", "/a//b"},
                    NormalizeRow{"PosixAbsolute", "/home/user//models/", "/home/user/models"},
                    // On Linux "/" is the root, not an empty path.
                    NormalizeRow{"Root", "/", "/"}, NormalizeRow{"Relative", "a/b/", "a/b"},
                    NormalizeRow{"ForbiddenCharacters", "C:/a*b/c?d|e<f>g\"h",
                                 "C:/a_b/c_d_e_f_g_h"},
                    NormalizeRow{"ControlCharacter", "dir/na\tme", "dir/na_me"},
                    NormalizeRow{"LaterColonReplaced", "C:/a:b", "C:/a_b"},
                    NormalizeRow{"FirstCharacterKept", "?a?", "?a_"},
                    // URLs keep their body: port, query and doubled slashes stay.
                    NormalizeRow{"HttpWithPortAndQuery", "http://h:8080/a?b", "http://h:8080/a?b"},
                    NormalizeRow{"HttpTrailingSlash", "http://host/path/", "http://host/path"},
                    NormalizeRow{"Https", "https://host:443/a//b?x=1", "https://host:443/a//b?x=1"},
                    NormalizeRow{"FileUrl", "file:///C:/models/a.tvo", "file:///C:/models/a.tvo"},
                    NormalizeRow{"SmbUrl", "smb://server/share", "smb://server/share"}),
    RowName());

TEST(PathUtils, JoinsWithOneSlash)
{
    // The slashes on both sides of the joint merge into one. An empty folder adds none, so a
    // relative name stays relative.
    EXPECT_EQ(AppendPathComponent(u"/a/", u"/b.txt"), u"/a/b.txt");
    EXPECT_EQ(AppendPathComponent(u"/a", u"b.txt"), u"/a/b.txt");
    EXPECT_EQ(AppendPathComponent(u"C:\\a\\", u"\\b"), u"C:/a/b");
    EXPECT_EQ(AppendPathComponent(u"", u"b.txt"), u"b.txt");
    EXPECT_EQ(AppendPathComponent(u"", u"a\\b"), u"a/b");
    EXPECT_EQ(AppendPathComponent(u"/", u"etc"), u"/etc");
}

TEST(PathUtils, Extensions)
{
    // The dot is added only where the extension lacks it, and an empty extension adds no dot at
    // all.
    EXPECT_EQ(AddFileExtension(u"/a/b", u"png"), u"/a/b.png");
    EXPECT_EQ(AddFileExtension(u"/a/b", u".png"), u"/a/b.png");
    EXPECT_EQ(AddFileExtension(u"/a/b", u""), u"/a/b");

    EXPECT_EQ(GetFileExtension(u"/a/b.tar.gz"), u"gz");
    // A dot counts only behind the last separator, slash or backslash, so the one in the folder
    // name a.d is ignored.
    EXPECT_EQ(GetFileExtension(u"/a.d/b"), u"");
    EXPECT_EQ(GetFileExtension(u"C:\\a.d\\b"), u"");
    EXPECT_EQ(GetFileExtension(u"b."), u"");

    EXPECT_EQ(RemoveFileExtension(u"/a/b.tar.gz"), u"/a/b.tar");
    EXPECT_EQ(RemoveFileExtension(u"/a.d/b"), u"/a.d/b");
    // With no extension to remove, the text comes back as given; the backslashes are not
    // normalised.
    EXPECT_EQ(RemoveFileExtension(u"C:\\a.d\\b"), u"C:\\a.d\\b");
    EXPECT_EQ(RemoveFileExtension(u"/a.d/"), u"/a.d/");
}

TEST(PathUtils, ComparesAndClassifies)
{
    // Separators, doubled slashes and letter case are evened out before the comparison.
    EXPECT_EQ(ComparePathsNoCase(u"C:\\Models\\A.tvo", u"c:/models//a.TVO"), 0);
    EXPECT_EQ(ComparePathsNoCase(u"/a/b", u"/a/c"), -1);
    EXPECT_EQ(ComparePathsNoCase(u"/a/c", u"/a/b"), 1);

    EXPECT_FALSE(IsRelativePath(u"/home/user"));
    EXPECT_FALSE(IsRelativePath(u"C:\\a"));
    EXPECT_FALSE(IsRelativePath(u"C:/a"));
    EXPECT_FALSE(IsRelativePath(u"\\\\server\\share"));
    EXPECT_FALSE(IsRelativePath(u"http://host/a"));
    EXPECT_TRUE(IsRelativePath(u"a/b"));
    // A drive letter without a slash does not make a path absolute: on Windows such a path starts
    // from the current folder of that drive.
    EXPECT_TRUE(IsRelativePath(u"C:a"));

    EXPECT_EQ(ToWindowsSeparators(u"C:/a/b"), u"C:\\a\\b");
}

} // namespace foundation_tests
