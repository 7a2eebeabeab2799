/*
 * Exercises the Windows calls for files, searches, paths, times and special folders, and compares
 * their results and error codes with the Windows behaviour. The fixture tests work on real files
 * in a temporary home: they mostly prepare or inspect these with POSIX and stream calls, and pass
 * the same path through Wide to the Win32 call, so each side checks the other. The text, time and
 * path-splitting tests need no files and use no fixture. GetLastError is read directly after the
 * call that failed, before another can replace the code.
 */
#include "platform/win32/WinFile.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinCrt.h"
#include "platform/win32/WinFind.h"
#include "platform/win32/WinShell.h"
#include "platform/win32/WinTime.h"
#include "tests/support/ScopedTempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using tarvio::win32::Utf8ToWide;
using tarvio::win32::WideToUtf8;

namespace
{

std::u16string Wide(const std::string& text)
{
    return Utf8ToWide(text);
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// GoogleTest builds a new fixture object for each test, so each has its own m_home.
class WinFileTest : public testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_home.PathTo(name); }
    tarvio::testing::ScopedTempHome m_home;
};

} // namespace

TEST(WideText, RoundTripsEveryUnit)
{
    const std::u16string text = u"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(WideToUtf8(text.c_str()), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text.c_str())), text);
    // A lone surrogate survives both ways.
    const std::u16string lone = {u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(Utf8ToWide(WideToUtf8(lone.c_str())), lone);
    // Bytes that are no UTF-8 become U+FFFD each.
    EXPECT_EQ(Utf8ToWide("a\xFF\xC3"), u"a\uFFFD\uFFFD");
    // C0 can start no valid sequence, which leaves AF as a stray continuation byte; each gets its
    // own U+FFFD.
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");
    EXPECT_EQ(WideToUtf8(nullptr), "");
}

TEST(WinTime, KeepsTheWindowsRange)
{
    struct tm fields = {};
    const int64_t before = -1;
    // A time before 1970 is refused, and the failed call overwrites the zeroed year with -1.
    EXPECT_EQ(_gmtime64_s(&fields, &before), EINVAL);
    EXPECT_EQ(fields.tm_year, -1);
    EXPECT_EQ(_localtime64(&before), nullptr);
    const int64_t last = kMaxTime64;
    ASSERT_EQ(_gmtime64_s(&fields, &last), 0);
    // tm_year counts from 1900, so 1100 is the year 3000; one second past kMaxTime64 is refused.
    EXPECT_EQ(fields.tm_year, 1100);
    EXPECT_EQ(_mkgmtime64(&fields), kMaxTime64);
    const int64_t past = kMaxTime64 + 1;
    EXPECT_EQ(_gmtime64(&past), nullptr);
    EXPECT_EQ(_ctime64(&past), nullptr);

    struct tm year1900 = {};
    year1900.tm_mday = 1;
    EXPECT_EQ(_mktime64(&year1900), -1);
    struct tm carried = {};
    carried.tm_year = 70;
    // Months count from 0, so month 13 of 1970 is February 1971. The expected sum is 365 days for
    // 1970, 31 for January, 28 for February and 3 full days of March, plus one hour.
    carried.tm_mon = 13;
    carried.tm_mday = 31;
    carried.tm_hour = 25;
    // 31 February 1971, 25:00 is 4 March 1971, 01:00.
    EXPECT_EQ(_mkgmtime64(&carried), (365 + 31 + 28 + 3) * 86400LL + 3600);
    // The call also writes the normalised date back into the caller's fields, where month 2 is
    // March.
    EXPECT_EQ(carried.tm_mon, 2);
    EXPECT_EQ(carried.tm_mday, 4);
    EXPECT_EQ(carried.tm_hour, 1);
}

TEST(WinCrt, SplitsPaths)
{
    WCHAR drive[_MAX_DRIVE], folder[_MAX_DIR], name[_MAX_FNAME], extension[_MAX_EXT];
    // Either slash separates folders, the folder part keeps its last one, and the extension starts
    // at the last dot.
    ASSERT_EQ(_wsplitpath_s(u"C:\\a/b\\file.tar.gz", drive, _MAX_DRIVE, folder, _MAX_DIR, name,
                            _MAX_FNAME, extension, _MAX_EXT),
              0);
    EXPECT_EQ(std::u16string(drive), u"C:");
    EXPECT_EQ(std::u16string(folder), u"\\a/b\\");
    EXPECT_EQ(std::u16string(name), u"file.tar");
    EXPECT_EQ(std::u16string(extension), u".gz");
    // A part that is not wanted is passed as null with size 0; a real buffer with size 0 is an
    // invalid argument, as the last check shows.
    ASSERT_EQ(_wsplitpath_s(u"/only", nullptr, 0, folder, _MAX_DIR, name, _MAX_FNAME, nullptr, 0),
              0);
    EXPECT_EQ(std::u16string(folder), u"/");
    EXPECT_EQ(std::u16string(name), u"only");
    // Room for one character and the terminator cannot hold "long"; the buffer is then emptied,
    // not filled with a cut name.
    WCHAR small[2];
    EXPECT_EQ(_wsplitpath_s(u"/a/long", nullptr, 0, nullptr, 0, small, 2, nullptr, 0), ERANGE);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(_wsplitpath_s(u"x", drive, 0, nullptr, 0, nullptr, 0, nullptr, 0), EINVAL);
}

// POSIX lets root write a 0444 file, and deleting depends on the folder's permissions, not the
// file's. The refusals therefore have to come from the Win32 layer looking at the mode itself.
TEST_F(WinFileTest, ReadOnlyFilesRefuseWritesAndDeletesWhoeverRuns)
{
    Write(Path("ro.txt"), "x");
    ASSERT_EQ(chmod(Path("ro.txt").c_str(), 0444), 0);
    const std::u16string path = Wide(Path("ro.txt"));
    EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), FILE_ATTRIBUTE_READONLY);

    HANDLE read = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(read, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(read, nullptr), 1u);
    EXPECT_TRUE(CloseHandle(read));

    // Setting the normal attribute lifts the read-only state, without which the delete below would
    // be refused again.
    EXPECT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(WinFileTest, CreateNewAndMoveWithoutReplacing)
{
    const std::u16string a = Wide(Path("a"));
    const std::u16string b = Wide(Path("b"));
    HANDLE file = CreateFileW(a.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    EXPECT_EQ(CreateFileW(a.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    Write(Path("b"), "old");
    // The refused move must leave the source in place, since the replacing move needs it next.
    EXPECT_FALSE(MoveFileW(a.c_str(), b.c_str()));
    EXPECT_TRUE(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    std::ifstream in(Path("b"));
    std::string contents;
    in >> contents;
    EXPECT_EQ(contents, "abc");
}

TEST_F(WinFileTest, SearchesMarkLinksAsReparsePoints)
{
    mkdir(Path("dir").c_str(), 0755);
    Write(Path("dir/file.txt"), "x");
    mkdir(Path("dir/sub").c_str(), 0755);
    // The link leads back to the folder that holds dir. A caller that walks down by the directory
    // flag alone would loop through it, which the reparse flag lets it avoid.
    ASSERT_EQ(symlink("..", Path("dir/up").c_str()), 0);
    const std::u16string pattern = Wide(Path("dir") + "\\*");
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::set<std::string> seen;
    // FindFirstFileW has already filled data with an entry, so the body runs before the next one
    // is asked for.
    do
    {
        const std::string name = WideToUtf8(data.cFileName);
        seen.insert(name);
        if (name == "up")
        {
            EXPECT_EQ(data.dwFileAttributes,
                      FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
        }
        if (name == "file.txt")
        {
            EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
            EXPECT_EQ(data.nFileSizeLow, 1u);
        }
        if (name == "sub")
        {
            EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
        }
    } while (FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    EXPECT_EQ(seen, (std::set<std::string>{".", "..", "file.txt", "sub", "up"}));

    const std::u16string one = Wide(Path("dir/file.txt"));
    // A pattern without wildcards finds its one entry and then ends.
    search = FindFirstFileW(one.c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WideToUtf8(data.cFileName), "file.txt");
    EXPECT_FALSE(FindNextFileW(search, &data));
    FindClose(search);
    const std::u16string none = Wide(Path("dir/*.none"));
    EXPECT_EQ(FindFirstFileW(none.c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST_F(WinFileTest, TextModeDropsReturnsAcrossBufferEnds)
{
    // Carriage-return and line-feed pairs at every offset around the stream's buffer ends.
    std::string bytes;
    std::string expected;
    // Seven lines take 21 letters and 14 line-end bytes, 35 in all. That count is odd, so the
    // pairs keep shifting against buffer ends at powers of two.
    for (int i = 0; i < 3000; ++i)
    {
        const std::string line(static_cast<size_t>(i % 7), 'a' + static_cast<char>(i % 26));
        bytes += line + "\r\n";
        expected += line + "\n";
    }
    // A return at the end of the file has no line feed after it and must be kept, although no next
    // byte comes to settle it.
    bytes += "\r";
    expected += "\r";
    Write(Path("t"), bytes);
    FILE* stream = nullptr;
    const std::u16string path = Wide(Path("t"));
    ASSERT_EQ(_wfopen_s(&stream, path.c_str(), u"r"), 0);
    std::string read;
    int c;
    while ((c = fgetc(stream)) != EOF)
    {
        read += static_cast<char>(c);
    }
    fclose(stream);
    EXPECT_EQ(read, expected);
}

TEST_F(WinFileTest, TempNamesAndFolders)
{
    WCHAR buffer[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    EXPECT_EQ(WideToUtf8(buffer), m_home.Temp() + "/");
    EXPECT_EQ(length, m_home.Temp().size() + 1);
    // When the buffer is too small, the result is the size needed with the terminator, one more
    // than the length returned on success.
    EXPECT_EQ(GetTempPathW(2, buffer), m_home.Temp().size() + 2);

    const std::u16string folder = Wide(m_home.Temp());
    // Only the first three characters of the prefix are used, and the number 0 makes the call
    // choose a free name and create the file.
    ASSERT_NE(GetTempFileNameW(folder.c_str(), u"abcdef", 0, buffer), 0u);
    const std::string name = WideToUtf8(buffer);
    EXPECT_EQ(name.rfind(m_home.Temp() + "/abc", 0), 0u);
    EXPECT_EQ(access(name.c_str(), F_OK), 0);

    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA, FALSE));
    EXPECT_EQ(WideToUtf8(buffer), m_home.Home() + "/.config");
    // Without the create flag the call only names the folder, so this check has to come before the
    // call that creates it.
    EXPECT_NE(access((m_home.Home() + "/.config").c_str(), F_OK), 0);
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA | CSIDL_FLAG_CREATE, FALSE));
    EXPECT_EQ(access((m_home.Home() + "/.config").c_str(), F_OK), 0);
    EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, buffer, 0x7777, FALSE));

    // The root is a mount point; a folder inside the test home is not.
    EXPECT_NE(GetDriveTypeW(u"/"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeW(Wide(m_home.Root() + "/").c_str()), DRIVE_NO_ROOT_DIR);
}
