/*
 * Tests reading key=value data files through DatFile. One fixture text saved in several encodings
 * has to give the same map, and further tests write files to a temporary folder to reach the
 * edges: a missing file, a second load, the greatest file size and the greatest line length.
 * StripQuotes, which takes one quote off each end of a text, is tested on its own.
 */
#include "webdata/DatFile.h"

#include "tests/support/TestFiles.h"
#include "tests/webdata/TableTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

using orlend::utils::orlend_ustring;
using orlend::webdata::DatFile;
using orlend::webdata::StripQuotes;

namespace webdata_tests
{

namespace
{

std::string FixturePath(const std::string& name)
{
    // Without the variable the path is relative, so the tests then have to run from the source
    // folder.
    const char* source = std::getenv("TARVIO_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/fixtures/webdata/" + name;
}

// What every encoding of the fixture reads as (the generator's text, by the file rules).
const std::map<orlend_ustring, orlend_ustring> kFixtureEntries = {
    {u"DASHBOARD_PING", u"http://{DASHBOARD_SERVER}/ping"},
    // The blank before ";" stays, so the closing quote is no longer last and is kept.
    {u"SPACED", u"kept quote\" "},
    {u"EQUALS", u"a=b=c"},
    {u"REPEATED", u"second"},
    {u"EMPTY", u""},
    {u"NUMBER", u"42 "},
    {u"CITY", u"Z\u00fcrich"},
    {u"QUOTED KEY", u"v"},
    {u"LAST", u"no line end"},
};

} // namespace

struct EncodingRow
{
    std::string name;
    std::string file;
};

class DatFileEncodings : public testing::TestWithParam<EncodingRow>
{
};

TEST_P(DatFileEncodings, ReadsTheFileRules)
{
    DatFile data;
    ASSERT_TRUE(data.LoadDatFile(orlend_ustring(FixturePath(GetParam().file))));
    EXPECT_TRUE(data.IsLoaded());
    // The whole map is compared, so an extra entry fails as surely as a missing one.
    EXPECT_EQ(data.GetEntries(), kFixtureEntries);
    // Lookups upper-case the key; empty values give the numeric defaults.
    EXPECT_EQ(data.GetString(u"dashboard_ping", u"none"), u"http://{DASHBOARD_SERVER}/ping");
    EXPECT_TRUE(data.HasKey(u"Empty"));
    EXPECT_EQ(data.GetString(u"EMPTY", u"default"), u"");
    EXPECT_EQ(data.GetInt(u"EMPTY", 7), 7);
    EXPECT_EQ(data.GetInt(u"NUMBER", 7), 42);
    // Text that is present but no number gives 0.0, not the default 1.5; the default is for
    // missing or empty values.
    EXPECT_EQ(data.GetDouble(u"CITY", 1.5), 0.0);
    EXPECT_EQ(data.GetInt(u"MISSING", -3), -3);
    EXPECT_FALSE(data.HasKey(u"SECTION"));
}

INSTANTIATE_TEST_SUITE_P(Table, DatFileEncodings,
                         testing::Values(EncodingRow{"Utf16LittleEndian", "utf16le_bom.dat"},
                                         EncodingRow{"Utf16BigEndian", "utf16be_bom.dat"},
                                         EncodingRow{"Utf8WithMark", "utf8_bom.dat"},
                                         EncodingRow{"AnsiWithCrLf", "ansi_crlf.dat"}),
                         RowName());

struct QuoteRow
{
    std::string name;
    std::u16string text;
    std::u16string expected;
};

class StripQuotesTable : public testing::TestWithParam<QuoteRow>
{
};

TEST_P(StripQuotesTable, RemovesOneQuoteAtEachEnd)
{
    EXPECT_EQ(StripQuotes(GetParam().text), GetParam().expected);
}

// LoneQuote is a single character that is both first and last, and it must be removed just once.
// OnlyOneEach keeps its inner pair, so the stripping does not repeat.
INSTANTIATE_TEST_SUITE_P(
    Table, StripQuotesTable,
    testing::Values(QuoteRow{"Both", u"\"a\"", u"a"}, QuoteRow{"LeadingOnly", u"\"a", u"a"},
                    QuoteRow{"TrailingOnly", u"a\"", u"a"}, QuoteRow{"LoneQuote", u"\"", u""},
                    QuoteRow{"Empty", u"", u""}, QuoteRow{"OnlyOneEach", u"\"\"a\"\"", u"\"a\""}),
    RowName());

TEST(DatFile, MissingFileLeavesItUnloaded)
{
    tarvio::testing::TempFolder folder;
    DatFile data;
    EXPECT_FALSE(data.LoadDatFile(orlend_ustring(folder.File("missing.dat"))));
    EXPECT_FALSE(data.IsLoaded());
    EXPECT_FALSE(data.HasKey(u"A"));
}

TEST(DatFile, LaterLoadKeepsEarlierEntries)
{
    tarvio::testing::TempFolder folder;
    tarvio::testing::WriteWholeFile(folder.File("a.dat"), "A=1\nB=2\n");
    tarvio::testing::WriteWholeFile(folder.File("b.dat"), "B=3\n");
    DatFile data;
    ASSERT_TRUE(data.LoadDatFile(orlend_ustring(folder.File("a.dat"))));
    // B goes from 2 to 3 and A survives, so a load adds to the map and overwrites equal keys
    // without clearing it first.
    ASSERT_TRUE(data.LoadDatFile(orlend_ustring(folder.File("b.dat"))));
    EXPECT_EQ(data.GetInt(u"A", 0), 1);
    EXPECT_EQ(data.GetInt(u"B", 0), 3);
}

TEST(DatFile, FileOverOneMebibyteIsRefused)
{
    tarvio::testing::TempFolder folder;
    std::string bytes = "KEY=value\n";
    // The slashes fill the file up to 1048577 bytes, one over the limit, and leave the KEY line
    // intact at its start.
    bytes.resize((size_t(1) << 20) + 1, '/');
    tarvio::testing::WriteWholeFile(folder.File("big.dat"), bytes);
    DatFile data;
    EXPECT_FALSE(data.LoadDatFile(orlend_ustring(folder.File("big.dat"))));
    EXPECT_FALSE(data.IsLoaded());

    // One byte less is a data file like any other.
    bytes.resize(size_t(1) << 20);
    tarvio::testing::WriteWholeFile(folder.File("big.dat"), bytes);
    ASSERT_TRUE(data.LoadDatFile(orlend_ustring(folder.File("big.dat"))));
    EXPECT_EQ(data.GetString(u"KEY", u""), u"value");
}

TEST(DatFile, LineOverSixtyFourKibibytesIsSkipped)
{
    tarvio::testing::TempFolder folder;
    const std::string longLine = "LONG=" + std::string(64 * 1024, 'x');
    // With the 5 characters of "FITS=" this line has exactly 65536 characters and still fits,
    // while longLine has 65541.
    const std::string fitting = "FITS=" + std::string(64 * 1024 - 5, 'y');
    tarvio::testing::WriteWholeFile(folder.File("long.dat"),
                                    "BEFORE=1\n" + longLine + "\n" + fitting + "\nAFTER=2\n");
    DatFile data;
    ASSERT_TRUE(data.LoadDatFile(orlend_ustring(folder.File("long.dat"))));
    EXPECT_FALSE(data.HasKey(u"LONG"));
    EXPECT_EQ(data.GetString(u"FITS", u"").size(), 64 * 1024 - 5);
    EXPECT_EQ(data.GetInt(u"BEFORE", 0), 1);
    // The skipped line does not end the reading; what follows it is still taken in.
    EXPECT_EQ(data.GetInt(u"AFTER", 0), 2);
}

} // namespace webdata_tests
