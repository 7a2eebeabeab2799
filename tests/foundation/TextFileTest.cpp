/*
 * Checks how CTextFile finds the encoding from a file's first bytes and hands back its lines as
 * UTF-16. The table rows are written to a file as raw bytes, opened and read until ReadLine
 * returns false. The other tests cover files too short to open and lines longer than one read
 * piece.
 */
#include "foundation/CTextFile.h"
#include "tests/foundation/FileTestSupport.h"
#include "tests/foundation/TableTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orlend::utils;

namespace foundation_tests
{

struct TextRow
{
    std::string name;
    std::string bytes;
    // 0 means no mark, 1 the UTF-8 mark and 2 the UTF-16 mark in either byte order.
    int encoding;
    std::vector<std::u16string> lines;
};

class TextFileTable : public FileTest, public testing::WithParamInterface<TextRow>
{
};

TEST_P(TextFileTable, ReadsLinesByTheMark)
{
    const TextRow& row = GetParam();
    WriteBytes(Path("text"), row.bytes);
    CTextFile file;
    ASSERT_TRUE(file.Open(WidePath("text")));
    EXPECT_EQ(file.GetEncoding(), row.encoding);
    std::vector<std::u16string> lines;
    orlend_ustring line;
    // An ill-formed line comes back empty but with true, so the loop goes on to the lines after
    // it.
    while (file.ReadLine(line))
    {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, row.lines);
}

// Rows with zero bytes give their length, or the string would end at the first zero. The line
// separator U+2028, bytes 28 20, comes out as a line feed. EF BB without BF is no mark, so it is
// read as text, is ill-formed and gives one empty line.
INSTANTIATE_TEST_SUITE_P(
    Table, TextFileTable,
    testing::Values(
        TextRow{"Utf16BigEndian", std::string("\xFE\xFF\x00\x41\x00\x0A", 6), 2, {u"A\n"}},
        TextRow{"Utf16LittleEndianKeepsReturn",
                std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8),
                2,
                {u"A\r\n"}},
        TextRow{"Utf16LineSeparator",
                std::string("\xFF\xFE\x41\x00\x28\x20\x42\x00", 8),
                2,
                {u"A\n", u"B"}},
        TextRow{"Utf16Surrogates",
                std::string("\xFF\xFE\x3D\xD8\x00\xDE\x0A\x00", 8),
                2,
                {u"\U0001F600\n"}},
        TextRow{"Utf8MarkOnly", "\xEF\xBB\xBF", 1, {}},
        TextRow{"Utf8MarkKeepsReturns",
                "\xEF\xBB\xBFkey=caf\xC3\xA9\r\nnext\r\n",
                1,
                {u"key=caf\u00E9\r\n", u"next\r\n"}},
        TextRow{"NoMarkDropsReturns", "a=1\r\nb=2\r\nc", 0, {u"a=1\n", u"b=2\n", u"c"}},
        TextRow{"HalfMarkReadFromStart", "\xEF\xBBx\n", 0, {u""}},
        TextRow{"IllFormedLineIsEmpty", "ok\n\xFF\xFE\xFD\nok\n", 0, {u"ok\n", u"", u"ok\n"}}),
    RowName());

TEST_F(FileTest, TextFilesTooShortDoNotOpen)
{
    CTextFile file;
    WriteBytes(Path("empty"), "");
    EXPECT_FALSE(file.Open(WidePath("empty")));
    WriteBytes(Path("one"), "x");
    EXPECT_FALSE(file.Open(WidePath("one")));
    EXPECT_FALSE(file.Open(WidePath("missing")));
    WriteBytes(Path("two"), "x\n");
    EXPECT_TRUE(file.Open(WidePath("two")));
    EXPECT_FALSE(file.HasByteOrderMark());
}

TEST_F(FileTest, LongLinesComeInPieces)
{
    std::string utf16 = "\xFF\xFE";
    for (int i = 0; i < 5000; ++i)
    {
        utf16 += "x";
        // Appended as a character, because a literal holding just a zero would add nothing.
        utf16 += '\0';
    }
    utf16 += std::string("\x0A\x00", 2);
    WriteBytes(Path("wide"), utf16);
    CTextFile wide;
    ASSERT_TRUE(wide.Open(WidePath("wide")));
    orlend_ustring line;
    ASSERT_TRUE(wide.ReadLine(line));
    // 5000 letters and the line feed make 5001 units: a piece of 4095, then 905 letters with the
    // line feed.
    EXPECT_EQ(line.size(), 4095u);
    ASSERT_TRUE(wide.ReadLine(line));
    EXPECT_EQ(line, std::u16string(905, u'x') + u"\n");
    EXPECT_FALSE(wide.ReadLine(line));

    // Text mode counts bytes after the carriage returns are gone.
    WriteBytes(Path("narrow"), std::string(5000, 'y') + "\r\n");
    CTextFile narrow;
    ASSERT_TRUE(narrow.Open(WidePath("narrow")));
    ASSERT_TRUE(narrow.ReadLine(line));
    EXPECT_EQ(line.size(), 4095u);
    ASSERT_TRUE(narrow.ReadLine(line));
    EXPECT_EQ(line, std::u16string(905, u'y') + u"\n");
    EXPECT_FALSE(narrow.ReadLine(line));
}

} // namespace foundation_tests
