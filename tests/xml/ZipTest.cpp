/*
 * Writes zips with Zipper and reads them back with Unzipper, and checks both against other
 * programs: the system's zip, unzip and zipinfo, and fixture zips that a Python script makes. The
 * fixtures are built once per suite and shared through a static pointer, while each test works in
 * a temporary folder of its own. Most extractions go through one helper, which returns the entry
 * count and keeps the error text for later checks. A count of 0 stands for a refusal as well as
 * for an empty zip, so tests that must tell them apart also look at the error text or the disk.
 */
#include "tests/xml/XmlTestSupport.h"
#include "xml/Unzipper.h"
#include "xml/Zipper.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace xml_tests
{
namespace
{

using orlend::zip::Unzipper;
using orlend::zip::Zipper;

// Gives an empty string when the folder can't be read or its path doesn't fit the buffer. The
// characters are copied into the returned string before the buffer goes.
std::string CurrentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Runs a command that must succeed. A non-zero exit marks the test failed but doesn't stop it, and
// the output is still returned. Error output is merged in, so a warning would also break an exact
// comparison of the result.
std::string Shell(const std::string& command)
{
    int status = 0;
    std::string output = RunCommand(command + " 2>&1", status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

// A tree of files to zip: a.txt, sub/b.xml, sub/deeper/é.txt.
void MakeTree(const std::string& root)
{
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "/sub").c_str(), 0755);
    ::mkdir((root + "/sub/deeper").c_str(), 0755);
    WriteFile(root + "/a.txt", "alpha");
    WriteFile(root + "/sub/b.xml", "<b/>");
    // The escapes are the UTF-8 bytes of é. A hex escape takes in every hex digit that follows, so
    // a name going on with a letter from a to f would need the literal split. The long run of one
    // letter gives deflate something to shrink.
    WriteFile(root + "/sub/deeper/\xc3\xa9.txt", std::string(50000, 'e'));
}

class ZipTest : public testing::Test
{
protected:
    // The zips of make_zips.py, made once for the suite.
    static void SetUpTestSuite()
    {
        s_zips = new TempFolder;
        Shell("python3 " + ShellQuote(SourceFile("make_zips.py")) + " " +
              ShellQuote(s_zips->Path()));
    }
    static void TearDownTestSuite()
    {
        delete s_zips;
        // A derived fixture uses the same pointer and runs this pair again for its own suite, so
        // each suite starts from null.
        s_zips = nullptr;
    }
    // Valid only between the suite's set-up and tear-down, as it dereferences the shared folder.
    static std::string Zip(const std::string& name) { return s_zips->File(name); }

    std::string Destination() const { return work.File("dest"); }
    // Extracts into Destination() with a fresh Unzipper on each call. Repeated calls in one test
    // share that folder, so files of an earlier call are still there.
    int ExtractAll(const std::string& zip, const orlend::zip::UnzipLimits& limits = {})
    {
        // The braces matter: with parentheses this line would parse as the declaration of a
        // function with parameters named zip and Destination.
        Unzipper unzipper{orlend_ustring(zip), orlend_ustring(Destination())};
        unzipper.SetLimits(limits);
        int count = unzipper.ExtractAll();
        lastError = unzipper.GetLastError();
        return count;
    }
    // The destination is the only thing the extraction made in the work folder.
    void ExpectNothingOutside() const
    {
        // The comparison is exact, so it also fails when dest is missing, and a test that puts
        // files of its own in the work folder can't use it.
        EXPECT_EQ(work.Entries(), std::vector<std::string>{"dest"});
    }

    static inline TempFolder* s_zips = nullptr;
    TempFolder work;
    std::string lastError;
};

// Takes one tree through Zipper, then has unzip test the archive, zipinfo list it and Unzipper
// restore it.
TEST_F(ZipTest, FolderZipsWithRelativeNamesThatOtherToolsAccept)
{
    std::string tree = work.File("tree");
    MakeTree(tree);
    std::string zip = work.File("tree.zip");
    {
        // The second argument is the base folder cut from the stored names; false starts a new zip
        // instead of appending.
        Zipper zipper(orlend_ustring(zip), orlend_ustring(tree), false);
        ASSERT_TRUE(zipper.IsOpen());
        EXPECT_TRUE(zipper.AddPath(orlend_ustring(tree), true));
        // The zip has to be finished before another program opens it, and a late write error would
        // show here.
        EXPECT_TRUE(zipper.Close());
    }
    Shell("unzip -tq " + ShellQuote(zip));
    // The UTF-8 locale lets zipinfo print é as its own bytes instead of a substitute.
    std::string names = Shell("LC_ALL=C.UTF-8 zipinfo -1 " + ShellQuote(zip));
    std::istringstream lines(names);
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);)
    {
        listed.push_back(line);
    }
    // The order in which a folder is walked isn't fixed, so the names are sorted before they are
    // compared.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "sub/b.xml", "sub/deeper/\xc3\xa9.txt"}));

    // And it reads back whole.
    ASSERT_EQ(ExtractAll(zip), 3) << lastError;
    EXPECT_EQ(ReadFile(Destination() + "/sub/deeper/\xc3\xa9.txt"), std::string(50000, 'e'));
    EXPECT_EQ(ReadFile(Destination() + "/a.txt"), "alpha");
}

TEST_F(ZipTest, NamesWithoutFoldersAndBaseFolderInOtherCase)
{
    std::string tree = work.File("tree");
    MakeTree(tree);
    std::string flat = work.File("flat.zip");
    {
        Zipper zipper(orlend_ustring(flat), orlend_ustring(tree), false);
        // With false the folders are dropped from the stored name. No Close() follows: leaving the
        // block has to finish the zip.
        EXPECT_TRUE(zipper.AddFile(orlend_ustring(tree + "/sub/b.xml"), false));
    }
    EXPECT_EQ(Shell("LC_ALL=C.UTF-8 zipinfo -1 " + ShellQuote(flat)), "b.xml\n");

    std::string other = work.File("other.zip");
    std::string upper = tree;
    // Changes the first letter after the leading slash, so /tmp/x/tree becomes /Tmp/x/tree. The
    // base folder is matched by exact case, so a.txt is stored as tmp/x/tree/a.txt.
    upper[1] = char(std::toupper(upper[1]));
    {
        Zipper zipper(orlend_ustring(other), orlend_ustring(upper), false);
        EXPECT_TRUE(zipper.AddFile(orlend_ustring(tree + "/a.txt"), true));
    }
    // Not shortened: the whole path, without its leading "/".
    EXPECT_EQ(Shell("LC_ALL=C.UTF-8 zipinfo -1 " + ShellQuote(other)), tree.substr(1) + "/a.txt\n");
}

TEST_F(ZipTest, AppendCreatesOrExtendsAndExclusionsAreSkipped)
{
    std::string tree = work.File("tree");
    MakeTree(tree);
    std::string zip = work.File("grow.zip");
    {
        // Append mode on a zip that doesn't exist yet has to create it.
        Zipper zipper(orlend_ustring(zip), orlend_ustring(tree), true);
        ASSERT_TRUE(zipper.IsOpen());
        EXPECT_TRUE(zipper.AddFile(orlend_ustring(tree + "/a.txt"), true));
    }
    {
        // The second Zipper keeps a.txt and adds to it. The exclusion is in upper case and still
        // has to match sub/b.xml, unlike the base folder, where case counts.
        Zipper zipper(orlend_ustring(zip), orlend_ustring(tree), true,
                      {orlend_ustring(tree + "/SUB/B.XML")});
        EXPECT_TRUE(zipper.AddPath(orlend_ustring(tree + "/sub"), true));
    }
    EXPECT_EQ(Shell("LC_ALL=C.UTF-8 zipinfo -1 " + ShellQuote(zip)),
              "a.txt\nsub/deeper/\xc3\xa9.txt\n");
    Shell("unzip -tq " + ShellQuote(zip));
}

TEST_F(ZipTest, FailedWritesAreReported)
{
    // An empty zip name gives a Zipper that isn't open: adding fails, but Close() succeeds because
    // nothing is left to write.
    Zipper closed(orlend_ustring(), orlend_ustring(), false);
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(closed.AddFile(orlend_ustring(work.File("none")), true));
    EXPECT_TRUE(closed.Close());

    WriteFile(work.File("data.bin"), std::string(200000, 'd'));
    Zipper missing(orlend_ustring(work.File("m.zip")), orlend_ustring(), false);
    EXPECT_FALSE(missing.AddFile(orlend_ustring(work.File("vanished.txt")), true));

    // Random bytes do not deflate below the limit.
    std::mt19937 random(7);
    // The fixed seed gives the same bytes on each run.
    std::string noise(200000, '\0');
    for (char& byte : noise)
    {
        byte = char(random());
    }
    WriteFile(work.File("noise.bin"), noise);
    Zipper small(orlend_ustring(work.File("small.zip")), orlend_ustring(), false);
    bool added = false;
    bool closedOk = false;
    {
        // The limit covers just this block, after the noise file is written and before results are
        // reported.
        FileSizeLimit limit(1000);
        added = small.AddFile(orlend_ustring(work.File("noise.bin")), true);
        closedOk = small.Close();
    }
    // Data may be buffered, so the failure can surface in either call; it is enough that one of
    // them reports it.
    EXPECT_FALSE(added && closedOk);
}

TEST_F(ZipTest, ZipsOfOtherProgramsReadBack)
{
    // The four entries are top.txt, sub/inner.xml, sub/deeper/été.txt and folder/, so a folder
    // entry counts as extracted too.
    ASSERT_EQ(ExtractAll(Zip("python.zip")), 4) << lastError;
    EXPECT_EQ(ReadFile(Destination() + "/sub/inner.xml"), "<a/>");
    EXPECT_EQ(ReadFile(Destination() + "/sub/deeper/\xc3\xa9t\xc3\xa9.txt"), "caf\xc3\xa9");
    struct stat status;
    EXPECT_EQ(::stat((Destination() + "/folder").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));

    std::string tree = work.File("tree");
    MakeTree(tree);
    std::string infoZip = work.File("infozip.zip");
    Shell("cd " + ShellQuote(tree) + " && zip -qr " + ShellQuote(infoZip) + " .");
    Unzipper unzipper(orlend_ustring(infoZip), orlend_ustring(work.File("fromzip")));
    unzipper.SetCollectPaths(true);
    // Info-ZIP lists the folders as entries of their own.
    EXPECT_EQ(unzipper.ExtractAll(), 5) << unzipper.GetLastError();
    // Folders are collected as well: three files plus sub and sub/deeper make five.
    EXPECT_EQ(unzipper.GetExtractedPaths().size(), 5u);
    EXPECT_EQ(ReadFile(work.File("fromzip/sub/deeper/\xc3\xa9.txt")), std::string(50000, 'e'));
}

TEST_F(ZipTest, EmptyZipExtractsNothing)
{
    EXPECT_EQ(ExtractAll(Zip("empty.zip")), 0);
    EXPECT_EQ(ExtractAll(work.File("no-such.zip")), 0);
}

TEST_F(ZipTest, ReadOnlyEntryIsReadOnlyOnDisk)
{
    ASSERT_EQ(ExtractAll(Zip("readonly.zip")), 2) << lastError;
    struct stat status;
    ASSERT_EQ(::stat((Destination() + "/locked.txt").c_str(), &status), 0);
    // No write bit may be set for anyone. The mode is read instead of trying a write, which would
    // succeed for root.
    EXPECT_EQ(status.st_mode & 0222, 0u);
    ASSERT_EQ(::stat((Destination() + "/open.txt").c_str(), &status), 0);
    // Only the owner's bit is checked, since the umask may clear the others.
    EXPECT_NE(status.st_mode & 0200, 0u);
    // The entry's date becomes the file's time.
    struct tm fields = {};
    // Zip dates carry no time zone, so the file time is read back as local time.
    time_t seconds = status.st_mtim.tv_sec;
    ::localtime_r(&seconds, &fields);
    EXPECT_EQ(fields.tm_year + 1900, 2015);
    EXPECT_EQ(fields.tm_hour, 8);
}

TEST_F(ZipTest, SingleEntriesToFolderAndToStream)
{
    // The entry is found whatever its case, but is written under the name stored in the zip,
    // sub/inner.xml.
    EXPECT_TRUE(orlend::zip::UnzipEntryToFolder(orlend_ustring(Zip("python.zip")), u"SUB/INNER.XML",
                                                orlend_ustring(Destination())));
    EXPECT_EQ(ReadFile(Destination() + "/sub/inner.xml"), "<a/>");
    EXPECT_FALSE(orlend::zip::UnzipEntryToFolder(orlend_ustring(Zip("python.zip")), u"absent",
                                                 orlend_ustring(Destination())));

    std::ostringstream stream;
    Unzipper unzipper(orlend_ustring(Zip("python.zip")), orlend_ustring(work.File("unused")));
    ASSERT_TRUE(unzipper.ExtractEntryToStream(u"top.txt", stream));
    EXPECT_EQ(stream.str(), "top");
    // Neither constructing an Unzipper nor streaming an entry may create the destination folder.
    EXPECT_FALSE(Exists(work.File("unused")));
    EXPECT_FALSE(unzipper.ExtractEntry(orlend_ustring(std::string(300, 'n'))));
}

TEST_F(ZipTest, FolderEntryToStreamWritesNothing)
{
    // Without a destination, names are relative to the working folder.
    const std::string before = CurrentFolder();
    // Moves into the empty work folder, so a folder made by mistake at a relative path would show
    // up in work.Entries().
    ASSERT_EQ(::chdir(work.Path().c_str()), 0);
    std::ostringstream stream;
    Unzipper here(orlend_ustring(Zip("python.zip")), orlend_ustring());
    EXPECT_TRUE(here.ExtractEntryToStream(u"folder/", stream));
    Unzipper elsewhere(orlend_ustring(Zip("python.zip")), orlend_ustring(work.File("unused")));
    EXPECT_TRUE(elsewhere.ExtractEntryToStream(u"folder/", stream));
    // The old folder is restored before the work folder goes away; the checks above are EXPECTs so
    // that this line is reached.
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_TRUE(stream.str().empty());
    EXPECT_TRUE(work.Entries().empty());
}

struct HostileRow
{
    const char* name;
    const char* zip;
};

// Runs one test body for each row, with the fixtures and helpers of ZipTest.
class ZipHostileTest : public ZipTest, public testing::WithParamInterface<HostileRow>
{
};

TEST_P(ZipHostileTest, IsRefusedWithoutWritingOutsideTheDestination)
{
    EXPECT_EQ(ExtractAll(Zip(GetParam().zip)), 0);
    // Tells a refusal from a zip that is merely empty, since both return 0.
    EXPECT_FALSE(lastError.empty());
    ExpectNothingOutside();
    // Refused before anything was written.
    EXPECT_TRUE(TempFolder::EntriesOf(Destination()).empty()) << lastError;
    // An absolute path would land outside the work folder, where the check on its entries can't
    // see it.
    EXPECT_FALSE(Exists("/tmp/escaped-absolute.txt"));
}

INSTANTIATE_TEST_SUITE_P(Zips, ZipHostileTest,
                         testing::Values(HostileRow{"DotDot", "dotdot.zip"},
                                         HostileRow{"DotDotInside", "inner_dotdot.zip"},
                                         HostileRow{"Absolute", "absolute.zip"},
                                         HostileRow{"Drive", "drive.zip"},
                                         HostileRow{"Backslash", "backslash.zip"},
                                         HostileRow{"SymbolicLink", "symlink.zip"},
                                         HostileRow{"NameTooLong", "longname.zip"},
                                         HostileRow{"HugeDeclaredSize", "hugesize.zip"}),
                         RowName());

TEST_F(ZipTest, ChecksumMismatchFailsAndRemovesTheBadFile)
{
    // The result is 0 although first.txt was extracted and stays: a failure discards the count,
    // not the entries already finished.
    EXPECT_EQ(ExtractAll(Zip("badcrc.zip")), 0);
    EXPECT_NE(lastError.find("checksum"), std::string::npos) << lastError;
    EXPECT_EQ(ReadFile(Destination() + "/first.txt"), "first");
    EXPECT_FALSE(Exists(Destination() + "/bad.txt"));

    // A declared size smaller than the data stops inflation early: the checksum catches it.
    EXPECT_EQ(ExtractAll(Zip("liesize.zip")), 0);
    EXPECT_FALSE(Exists(Destination() + "/lie.bin"));
}

TEST_F(ZipTest, CapsOnEntriesAndSizes)
{
    orlend::zip::UnzipLimits fewEntries;
    // many.zip holds 20 entries, twice this cap. The empty destination shows that the cap is
    // applied before the first write.
    fewEntries.maxEntries = 10;
    EXPECT_EQ(ExtractAll(Zip("many.zip"), fewEntries), 0);
    EXPECT_TRUE(TempFolder::EntriesOf(Destination()).empty());

    orlend::zip::UnzipLimits smallEntries;
    smallEntries.maxEntrySize = 50000;
    EXPECT_EQ(ExtractAll(Zip("big.zip"), smallEntries), 0);

    orlend::zip::UnzipLimits smallTotal;
    smallTotal.maxTotalSize = 15;
    EXPECT_EQ(ExtractAll(Zip("many.zip"), smallTotal), 0);
    EXPECT_TRUE(TempFolder::EntriesOf(Destination()).empty());

    // With the default limits the same zip extracts whole, so the refusals above came from the
    // caps. This runs last because it fills the destination.
    EXPECT_EQ(ExtractAll(Zip("many.zip")), 20);
}

TEST_F(ZipTest, ExistingLinkInTheDestinationIsNotFollowed)
{
    std::string outside = work.File("outside");
    ::mkdir(outside.c_str(), 0755);
    ::mkdir(Destination().c_str(), 0755);
    // The link leads from inside the destination to a sibling folder, so an entry stored below
    // link/ would be written outside if links were followed.
    ASSERT_EQ(::symlink(outside.c_str(), (Destination() + "/link").c_str()), 0);
    EXPECT_EQ(ExtractAll(Zip("through_link.zip")), 0);
    EXPECT_TRUE(TempFolder::EntriesOf(outside).empty());
}

} // namespace
} // namespace xml_tests
