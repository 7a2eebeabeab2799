/*
 * Checks the folder functions on small trees in a temporary home, with most care for symbolic
 * links: deleting, listing and searching must treat a link as an entry and not go through it.
 * FolderTreeTest builds a tree with links leading out of it and back into it, and tests that
 * delete can then confirm that the outside files kept their contents and mode. The remaining tests
 * cover making and moving folders, unique names, the standard and product folders, the install
 * location and shortcuts. Those on folder locations also change environment variables and the
 * registry file, and have the registry forget its state after such a change.
 */
#include "foundation/FolderUtils.h"

#include "foundation/FileUtils.h"
#include "foundation/PathUtils.h"
#include "platform/win32/RegistryTesting.h"
#include "platform/win32/WinTime.h"
#include "tests/foundation/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace orlend::utils;

namespace foundation_tests
{
namespace
{

// The order in which a file system returns entries is not fixed, so the paths are sorted before
// they are compared with a literal list.
std::vector<std::string> Sorted(const std::list<orlend_ustring>& entries)
{
    std::vector<std::string> paths;
    for (const orlend_ustring& entry : entries)
    {
        paths.push_back(entry.ToUtf8());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

// tree/ with a read-only file, a nested folder with a file, a link to a folder outside the
// tree, a link to a file outside it and a link back to the tree's own parent.
class FolderTreeTest : public FileTest
{
protected:
    void SetUp() override
    {
        MakeFolder(Path("outside"));
        WriteBytes(Path("outside/keep.txt"), "outside");
        WriteBytes(Path("outside.txt"), "outside file");
        // The link target is read-only, so a deletion that clears the mode through the link would
        // be noticed.
        ASSERT_EQ(chmod(Path("outside.txt").c_str(), 0444), 0);
        MakeFolder(Path("tree"));
        WriteBytes(Path("tree/readonly.txt"), "r");
        ASSERT_EQ(chmod(Path("tree/readonly.txt").c_str(), 0444), 0);
        MakeFolder(Path("tree/nested"));
        WriteBytes(Path("tree/nested/deep.txt"), "d");
        ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/linked-folder").c_str()), 0);
        ASSERT_EQ(symlink(Path("outside.txt").c_str(), Path("tree/linked-file").c_str()), 0);
        // The target is resolved from tree/nested, where the link lies, so it leads to tree. A
        // walk that followed it would come round to the same folders again.
        ASSERT_EQ(symlink("..", Path("tree/nested/loop").c_str()), 0);
    }

    // Called after a deletion. The contents show that nothing was removed through a link, and the
    // mode shows that nothing was made writable through one.
    void ExpectOutsideUntouched()
    {
        EXPECT_EQ(ReadBytes(Path("outside/keep.txt")), "outside");
        EXPECT_EQ(ReadBytes(Path("outside.txt")), "outside file");
        EXPECT_EQ(ModeOf(Path("outside.txt")) & 0777, 0444u);
    }
};

TEST_F(FolderTreeTest, DeleteNeverLeavesTheTree)
{
    // The tree holds a read-only file and three links, and none of them may stop the deletion.
    EXPECT_TRUE(DeleteFolder(WidePath("tree"), true));
    EXPECT_FALSE(Exists(Path("tree")));
    ExpectOutsideUntouched();
}

TEST_F(FolderTreeTest, DeleteWithoutRecursionOnlyTakesAnEmptyFolder)
{
    // The refusal must come before anything is removed, so the deepest file is checked next.
    EXPECT_FALSE(DeleteFolder(WidePath("tree"), false));
    EXPECT_TRUE(Exists(Path("tree/nested/deep.txt")));
    MakeFolder(Path("empty"));
    EXPECT_TRUE(DeleteFolder(WidePath("empty"), false));
    EXPECT_FALSE(Exists(Path("empty")));
    EXPECT_FALSE(DeleteFolder(WidePath("missing"), true));
    // A regular file is refused and so is an empty path, even with recursion on.
    EXPECT_FALSE(DeleteFolder(WidePath("outside.txt"), true));
    EXPECT_FALSE(DeleteFolder(u"", true));
}

TEST_F(FolderTreeTest, DeletingALinkedFolderRemovesOnlyTheLink)
{
    // Recursion is on, yet the folder behind the link is not emptied.
    EXPECT_TRUE(DeleteFolder(WidePath("tree/linked-folder"), true));
    EXPECT_FALSE(Exists(Path("tree/linked-folder")));
    ExpectOutsideUntouched();
}

TEST_F(FolderTreeTest, WalksListLinksWithoutEnteringThem)
{
    std::list<orlend_ustring> flat;
    ListFolderEntries(WidePath("tree"), flat, false);
    // Without recursion a subfolder is listed as an entry of its own.
    EXPECT_EQ(Sorted(flat),
              (std::vector<std::string>{Path("tree/linked-file"), Path("tree/linked-folder"),
                                        Path("tree/nested"), Path("tree/readonly.txt")}));

    std::list<orlend_ustring> deep;
    ListFolderEntries(WidePath("tree"), deep, true);
    // With recursion a real subfolder is replaced by its contents, so tree/nested itself is
    // missing here. The linked folder and the loop stay in the list as plain entries.
    EXPECT_EQ(Sorted(deep),
              (std::vector<std::string>{Path("tree/linked-file"), Path("tree/linked-folder"),
                                        Path("tree/nested/deep.txt"), Path("tree/nested/loop"),
                                        Path("tree/readonly.txt")}));

    // New entries go to the end of a list that already holds some.
    std::list<orlend_ustring> appended = {u"first"};
    ListFolderEntries(WidePath("tree/nested"), appended, false);
    EXPECT_EQ(appended.front(), u"first");
    // The entry already there plus deep.txt and loop make 3.
    EXPECT_EQ(appended.size(), 3u);
}

TEST_F(FolderTreeTest, FindsDepthFirstWithoutFollowingLinks)
{
    orlend_ustring found;
    EXPECT_TRUE(FindFileInFolderTree(WidePath("tree"), u"deep.txt", found));
    // The result is the full path, not just the name found.
    EXPECT_EQ(found, WidePath("tree/nested/deep.txt"));
    // keep.txt lies behind a link only.
    EXPECT_FALSE(FindFileInFolderTree(WidePath("tree"), u"keep.txt", found));
    EXPECT_FALSE(FindFileInFolderTree(WidePath("tree"), u"nothing", found));
}

TEST_F(FolderTreeTest, CopiesAFolderTree)
{
    // The third argument is fail-if-exists and the fourth turns recursion on. The folder copy does
    // not exist beforehand.
    EXPECT_TRUE(CopyFolderFiles(WidePath("tree"), WidePath("copy"), false, true));
    EXPECT_EQ(ReadBytes(Path("copy/nested/deep.txt")), "d");
    EXPECT_EQ(ReadBytes(Path("copy/readonly.txt")), "r");
    // Over existing files with fail-if-exists every copy fails, but all are tried.
    WriteBytes(Path("tree/nested/deep.txt"), "changed");
    EXPECT_FALSE(CopyFolderFiles(WidePath("tree"), WidePath("copy"), true, true));
    // The source now says "changed", so the old "d" shows that the existing file was left alone.
    EXPECT_EQ(ReadBytes(Path("copy/nested/deep.txt")), "d");
    EXPECT_TRUE(CopyFolderFiles(WidePath("tree"), WidePath("copy"), false, true));
    EXPECT_EQ(ReadBytes(Path("copy/nested/deep.txt")), "changed");
}

TEST_F(FileTest, CreatesFolderChains)
{
    MakeFolder(Path("x"));
    // x exists, while y and z are made. Asking again for a chain that is already there also
    // succeeds.
    EXPECT_TRUE(CreateDirectoryPath(WidePath("x/y/z")));
    EXPECT_TRUE(IsDirectory(WidePath("x/y/z")));
    EXPECT_TRUE(CreateDirectoryPath(WidePath("x/y/z")));
    // Backslashes separate folders too: a, b and c are made one inside the other.
    EXPECT_TRUE(CreateDirectoryPath(Wide(Path("a") + "\\b\\c")));
    EXPECT_TRUE(IsDirectory(WidePath("a/b/c")));
    // A bare name without a folder before it is refused, as is an empty path.
    EXPECT_FALSE(CreateDirectoryPath(u"single"));
    EXPECT_FALSE(CreateDirectoryPath(u""));
    WriteBytes(Path("file"), "");
    // A regular file stands where a folder is needed, so the chain cannot be made.
    EXPECT_FALSE(CreateDirectoryPath(WidePath("file/sub")));
}

TEST_F(FileTest, MovesFoldersReplacingAndKeepsTheOldOnFailure)
{
    MakeFolder(Path("from"));
    WriteBytes(Path("from/new.txt"), "new");
    MakeFolder(Path("to"));
    WriteBytes(Path("to/old.txt"), "old");
    EXPECT_TRUE(MoveFolderReplacing(WidePath("from"), WidePath("to")));
    EXPECT_EQ(ReadBytes(Path("to/new.txt")), "new");
    // The destination is replaced as a whole, not merged: its old file is gone.
    EXPECT_FALSE(Exists(Path("to/old.txt")));
    EXPECT_FALSE(Exists(Path("from")));
    EXPECT_EQ(ModeOf(m_home.Root()) != 0, true);

    // Moving a folder into itself fails; the folder that stood there comes back.
    MakeFolder(Path("to/inner"));
    WriteBytes(Path("to/inner/kept.txt"), "kept");
    // The destination lies inside the source, so the move cannot succeed. By then to/inner may
    // have been set aside, and it must be back with its file.
    EXPECT_FALSE(MoveFolderReplacing(WidePath("to"), WidePath("to/inner")));
    EXPECT_EQ(ReadBytes(Path("to/inner/kept.txt")), "kept");
    std::list<orlend_ustring> entries;
    ListFolderEntries(WidePath("to"), entries, false);
    // Just new.txt and inner: nothing set aside during the failed move is left over.
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_FALSE(MoveFolderReplacing(WidePath("missing"), WidePath("to")));
    // With a missing source the existing destination must survive.
    EXPECT_TRUE(Exists(Path("to/new.txt")));
}

TEST_F(FileTest, UniqueFoldersCountOnWithinASecond)
{
    orlend_ustring first;
    orlend_ustring second;
    std::string parent;
    // Both calls must fall into one second of the clock; a few tries find such a pair. Each
    // try has its own parent, so the folders of a try that crossed a second are not counted on.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const int64_t start = _time64(nullptr);
        // Each call takes the start of the name and replaces it with the full path of the new
        // folder, so both strings are set afresh on each try.
        first = u"pkg";
        second = u"pkg";
        // Neither unique nor the numbered parent exists yet; the call makes them on the way.
        parent = "unique/parent" + std::to_string(attempt);
        ASSERT_TRUE(CreateUniqueFolder(WidePath(parent), first));
        ASSERT_TRUE(CreateUniqueFolder(WidePath(parent), second));
        // The same second before and after means both calls fell into it, so this pair can be
        // used.
        if (_time64(nullptr) == start)
        {
            break;
        }
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    orlend_ustring year;
    // "pkg" and a four-digit year make the 7 characters compared below.
    year.Format(u"pkg%d", now.wYear);
    EXPECT_EQ(GetFileNameFromPath(first, true).Left(7), year);
    // Within one second the time part is the same, so the second folder gets the first one's name
    // with a "0" added.
    EXPECT_EQ(second, first + u"0");
    EXPECT_TRUE(IsDirectory(first));
    EXPECT_TRUE(IsDirectory(second));
    // The folder is open to its owner alone.
    EXPECT_EQ(ModeOf(first.ToUtf8()) & 0777, 0700u);

    // A name taken by a link (or anything else) is skipped, never used.
    orlend_ustring third = u"pkg";
    // Both earlier names are taken by now, so the third call has to find another one.
    ASSERT_TRUE(CreateUniqueFolder(WidePath(parent), third));
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(FileTest, TemporaryFolderAndNames)
{
    orlend_ustring folder;
    GetTempFolderPath(folder);
    EXPECT_EQ(folder, Wide(m_home.Temp()));

    orlend_ustring name = u"classification";
    // The name goes in as a prefix and comes out as the full path of a file that has been created.
    MakeTempFileName(folder, name);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(GetFolderFromPath(name), folder);
    // The first three characters of the prefix are kept: "classification" gives "cla".
    EXPECT_EQ(GetFileNameFromPath(name, true).Left(3), u"cla");
    EXPECT_EQ(GetPathExtension(name), u".tmp");
    EXPECT_TRUE(IsFile(name));
    EXPECT_EQ(ModeOf(name.ToUtf8()) & 0777, 0600u);

    orlend_ustring failed = u"x";
    MakeTempFileName(WidePath("missing"), failed);
    // Failure is reported by an emptied name, so callers must test for that before using it.
    EXPECT_TRUE(failed.empty());
}

TEST_F(FileTest, SpecialFoldersFollowXdg)
{
    EXPECT_EQ(GetUserProfileFolder(), Wide(m_home.Home()));
    EXPECT_EQ(GetAppDataFolder(), Wide(m_home.Home() + "/.config"));
    EXPECT_EQ(GetCommonAppDataFolder(), Wide(m_home.Home() + "/.local/share"));
    EXPECT_EQ(GetDocumentsFolder(), Wide(m_home.Home() + "/Documents"));
    EXPECT_EQ(GetPicturesFolder(), Wide(m_home.Home() + "/Pictures"));
    // The fonts folder is a fixed system path and does not depend on the home.
    EXPECT_EQ(GetFontsFolder(), u"/usr/share/fonts");
    // The queries make nothing.
    EXPECT_FALSE(Exists(m_home.Home() + "/.config"));

    unsetenv("XDG_CONFIG_HOME");
    // The XDG rules accept absolute paths only, so this value is ignored. An unset variable and a
    // relative one both lead to the default below the home.
    setenv("XDG_DATA_HOME", "relative/not/used", 1);
    EXPECT_EQ(GetAppDataFolder(), Wide(m_home.Home() + "/.config"));
    EXPECT_EQ(GetCommonAppDataFolder(), Wide(m_home.Home() + "/.local/share"));
}

TEST_F(FileTest, ProductFoldersAreMadeOnDemand)
{
    // Unlike the plain queries, this call makes the folder and the parents it needs.
    const orlend_ustring folder = GetProductAppDataFolder(u"Classifications");
    EXPECT_EQ(folder, Wide(m_home.Home() + "/.config/Tarvio/Tarvio 2016/Classifications"));
    EXPECT_TRUE(IsDirectory(folder));
    // An empty subfolder name gives the product folder itself, without a trailing slash.
    const orlend_ustring common = GetProductCommonAppDataFolder(u"");
    EXPECT_EQ(common, Wide(m_home.Home() + "/.local/share/Tarvio/Tarvio 2016"));
    EXPECT_TRUE(IsDirectory(common));
}

TEST_F(FileTest, InstallLocationComesFromTheMachineHive)
{
    // The test home's registry folder has no machine hive yet.
    TarvioRegistryForget();
    // Without an install location both answers are empty; the Sheetor folder is not built on an
    // empty base.
    EXPECT_EQ(GetInstallLocation(), u"");
    EXPECT_EQ(GetSheetorFolder(), u"");

    WriteBytes(m_home.Registry() + "/machine",
               "TARVIO REGISTRY 1\n[Software\\Tarvio\\Tarvio 2016\\InstallLocation]\n"
               "@=sz:\"/opt/tarvio/\"\n");
    // The hive has just been written by hand, so earlier registry state must be dropped before the
    // next query.
    TarvioRegistryForget();
    // The stored value ends in a slash, which is removed: "/opt/tarvio/" gives "/opt/tarvio", and
    // Sheetor is then joined with a single slash.
    EXPECT_EQ(GetInstallLocation(), u"/opt/tarvio");
    EXPECT_EQ(GetSheetorFolder(), u"/opt/tarvio/Sheetor");

    // Without the override the build's own hive beside the program answers its folder.
    unsetenv("TARVIO_REGISTRY_DIR");
    TarvioRegistryForget();
    char program[4096];
    // readlink does not terminate the text, so one byte is held back for the zero added below.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    ASSERT_GT(length, 0);
    program[length] = 0;
    EXPECT_EQ(GetInstallLocation(), GetFolderFromPath(orlend_ustring(program)));
    // Keeps the state read from the build's own hive from reaching later tests.
    TarvioRegistryForget();
}

TEST_F(FileTest, ShortcutsAreSymbolicLinks)
{
    MakeFolder(Path("models"));
    WriteBytes(Path("models/house.tvo"), "");
    // A relative target counts from the folder that holds the link, here the root of the test
    // home, and not from the working directory.
    ASSERT_EQ(symlink("models/house.tvo", Path("relative-link").c_str()), 0);
    ASSERT_EQ(symlink(Path("models/house.tvo").c_str(), Path("absolute-link").c_str()), 0);
    EXPECT_EQ(ResolveShortcut(WidePath("relative-link")), WidePath("models/house.tvo"));
    EXPECT_EQ(ResolveShortcut(WidePath("absolute-link")), WidePath("models/house.tvo"));
    // A path that is not a link gives an empty result, and so does a missing one; the input path
    // is not handed back.
    EXPECT_EQ(ResolveShortcut(WidePath("models/house.tvo")), u"");
    EXPECT_EQ(ResolveShortcut(WidePath("missing")), u"");
}

TEST(FolderUtils, NothingOnNetworkOrCdDrivesByThisName)
{
    EXPECT_EQ(FindOnNetworkOrCdDrives(u"no-such-folder-of-tarvio/model.tvo"), u"");
}

} // namespace foundation_tests
